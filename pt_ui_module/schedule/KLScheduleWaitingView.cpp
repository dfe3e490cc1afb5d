/*
 * Runs a spinner that setUp creates; until then starting, stopping and destroying the view find no
 * indicator and skip it.
 */
#include "schedule/KLScheduleWaitingView.h"

#include "ns/ProgressIndicator.h"

KLScheduleWaitingView::KLScheduleWaitingView(ns::Rect frame) : ns::View(frame) {}

KLScheduleWaitingView::~KLScheduleWaitingView()
{
    if (indicator_)
        indicator_->stopAnimation();
}

void KLScheduleWaitingView::setUp()
{
    // A second call would otherwise add another spinner and drop the reference to the first.
    if (indicator_)
        return;
    indicator_ = ns::make<ns::ProgressIndicator>(ns::Rect(0, 0, kIndicatorSide, kIndicatorSide));
    indicator_->setIdentifier("waitingIndicator");
    indicator_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    indicator_->setDisplayedWhenStopped(false);
    addSubview(indicator_);
}

void KLScheduleWaitingView::startAnimationWithFrame(ns::Rect rect)
{
    if (!indicator_)
        return;
    // The frame is set at each start, so a later start can place the spinner elsewhere.
    indicator_->setFrame(ns::Rect(rect.origin.x, rect.origin.y, kIndicatorSide, kIndicatorSide));
    indicator_->startAnimation();
}

void KLScheduleWaitingView::stopAnimation()
{
    if (indicator_)
        indicator_->stopAnimation();
}
