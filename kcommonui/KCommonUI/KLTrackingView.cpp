#include "KCommonUI/KLTrackingView.h"

#include "ns/Event.h"
#include "ns/TrackingArea.h"

KLTrackingView::KLTrackingView(ns::Rect frame) : ns::View(frame) {}

void KLTrackingView::updateTrackingAreas()
{
    ns::View::updateTrackingAreas();
    if (trackingArea_)
        removeTrackingArea(trackingArea_.get());
    namespace opt = ns::TrackingAreaOption;
    trackingArea_ = ns::make<ns::TrackingArea>(
        ns::Rect{}, opt::MouseEnteredAndExited | opt::ActiveAlways | opt::InVisibleRect, this);
    addTrackingArea(trackingArea_);
}

void KLTrackingView::mouseEntered(ns::Event& event)
{
    ns::View::mouseEntered(event);
    setHovered(true);
}

void KLTrackingView::mouseExited(ns::Event& event)
{
    ns::View::mouseExited(event);
    setHovered(false);
}

void KLTrackingView::setHovered(bool hovered)
{
    hovered_ = hovered;
}

void KLTrackingView::cleanUp()
{
    if (auto area = std::move(trackingArea_))
        removeTrackingArea(area.get());
    hovered_ = false;
}
