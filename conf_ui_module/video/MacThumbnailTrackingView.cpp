/*
 * Keeps at most one tracking area while the view is in a window and turns its enter and exit
 * events into a hover flag and a redraw. Window moves and tracking updates share the add and
 * remove helpers, which tolerate repeated calls.
 */
#include "video/MacThumbnailTrackingView.h"

#include "ns/Event.h"
#include "ns/TrackingArea.h"

MacThumbnailTrackingView::~MacThumbnailTrackingView()
{
    removeTrackingAreaIfHeld();
}

void MacThumbnailTrackingView::cleanUp()
{
    removeTrackingAreaIfHeld();
}

void MacThumbnailTrackingView::addTrackingAreaIfNeeded()
{
    // Joining a window and a later tracking update both come here; the area already held is kept.
    if (trackingArea_)
        return;
    namespace opt = ns::TrackingAreaOption;
    trackingArea_ = ns::make<ns::TrackingArea>(bounds(), opt::MouseEnteredAndExited | opt::ActiveAlways |
                                                             opt::InVisibleRect, this);
    addTrackingArea(trackingArea_);
}

void MacThumbnailTrackingView::removeTrackingAreaIfHeld()
{
    // The member is emptied first, so cleanUp followed by the destructor removes the area once.
    if (auto area = std::move(trackingArea_))
        removeTrackingArea(area.get());
}

void MacThumbnailTrackingView::viewWillMoveToWindow(ns::Window* newWindow)
{
    ns::View::viewWillMoveToWindow(newWindow);
    removeTrackingAreaIfHeld();
}

void MacThumbnailTrackingView::viewDidMoveToWindow()
{
    ns::View::viewDidMoveToWindow();
    if (window())
        addTrackingAreaIfNeeded();
}

void MacThumbnailTrackingView::updateTrackingAreas()
{
    ns::View::updateTrackingAreas();
    if (window())
        addTrackingAreaIfNeeded();
    else
        removeTrackingAreaIfHeld();
}

void MacThumbnailTrackingView::mouseEntered(ns::Event&)
{
    hovered_ = true;
    setNeedsDisplay(true);
}

void MacThumbnailTrackingView::mouseExited(ns::Event&)
{
    hovered_ = false;
    setNeedsDisplay(true);
}

void MacThumbnailTrackingView::setHidden(bool hidden)
{
    // No exit event need arrive for a hidden view, which would otherwise reappear still hovered.
    if (hidden)
        hovered_ = false;
    ns::View::setHidden(hidden);
}
