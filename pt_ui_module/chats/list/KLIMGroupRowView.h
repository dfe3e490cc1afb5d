#pragma once
// KLIMGroupRowView: the row view of every chat-list row. The cells draw
// their own selection and hover, so the row never paints a selection
// behind them; it draws its background without the group-row style; and
// it takes no button subviews, so the outline's disclosure triangles never
// show. Owned by its outline; main thread only.

#include "ns/TableRowView.h"

class KLIMGroupRowView : public ns::TableRowView {
public:
    explicit KLIMGroupRowView(ns::Rect frame = {}) : ns::TableRowView(frame) {}

    bool needsSelectionBackgroundView() const override { return false; }
    void drawBackgroundInRect(ns::Rect dirtyRect) override;
    // Always the normal style: the cells pick their colours from their rows.
    ns::BackgroundStyle interiorBackgroundStyle() const override;
    // Buttons offered are dropped; every other view is added.
    using ns::TableRowView::addSubview;
    void addSubview(ns::Ref<ns::View> view) override;
    std::string className() const override { return "KLIMGroupRowView"; }
};
