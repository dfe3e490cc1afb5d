#include "KCommonUI/KLInnerFocusRingOutlineView.h"

#include "KCommonUI/KLInnerFocusRingTableView.h"

#include "ns/Event.h"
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

void KLInnerFocusRingOutlineView::selectNextRowLoopBack(bool loopBack)
{
    const long rows = numberOfRows();
    if (rows == 0)
        return;
    const long selected = selectedRow();
    if (selected + 1 < rows)
        selectRow(selected + 1);
    else if (loopBack && !loopDisable_)
        selectRow(0);
}

void KLInnerFocusRingOutlineView::selectPreviousRowLoopBack(bool loopBack)
{
    const long rows = numberOfRows();
    if (rows == 0)
        return;
    const long selected = selectedRow();
    if (selected > 0) {
        selectRow(selected - 1);
        return;
    }
    // At the top the list may have older rows to load instead of wrapping.
    if (loadMoreAction_) {
        auto protect = ns::protect(this);
        loadMoreAction_();
        return;
    }
    if (loopBack && !loopDisable_)
        selectRow(rows - 1);
}

void KLInnerFocusRingOutlineView::keyDown(ns::Event& event)
{
    constexpr uint64_t kChords = ns::EventModifier::Shift | ns::EventModifier::Control | ns::EventModifier::Option |
                                 ns::EventModifier::Command;
    // The up arrow on the first row asks for older rows; every other key is
    // the outline's.
    const bool up = loadMoreAction_ && event.keyCode() == ns::KeyCode::UpArrow && (event.modifierFlags() & kChords) == 0;
    if (up && selectedRow() <= 0) {
        auto protect = ns::protect(this);
        loadMoreAction_();
        return;
    }
    auto protect = ns::protect(this);
    const long before = selectedRow();
    ns::OutlineView::keyDown(event);
    // Rows above that may not be selected (a heading) leave the selected
    // row the first one: the key stays where it was, at the top.
    if (up && before >= 0 && selectedRow() == before && loadMoreAction_) {
        auto action = loadMoreAction_;
        action();
    }
}
