#include "main_window/widgets/KLSelectionTableRowView.h"

#include "main_window/widgets/KLBaseTableCellView.h"

#include "ns/Value.h"

KLSelectionTableRowView::KLSelectionTableRowView(ns::Rect frame) : ns::TableRowView(frame) {}

void KLSelectionTableRowView::drawBackgroundInRect(ns::Rect dirtyRect)
{
    // Any cell that shows a selection, not only the framework's own.
    ns::View* cell = viewAtColumn(0);
    if (cell && cell->respondsTo(kKLSetSelectedAction))
        cell->perform(kKLSetSelectedAction, ns::Value(isSelected()));
    ns::TableRowView::drawBackgroundInRect(dirtyRect);
}
