#pragma once
// A meeting whose managers write what they are asked into one list, in
// order, with the real hub (KLNotificationCenter) initialised and published
// on the bridge: the core's participant and status callbacks, the hub's
// observations and the bridge's events are driven through their real
// entry points and checked by what reached the managers. The audio manager
// is the product's: what it does shows in the core's record. The meeting
// window, its toolbar and its gallery are the product's too: the toolbar is
// checked by what its buttons show, the gallery by its cells and their
// overlay buttons, noted among the calls while a test watches them.

#include "conf_ui_module/ConfUIModuleFixture.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLDialInPadMgr.h"
#include "alerts/KXAlertManager.h"
#include "annotation/KLRemoteControlMgr.h"
#include "annotation/KLRemoteControlUserListWindowController.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "frame/entry/KLNotificationCenter.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KLConfLifeTimeMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "frame/second_window/KLCompanionMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLAuxWindowMainViewController.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "interpretation/KLInterpretationMgr.h"
#include "participants/KLAttentionTrackMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KXHCWindowController.h"
#include "qa_poll/KLQAUIMgr.h"
#include "qa_poll/PollsWindowMgr.h"
#include "recording/KLLiveStreamMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLGliderMgr.h"
#include "share/KLShareCameraWindowController.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KXShareSelectWindowController.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KLShortcuts.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfInfoViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfFullScreenTipWindowController.h"
#include "toolbar/KXConfButtonContainerSupport.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KLConfBaseVideoView.h"
#include "video/KLConfWallVideoView.h"
#include "video/KLConfWallView.h"
#include "video/KLConfWallViewController.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLTipWindow.h"

#include "simcore/SimConfObjects.h"
#include "simcore/SimConfUIEvents.h"

#include "ns/Font.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace confuitest {
namespace eventhub {

// The managers' calls in order. While a test watches what a view shows
// (the toolbar, the gallery), each change of it is written into the list as
// "<view>: <what it shows>" before the call that follows the change (or by
// noteViews at the end), so a sequence shows when the view changed among
// the others. Views that changed between the same two calls are written in
// the order they were first watched.
class Calls : public std::vector<std::string> {
public:
    using std::vector<std::string>::vector;

