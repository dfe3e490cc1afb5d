/*
 * Caps a table's natural height at its seventh row and reports shorter tables at full size.
 */
#include "main_window/widgets/KLTableScrollView.h"

#include "ns/TableView.h"

namespace {
// The row whose bottom edge ends the scroll view's natural height.
constexpr long kKLTableScrollViewLastGrowingRow = 6;
} // namespace

KLTableScrollView::KLTableScrollView(ns::Rect frame) : KLTrackingScrollView(frame) {}

ns::TableView* KLTableScrollView::tableView() const
{
    return tableView_.lock().get();
}

void KLTableScrollView::setTableView(ns::TableView* tableView)
{
    tableView_ = ns::weakRef(tableView);
    // The size derives from the table, so a cached one is stale once the table is replaced.
    invalidateIntrinsicContentSize();
}

ns::Size KLTableScrollView::intrinsicContentSize() const
{
    auto table = tableView_.lock();
    if (!table)
        return KLTrackingScrollView::intrinsicContentSize();
    const ns::Size fitting = table->fittingSize();
    if (table->numberOfRows() <= kKLTableScrollViewLastGrowingRow)
        return fitting;
    // Index 6 is the seventh row; if it starts at 144 and is 24 high, the height is 168.
    const ns::Rect row = table->rectOfRow(kKLTableScrollViewLastGrowingRow);
    return {fitting.width, row.origin.y + row.size.height};
}
