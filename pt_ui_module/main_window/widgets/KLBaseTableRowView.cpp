/*
 * Pushes row state down to the cells: selection goes to cells of the base cell class, redraw
 * requests to every cell present. Cells added later are brought up to date as they arrive.
 */
#include "main_window/widgets/KLBaseTableRowView.h"

#include "main_window/widgets/KLBaseTableCellView.h"

#include "ns/Cell.h"

KLBaseTableRowView::KLBaseTableRowView(ns::Rect frame) : ns::TableRowView(frame) {}

void KLBaseTableRowView::setSelected(bool selected)
{
    ns::TableRowView::setSelected(selected);
    // Loops over a copy, so a cell that alters the row's slots while being selected does not
    // disturb the loop.
    const auto cells = cellSlots();
    for (const auto& cell : cells)
        if (auto* base = dynamic_cast<KLBaseTableCellView*>(cell.get()))
            base->setSelected(selected);
}

void KLBaseTableRowView::setNeedsDisplay(bool needs)
{
    ns::TableRowView::setNeedsDisplay(needs);
    for (const auto& cell : cellSlots())
        if (cell)
            cell->setNeedsDisplay(needs);
}

ns::BackgroundStyle KLBaseTableRowView::interiorBackgroundStyle() const
{
    return ns::BackgroundStyle::Normal;
}

void KLBaseTableRowView::didAddSubview(ns::View* subview)
{
    ns::TableRowView::didAddSubview(subview);
    if (auto* base = dynamic_cast<KLBaseTableCellView*>(subview))
        base->setSelected(isSelected());
}

void KLBaseTableRowView::viewDidChangeBackingProperties()
{
    ns::TableRowView::viewDidChangeBackingProperties();
    // Goes through the override above, which reaches the cells as well.
    setNeedsDisplay(true);
}
