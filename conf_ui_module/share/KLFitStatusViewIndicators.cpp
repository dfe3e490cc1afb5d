// KLFitStatusView: the indicators (recording with its blink, mute, live
// stream, encryption, audio watermark), the meeting clock on the shared
// 1.0 s timer, the one tip at a time, and following the presenter's
// pointer. Each indicator is made on first need and afterwards only shown
// or hidden.
#include "share/KLFitStatusView.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLLiveStreamMgr.h"
#include "recording/KLRecordMgr.h"
#include "toolbar/KXConfButtonContainerSupport.h"
#include "toolbar/KXConfTipView.h"

#include "KCommonUI/KLImageView.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxShareSource.h"
#include "core/IRnxUser.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"
#include "ns/Timer.h"
#include "ns/Window.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace fitstatusindicators {

// Recording, mute and live stream indicators are made at this x, centred in height. Encryption and
// watermark are made at the origin instead, and the clock near the right end.
constexpr double kIndicatorX = 8;
constexpr double kRecordingSide = 16;
constexpr double kLiveWidth = 23;
constexpr double kLiveHeight = 13;
constexpr double kWatermarkSide = 16;
constexpr double kBlinkInterval = 0.5;
// The clock keeps its width until its text is more than this narrower.
constexpr double kClockShrinkSlack = 8;
// Width changes smaller than this relay nothing out.
constexpr int kClockRelayoutStep = 2;
// The clock's first frame starts 50 from the right edge and is 40 wide, so 10 stay free beside it.
// In a bar 400 wide it spans 350 to 390. updateTimeClock later fits the width to the text.
constexpr double kClockWidth = 40;
constexpr double kClockHeight = 20;
constexpr double kClockRightInset = 50;
// The tip bubble.
constexpr float kTipWidth = 280;
constexpr int kTipSide = 11;
constexpr double kTipDistance = 5;
// Key under which the delayed close is scheduled. The cancel has to use the same key, or a pending
// close would outlive its tip.
constexpr const char* kPerformCloseTip = "closeCommonTipWindow";

// The texts from here on go through KXBundleHelper::localizedString before they are shown, so
// editing one also changes what is looked up.
constexpr const char* kMutedTooltip = "muted";
constexpr const char* kE2ETooltipThirdParty = "Kelo is using an end to end encrypted connection";
constexpr const char* kE2ETooltip = "LN_Meeting_Connect_Encrypted_Tip_97072";
constexpr const char* kWatermarkTooltip = "LN_Audio_Watermark_70153";
constexpr const char* kFitToWindowTip = "Your are viewing a portion of the shared content; To see the fullimage, select "
                                        "\"Fit to Window\" in the menu.";
constexpr const char* kOriginalSizeTip = "The shared content is fit to your screen. To see the original size, click "
                                         "\"Original size\" in the menu.";
// %@ takes the sharer's name, filled in after the format has been localized.
constexpr const char* kNewShareTipFormat = "%@ has started screen share, choose Options to view";
constexpr const char* kFollowPointerTip =
    "LN_KELO-21100_To follow the pointer automatically, choose \"Follow presenter's pointer\" from the menu.";

ns::Ref<ns::Image> image(const char* name)
{
    return KXConfImageHelper::getConfImage(name);
}

// Can be null, as can the managers reached through it. The helpers below pass null on, and callers
// read it as "not recording" or "no breakout session".
KXConfUIMgr* registry()
{
    return KXConfUIMgr::sharedUIMgr();
}

KLRecordMgr* recordMgr()
{
    KXConfUIMgr* r = registry();
    return r ? r->recordMgr() : nullptr;
}

KLBreakoutSessionMgr* breakoutMgr()
{
    KXConfUIMgr* r = registry();
    return r ? r->BOMgr() : nullptr;
}

// A size whose sides are positive, else the fallback.
ns::Size positiveSize(const ns::Image* picture, ns::Size fallback)
{
    // A missing picture counts as 0 x 0. One side of zero is enough to drop both: 20 x 0 gives the
    // whole fallback, not a mix.
    const ns::Size size = picture ? picture->size() : ns::Size();
    return size.width > 0 && size.height > 0 ? size : fallback;
}

