#pragma once
// KLBaseTableRowView: a row view that leaves the selection to its cells:
// it draws no selection, gives its cells the normal (light) background
// style, and passes its selection and redraw requests on to each
// KLBaseTableCellView it holds (one added later gets the row's current
// selection). It redraws, cells included, when the window's scale changes,
// so nothing stays drawn at the old scale. Owned by its table, or by the
// table's reuse pool.

#include "ns/TableRowView.h"

class KLBaseTableRowView : public ns::TableRowView {
public:
    explicit KLBaseTableRowView(ns::Rect frame = {});

    void setSelected(bool selected) override;
    void setNeedsDisplay(bool needs) override;
    void drawSelectionInRect(ns::Rect) override {}
    ns::BackgroundStyle interiorBackgroundStyle() const override;
    void didAddSubview(ns::View* subview) override;
    void viewDidChangeBackingProperties() override;
};
