/*
 * Turns one press into a series of actions: the press sends a start, a repeating timer sends
 * continues, and the release sends the stop. actionType_ is set just before each send, so a target
 * can read from the sender which of the three it got. pressing_ tells stopAction whether a stop is
 * still owed.
 */
#include "video/KLContinuousControlButton.h"

#include "frame/helpers/KXConfHelper.h"

#include "ns/Perform.h"
#include "ns/Timer.h"

KLContinuousControlButton::~KLContinuousControlButton()
{
    stopControllerTimer();
}

void KLContinuousControlButton::mouseDown(ns::Event&)
{
    // The action runs outside code that may release the button, so it is kept alive until the
    // timer is set up.
    auto protect = ns::protect(this);
    pressing_ = true;
    // A hold that never saw its mouse-up ends before the next one starts.
    if (timer_) {
        stopControllerTimer();
        onActionStop();
    }
    highlight(true);
    onActionStart();
    startControllerTimer();
}

void KLContinuousControlButton::mouseUp(ns::Event&)
{
    stopAction();
}

void KLContinuousControlButton::stopAction()
{
    if (!pressing_)
        return;
    // Cleared before the stop is sent, so a nested stopAction call returns at the test above and
    // sends no second stop.
    pressing_ = false;
    highlight(false);
    stopControllerTimer();
    onActionStop();
}

void KLContinuousControlButton::onActionStart()
{
    actionType_ = Start;
    sendAction();
}

void KLContinuousControlButton::onActionContinue()
{
    actionType_ = Continue;
    sendAction();
}

void KLContinuousControlButton::onActionStop()
{
    actionType_ = Stop;
    sendAction();
}

void KLContinuousControlButton::resendTargetAction()
{
    onActionContinue();
}

void KLContinuousControlButton::startControllerTimer()
{
    stopControllerTimer();
    // The timer takes seconds: 330 ms becomes 0.33.
    const double interval = KXConfHelper::getFECCContinueIntervalInMS() / 1000.0;
    timer_ = ns::Timer::scheduledTimer(interval, true, this, [this](ns::Timer&) { resendTargetAction(); });
}

void KLContinuousControlButton::stopControllerTimer()
{
    if (auto timer = std::move(timer_))
        timer->invalidate();
}

void KLContinuousControlButton::cleanUp()
{
    ns::cancelPerforms(this);
    pressing_ = false;
    highlight(false);
    stopControllerTimer();
    setTarget(nullptr);
    setAction({});
    setActionHandler({});
}