ns::Ref<ns::Font> clockFont()
{
    // The family follows the system version: version 10 and up gets the newer face.
    const bool modern = KXConfHelper::sharedConfHelper()->getSystemVersion() >= 10;
    auto font = ns::Font::named(modern ? "helvetica neue" : "lucida grande", 12);
    // A named font may come back as a substitute. In that case, or when there is none, the system
    // font of the same size 12 is used.
    return font && !font->didFallBack() ? font : ns::Font::systemFont(12);
}

} // namespace fitstatusindicators

namespace fsi = fitstatusindicators;

// Returns the part with this tag, making it on first need. A part that exists comes back as it is,
// perhaps still hidden, so the caller must unhide it. Null means an unknown tag, or a mute
// indicator asked for while there is no own user. The superview keeps the part alive, so don't
// hold the pointer past its removal.
ns::View* KLFitStatusView::addIndicator(int64_t tag)
{
    if (ns::View* existing = viewWithTag(tag))
        return existing;
    // Used to centre a part: in a bar 30 high, a side of 16 gives y = (30 - 16) / 2 = 7.
    const double H = bounds().size.height;
    ns::Ref<ns::View> made;
    const char* identifier = "";
    switch (tag) {
    case kRecordingTag: {
        identifier = "fitStatusRecording";
        auto view = ns::make<KLImageView>(
            ns::Rect(fsi::kIndicatorX, (H - fsi::kRecordingSide) / 2, fsi::kRecordingSide, fsi::kRecordingSide));
        view->setImage(fsi::image("fit_recording_local1"));
        made = view;
        break;
    }
    case kMuteTag: {
        identifier = "fitStatusMute";
        IRnxUser* me = KLUserHelper::getMySelf();
        // The picture depends on the user's audio type, so without a user nothing is added, and
        // the next showMuteIndicator tries again.
        if (!me)
            return nullptr;
        const RnxUserAudioStatus* audio = me->GetAudioStatus();
        // Audio type 1 takes the "tele" picture. Other types, and a missing audio status, take the
        // "voip" one.
        auto picture = fsi::image(audio && audio->audioType == 1 ? "fit_satus_mute_tele" : "fit_satus_mute_voip");
        const ns::Size size = fsi::positiveSize(picture.get(), ns::Size(13, 16));
        auto view = ns::make<KLImageView>(ns::Rect(fsi::kIndicatorX, (H - size.height) / 2, size.width, size.height));
        view->setImage(picture);
        view->setToolTip(KXBundleHelper::localizedString(fsi::kMutedTooltip));
        made = view;
        break;
    }
    case kLiveStreamTag: {
        identifier = "fitStatusLive";
        auto view = ns::make<KLImageView>(
            ns::Rect(fsi::kIndicatorX, (H - fsi::kLiveHeight) / 2, fsi::kLiveWidth, fsi::kLiveHeight));
        view->setImage(fsi::image("fit_status_live"));
        made = view;
        break;
    }
    case kEncryptionTag: {
        identifier = "fitStatusEncryption";
        auto picture = fsi::image("fit_status_e2e");
        const ns::Size size = fsi::positiveSize(picture.get(), ns::Size(9, 16));
        auto view = ns::make<KLImageView>(ns::Rect(0, 0, size.width, size.height));
        view->setImage(picture);
        // The tooltip is chosen when the part is made. The same text serves as accessibility
        // label, since the picture has no text of its own to be read out.
        const std::string tooltip = KXBundleHelper::localizedString(
            KXConfHelper::sharedConfHelper()->isRequireEncryptionFor3rdEndpotins() ? fsi::kE2ETooltipThirdParty
                                                                                 : fsi::kE2ETooltip);
        view->setToolTip(tooltip);
        view->setAccessibilityLabel(tooltip);
        made = view;
        break;
    }
    case kAudioWatermarkTag: {
        identifier = "fitStatusAudioWatermark";
        auto view = ns::make<ns::ImageView>(ns::Rect(0, 0, fsi::kWatermarkSide, fsi::kWatermarkSide));
        view->setImage(fsi::image("fit_status_audioWatermark"));
        const std::string tooltip = KXBundleHelper::localizedString(fsi::kWatermarkTooltip);
        view->setToolTip(tooltip);
        view->setAccessibilityLabel(tooltip);
        made = view;
        break;
    }
    case kClockTag: {
        identifier = "fitStatusClock";
        const ns::Rect b = bounds();
        // Starts empty; updateTimeClock writes the text and sets the width.
        auto clock = ns::TextField::labelWithString("");
        clock->setFrame(ns::Rect(b.origin.x + b.size.width - fsi::kClockRightInset, 0, fsi::kClockWidth,
                                 fsi::kClockHeight));
        // Colour components run from 0 to 1, hence the division by 255.
        clock->setTextColor(ns::Color::calibratedRGB(10 / 255.0, 80 / 255.0, 0));
        clock->setBackgroundColor(ns::Color::clear());
        clock->setDrawsBackground(false);
        clock->setEditable(false);
        clock->setBordered(false);
        clock->setAlignment(ns::TextAlignment::Center);
        clock->setFont(fsi::clockFont());
        made = clock;
        break;
    }
    default:
        return nullptr;
    }
    // The tag is what the lookup at the top finds next time. Without it each call would add
    // another copy.
    made->setTag(tag);
    made->setIdentifier(identifier);
    // The left margin is the flexible one, so the part keeps its distance from the right end when
    // the bar changes width.
    made->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    addSubview(made);
    return made.get();
}

