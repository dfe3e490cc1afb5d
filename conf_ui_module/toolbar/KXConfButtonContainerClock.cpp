// KXConfButtonContainer: the connected-time clock (or the breakout
// countdown) on the shared 1.0 s timer, the name watermark, the meeting's
// starting state and the items' clean-up.
#include "toolbar/KXConfButtonContainerSupport.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "recording/KLLiveStreamView.h"
#include "recording/KLRecordingView.h"
#include "toolbar/KLMeetingInfoWindow.h"

#include "KCommonUI/KLAccessibilityTipView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "ns/Format.h"
#include "ns/Perform.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

namespace bc = buttoncontainer;
using Container = KXConfButtonContainer;

constexpr int64_t kClockSecondsPerHour = 3600;
constexpr int64_t kClockSecondsPerMinute = 60;
// The clock keeps its width until its text is this much narrower.
constexpr double kClockShrinkSlack = 8;
// Width changes smaller than this relay nothing out.
constexpr int32_t kClockRelayoutStep = 2;
constexpr double kWatermarkMaxWidth = 300;
// Filled with hours, minutes and seconds in that order, so a countdown passes its hours even when
// they are 0. For 65 seconds the values are 0, 1 and 5.
constexpr const char* kClockRemainingKey = "LN_34295_Remaining: %02d:%02d:%02d";
constexpr const char* kClockAccessibilityKey = "My connected time is %d hour %d minute";

KLBreakoutSessionMgr* clockBOMgr()
{
    KXConfUIMgr* registry = bc::registry();
    return registry ? registry->BOMgr() : nullptr;
}

bool clockBOTimerWanted()
{
    KLBreakoutSessionMgr* bo = clockBOMgr();
    return bo && bo->shouldShowBORemainTimer();
}

// A wanted breakout countdown turns the clock on even when the meeting-time setting is off.
// updateTimeClockStatus and updateTimeClock both ask here, so they agree on when the clock may
// show.
bool clockSettingOn(IRnxConfMgrAPI& api)
{
    return api.IsShowMeetingTimeOn() != 0 || clockBOTimerWanted();
}

// The click handler is dropped before cleanup and removal, so the button cannot call back into the
// container while it is being taken apart. When the tag is absent nothing happens, so a second
// clean-up simply returns.
void clockRemove(Container& c, int tag)
{
    ns::View* item = c.viewWithTag(tag);
    if (!item)
        return;
    auto kept = ns::protect(item);
    if (auto* button = dynamic_cast<KLButton*>(item)) {
        button->setActionHandler(nullptr);
        button->cleanup();
    }
    item->removeFromSuperview();
}

} // namespace

namespace buttoncontainer {

// The clock's text for s seconds: minutes and seconds below an hour, then
// hours too (as many digits as they need); a negative time counts as 0.
std::string clockText(int64_t seconds, bool remaining)
{
    if (seconds < 0)
        seconds = 0;
    // Example: 3725 seconds gives h = 1, then 3725 % 3600 = 125 and 125 / 60 = 2 for m, and 3725 %
    // 60 = 5 for r, which prints as 01:02:05.
    const int64_t h = seconds / kClockSecondsPerHour;
    const int64_t m = (seconds % kClockSecondsPerHour) / kClockSecondsPerMinute;
    const int64_t r = seconds % kClockSecondsPerMinute;
    if (remaining)
        return ns::str::format(KXBundleHelper::localizedString(kClockRemainingKey), {h, m, r});
    // Below one hour the hours are left out, so 754 seconds prints as 12:34. At exactly 3600 the
    // long form starts with 01:00:00.
    if (seconds < kClockSecondsPerHour)
        return ns::str::formatv("%02lld:%02lld", m, r);
    return ns::str::formatv("%02lld:%02lld:%02lld", h, m, r);
}

} // namespace buttoncontainer

// --- 1020 Clock --------------------------------------------------------------------------------

void KXConfButtonContainer::updateTimeClockStatus()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (api && clockSettingOn(*api))
        showTimeClock();
    else
        hideTimeClock();
}

