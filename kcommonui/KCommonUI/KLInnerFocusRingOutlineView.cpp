#include "KCommonUI/KLInnerFocusRingOutlineView.h"

#include "KCommonUI/KLInnerFocusRingTableView.h"

#include "ns/IndexSet.h"

KLInnerFocusRingOutlineView::KLInnerFocusRingOutlineView(ns::Rect frame) : ns::OutlineView(frame) {}

void KLInnerFocusRingOutlineView::selectRow(long row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    selectRowIndexes(ns::IndexSet(size_t(row)), false);
    scrollRowToVisible(row);
}

void KLInnerFocusRingOutlineView::drawRect(ns::Rect dirtyRect)
{
    ns::OutlineView::drawRect(dirtyRect);
    kl_focus_ring::drawInnerFocusRing(this);
}

bool KLInnerFocusRingOutlineView::becomeFirstResponder()
{
    const bool became = ns::OutlineView::becomeFirstResponder();
    setNeedsDisplay(true);
    return became;
}

bool KLInnerFocusRingOutlineView::resignFirstResponder()
{
    const bool resigned = ns::OutlineView::resignFirstResponder();
    setNeedsDisplay(true);
    return resigned;
}

void KLInnerFocusRingOutlineView::layout()
{
    ns::OutlineView::layout();
    if (kl_focus_ring::showsInnerFocusRing(this))
        setNeedsDisplay(true);
}