// --- Recording ----------------------------------------------------------------------------------

void KLFitStatusView::updateRecordIndicator()
{
    // A paused recording counts too, so its indicator stays visible. This step only shows; taking
    // the indicator away is hideRecordingIndicator's work.
    KLRecordMgr* record = fsi::recordMgr();
    if (KXConfHelper::sharedConfHelper()->isMeetingRecording() || (record && record->isRecordingPaused()))
        showRecordingIndicator();
}

void KLFitStatusView::showRecordingIndicator()
{
    // Holds the view until the method returns, in case a step below drops the last outside
    // reference to it.
    auto protect = ns::protect(this);
    if (ns::View* indicator = viewWithTag(kRecordingTag)) {
        indicator->setHidden(false);
        KLRecordMgr* record = fsi::recordMgr();
        // This picture is fetched for its width alone, and the height is kept. The image itself is
        // set by onTimer, which startTimer calls below.
        auto picture = fsi::image(record && record->getCMRStatus() == 1 ? "fit_recording_cloud1" : "fit_recording_local1");
        if (picture)
            indicator->setFrameSize(ns::Size(picture->size().width, indicator->frame().size.height));
    } else {
        addIndicator(kRecordingTag);
    }
    // Started before the layout, so the right picture is already in place when the parts are
    // arranged.
    startTimer();
    relayout();
}

void KLFitStatusView::hideRecordingIndicator()
{
    ns::View* indicator = viewWithTag(kRecordingTag);
    // If the indicator was never made there is nothing to hide, and neither the timer nor the
    // layout is touched.
    if (!indicator)
        return;
    indicator->setHidden(true);
    stopTimer();
    relayout();
}

void KLFitStatusView::startTimer()
{
    // Repeated calls share one timer; a second one would flip the blink phase twice as often. The
    // weak reference keeps the timer's handler from holding the view alive.
    if (!blinkTimer_) {
        blinkTimer_ = ns::Timer::scheduledTimer(fsi::kBlinkInterval, true, this, [weak = ns::weakRef(this)](ns::Timer&) {
            if (auto self = weak.lock())
                self->onTimer();
        });
    }
    // Restarts the blink at its first picture and draws it now instead of 0.5 s later. onTimer
    // then flips the ticket, so the first tick shows the second picture and a full blink takes 1.0
    // s.
    blinkTicket_ = 0;
    onTimer();
}

void KLFitStatusView::stopTimer()
{
    // Invalidated first, because letting go of our reference alone need not stop a scheduled
    // timer. isBlinking reads the emptied reference as "not blinking".
    if (blinkTimer_)
        blinkTimer_->invalidate();
    blinkTimer_.reset();
}

void KLFitStatusView::onTimer()
{
    // Null when the part is missing or is no image view. The ticket below still advances then.
    auto* indicator = dynamic_cast<KLImageView*>(viewWithTag(kRecordingTag));
    KLRecordMgr* record = fsi::recordMgr();
    const bool paused = record && record->isRecordingPaused();
    const bool cloud = record && record->getCMRStatus() == 1;
    const bool recording = KXConfHelper::sharedConfHelper()->isMeetingRecording();
    const char* name = nullptr;
    // Pausing wins over both blinking cases. With cloud status 1 and paused true, the first two
    // tests fail and the still "paused" picture is used. Cloud status 1 without a pause blinks
    // even if isMeetingRecording is false.
    if (cloud && !paused)
        name = blinkTicket_ == 0 ? "fit_recording_cloud1" : "fit_recording_cloud2";
    else if (!paused && recording)
        name = blinkTicket_ == 0 ? "fit_recording_local1" : "fit_recording_local2";
    else if (paused)
        name = "fit_recording_paused";
    // With none of the three states true, the picture is cleared but the view stays visible;
    // hiding it is left to hideRecordingIndicator.
    if (indicator)
        indicator->setImage(name ? fsi::image(name) : nullptr);
    blinkTicket_ = blinkTicket_ == 0 ? 1 : 0;
}

