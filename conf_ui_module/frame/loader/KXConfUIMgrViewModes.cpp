// KXConfUIMgr: the view-mode operations of the registry. It holds no state
// for them: it forwards to the display strategy (which reaches the meeting
// window's and the second window's managers) and adds its own steps on the
// way: the recording's content, the live streams' layout, the attendees'
// layout and, for silent mode, the features that close or refresh.
#include "frame/loader/KXConfUIMgr.h"
#include "share/KXConfSendingSharingController.h"

#include "alerts/KXAlertManager.h"
#include "frame/loader/KLConfStyleActionProtocol.h"
#include "frame/loader/KLConfStyleHelper.h"
#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/second_window/KLCompanionMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "interpretation/KLInterpretationMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "qa_poll/KLQAUIMgr.h"
#include "qa_poll/PollsWindowMgr.h"
#include "recording/KLLiveStreamMgr.h"
#include "recording/KLRecordMgr.h"
#include "toolbar/KXConfMainTouchBar.h"
#include "video/KLBandWidthLimitMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLTouchBarSupport.h"
#include "ns/View.h"
#include "rnx/Logging.h"
#include "tb/TouchBar.h"

namespace {

// What the recording shows is chosen again (0).
constexpr int kConfUIMgrRecordContentReset = 0;
// The live streams' layout: the gallery or the active speaker.
constexpr int kConfUIMgrLiveStreamGallery = 1;
constexpr int kConfUIMgrLiveStreamSpeaker = 0;

void confUIMgrViewModeLog(const char* name)
{
    if (logging::GetMinLogLevel() <= logging::LOG_VERBOSE)
        logging::LogMessage("KXConfUIMgr", __LINE__, logging::LOG_VERBOSE) << "view mode: " << name;
}

// The meeting window offers the waiting view's Touch Bar while the user
// waits, and the meeting's again afterwards; nothing without a Touch Bar.
void confUIMgrSwapTouchBar(bool silent, KLSilentModeHelper* silentHelper)
{
    KXConfMainWindow* window = KXConfUIMgr::sharedMainWindow();
    if (!window || !NSTouchBarAvaliable())
        return;
    if (!silent) {
        window->setTouchBar(ns::protect(KXConfMainTouchBar::sharedMainTouchBar()));
        return;
    }
    ns::View* waiting = silentHelper ? silentHelper->silentView() : nullptr;
    window->setTouchBar(ns::protect(waiting ? waiting->touchBar() : nullptr));
}

} // namespace

// --- Through the display strategy ----------------------------------------------------------------

KLConfWallViewController* KXConfUIMgr::getWallViewController() const
{
    // Both strategies answer the meeting window's gallery; before the
    // display style helper exists that is the answer too.
    if (!displayStyleHelper_)
        return mainUIMgr_ ? mainUIMgr_->wallViewController() : nullptr;
    KLMeetingDisplayStrategyProtocol* strategy = displayStyle();
    return strategy ? strategy->getWallViewController() : nullptr;
}

KXConfVideoActiveFrameViewController* KXConfUIMgr::getActiveVideoMgr() const
{
    KLMeetingDisplayStrategyProtocol* strategy = displayStyle();
    return strategy ? strategy->getActiveVideoMgr() : nullptr;
}

void KXConfUIMgr::switchMinimalVideoAction()
{
    auto protect = ns::protect(this);
    confUIMgrViewModeLog("switchMinimalVideoAction");
    if (KLMeetingDisplayStrategyProtocol* strategy = displayStyle())
        strategy->switchMinimalVideoAction();
    if (auto record = recordMgr_)
        record->setRecordContent(kConfUIMgrRecordContentReset);
}

void KXConfUIMgr::switchWallViewAction()
{
    auto protect = ns::protect(this);
    confUIMgrViewModeLog("switchWallViewAction");
    if (KLMeetingDisplayStrategyProtocol* strategy = displayStyle())
        strategy->switchWallViewAction();
    if (auto record = recordMgr_)
        record->setRecordContent(kConfUIMgrRecordContentReset);
    const bool wall = mainUIMgr_ && mainUIMgr_->isWallViewMode();
    if (auto live = liveStreamMgr_)
        live->setLayoutMode(wall ? kConfUIMgrLiveStreamGallery : kConfUIMgrLiveStreamSpeaker);
    if (auto main = mainUIMgr_)
        main->sendSharingLayoutModeToAttendee();
}

void KXConfUIMgr::onSwitch2VideoCompanionMode(bool on)
{
    auto protect = ns::protect(this);
    confUIMgrViewModeLog("onSwitch2VideoCompanionMode");
    if (KLMeetingDisplayStrategyProtocol* strategy = displayStyle())
        strategy->onSwitch2VideoCompanionMode(on);
    if (auto record = recordMgr_)
        record->setRecordContent(kConfUIMgrRecordContentReset);
}

void KXConfUIMgr::onStartRecording()
{
    if (KLMeetingDisplayStrategyProtocol* strategy = displayStyle())
        strategy->onStartRecording();
}

void KXConfUIMgr::resetTopic()
{
    auto protect = ns::protect(this);
    if (KLMeetingDisplayStrategyProtocol* strategy = displayStyle())
        strategy->resetTopic();
}

void KXConfUIMgr::forceUpdateAllVideos(unsigned long reason)
{
    auto protect = ns::protect(this);
    if (auto strip = thumbnailController_)
        strip->forceUpdateAllVideos(reason);
    if (KLMeetingDisplayStrategyProtocol* strategy = displayStyle())
        strategy->forceUpdateAllVideos(reason);
}

// --- Silent mode ------------------------------------------------------------------------------------

void KXConfUIMgr::switchSilentModeUI()
{
    auto protect = ns::protect(this);
    const bool silent = isInSilentMode();
    confUIMgrViewModeLog(silent ? "switchSilentModeUI on" : "switchSilentModeUI off");
    if (auto interpretation = interpretationMgr_)
        interpretation->onSwitchSilentMode();
    // Put on hold, my share stops; a share I receive stops being shown.
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (silent && helper->isSendingSharing()) {
        onStopSharing(false, false);
        if (auto sending = sharingSendingController_)
            sending->onSharingStopped();
    } else if (helper->isReceivingSharing()) {
        if (auto sending = sharingSendingController_)
            sending->onSharingStopped();
        updateVideoOrShareMode();
    }
    if (KLMeetingDisplayStrategyProtocol* strategy = displayStyle())
        strategy->switch2SilentMode(silent);
    if (silent) {
        if (auto qa = qaMgr_)
            qa->closeQAWindow();
        if (auto captions = closedCaptionMgr_)
            captions->closeAllWindow();
        PollsWindowMgr::sharedInstance()->closeAllPollWindow();
        if (auto alerts = alertManager_)
            alerts->closeAllAlertForSilentMode();
    } else if (auto bandwidth = bandWidthLimitMgr_) {
        bandwidth->updateBandWidthLimitStatus();
    }
    confUIMgrSwapTouchBar(silent, silentModeHelper_.get());
    if (helper->isInVideoCompanionMode()) {
        if (auto companion = companionMgr_)
            companion->onCompanionModeChanged();
    }
}

// --- Queries the view modes ask ---------------------------------------------------------------------

bool KXConfUIMgr::isInSilentMode() const
{
    return silentModeHelper_ && silentModeHelper_->isInSilentMode();
}

bool KXConfUIMgr::respondsMeetingUIEvents() const
{
    KLConfStyleActionProtocol* action = confStyleHelper_ ? confStyleHelper_->styleAction() : nullptr;
    return action && action->respondsMeetingUIEvents();
}
