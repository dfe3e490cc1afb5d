#pragma once
// KLSelectionTableRowView: a row view that, before painting its background,
// tells the cell in its first column whether the row is selected, so that
// cells that paint their own selection follow rows selected by the table.
// Owned by its table, or by the table's reuse pool.

#include "ns/TableRowView.h"

class KLSelectionTableRowView : public ns::TableRowView {
public:
    explicit KLSelectionTableRowView(ns::Rect frame = {});

    void drawBackgroundInRect(ns::Rect dirtyRect) override;
};
