/*
 * Keeps one tracking area on the view and turns the pointer events it brings into setHovered
 * calls, the point that subclasses override.
 */
#include "KCommonUI/KLTrackingView.h"

#include "KCommonUI/KLBaseViews.h"

#include "ns/Event.h"
#include "ns/TrackingArea.h"

KLTrackingView::KLTrackingView(ns::Rect frame) : ns::View(frame) {}

void KLTrackingView::updateTrackingAreas()
{
    ns::View::updateTrackingAreas();
    KLResetHoverTrackingArea(*this, trackingArea_);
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
    // Writes the field directly, so a subclass's setHovered does not run during clean-up.
    if (auto area = std::move(trackingArea_))
        removeTrackingArea(area.get());
    hovered_ = false;
}
