#include "main_window/widgets/KLChatsTrackingDrawingView.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/TrackingArea.h"

KLChatsTrackingDrawingView::KLChatsTrackingDrawingView(ns::Rect frame) : KLDrawingView(frame) {}

KLChatsTrackingDrawingView::~KLChatsTrackingDrawingView()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    destroyTrackingArea();
    mouseLocationChange_ = nullptr;
}

void KLChatsTrackingDrawingView::createTrackingArea()
{
    destroyTrackingArea();
    namespace opt = ns::TrackingAreaOption;
    area_ = ns::make<ns::TrackingArea>(
        bounds(), opt::MouseEnteredAndExited | opt::MouseMoved | opt::ActiveAlways | opt::InVisibleRect, this);
    addTrackingArea(area_);
}

void KLChatsTrackingDrawingView::destroyTrackingArea()
{
    if (!area_)
        return;
    removeTrackingArea(area_.get());
    area_.reset();
}

bool KLChatsTrackingDrawingView::isCurrentMouseOnView() const
{
    const ns::Point location = kl_view::mouseLocationInView(this);
    if (location == ns::Point{})
        return false;
    return ns::pointInRect(location, bounds());
}

void KLChatsTrackingDrawingView::cleanUp()
{
    // The base drops the drawing handler, which may hold the owner.
    KLDrawingView::cleanUp();
    mouseLocationChange_ = nullptr;
}

void KLChatsTrackingDrawingView::updateTrackingAreas()
{
    // The platform also asks after the view left its window; an area is
    // only wanted inside one.
    if (window())
        createTrackingArea();
}

void KLChatsTrackingDrawingView::viewWillMoveToWindow(ns::Window* newWindow)
{
    KLDrawingView::viewWillMoveToWindow(newWindow);
    if (newWindow)
        createTrackingArea();
    else
        destroyTrackingArea();
}

void KLChatsTrackingDrawingView::report(bool inside)
{
    // A copy: the handler may replace itself.
    if (auto handler = mouseLocationChange_)
        handler(inside);
}

// A subview's own pointer events reach the view too, passed up the
// responder chain (a button that re-checks its hover state even sends one
// with the event being handled): only the view's own areas say where the
// pointer is.
bool KLChatsTrackingDrawingView::isOwnEvent(const ns::Event& event, ns::EventType type) const
{
    const ns::TrackingArea* area = event.trackingArea();
    return event.type() == type && area && area->owner() == this;
}

void KLChatsTrackingDrawingView::mouseEntered(ns::Event& event)
{
    if (isOwnEvent(event, ns::EventType::MouseEntered))
        report(true);
}

void KLChatsTrackingDrawingView::mouseExited(ns::Event& event)
{
    if (isOwnEvent(event, ns::EventType::MouseExited))
        report(false);
}