    void push_back(std::string call)
    {
        noteViews();
        std::vector<std::string>::push_back(std::move(call));
    }
    // What the view shows now is the state later changes are told from;
    // an empty function stops watching it.
    void watch(const std::string& view, std::function<std::string()> shows)
    {
        std::erase_if(watched_, [&view](const Watched& w) { return w.view == view; });
        if (!shows)
            return;
        std::string seen = shows();
        watched_.push_back({view, std::move(shows), std::move(seen)});
    }
    void watchToolbar(std::function<std::string()> shows) { watch("toolbar", std::move(shows)); }
    void stopWatching() { watched_.clear(); }
    void noteViews()
    {
        for (Watched& w : watched_) {
            std::string now = w.shows();
            if (now == w.seen)
                continue;
            w.seen = now;
            std::vector<std::string>::push_back(w.view + ": " + now);
        }
    }

private:
    struct Watched {
        std::string view;
        std::function<std::string()> shows;
        std::string seen;
    };
    std::vector<Watched> watched_;
};

inline std::string call(const std::string& name, int64_t value)
{
    return name + "(" + std::to_string(value) + ")";
}

// Answers the managers give; a test changes them before firing.
struct Answers {
    bool dialPadVisible = false;
    bool canPin = false;
    bool canPinMain = false;
    bool canPinAux = false;
    bool plistShowing = false;
    bool gliderDownloading = false;
    bool silent = false;
    int shareSettingType = 0;
    bool auxShowingActiveVideo = false;
};

#define EVENTHUB_RECORD0(name, prefix) \
    void name() override { calls.push_back(prefix #name); }
#define EVENTHUB_RECORD1(name, prefix, Type) \
    void name(Type value) override { calls.push_back(call(prefix #name, int64_t(value))); }

struct RecordingAlerts : KXAlertManager {
    explicit RecordingAlerts(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(closeRenameAlertIfNeed, "alert.")
    EVENTHUB_RECORD0(showAllowTemporaryTalkAlert, "alert.")
    EVENTHUB_RECORD0(closeAllowTemporaryTalkAlert, "alert.")
    EVENTHUB_RECORD0(closeBindAudioBeforRaiseHandAlert, "alert.")
    EVENTHUB_RECORD1(showRequestUnmuteVideoAlertWithHostId, "alert.", uint32_t)
    EVENTHUB_RECORD1(hostKeyVerifiedWithResult, "alert.", int)
    EVENTHUB_RECORD0(updateBindAudioBeforRaiseHandAlert, "alert.")
    EVENTHUB_RECORD0(showNotSupportAnnotationUserJoinAlert, "alert.")
    Calls& calls;
};

struct RecordingRemoteControl : KLRemoteControlMgr {
    explicit RecordingRemoteControl(Calls& c) : calls(c) {}
    EVENTHUB_RECORD1(userNameChangedById, "remote.", uint32_t)
    EVENTHUB_RECORD1(userJoinById, "remote.", uint32_t)
    EVENTHUB_RECORD1(userLeftById, "remote.", uint32_t)
    Calls& calls;
};

struct RecordingShare : KLShareMgr {
    RecordingShare(Calls& c, Answers& a) : calls(c), answers(a) {}
    EVENTHUB_RECORD0(shareDefaultMonitor, "share.")
    EVENTHUB_RECORD0(shareDeeplinkFromWeb, "share.")
    EVENTHUB_RECORD0(resetFitLocationIfNeeded, "share.")
    EVENTHUB_RECORD0(shareCaptureChanged, "share.")
    int getShareSettingType() const override { return answers.shareSettingType; }
    Calls& calls;
    Answers& answers;
};

struct RecordingFit : KLFitMgr {
    explicit RecordingFit(Calls& c) : calls(c) {}
    EVENTHUB_RECORD1(userJoinById, "fit.", uint32_t)
    EVENTHUB_RECORD1(userLeftById, "fit.", uint32_t)
    EVENTHUB_RECORD0(updateTimeClockStatus, "fit.")
    EVENTHUB_RECORD0(onActiveSpaceChanged, "fit.")
    EVENTHUB_RECORD0(annotationWhiteboardWindowStateChanged, "fit.")
    EVENTHUB_RECORD0(annotationWhiteboardAutoSave, "fit.")
    EVENTHUB_RECORD0(updateVideo, "fit.")
    EVENTHUB_RECORD0(updateAudio, "fit.")
    EVENTHUB_RECORD0(updateUI, "fit.")
    EVENTHUB_RECORD0(screenResolutionDidChanged, "fit.")
    EVENTHUB_RECORD0(webinarBroadcasted, "fit.")
    EVENTHUB_RECORD0(becomeHost, "fit.")
    EVENTHUB_RECORD0(loseHost, "fit.")
    void tipWindowShouldCloseWithWindow(ns::Window* window) override
    {
        calls.push_back(std::string("fit.tipWindowShouldCloseWithWindow(") + (window ? "window" : "nil") + ")");
    }
    Calls& calls;
};

struct RecordingDialInPad : KLDialInPadMgr {
    RecordingDialInPad(Calls& c, Answers& a) : calls(c), answers(a) {}
    EVENTHUB_RECORD1(resetDialNameWithId, "dialpad.", uint32_t)
    bool isVisible() const override { return answers.dialPadVisible; }
    EVENTHUB_RECORD0(showDialInPadWindow, "dialpad.")
    EVENTHUB_RECORD1(userLeftById, "dialpad.", uint32_t)
    Calls& calls;
    Answers& answers;
};

struct RecordingPin : KLPinVideoMgr {
    RecordingPin(Calls& c, Answers& a) : calls(c), answers(a) {}
    bool canPinVideoByUserId(uint32_t) const override { return answers.canPin; }
    bool canPinVideoOnMainWindow() const override { return answers.canPinMain; }
    bool canPinVideoOnAuxWindow() const override { return answers.canPinAux; }
    EVENTHUB_RECORD1(pinToFocusWnd, "pin.", uint32_t)
    EVENTHUB_RECORD1(pinToAuxWnd, "pin.", uint32_t)
    EVENTHUB_RECORD0(unpinFoucsWnd, "pin.")
    EVENTHUB_RECORD0(unpinAuxWnd, "pin.")
    EVENTHUB_RECORD0(calcDoubleClickToSwitchStatus, "pin.")
    Calls& calls;
    Answers& answers;
};

struct RecordingQA : KLQAUIMgr {
    explicit RecordingQA(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(reloadQAUI, "qa.")
    EVENTHUB_RECORD0(resortAllQuestion, "qa.")
    Calls& calls;
};

struct RecordingLiveStream : KLLiveStreamMgr {
    explicit RecordingLiveStream(Calls& c) : calls(c) {}
    EVENTHUB_RECORD1(liveStreamStatusChanged, "live.", int)
    EVENTHUB_RECORD1(liveStreamStartTimeOut, "live.", int)
    Calls& calls;
};

struct RecordingRecord : KLRecordMgr {
    explicit RecordingRecord(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(showRemindMeetingIsRecordingAlert, "record.")
    EVENTHUB_RECORD1(recordPrivilegeChangedWithUserId, "record.", uint32_t)
    EVENTHUB_RECORD1(recordDidReceiveError, "record.", int)
    EVENTHUB_RECORD1(setRecordContent, "record.", int)
    EVENTHUB_RECORD0(updateRecordUI, "record.")
    Calls& calls;
};

struct RecordingCaptions : KLClosedCaptionMgr {
    explicit RecordingCaptions(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(onCCLiveTranscriptStatusChanged, "cc.")
    EVENTHUB_RECORD1(ccEditorDidChangedWithUserId, "cc.", uint32_t)
    EVENTHUB_RECORD1(updateUIWithFontSize, "cc.", int)
    Calls& calls;
};

struct RecordingCompanion : KLCompanionMgr {
    explicit RecordingCompanion(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(onCompanionModeChanged, "companion.")
    Calls& calls;
};

struct RecordingPlist : KXHCWindowController {
    RecordingPlist(Calls& c, Answers& a) : calls(c), answers(a) {}
    EVENTHUB_RECORD1(userRenameWithId, "plist.", uint32_t)
    EVENTHUB_RECORD1(updatePanelistItemUI, "plist.", uint32_t)
    EVENTHUB_RECORD1(onUserAvatarUpdate, "plist.", uint32_t)
    EVENTHUB_RECORD1(onPanelistUserUpdate, "plist.", uint32_t)
    EVENTHUB_RECORD1(userJoinById, "plist.", uint32_t)
    EVENTHUB_RECORD1(userLeftById, "plist.", uint32_t)
    EVENTHUB_RECORD1(userRaiseHandWithId, "plist.", uint32_t)
    EVENTHUB_RECORD1(userLowerHandWithId, "plist.", uint32_t)
    EVENTHUB_RECORD1(userFeedbackChangedById, "plist.", int)
    EVENTHUB_RECORD0(userFeedbackDidCleanedUp, "plist.")
    EVENTHUB_RECORD1(setAdmitAllEnable, "plist.", bool)
    EVENTHUB_RECORD1(updateAllUsersData, "plist.", bool)
    EVENTHUB_RECORD1(muteAllStatusChangedWithResult, "plist.", int)
    EVENTHUB_RECORD0(updateLowAllHandButton, "plist.")
    EVENTHUB_RECORD0(meetingLocked, "plist.")
    EVENTHUB_RECORD0(meetingUnlocked, "plist.")
    EVENTHUB_RECORD0(shareLocked, "plist.")
    EVENTHUB_RECORD0(shareUnlocked, "plist.")
    EVENTHUB_RECORD0(viewOnlyTelephoneUserCountChanged, "plist.")
    EVENTHUB_RECORD1(hostChangedWithId, "plist.", uint32_t)
    EVENTHUB_RECORD1(coHostChangedWithId, "plist.", uint32_t)
    EVENTHUB_RECORD0(viewOnlyUserCountChanged, "plist.")
    EVENTHUB_RECORD0(activeSpeakerChanged, "plist.")
    bool isPlistViewShowing() const override { return answers.plistShowing; }
    Calls& calls;
    Answers& answers;
};

struct RecordingThumbnails : KXConfVideoThumbnailViewBarController {
    explicit RecordingThumbnails(Calls& c) : calls(c) {}
    EVENTHUB_RECORD1(updateKubiStatusWithUserId, "strip.", uint32_t)
    EVENTHUB_RECORD0(lowerAllUsersHand, "strip.")
    EVENTHUB_RECORD0(activeSpeakerChanged, "strip.")
    EVENTHUB_RECORD0(updateFloatVideoUser, "strip.")
    EVENTHUB_RECORD0(updateVideoUsers, "strip.")
    Calls& calls;
};

struct RecordingSidePanel : KLSidePanelMgr {
    explicit RecordingSidePanel(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(updateParticipantTitle, "side.")
    Calls& calls;
};

struct RecordingQuickStart : KLQuickStartMgr {
    explicit RecordingQuickStart(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(updateUI, "quick.")
    EVENTHUB_RECORD0(activeSpeakerChanged, "quick.")
    Calls& calls;
};

struct RecordingSilent : KLSilentModeHelper {
    RecordingSilent(Calls& c, Answers& a) : calls(c), answers(a) {}
    bool isInSilentMode() const override { return answers.silent; }
    EVENTHUB_RECORD0(updateSilentUI, "silent.")
    Calls& calls;
    Answers& answers;
};

struct RecordingBreakout : KLBreakoutSessionMgr {
    explicit RecordingBreakout(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(onBOModeratorChanged, "bo.")
    Calls& calls;
};

struct RecordingAttention : KLAttentionTrackMgr {
    explicit RecordingAttention(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(updateMyAttentionMode, "attention.")
    Calls& calls;
};

struct RecordingGlider : KLGliderMgr {
    RecordingGlider(Calls& c, Answers& a) : calls(c), answers(a) {}
    bool isDownloadWindowVisible() const override { return answers.gliderDownloading; }
    EVENTHUB_RECORD0(gliderDidInstalled, "glider.")
    Calls& calls;
    Answers& answers;
};

struct RecordingShortcuts : KLShortcuts {
    explicit RecordingShortcuts(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(resetShortcutRegistration, "shortcuts.")
    Calls& calls;
};

struct RecordingSending : KXConfSendingSharingController {
    explicit RecordingSending(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(resetShareKeloWindowStatus, "sending.")
    EVENTHUB_RECORD0(screenResolutionDidChanged, "sending.")
    Calls& calls;
};

struct RecordingChat : KXConfChatMgr {
    explicit RecordingChat(Calls& c) : calls(c) {}
    EVENTHUB_RECORD1(hostChangedWithId, "chat.", uint32_t)
    EVENTHUB_RECORD1(coHostChangedWithId, "chat.", uint32_t)
    EVENTHUB_RECORD1(allowAttendeeChatWithStatus, "chat.", uint8_t)
    Calls& calls;
};

struct RecordingInterpretation : KLInterpretationMgr {
    explicit RecordingInterpretation(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(onHostChanged, "interpretation.")
    EVENTHUB_RECORD0(onAudioTypeChanged, "interpretation.")
    Calls& calls;
};

struct RecordingInfo : KXConfInfoViewController {
    explicit RecordingInfo(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(showConnecting, "info.")
    EVENTHUB_RECORD0(onConfReady, "info.")
    EVENTHUB_RECORD0(userVideoStatusChanged, "info.")
    Calls& calls;
};

struct RecordingMainUI : KLMainUIMgr {
    explicit RecordingMainUI(Calls& c) : calls(c) {}
    EVENTHUB_RECORD1(updateAttendeeVideoLayoutMode, "main.", int)
    EVENTHUB_RECORD0(updateAttendeeSharingViewLayoutMode, "main.")
    EVENTHUB_RECORD0(switchSplitViewFromMenu, "main.")
    EVENTHUB_RECORD0(relayoutUIForAlwaysShowToolBar, "main.")
    EVENTHUB_RECORD0(sendSharingLayoutModeToAttendee, "main.")
    Calls& calls;
};

struct RecordingRegistry : KXConfUIMgr {
    explicit RecordingRegistry(Calls& c) : calls(c) {}
    void updateVideoWithId(uint32_t userId, int type) override
    {
        calls.push_back("ui.updateVideoWithId(" + std::to_string(userId) + "," + std::to_string(type) + ")");
    }
    EVENTHUB_RECORD0(updateVideoList, "ui.")
    EVENTHUB_RECORD0(resetTopic, "ui.")
    EVENTHUB_RECORD0(toggleMeetingControls, "ui.")
    EVENTHUB_RECORD0(switchSilentModeUI, "ui.")
    EVENTHUB_RECORD0(toggleNoVideoUsers, "ui.")
    EVENTHUB_RECORD0(toggleSpotlightSelf, "ui.")
    EVENTHUB_RECORD1(forceUpdateAllVideos, "ui.", unsigned long)
    Calls& calls;
};

struct RecordingLoader : KXConfUILoader {
    explicit RecordingLoader(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(onConfLeaveStarted, "loader.")
    EVENTHUB_RECORD0(leaveConfWithoutConfirm, "loader.")
    EVENTHUB_RECORD0(leaveConfByHardware, "loader.")
    EVENTHUB_RECORD0(showVanityURLSelectWindow, "loader.")
    Calls& calls;
};

// A notice on screen as the tips manager shows it: a self-closing one
// ("showWithTip") or one the user closes ("showManualCloseTip").
struct ShownTip {
    std::string kind;
    std::string text;
    std::string fontName;
    double fontSize = 0;
    ns::Screen* screen = nullptr;
};

struct RecordingRemoteControlList : KLRemoteControlUserListWindowController {
    explicit RecordingRemoteControlList(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(updateUI, "remotelist.")
    Calls& calls;
};

struct RecordingPolls : PollsWindowMgr {
    explicit RecordingPolls(Calls& c) : calls(c) {}
    EVENTHUB_RECORD1(onHostChanged, "polls.", uint32_t)
    EVENTHUB_RECORD1(onCoHostChanged, "polls.", uint32_t)
    EVENTHUB_RECORD0(voteUserCountChanged, "polls.")
    Calls& calls;
};

struct RecordingShareCamera : KLShareCameraWindowController {
    explicit RecordingShareCamera(Calls& c) : calls(c) {}
    EVENTHUB_RECORD1(cameraChangedWithResult, "camera.", int)
    Calls& calls;
};

struct RecordingSelectShare : KXShareSelectWindowController {
    explicit RecordingSelectShare(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(screenResolutionDidChanged, "select.")
    Calls& calls;
};

struct RecordingAux : KLAuxUIMgr {
    RecordingAux(Calls& c, Answers& a) : calls(c), answers(a) {}
    bool isWindowShowingActiveVideo() const override { return answers.auxShowingActiveVideo; }
    EVENTHUB_RECORD0(updateVideos2ActiveVideoInSendingSharing, "aux.")
    EVENTHUB_RECORD0(toggleFullScreen, "aux.")
    EVENTHUB_RECORD0(screenResolutionDidChanged, "aux.")
    Calls& calls;
    Answers& answers;
};

struct RecordingActiveVideo : KXConfVideoActiveFrameViewController {
    explicit RecordingActiveVideo(Calls& c) : calls(c) {}
    EVENTHUB_RECORD1(activeVideoChangedFor2ndScreenByUserId, "active.", uint32_t)
    EVENTHUB_RECORD0(updateRemoteCameraController, "active.")
    Calls& calls;
};

struct RecordingMainView : KLAuxWindowMainViewController {
    explicit RecordingMainView(Calls& c) : calls(c) {}
    EVENTHUB_RECORD0(updateH323Keypad, "mainview.")
    Calls& calls;
};

#undef EVENTHUB_RECORD0
#undef EVENTHUB_RECORD1

class EventHubTest : public ConfUIModuleTest {
protected:
    // The calls whose text starts with one of the prefixes, in order.
    Calls callsStarting(std::initializer_list<const char*> prefixes) const
    {
        Calls out;
        for (const std::string& c : calls_) {
            for (const char* prefix : prefixes) {
                if (c.rfind(prefix, 0) == 0) {
                    out.push_back(c);
                    break;
                }
            }
        }
        return out;
    }
    void SetUp() override
    {
        ConfUIModuleTest::SetUp();
        start();
        std::string error;
        ASSERT_TRUE(core().fireEvent("meeting-ui", {}, error)) << error;
        // The meeting the core asked for goes; this one takes its place.
        if (auto built = ns::protect(KXConfUIMgr::sharedUIMgr()))
            built->cleanUp();
        registry_ = ns::make<RecordingRegistry>(calls_);
        registry_->setAudioMgr(ns::make<KLAudioMgr>());
        registry_->setAlertManager(ns::make<RecordingAlerts>(calls_));
        auto share = ns::make<RecordingShare>(calls_, answers_);
        auto remote = ns::make<RecordingRemoteControl>(calls_);
        remote->setRemoteControlUserListWindowController(ns::make<RecordingRemoteControlList>(calls_));
        share->setFitMgr(ns::make<RecordingFit>(calls_));
        share->setShareCameraMgr(ns::make<RecordingShareCamera>(calls_));
        share->setSelectShareMgr(ns::make<RecordingSelectShare>(calls_));
        registry_->setShareMgr(share);
        registry_->setDialInPadMgr(ns::make<RecordingDialInPad>(calls_, answers_));
        registry_->setPinVideoMgr(ns::make<RecordingPin>(calls_, answers_));
        registry_->setQaMgr(ns::make<RecordingQA>(calls_));
        registry_->setLiveStreamMgr(ns::make<RecordingLiveStream>(calls_));
        registry_->setRecordMgr(ns::make<RecordingRecord>(calls_));
        registry_->setClosedCaptionMgr(ns::make<RecordingCaptions>(calls_));
        registry_->setCompanionMgr(ns::make<RecordingCompanion>(calls_));
        registry_->setThumbnailController(ns::make<RecordingThumbnails>(calls_));
        registry_->setSilentModeHelper(ns::make<RecordingSilent>(calls_, answers_));
        registry_->setBOMgr(ns::make<RecordingBreakout>(calls_));
        registry_->setAttentionTrackMgr(ns::make<RecordingAttention>(calls_));
        registry_->setGliderMgr(ns::make<RecordingGlider>(calls_, answers_));
        registry_->setShortCutsMgr(ns::make<RecordingShortcuts>(calls_));
        registry_->setSharingSendingController(ns::make<RecordingSending>(calls_));
        registry_->setChatMgr(ns::make<RecordingChat>(calls_));
        registry_->setInterpretationMgr(ns::make<RecordingInterpretation>(calls_));
        registry_->setLayoutMgr(ns::make<KXConfLayoutMgr>());
        auto main = ns::make<RecordingMainUI>(calls_);
        main->setPlistMgr(ns::make<RecordingPlist>(calls_, answers_));
        main->setSidePanelMgr(ns::make<RecordingSidePanel>(calls_));
        registry_->setMainUIMgr(main);
        KXConfUIMgr::setSharedUIMgrForTesting(registry_);
        // The hub first, as the meeting builds it: it hears each
        // notification before the window's regions.
        hub_ = ns::make<KLNotificationCenter>();
        hub_->init();
        registry_->setNotificationCenter(hub_);
        // The meeting window with its regions, as the meeting builds it.
        main->initUI();
        replaceRegions(main.get());
        // The window's toolbar, with its tips manager.
        if (auto built = ns::protect(main->toolbarController()))
            built->cleanUp();
        auto toolbar = ns::make<KXConfToolbarController>();
        tips_ = ns::make<KXConfToolbarTipsMgr>();
        tips_->init();
        toolbar->setTipsMgr(tips_);
        main->setToolbarController(toolbar);
        toolbar->init();
        // Its buttons show the meeting as it starts.
        toolbar->updateUI();
        // The share manager's remote-control manager is the received-share
        // area's.
        main->sharingViewController()->setRemoteControlMgr(remote);
        KXConfUILoader::setSharedInstanceForTesting(ns::make<RecordingLoader>(calls_));
        PollsWindowMgr::setSharedInstanceForTesting(ns::make<RecordingPolls>(calls_));
        clearCalls();
    }

    // The regions whose calls the tests read take the place of those the
    // window built.
    void replaceRegions(KLMainUIMgr* main)
    {
        if (auto quickStart = ns::protect(main->quickStartMgr()))
            quickStart->cleanUp();
        main->setQuickStartMgr(ns::make<RecordingQuickStart>(calls_));
        if (auto info = ns::protect(main->confInfoViewController()))
            info->cleanUp();
        main->setConfInfoViewController(ns::make<RecordingInfo>(calls_));
    }

    void TearDown() override
    {
        // The toolbar and the gallery go with the meeting; calls made
        // meanwhile are not told from them.
        calls_.stopWatching();
        PollsWindowMgr::setSharedInstanceForTesting(nullptr);
        if (auto list = ns::protect(remoteControlList()))
            list->cleanUp();
        if (hub_)
            hub_->cleanUp();
        ConfUIModuleTest::TearDown();
    }

    // Fires a callback slot through the simulated core and lets queued posts
    // and due merges arrive.
    int64_t fire(int slot, const std::vector<std::string>& words, bool settle = true)
    {
        int64_t result = -1;
        std::string error;
        EXPECT_TRUE(simcore::fireConfUISlot(core(), slot, words, result, error)) << error;
        if (settle)
            runUntilIdle();
        return result;
    }
    // Makes the core's own-user test (status slot 9) true for these users.
    void setOwnUsers(ns::Array ids) { core().setAnswer("IRnxConfStatus", 0, 9, ns::Value(std::move(ids))); }
    // Makes KXConfHelper's my-user id this user (list slot 5, user slot 13).
    void setMyUserId(uint32_t userId) { conf().setMyUserId(userId); }

    // The real audio manager reads my audio from the core: the audio type
    // (0 computer, 1 telephone, 2 none) and the muted flag of my record.
    KLAudioMgr* audio() const { return registry_->audioMgr(); }
    void setMyAudio(uint32_t me, int type, bool muted)
    {
        conf().addUser(me);
        setMyUserId(me);
        core().setAnswer("IRnxAudioAPI", 0, 8, type);
        conf().user(me)->set(15, ns::Array{type, 0, muted ? 1 : 0, 0});
    }
    // I hold the push-to-talk key: joined by computer audio, the key
    // unmuted me (the core's calls so far are forgotten).
    void holdPushToTalk(uint32_t me)
    {
        setMyAudio(me, 0, true);
        // The core records my mutes without taking them, so that it reports
        // no change besides the case's own event.
        core().setAnswer("IRnxAudioAPI", 0, 37, 0);
        audio()->onStartPushToTalk();
        EXPECT_TRUE(audio()->isUsingPushToTalk());
        setMyAudio(me, 0, false);
        core().recorder().clear();
    }
    // My own mutes and unmutes as the core received them (1 mute, 0 unmute).
    std::vector<int64_t> myMutesSent()
    {
        std::vector<int64_t> out;
        for (const auto& call : core().recorder().callsTo("IRnxAudioAPI", 0, 37))
            out.push_back(call.arguments.at(0).toInt64());
        return out;
    }

    // The meeting window's toolbar and its buttons as the user sees them.
    KXConfToolbarController* toolbar() const { return registry_->mainUIMgr()->toolbarController(); }
    KXConfToolbarView* toolbarView() const { return toolbar()->toolbarView(); }
    KLButton* toolbarButton(int tag) const { return toolbarView()->buttonWithTag(tag); }
    // The toolbar lies along the bottom of the window's main view, as wide as
    // it or wider.
    bool toolbarSpansWindow() const
    {
        KXConfToolbarView* view = toolbarView();
        const ns::Rect place = registry_->layoutMgr()->getToolbarViewResizingRect(view->window());
        const ns::Rect frame = view->frame();
        return view->window() && frame.origin == place.origin && frame.size.height == place.size.height &&
               frame.size.width >= place.size.width;
    }
    // What the user sees of these buttons ("title (badge)", or "hidden") and,
    // with layout, whether the toolbar spans the window.
    std::string toolbarShows(const std::vector<int>& tags, bool layout) const
    {
        std::string out;
        for (int tag : tags) {
            KLButton* button = toolbarButton(tag);
            if (!out.empty())
                out += "; ";
            if (button->isHidden()) {
                out += "hidden";
                continue;
            }
            out += button->title();
            if (!button->badgeString().empty())
                out += " (" + button->badgeString() + ")";
        }
        if (layout)
            out += std::string(out.empty() ? "" : "; ") + (toolbarSpansWindow() ? "spans the window" : "out of place");
        return out;
    }
    // The status items over the video that the hub's notices refresh, by
    // name, those shown.
    std::string statusItemsShow() const
    {
        static constexpr struct {
            int tag;
            const char* name;
        } kItems[] = {{KXConfButtonContainer::kCancelSpotlightTag, "cancel spotlight"},
                      {KXConfButtonContainer::kBroadcastBarTag, "practice bar"},
                      {KXConfButtonContainer::kCameraStandTag, "camera stand"},
                      {KXConfButtonContainer::kClockTag, "clock"},
                      {KXConfButtonContainer::kKeypadTag, "keypad"}};
        KXConfToolbarController* toolbar = registry_->mainUIMgr()->toolbarController();
        KXConfButtonContainer* box = toolbar ? toolbar->buttonContainer() : nullptr;
        std::string out;
        for (const auto& item : kItems) {
            ns::View* view = box ? box->viewWithTag(item.tag) : nullptr;
            if (view && !view->isHidden())
                out += std::string(out.empty() ? "" : ", ") + item.name;
        }
        return out.empty() ? "none" : out;
    }
    // Shows these status items as a stale state that a refresh corrects,
    // and notes each change of the items among the calls from here on.
    void showStatusItems(std::vector<int> tags)
    {
        KXConfToolbarController* toolbar = registry_->mainUIMgr()->toolbarController();
        KXConfButtonContainer* box = toolbar ? toolbar->buttonContainer() : nullptr;
        for (int tag : {KXConfButtonContainer::kCancelSpotlightTag, KXConfButtonContainer::kBroadcastBarTag,
                        KXConfButtonContainer::kCameraStandTag, KXConfButtonContainer::kClockTag,
                        KXConfButtonContainer::kKeypadTag}) {
            if (ns::View* item = box ? box->viewWithTag(tag) : nullptr)
                item->setHidden(true);
        }
        for (int tag : tags) {
            if (ns::View* item = box ? buttoncontainer::addItem(*box, tag) : nullptr)
                item->setHidden(false);
        }
        calls_.watch("buttons", [this] { return statusItemsShow(); });
    }

    // The buttons show what no refresh would ("stale") and, with layout,
    // the toolbar is out of place, so that a refresh shows in what it
    // shows; from here on calls_ notes each change among the calls.
    // The count on the toolbar's participants button; "none" without one.
    std::string participantsShown() const
    {
        KLButton* button = toolbarButton(KXConfToolbarView::kTagParticipants);
        return button && !button->badgeString().empty() ? button->badgeString() : "none";
    }
    void watchParticipants()
    {
        calls_.watch("participants", [this] { return participantsShown(); });
    }
    // Whether the "Click to join audio" tip stands over the meeting window
    // (attached to it; the window itself is not on screen here).
    void watchAudioTip()
    {
        calls_.watch("audio tip", [this] {
            KLTipWindow* tip = tips_ ? tips_->audioTipWindow() : nullptr;
            ns::Window* meeting = registry_->mainUIMgr()->confWindow();
            return std::string(tip && meeting && tip->parentWindow() == meeting ? "shown" : "hidden");
        });
    }

    void watchStaleToolbar(std::vector<int> tags, bool layout = false)
    {
        for (int tag : tags)
            toolbarButton(tag)->setTitle("stale");
        if (layout)
            toolbarView()->setFrame(ns::Rect(0, 0, 10, 10));
        calls_.watchToolbar([this, tags, layout] { return toolbarShows(tags, layout); });
    }

    // The meeting window's gallery.
    KLConfWallViewController* gallery() const { return registry_->mainUIMgr()->wallViewController(); }
    // The window shows its gallery of me and these users of the core's list
    // (added when missing, in order, me as user 1 when there is no me yet),
    // they sending video, the gallery rebuilt as the core's report of a
    // video reaches it.
    void showGallery(const std::vector<uint32_t>& users)
    {
        if (!conf().user(conf().myUserId())) {
            conf().addUser(1, "Me");
            setMyUserId(1);
            galleryAdded_.push_back(1);
        }
        for (uint32_t id : users) {
            if (!conf().user(id)) {
                conf().addUser(id, "User " + std::to_string(id));
                galleryAdded_.push_back(id);
            }
            // [source, sending, packed size (720p), quality]
            conf().user(id)->set(16, ns::Array{1, 1, int64_t((720u << 16) | 1280u), 3});
        }
        // The window switches as the one-screen display style would switch
        // it (this meeting has no display style).
        KLMainUIMgr* main = registry_->mainUIMgr();
        if (!main->isWallViewMode())
            main->switchWallViewAction();
        ASSERT_TRUE(main->isWallViewMode());
        // The hub tells the gallery 0.5 s after the report, which rebuilds
        // 0.01 s later.
        ASSERT_FALSE(users.empty());
        fire(6, {"3", std::to_string(users.front())}, false);
        runFor(1);
        ASSERT_TRUE(gallery()->isWallViewMode());
    }
    // The window leaves the gallery; the users showGallery added leave the
    // core's list.
    void hideGallery()
    {
        KLMainUIMgr* main = registry_->mainUIMgr();
        if (main->isWallViewMode())
            main->switchWallViewAction();
        for (uint32_t id : galleryAdded_) {
            if (conf().myUserId() == id)
                setMyUserId(0);
            conf().removeUser(id);
        }
        galleryAdded_.clear();
    }
    // What the user sees of the gallery: "hidden", or how many cells it
    // shows, then which of these users it shows, in order, each with the
    // titles of the overlay buttons on its cell (lower hand, camera stand)
    // and, with layout, whether the gallery lies where the window puts it.
    std::string galleryShows(const std::vector<uint32_t>& users, bool layout) const
    {
        KLConfWallView* view = gallery() ? gallery()->wallView() : nullptr;
        if (!view || view->isHidden() || view->isWallModeStopped())
            return "hidden";
        std::string out = std::to_string(view->videoViews().size()) + " cells";
        bool first = true;
        for (const auto& cell : view->videoViews()) {
            if (std::find(users.begin(), users.end(), cell->userID()) == users.end())
                continue;
            out += (first ? ": " : ", ") + std::to_string(cell->userID());
            first = false;
            std::string overlays;
            for (int tag : {KLConfBaseVideoView::kHandButtonTag, KLConfBaseVideoView::kKubiButtonTag}) {
                KLButton* button = cell->overlayButton(tag);
                if (button && !button->isHidden())
                    overlays += (overlays.empty() ? "" : ", ") + button->title();
            }
            if (!overlays.empty())
                out += " (" + overlays + ")";
        }
        if (layout) {
            const bool inPlace = view->window() && view->frame() == registry_->layoutMgr()->getWallViewResizingRect(
                                                                        view->window());
            out += inPlace ? "; in place" : "; out of place";
        }
        return out;
    }
    // From here on calls_ notes each change of what the gallery shows of
    // these users among the calls; with layout, the gallery is first put
    // out of place, so that a relayout shows.
    void watchGallery(std::vector<uint32_t> users, bool layout = false)
    {
        if (layout && gallery()->isWallViewMode())
            gallery()->wallView()->setFrame(ns::Rect(0, 0, 10, 10));
        calls_.watch("gallery", [this, users, layout] { return galleryShows(users, layout); });
    }

    // The support centre's picker the fixture put in place.
    KLRemoteControlUserListWindowController* remoteControlList() const
    {
        KLShareMgr* share = registry_ ? registry_->shareMgr() : nullptr;
        KLRemoteControlMgr* remote = share ? share->getRemoteControlMgr() : nullptr;
        return remote ? remote->remoteControlUserListWindowController() : nullptr;
    }

    // The notices the toolbar's tips manager has on screen, the waiting
    // ones last.
    std::vector<ShownTip> shownTips() const
    {
        std::vector<ShownTip> out;
        auto describe = [&out](const char* kind, const KXConfFullScreenTipWindowController& tip) {
            ns::TextField* field = tip.textField();
            ns::Ref<ns::Font> font = field ? field->font() : nullptr;
            out.push_back({kind, field ? field->stringValue() : std::string(),
                           font ? font->familyName() : std::string(), font ? font->pointSize() : 0,
                           tip.window() ? tip.window()->screen().get() : nullptr});
        };
        for (const auto& tip : tips_->runningTips())
            describe("showWithTip", *tip);
        for (const auto& tip : tips_->manualCloseTips()) {
            if (tip->window() && tip->window()->isVisible())
                describe("showManualCloseTip", *tip);
        }
        for (const std::string& text : tips_->queuedTips())
            out.push_back({"queued", text, {}, 0, nullptr});
        return out;
    }
    // A fresh tips manager, as a new meeting has (a text closed by hand in
    // one case must not change the next).
    void resetTips()
    {
        auto* toolbar = registry_ && registry_->mainUIMgr() ? registry_->mainUIMgr()->toolbarController() : nullptr;
        tips_->cleanup();
        tips_ = ns::make<KXConfToolbarTipsMgr>();
        tips_->init();
        if (toolbar)
            toolbar->setTipsMgr(tips_);
    }

    Calls calls_;
    Answers answers_;
    std::vector<uint32_t> galleryAdded_;
    ns::Ref<KXConfToolbarTipsMgr> tips_;
    ns::Ref<RecordingRegistry> registry_;
    ns::Ref<KLNotificationCenter> hub_;
};

} // namespace eventhub
} // namespace confuitest
