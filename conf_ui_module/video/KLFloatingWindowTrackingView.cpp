/*
 * Turns raw enter and exit events into named operations on the window, delaying the exit through a
 * one-shot timer that checks a shared flag when it fires.
 */
#include "video/KLFloatingWindowTrackingView.h"

#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/Window.h"

// The timer's closure uses a bare this, so it must not outlive the view.
KLFloatingWindowTrackingView::~KLFloatingWindowTrackingView()
{
    invalidateTimer();
}

void KLFloatingWindowTrackingView::cleanUp()
{
    MacThumbnailTrackingView::cleanUp();
    invalidateTimer();
}

bool KLFloatingWindowTrackingView::isExitPending() const
{
    return timer_ && timer_->isValid();
}

void KLFloatingWindowTrackingView::invalidateTimer()
{
    // Empties the member before invalidating, so isExitPending is already false.
    if (auto timer = std::move(timer_))
        timer->invalidate();
}

void KLFloatingWindowTrackingView::tellWindow(const char* operation)
{
    if (auto w = ns::protect(window()); w && w->respondsTo(operation))
        w->perform(operation);
}

void KLFloatingWindowTrackingView::mouseEntered(ns::Event& event)
{
    auto protect = ns::protect(this);
    MacThumbnailTrackingView::mouseEntered(event);
    tellWindow(kFloatingWindowOnMouseEntered);
    // The timer keeps running; an exit at 0 and a return at 0.3 make it fire silently at 0.6.
    ismouseExited_ = false;
}

void KLFloatingWindowTrackingView::mouseExited(ns::Event& event)
{
    MacThumbnailTrackingView::mouseExited(event);
    ismouseExited_ = true;
    invalidateTimer();
    timer_ = ns::Timer::scheduledTimer(kExitDelay, false, this, [this](ns::Timer& timer) {
        auto protect = ns::protect(this);
        if (ismouseExited_)
            tellWindow(kFloatingWindowOnMouseExited);
        timer.invalidate();
        // Telling the window may have started a newer timer, which must stay.
        if (timer_.get() == &timer)
            timer_.reset();
    });
    // The bar also goes while a drag or a modal panel runs the loop.
    timer_->addToRunLoop(ns::RunLoopMode::ModalPanel | ns::RunLoopMode::EventTracking);
}
