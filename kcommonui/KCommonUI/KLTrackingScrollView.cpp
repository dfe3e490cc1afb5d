/*
 * Reports pointer movement and scrolling over a scroll view to its delegate. One tracking area
 * supplies the mouse events, and an observer on the clip view's bounds supplies the scrolling.
 * When the content scrolls under a resting pointer, a mouse-moved event is made up, so the
 * delegate learns that something else now lies beneath it. Calls out to the delegate hold both the
 * view and the delegate until they return.
 */
#include "KCommonUI/KLTrackingScrollView.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

KLTrackingScrollView::KLTrackingScrollView(ns::Rect frame) : ns::ScrollView(frame) {}

KLTrackingScrollView::~KLTrackingScrollView()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KLTrackingScrollView::updateTrackingAreas()
{
    ns::ScrollView::updateTrackingAreas();
    // One area serves for the view's life: with InVisibleRect it follows the visible part, so the
    // empty rectangle does not matter and no rebuild is needed.
    if (area_)
        return;
    namespace opt = ns::TrackingAreaOption;
    area_ = ns::make<ns::TrackingArea>(ns::Rect{},
                                       opt::MouseEnteredAndExited | opt::MouseMoved | opt::ActiveAlways | opt::InVisibleRect,
                                       this);
    addTrackingArea(area_);
}

void KLTrackingScrollView::viewDidMoveToWindow()
{
    ns::ScrollView::viewDidMoveToWindow();
    updateTrackingAreas();
    observeClipView();
}

void KLTrackingScrollView::observeClipView()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    // The old observation is ended first; otherwise a move between windows would leave two, and
    // one scroll would be reported twice.
    if (auto old = observedClip_.lock())
        center.removeObserver(this, ns::ViewBoundsDidChangeNotification, old.get());
    observedClip_.reset();
    // Outside a window nothing is observed; viewDidMoveToWindow calls this again on the next move.
    ns::ClipView* clip = window() ? contentView() : nullptr;
    if (!clip)
        return;
    observedClip_ = ns::weakRef<ns::View>(clip);
    center.addObserver(this, ns::ViewBoundsDidChangeNotification, clip,
                       [this](const ns::Notification&) { clipBoundsDidChange(); });
}

void KLTrackingScrollView::clipBoundsDidChange()
{
    auto protect = ns::protect(this);
    if (auto delegate = ns::protect(delegate_))
        delegate->documentBoundsDidChange(this);
    clipViewBoundsChanged();
    // The delegate may have taken the view out of its window during the call above, so the window
    // is checked here, after it.
    if (!mouseInside_ || !window())
        return;
    // The pointer stayed while the content moved: what lies under it changed.
    const ns::Point inView = kl_view::mouseLocationInView(this);
    // The pointer can have left the visible part before an exit event has arrived, so its present
    // place is checked too.
    if (!ns::pointInRect(inView, visibleRect()))
        return;
    // Mouse events carry window coordinates, so the point is converted back from the view's own.
    auto moved = ns::Event::mouseEvent(ns::EventType::MouseMoved, convertPointToView(inView, nullptr), window());
    pointerMovedByScroll(*moved);
}

void KLTrackingScrollView::pointerMovedByScroll(ns::Event& moved)
{
    auto protect = ns::protect(this);
    if (auto delegate = ns::protect(delegate_))
        delegate->mouseMovedOnView(this, moved);
}

void KLTrackingScrollView::mouseEntered(ns::Event& event)
{
    auto protect = ns::protect(this);
    mouseInside_ = true;
    if (auto delegate = ns::protect(delegate_))
        delegate->mouseEnteredView(this, event);
}

void KLTrackingScrollView::mouseMoved(ns::Event& event)
{
    auto protect = ns::protect(this);
    if (auto delegate = ns::protect(delegate_))
        delegate->mouseMovedOnView(this, event);
}

void KLTrackingScrollView::mouseExited(ns::Event& event)
{
    auto protect = ns::protect(this);
    // Cleared before the delegate is told, so a scroll it starts in response sends no made-up
    // move.
    mouseInside_ = false;
    if (auto delegate = ns::protect(delegate_))
        delegate->mouseExitedView(this, event);
}