// --- Mute, live stream, encryption, audio watermark -----------------------------------------------

void KLFitStatusView::showMuteIndicator()
{
    // A part just made is visible already, so only an existing one needs unhiding. The other show
    // methods follow the same pattern.
    if (ns::View* indicator = viewWithTag(kMuteTag))
        indicator->setHidden(false);
    else
        addIndicator(kMuteTag);
    relayout();
}

void KLFitStatusView::hideMuteIndicator()
{
    if (ns::View* indicator = viewWithTag(kMuteTag))
        indicator->setHidden(true);
    relayout();
}

void KLFitStatusView::updateLiveIndicator()
{
    KXConfUIMgr* r = fsi::registry();
    // A missing registry or manager counts as no live stream, so the indicator is hidden.
    KLLiveStreamMgr* live = r ? r->liveStreamMgr() : nullptr;
    if (live && live->hasLiveOnStream())
        showLiveIndicator();
    else
        hideLiveIndicator();
}

void KLFitStatusView::showLiveIndicator()
{
    if (ns::View* indicator = viewWithTag(kLiveStreamTag))
        indicator->setHidden(false);
    else
        addIndicator(kLiveStreamTag);
    relayout();
}

void KLFitStatusView::hideLiveIndicator()
{
    if (ns::View* indicator = viewWithTag(kLiveStreamTag))
        indicator->setHidden(true);
    relayout();
}

void KLFitStatusView::updateE2EView()
{
    // All three must hold: an encrypted meeting, a share being sent, and attachment to the sending
    // bar. The watermark below uses the same last two conditions.
    if (KXConfHelper::sharedConfHelper()->isE2EMeeting() && isSendingShare() && isAttach2SendFitBar())
        showE2EView();
    else
        hideE2EView();
}

void KLFitStatusView::showE2EView()
{
    // Unlike the mute and live stream versions, this does not call relayout. A caller that changes
    // the indicator has to lay the bar out afterwards. The same goes for hideE2EView and the
    // watermark pair.
    if (ns::View* indicator = viewWithTag(kEncryptionTag))
        indicator->setHidden(false);
    else
        addIndicator(kEncryptionTag);
}

void KLFitStatusView::hideE2EView()
{
    if (ns::View* indicator = viewWithTag(kEncryptionTag))
        indicator->setHidden(true);
}

void KLFitStatusView::updateAudioWatermarkView()
{
    if (KXConfHelper::sharedConfHelper()->isAudioWatermarkEnabled() && isSendingShare() && isAttach2SendFitBar())
        showAudioWatermarkView();
    else
        hideAudioWatermarkView();
}

void KLFitStatusView::showAudioWatermarkView()
{
    if (ns::View* indicator = viewWithTag(kAudioWatermarkTag))
        indicator->setHidden(false);
    else
        addIndicator(kAudioWatermarkTag);
}

void KLFitStatusView::hideAudioWatermarkView()
{
    ns::View* indicator = viewWithTag(kAudioWatermarkTag);
    if (indicator && !indicator->isHidden())
        indicator->setHidden(true);
}

// --- Meeting clock ------------------------------------------------------------------------------

bool KLFitStatusView::wantsBreakoutClock() const
{
    KLBreakoutSessionMgr* bo = fsi::breakoutMgr();
    return bo && bo->shouldShowBORemainTimer();
}

void KLFitStatusView::updateTimeClockStatus()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    const bool setting = api && api->IsShowMeetingTimeOn() != 0;
    // Sending a share is required either way. The setting alone is then enough; with it off, a
    // breakout session's remaining time still brings up the clock.
    const bool show = setting ? isSendingShare() : wantsBreakoutClock() && isSendingShare();
    if (show)
        showTimeClock();
    else
        hideTimeClock();
}

