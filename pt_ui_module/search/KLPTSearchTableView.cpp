/*
 * Restores the selection after a reload by row index, not by item, so reordered results keep the
 * position.
 */
#include "search/KLPTSearchTableView.h"

#include "ns/IndexSet.h"

void KLPTSearchTableView::reloadData()
{
    const long selected = selectedRow();
    KLInnerFocusRingTableView::reloadData();
    if (selected >= 0 && selected < numberOfRows())
        selectRowIndexes(ns::IndexSet(size_t(selected)), false);
    else
        selectRowIndexes(ns::IndexSet(), false);
}
