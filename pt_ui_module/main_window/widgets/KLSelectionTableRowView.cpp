#include "main_window/widgets/KLSelectionTableRowView.h"

#include "main_window/widgets/KLBaseTableCellView.h"

KLSelectionTableRowView::KLSelectionTableRowView(ns::Rect frame) : ns::TableRowView(frame) {}

void KLSelectionTableRowView::drawBackgroundInRect(ns::Rect dirtyRect)
{
    if (auto* cell = dynamic_cast<KLBaseTableCellView*>(viewAtColumn(0)))
        cell->setSelected(isSelected());
    ns::TableRowView::drawBackgroundInRect(dirtyRect);
}