void KLFitStatusView::showTimeClock()
{
    auto protect = ns::protect(this);
    // addIndicator returns an existing clock still hidden, so it is unhidden here.
    if (ns::View* clock = addIndicator(kClockTag))
        clock->setHidden(false);
    relayout();
    // Fills in the time at once, so the clock is not blank until the first tick.
    updateTimeClock();
    KLTimerMgr* shared = KLTimerMgr::shareTimer_1_0();
    // The handler is registered once per view and name. showTimeClock may run on many updates, and
    // each would otherwise add a handler.
    if (!shared || shared->isExistTimer(this, kClockTimerName))
        return;
    shared->addTimer(this, kClockTimerName, KLTimerMgr::kTick_1_0, 0, [weak = ns::weakRef(this)](bool* stop) {
        auto self = weak.lock();
        // The view may be gone by the next tick. The handler then ends itself, since nobody is
        // left to remove it.
        if (!self) {
            *stop = true;
            return;
        }
        self->updateTimeClock();
        // Checked after the update, so the tick on which sharing has ended still refreshes the
        // clock once and is the last one.
        if (!self->isSendingShare())
            *stop = true;
    });
}

void KLFitStatusView::hideTimeClock()
{
    // Removed even when no clock was made, so no later tick can create one through
    // updateTimeClock.
    if (KLTimerMgr* shared = KLTimerMgr::shareTimer_1_0())
        shared->removeTimer(this, kClockTimerName);
    ns::View* clock = viewWithTag(kClockTag);
    // Layout runs only on a real change from visible to hidden, so repeated calls cost little.
    if (clock && !clock->isHidden()) {
        clock->setHidden(true);
        relayout();
    }
}

void KLFitStatusView::updateTimeClock()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    auto protect = ns::protect(this);
    const bool countdown = wantsBreakoutClock();
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    // Reached on a tick when the setting was switched off and no countdown is running, or when the
    // status object is missing. The timer handler is left registered here.
    if ((api->IsShowMeetingTimeOn() == 0 && !countdown) || !status) {
        ns::View* clock = viewWithTag(kClockTag);
        if (clock && !clock->isHidden()) {
            clock->setHidden(true);
            relayout();
        }
        return;
    }
    int64_t seconds = status->GetElapsedSeconds(1);
    // The countdown takes precedence over the elapsed time, even when the meeting time setting is
    // on.
    if (countdown) {
        KLBreakoutSessionMgr* bo = fsi::breakoutMgr();
        seconds = bo ? int64_t(bo->getBORemainTime()) : 0;
    }
    // A time the core cannot mean (negative, or past what it counts in)
    // shows as none.
    if (seconds < 0 || seconds > std::numeric_limits<int32_t>::max())
        seconds = 0;
    auto* clock = dynamic_cast<ns::TextField*>(addIndicator(kClockTag));
    if (!clock)
        return;
    clock->setStringValue(buttoncontainer::clockText(seconds, countdown));
    // Kept because sizeToFit may change the whole frame, while only a new width is wanted. Origin
    // and height are put back below.
    const ns::Rect before = clock->frame();
    clock->sizeToFit();
    const double fitted = clock->frame().size.width;
    // Growing is immediate, shrinking waits, so the clock does not jitter as digits of different
    // width pass. From 40: a fitted 44 gives 44, a fitted 35 keeps 40 (5 narrower), and a fitted
    // 30 gives 30 (10 narrower, over the slack of 8).
    const double width = fitted > before.size.width || before.size.width - fitted > fsi::kClockShrinkSlack
                             ? fitted
                             : before.size.width;
    clock->setFrame(ns::Rect(before.origin, ns::Size(width, before.size.height)));
    const int rounded = int(std::ceil(width));
    // The stored width changes only with a layout, so small steps add up: after a layout at 40, 41
    // does nothing and 42 lays out again. It starts at 0, so the first real width always triggers
    // one.
    if (std::abs(rounded - prevClockWidth_) >= fsi::kClockRelayoutStep) {
        relayout();
        prevClockWidth_ = rounded;
    }
}

// --- Tips ---------------------------------------------------------------------------------------