void KXConfButtonContainer::showTimeClock()
{
    auto protect = ns::protect(this);
    bc::setItemHidden(bc::addItem(*this, kClockTag), false);
    relayoutUI();
    // Fills in the time at once, because a new clock item has an empty title and the first timer
    // tick comes later.
    updateTimeClock();
    KLTimerMgr* shared = KLTimerMgr::shareTimer_1_0();
    // Showing the clock again must not register a second timer under the same name, so an existing
    // one is kept.
    if (!shared || shared->isExistTimer(this, kClockTimerName))
        return;
    // The timer holds only a weak reference, so it does not keep the container alive, and a tick
    // that arrives after the container is gone does nothing.
    shared->addTimer(this, kClockTimerName, KLTimerMgr::kTick_1_0, 0, [weak = ns::weakRef(this)](bool*) {
        if (auto self = weak.lock())
            self->updateTimeClock();
    });
}

void KXConfButtonContainer::hideTimeClock()
{
    auto protect = ns::protect(this);
    // The timer is removed whether or not the clock is visible, since updateTimeClock can hide the
    // item by itself and leave the timer running.
    if (KLTimerMgr* shared = KLTimerMgr::shareTimer_1_0())
        shared->removeTimer(this, kClockTimerName);
    ns::View* clock = itemOrNull(kClockTag);
    if (bc::isItemVisible(clock)) {
        clock->setHidden(true);
        relayoutUI();
    }
}

void KXConfButtonContainer::updateTimeClock()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    auto protect = ns::protect(this);
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    // The setting or the countdown may end between two ticks, so it is checked on each one. Only
    // the item is hidden here and the timer stays. Later ticks do not unhide the clock; that is
    // the job of showTimeClock.
    if (!clockSettingOn(*api) || !status) {
        ns::View* clock = itemOrNull(kClockTag);
        if (bc::isItemVisible(clock)) {
            clock->setHidden(true);
            relayoutUI();
        }
        return;
    }
    const bool countdown = clockBOTimerWanted();
    int64_t seconds = status->GetElapsedSeconds(1);
    // The countdown replaces the elapsed time completely. The manager is fetched again and tested,
    // and if it is missing the clock shows zero.
    if (countdown) {
        KLBreakoutSessionMgr* bo = clockBOMgr();
        seconds = bo ? int64_t(bo->getBORemainTime()) : 0;
    }
    // clockText clamps by itself, but the hours and minutes for the accessibility label below are
    // computed from this same value.
    if (seconds < 0)
        seconds = 0;
    auto* clock = dynamic_cast<KLButton*>(bc::addItem(*this, kClockTag));
    if (!clock)
        return;
    clock->setTitle(bc::clockText(seconds, countdown));
    // The old frame is saved because sizeToFit overwrites it, and both the width rule and the
    // final setFrame need the old values.
    const ns::Rect before = clock->frame();
    clock->sizeToFit();
    const double fitted = clock->frame().size.width;
    // Grows at once but shrinks only by more than 8, so digits of different widths don't make the
    // clock jitter. From a width of 60, a fitted 62 gives 62, a fitted 55 keeps 60, and a fitted
    // 50 gives 50.
    const double width =
        fitted > before.size.width || before.size.width - fitted > kClockShrinkSlack ? fitted : before.size.width;
    clock->setFrame(ns::Rect(before.origin, ns::Size(width, before.size.height)));
    const int32_t rounded = int32_t(std::ceil(width));
    // prevClockWidth_ holds the width at the last layout made here, not at the last tick, so small
    // changes add up. With 60 stored, a width of 60.4 rounds up to 61 and is ignored; a later 61.2
    // rounds up to 62, lays out and stores 62.
    if (std::abs(rounded - prevClockWidth_) >= kClockRelayoutStep) {
        relayoutUI();
        prevClockWidth_ = rounded;
    }
    const int64_t h = seconds / kClockSecondsPerHour;
    const int64_t m = (seconds % kClockSecondsPerHour) / kClockSecondsPerMinute;
    clock->setAccessibilityLabel(ns::str::format(KXBundleHelper::localizedString(kClockAccessibilityKey), {h, m}));
}

