#include "participants/KLAttentionTrackMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"

#include "core/IRnxAttentionTrackMgrAPI.h"
#include "ns/Application.h"
#include "ns/Perform.h"
#include "ns/Timer.h"

#include <algorithm>
#include <random>

namespace {

constexpr const char* kUpdateMyAttentionMode = "updateMyAttentionMode";
constexpr const char* kChangeAttentionTrackState = "changeAttentionTrackState";

uint32_t systemRandom()
{
    static std::mt19937 engine{std::random_device{}()};
    return uint32_t(engine());
}

bool meetingReady()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isConfReady();
}

} // namespace

KLAttentionTrackMgr::KLAttentionTrackMgr() : random_(systemRandom) {}

KLAttentionTrackMgr::~KLAttentionTrackMgr()
{
    ns::cancelPerforms(this);
    if (auto timer = std::move(ATtimer_))
        timer->invalidate();
}

void KLAttentionTrackMgr::setRandomSource(RandomSource source)
{
    // An empty source falls back to the default, so random() has a function to call.
    random_ = source ? std::move(source) : RandomSource(systemRandom);
}

uint32_t KLAttentionTrackMgr::random()
{
    return random_();
}

bool KLAttentionTrackMgr::isCurrentAttentMode() const
{
    if (!meetingReady())
        return true;
    if (KXConfHelper::sharedConfHelper()->isSendingSharing())
        return true;
    ns::Application* app = ns::Application::sharedIfExists();
    return app && (app->isActive() || app->keyWindow() != nullptr);
}

void KLAttentionTrackMgr::updateMyAttentionMode()
{
    // Returning here schedules nothing, so the checks stop until someone calls this method again.
    if (!KXConfHelper::sharedConfHelper()->isEnableConfAttentionTrack())
        return;
    auto protect = ns::protect(this);
    const bool current = isCurrentAttentMode();
    if (current != isInSilentMode_) {
        if (current)
            enterAttentionMode();
        else
            exitAttentionMode(float(random() % 150) / 10.0f + 25.0f);
    }
    // Calls from outside also land here; cancelling first keeps a single chain of checks instead
    // of one per caller.
    ns::cancelPerforms(this, kUpdateMyAttentionMode);
    ns::perform(this, kUpdateMyAttentionMode, kCheckInterval, [weak = ns::weakRef(this)] {
        if (auto self = weak.lock())
            self->updateMyAttentionMode();
    });
}

void KLAttentionTrackMgr::enterAttentionMode()
{
    stopTimer();
    ns::cancelPerforms(this, kChangeAttentionTrackState);
    // At most 4.9 s, under the 5 s check interval, so the next periodic check does not cancel this
    // report and draw a new delay.
    const double delay = double(random() % 50) / 10.0;
    ns::perform(this, kChangeAttentionTrackState, delay, [weak = ns::weakRef(this)] {
        if (auto self = weak.lock())
            self->changeAttentionTrackState();
    });
}

void KLAttentionTrackMgr::exitAttentionMode(float delay)
{
    if (ATtimer_) {
        // Checks during the countdown bring new delays. Only a smaller one counts and the elapsed
        // ticks stay: 30.0 followed by 27.5 ends at 27.5, followed by 38.0 it stays 30.0.
        delayTime_ = std::min(delayTime_, delay);
        return;
    }
    delayTime_ = delay;
    clockCnt_ = 0;
    ATtimer_ = ns::Timer::scheduledTimer(kCountdownTick, true, this, [weak = ns::weakRef(this)](ns::Timer&) {
        if (auto self = weak.lock())
            self->onTimer();
    });
}

void KLAttentionTrackMgr::onTimer()
{
    ++clockCnt_;
    // Whole ticks are compared, so a delay of 25.3 passes at tick 26.
    if (float(clockCnt_) < delayTime_)
        return;
    auto protect = ns::protect(this);
    // Stopped before reporting, so that after a refusal the next check can start a fresh
    // countdown.
    stopTimer();
    changeAttentionTrackState();
}

void KLAttentionTrackMgr::changeAttentionTrackState()
{
    if (!meetingReady())
        return;
    // The mode may have changed back during the delay; then there is nothing to report.
    if (isCurrentAttentMode() == isInSilentMode_)
        return;
    IRnxAttentionTrackMgrAPI* api = KLConfHelper::getAttentionTrackApi();
    if (!api)
        return;
    const bool attending = !isInSilentMode_;
    // A refusal keeps the old state, so the next check reports again.
    if (api->UpdateMyAttentionStatus(attending ? 1 : 0) != 0)
        isInSilentMode_ = attending;
}

void KLAttentionTrackMgr::stopTimer()
{
    if (auto timer = std::move(ATtimer_))
        timer->invalidate();
    clockCnt_ = 0;
}

void KLAttentionTrackMgr::cleanUp()
{
    // Without a name this cancels both the periodic check and a pending report.
    ns::cancelPerforms(this);
    stopTimer();
    isInSilentMode_ = true;
}