void KLFitStatusView::showTipByStringAndDelayCloseTime(const std::string& text, float delay)
{
    // The tip hangs on the bar's window. Without one nothing happens, and a tip already showing is
    // left alone.
    ns::Window* owner = window();
    if (!owner)
        return;
    auto protect = ns::protect(this);
    const ns::Rect b = stopShareButtonFrame();
    // Closing the old tip also cancels its delayed close. Otherwise, with 6 s tips, one opened 4 s
    // after another would be shut by the first one's timer after 2 s.
    if (tipWindow_)
        closeCommonTipWindow();
    auto content = KXConfTipView::initWithString(text, fsi::kTipWidth);
    if (!content)
        return;
    auto tip = ns::make<KLTipWindow>();
    // Points at the middle of the button's width, at the y of its origin.
    tip->initWithView(content, ns::Point(b.origin.x + b.size.width / 2, b.origin.y), owner, fsi::kTipSide,
                      fsi::kTipDistance);
    tip->setBorderColor(ns::Color::white());
    tip->setViewBackgroundColor(ns::Color::deviceRGB(0.133726, 0.133752, 0.13372, 0.75));
    tip->setViewMargin(15);
    tip->setBorderWidth(2);
    tip->setCornerRadius(8);
    tip->setHasArrow(true);
    tip->setDrawsRoundCornerBesideArrow(true);
    tip->setArrowBaseWidth(25);
    tip->setArrowHeight(15);
    tip->reDisplay();
    // As a child window the tip moves with the bar and stays above it.
    owner->addChildWindow(tip, ns::WindowOrderingMode::Above);
    tip->orderFront();
    tipWindow_ = tip;
    // Counted in menu tracking and modal panels too.
    ns::perform(this, fsi::kPerformCloseTip, delay, [this] { closeCommonTipWindow(); }, {}, ns::RunLoopMode::Common);
}

void KLFitStatusView::closeCommonTipWindow()
{
    // Cancelled even if no tip is open, and also when the tip is closed early, so no close is left
    // waiting for the next tip.
    ns::cancelPerforms(this, fsi::kPerformCloseTip);
    // Moved to a local first: a call that comes back here during the teardown finds no tip and
    // returns, while the local keeps this one alive to the end.
    auto tip = std::move(tipWindow_);
    if (!tip)
        return;
    tip->cleanUp();
    // Detached before it closes, so the parent does not keep a closed window among its children.
    if (ns::Window* parent = tip->parentWindow())
        parent->removeChildWindow(tip.get());
    tip->close();
}

void KLFitStatusView::tipWindowShouldCloseWithWindow(ns::Window*)
{
    // The window passed in makes no difference, since there is at most one tip.
    closeCommonTipWindow();
}

void KLFitStatusView::showSwitchViewTip()
{
    // Shown at most once in the life of this view. The original size tip has its own flag, so each
    // can appear once.
    if (fitToWindowTipShown_)
        return;
    fitToWindowTipShown_ = true;
    showTipByStringAndDelayCloseTime(KXBundleHelper::localizedString(fsi::kFitToWindowTip), kTipSeconds);
}

void KLFitStatusView::showSwitchToOriginalSizeTip()
{
    if (originalSizeTipShown_)
        return;
    originalSizeTipShown_ = true;
    showTipByStringAndDelayCloseTime(KXBundleHelper::localizedString(fsi::kOriginalSizeTip), kTipSeconds);
}

void KLFitStatusView::showNewShareViewTipByUserId(int userId)
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    // With a single share stream there is no other share to choose, so the tip would be pointless.
    if (!share || share->IsSingleShareStream() != 0)
        return;
    const std::string name = KLUserHelper::getUserNameById(userId);
    // An empty name is passed as null, which shows no tip rather than a sentence without its
    // subject.
    showNewShareViewTipByUserName(name.empty() ? nullptr : &name);
}

void KLFitStatusView::showNewShareViewTipByUserName(const std::string* name)
{
    if (!name)
        return;
    showTipByStringAndDelayCloseTime(ns::str::formatv(KXBundleHelper::localizedString(fsi::kNewShareTipFormat), *name),
                                     kTipSeconds);
}

void KLFitStatusView::showTipForFollowPresenterPointer()
{
    // Unlike the two tips above, a call made while following is unsupported leaves the tip
    // pending, so a later share that supports it can still show it.
    if (!followPointerTipPending_ || !isSupportCursorFollow())
        return;
    showTipByStringAndDelayCloseTime(KXBundleHelper::localizedString(fsi::kFollowPointerTip), kTipSeconds);
    followPointerTipPending_ = false;
}

bool KLFitStatusView::isSupportCursorFollow() const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    // Asks about the source this bar shows now, so the answer can change as the source does. A
    // missing API or source means not supported.
    IRnxShareSource* source = share ? share->GetShareSourceById(uint32_t(getShareSourceId())) : nullptr;
    return source && source->IsCursorFollowSupported() != 0;
}