// --- 1021 Name watermark -------------------------------------------------------------------

void KXConfButtonContainer::updateWatermarkName()
{
    if (KXConfHelper::sharedConfHelper()->isSupportConfidentialWaterMarker())
        showWatermarkName();
    else
        hideWatermarkName();
}

void KXConfButtonContainer::showWatermarkName()
{
    const std::string text = KXConfHelper::sharedConfHelper()->getConfidentialWaterMarker();
    // With no text, no item is made, and one that already exists keeps its title and its hidden
    // state.
    if (text.empty())
        return;
    auto protect = ns::protect(this);
    auto* button = dynamic_cast<KLButton*>(bc::addItem(*this, kNameWatermarkTag));
    if (!button)
        return;
    button->setTitle(text);
    // Fitted only after the title is set, and capped so that a long name cannot take more than 300
    // of the bar.
    button->widthToFitWithMinWidth(0, kWatermarkMaxWidth);
    button->setHidden(false);
    relayoutUI();
}

void KXConfButtonContainer::hideWatermarkName()
{
    ns::View* item = itemOrNull(kNameWatermarkTag);
    // Covers both a missing item and one already hidden, so the layout runs only on a real change.
    if (!bc::isItemVisible(item))
        return;
    item->setHidden(true);
    relayoutUI();
}

// --- The meeting's start and end -------------------------------------------------------------

void KXConfButtonContainer::onConfReady()
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // This and the audio watermark are only ever switched on here; a meeting without them leaves
    // those items untouched.
    if (helper->isE2EMeeting())
        showE2EView();
    if (helper->isAudioWatermarkEnabled())
        showAudioWatermarkView();
    isLiveSteamTipShowed_ = false;
    updateLiveStreamView();
    updateOriginalSoundButton(false);
    updateTimeClockStatus();
    updateWatermarkName();
    // Comes last, after the items above have been brought up to date.
    updateUI();
}

void KXConfButtonContainer::cleanUpStatusItems()
{
    auto protect = ns::protect(this);
    // Timers and delayed calls are stopped before any item is removed. A clock tick in between
    // would go through updateTimeClock and addItem, and so create the clock again.
    stopTimer();
    // The qualified name calls the KLTimer version directly. It works by target and not by timer
    // name, so it is not limited to the clock's timer.
    if (KLTimerMgr* shared = KLTimerMgr::shareTimer_1_0())
        shared->KLTimer::removeTimerWithTarget(this);
    ns::cancelPerforms(this);
    for (int tag : {kUnpinTag, kBackToSharingTag, kCancelSpotlightTag, kCameraStandTag, kClockTag})
        clockRemove(*this, tag);
    // clockRemove runs cleanup only on a KLButton. This notice, like the recording and live-stream
    // views below, is another type, so its own cleanUp is called before it leaves the container.
    if (auto* notice = dynamic_cast<KLAccessibilityTipView*>(itemOrNull(kBreakoutNoticeTag))) {
        auto kept = ns::protect(notice);
        notice->cleanUp();
        notice->removeFromSuperview();
    }
    clockRemove(*this, kNameWatermarkTag);
    clockRemove(*this, kShowSelfViewTag);
    // The member is emptied before cleanUp runs, so code reached from there finds no window, and a
    // second clean-up skips this step.
    if (auto window = std::exchange(meetingInfoWindow_, nullptr))
        window->cleanUp();
    if (auto* recording = dynamic_cast<KLRecordingView*>(itemOrNull(kRecordingViewTag))) {
        auto kept = ns::protect(recording);
        recording->cleanUp();
        recording->removeFromSuperview();
    }
    if (auto* live = dynamic_cast<KLLiveStreamView*>(itemOrNull(kLiveStreamViewTag))) {
        auto kept = ns::protect(live);
        live->cleanUp();
        live->removeFromSuperview();
    }
}
