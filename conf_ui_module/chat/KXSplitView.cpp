/*
 * Ties the divider's look to the pointer: enter and exit events flip a hover flag and ask for a
 * redraw, and the divider painter reads the flag to choose between the inherited divider and a
 * plain white fill. The events come from one tracking area, made once the view is in a window and
 * dropped before it moves to another or is destroyed.
 */
#include "chat/KXSplitView.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/TrackingArea.h"

KXSplitView::~KXSplitView()
{
    destroyTrackingArea();
}

void KXSplitView::setFrame(ns::Rect frame)
{
    if (frame.size.height < kMinimumHeight)
        frame.size.height = kMinimumHeight;
    ns::SplitView::setFrame(frame);
}

void KXSplitView::createTrackingArea()
{
    if (!trackingArea_) {
        namespace opt = ns::TrackingAreaOption;
        trackingArea_ = ns::make<ns::TrackingArea>(ns::insetRect(bounds(), 1, 1),
                                                   opt::MouseEnteredAndExited | opt::ActiveAlways | opt::InVisibleRect,
                                                   this);
    }
    // Making and attaching are checked separately, so repeated calls neither make a second area
    // nor add the same one twice.
    for (const auto& area : trackingAreas()) {
        if (area == trackingArea_)
            return;
    }
    addTrackingArea(trackingArea_);
}

void KXSplitView::destroyTrackingArea()
{
    // The local reference keeps the area alive until it has been removed.
    if (auto area = std::move(trackingArea_))
        removeTrackingArea(area.get());
}

void KXSplitView::updateTrackingAreas()
{
    ns::SplitView::updateTrackingAreas();
    if (window())
        createTrackingArea();
    else
        destroyTrackingArea();
}

void KXSplitView::viewWillMoveToWindow(ns::Window* window)
{
    ns::SplitView::viewWillMoveToWindow(window);
    destroyTrackingArea();
}

void KXSplitView::viewDidMoveToWindow()
{
    ns::SplitView::viewDidMoveToWindow();
    if (window())
        createTrackingArea();
}

void KXSplitView::mouseEntered(ns::Event& event)
{
    ns::SplitView::mouseEntered(event);
    hovered_ = true;
    setNeedsDisplay(true);
}

void KXSplitView::mouseExited(ns::Event& event)
{
    ns::SplitView::mouseExited(event);
    hovered_ = false;
    setNeedsDisplay(true);
}

void KXSplitView::drawDividerInRect(ns::Rect rect)
{
    if (hovered_) {
        ns::SplitView::drawDividerInRect(rect);
        return;
    }
    ns::Color::white()->setFill();
    ns::rectFill(rect);
}
