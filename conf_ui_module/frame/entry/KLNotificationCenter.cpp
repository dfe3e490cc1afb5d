/*
 * Turns the meeting's notifications into calls on the windows, managers and helpers that show
 * their effect. Setup registers one observer per row of a name-to-handler table, adds workspace
 * and distributed observers, and hands this object to the interface bridge; cleanup undoes that
 * and cancels pending work. A handler typically reads an id or code, looks its targets up again
 * through small lookup functions and skips those that do not exist. Bursts of roster, video and
 * audio changes are merged into named delayed updates whose wait restarts with each new change.
 * Ids of departed users are kept until their delayed update consumes them.
 */
#include "frame/entry/KLNotificationCenter.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLDialInPadMgr.h"
#include "alerts/KXAlertManager.h"
#include "annotation/KLRemoteControlMgr.h"
#include "annotation/KLRemoteControlUserListWindowController.h"
#include "annotation/KLAnnotationMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "frame/entry/CCVConfUI.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLAuxWindowMainViewController.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "interpretation/KLInterpretationMgr.h"
#include "participants/KLAttentionTrackMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "qa_poll/PollsWindowMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLGliderMgr.h"
#include "share/KLShareCameraWindowController.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXShareSelectWindowController.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfInfoViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KLConfWallViewController.h"
#include "video/KLPinVideoMgr.h"
#include "video/KLVideoPreviewWindowController.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXUserListVideosMgr.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/WorkspaceNotifications.h"
#include "rnx/Logging.h"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kNotiSDKConfReady = "Noti_SDK_Conf_Ready";
constexpr const char* kHubNotiPTBringConfWindowFront = "Noti_PTBringConfWindowFront";
constexpr const char* kHubNotiDualMonitor = "Noti_DualMonitor";
constexpr const char* kHubNotiLogitechMicStatusChanged = "Noti_Logitech_Mic_Status_Changed";
constexpr const char* kHubNotiKeloApplicationDidResignActive = "Noti_KeloApplicationDidResignActive";
// This value begins with "kNoti_" where its neighbours begin with "Noti_". Observers are matched
// on the exact string, so it has to stay equal to what the poster sends.
constexpr const char* kHubNotiKeloApplicationDidBecomeActive = "kNoti_KeloApplicationDidBecomeActive";
constexpr const char* kHubLogitechMicrophone = "Microphone";
constexpr const char* kHubParam2Key = "param2";

// Delayed updates, keyed by their names.
constexpr const char* kHubVideoStatusDelayed = "userVideoStatusChangedAfterDelay";
// The same constant is used to schedule an update and to cancel it, so the pair of calls must keep
// naming the same key or the old run would stay pending.
constexpr const char* kHubAllUserDataDelayed = "updateAllUserDataAfterDelay";
constexpr const char* kHubUserJoinDelayed = "delayUpdateAfterUserJoin:";
constexpr const char* kHubUserLeftDelayed = "delayUpdateAfterUserLeft:";
constexpr const char* kHubBOTipDelayed = "showJoinLeaveBOTipAfterDelay";
constexpr const char* kHubActiveAudioDelayed = "delayUpdateAfterActiveAudioChange";
constexpr const char* kHubAudioTypeDelayed = "delayUpdateAudioTypeChange";

constexpr const char* kHubNotiDeviceCam = "Noti_Device_cam";
constexpr const char* kHubParamDeviceInfoRet = "Param_Device_Info_Ret";
constexpr const char* kHubNotiOpenBrowser = "Noti_Open_Browser";

// How this client came into the meeting (context slot 11), for the breakout tip.
constexpr int kHubJoinKindBreakoutRoom = 10;
constexpr int kHubJoinKindMainSession = 11;
// The statistics warnings the hub shows.
constexpr int kHubStatisticUnstableNetwork = 1;
constexpr int kHubStatisticLowResources = 2;

// The only webinar-panelist result that tells the host the meeting is full.
constexpr int kHubPanelistLimitReached = 3035;
// "Noti_ConfLeave" with this id leaves without asking.
constexpr int kHubLeaveWithoutConfirm = 9;
// What a participant's video tile refreshes: its picture and audio marks.
constexpr int kHubVideoUpdateAudio = 4;
constexpr int kHubVideoUpdateUser = 10;

// Localised texts, keyed by their English.
constexpr const char* kHubMaxPanelistText =
    "You can't add more panelists because this meeting has reached its maximum capacity of %d panelists.";
// Placeholders are filled in after translation, so a translated text has to keep them: %d takes
// the error code here, and %@ takes a name in the host text below.
constexpr const char* kHubExpelFailedText = "Failed to expel attendee. Error code:%d";
// Appended to a user's name and a space, so for the name "Guest" the spoken sentence is "Guest has
// joined the meeting".
constexpr const char* kHubJoinedText = "has joined the meeting";
constexpr const char* kHubVideoLaterText = "will start video later.";
constexpr const char* kHubYouAreHostText = "You are the host now";
constexpr const char* kHubIsHostText = "%@ is the host now";
constexpr const char* kHubUnknownUserText = "unkown user";
constexpr const char* kHubHostStoppedVideoText = "Host has stopped your video";
constexpr const char* kHubCoHostStoppedVideoText = "Co-Host has stopped your video";
constexpr const char* kHubLeftText = "has left the meeting";
constexpr const char* kHubBroadcastingText = "The webinar is now broadcasting to all attendees";
constexpr const char* kHubUnstableNetworkText = "Your internet connection is unstable";
constexpr const char* kHubLowResourcesText =
    "Low system resources may affect your audio quality. Try closing some applications to improve performance.";
constexpr const char* kHubMainSessionText = "You are now in the main session";
constexpr const char* kHubNewBORoomText = "You've been assigned to a new breakout room.";
constexpr const char* kHubInBORoomText = "You are now in a Breakout Room";

constexpr const char* kHubNotiShowWaiting = "Noti_ShowWaiting";
constexpr const char* kHubNotiHideNoVideoUser = "Noti_HideNoVideoUser";
constexpr const char* kHubNotiSpotlightSelf = "Noti_SpotlightSelf";
constexpr const char* kHubNotiShareCaptureChanged = "Noti_Share_Capture_Changed";
// Every video view refreshes its name, host and co-host marks.
constexpr unsigned long kHubForceUpdateRoles = 7;

// Narrows the parsed payload to int. Handlers read it as a user id, a result code or a status;
// those that need an unsigned id cast it to uint32_t, which keeps the same 32 bits.
int hubId(const ns::Notification& notification)
{
    return int(KXConfEventHandler::parseNotifyInt(notification));
}

// Join, leave and update notifications carry their user id under the roster key, not in the
// general payload that hubId reads. In an update, 0 marks the end of a batch instead of a user.
int hubRosterId(const ns::Notification& notification)
{
    return notification[kParamRosterChangeID].toInt32();
}

KXConfUIMgr* hubUI()
{
    return KXConfUIMgr::sharedUIMgr();
}

// Looked up on each call and not cached, so a delayed update works with whatever exists when it
// runs. The result can be null and is a plain pointer; callers that use it for more than one call
// take their own reference.
KLMainUIMgr* hubMain()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

// Runs fn on the object when it exists, keeping it alive for the call.
template <class T, class Fn>
void hubWith(T* object, Fn fn)
{
    // The reference taken here lasts until fn returns, so fn can go on using the object even if
    // the call makes its owner drop it. A null object skips fn, which lets callers pass the result
    // of a lookup chain without testing it first.
    if (auto keep = ns::protect(object))
        fn(*keep);
}

// This and the toolbar lookups below return null as soon as one link of their chain is absent, so
// the result can go straight to hubWith.
KXHCWindowController* hubPlist()
{
    KLMainUIMgr* main = hubMain();
    return main ? main->plistMgr() : nullptr;
}

KXConfToolbarController* hubToolbar()
{
    KLMainUIMgr* main = hubMain();
    return main ? main->toolbarController() : nullptr;
}

KXConfButtonContainer* hubButtonContainer()
{
    KXConfToolbarController* toolbar = hubToolbar();
    return toolbar ? toolbar->buttonContainer() : nullptr;
}

KXConfToolbarView* hubToolbarView()
{
    KXConfToolbarController* toolbar = hubToolbar();
    return toolbar ? toolbar->toolbarView() : nullptr;
}

// The tips manager belongs to the toolbar controller, so without a toolbar no tip can be shown
// through it.
KXConfToolbarTipsMgr* hubTips()
{
    KXConfToolbarController* toolbar = hubToolbar();
    return toolbar ? toolbar->tipsMgr() : nullptr;
}

// This chain runs through the share manager and not through the main UI manager, so it can succeed
// or fail independently of the toolbar lookups above.
KLFitMgr* hubFit()
{
    KXConfUIMgr* ui = hubUI();
    KLShareMgr* share = ui ? ui->shareMgr() : nullptr;
    return share ? share->getFitMgr() : nullptr;
}

KLRemoteControlMgr* hubRemoteControl()
{
    KXConfUIMgr* ui = hubUI();
    KLShareMgr* share = ui ? ui->shareMgr() : nullptr;
    return share ? share->getRemoteControlMgr() : nullptr;
}

template <class Manager, class Fn>
void hubWithUIManager(Manager* (KXConfUIMgr::*getter)() const, Fn fn)
{
    // The getter is a pointer to a const member function, called on the current UI manager.
    // Passing &KXConfUIMgr::recordMgr, for instance, makes Manager a KLRecordMgr, so fn must take
    // a KLRecordMgr&. Without a UI manager fn is not run.
    KXConfUIMgr* ui = hubUI();
    hubWith(ui ? (ui->*getter)() : nullptr, fn);
}

KLRemoteControlUserListWindowController* hubRemoteControlUserList()
{
    KLRemoteControlMgr* remote = hubRemoteControl();
    return remote ? remote->remoteControlUserListWindowController() : nullptr;
}

bool hubIsDualMode()
{
    // A missing UI manager counts as not being in dual mode, so callers then leave the second
    // window alone.
    KXConfUIMgr* ui = hubUI();
    return ui && ui->isDualMode();
}

// With one other participant the strip's floating video and its users
// follow the speaker.
void hubStripFollowsTheSpeakerOfTwo()
{
    // The count includes me, so 2 means one other person. With 1 or 3 users the strip is left as
    // it is.
    if (KLUserHelper::getAllUserCount() != 2)
        return;
    KXConfUIMgr* ui = hubUI();
    hubWith(ui ? ui->thumbnailController() : nullptr, [](KXConfVideoThumbnailViewBarController& strip) {
        strip.updateFloatVideoUser();
        strip.updateVideoUsers();
    });
}

bool hubAmIHostOrCoHost()
{
    // My own user object has to exist before the role helpers are asked; without it the answer is
    // false and the handlers that depend on it do nothing.
    return KLUserHelper::getMySelf() && (KLUserHelper::amIHost() || KLUserHelper::amICoHost());
}

// Expects text that is already localised and formatted; it is passed to the alert manager
// unchanged, or dropped when there is none.
void hubShowNormalAlert(const std::string& text)
{
    hubWithUIManager(&KXConfUIMgr::alertManager, [&text](KXAlertManager& alerts) {
        alerts.showNormalAlertWithString(text);
    });
}

} // namespace

// Registration order is delivery order for a notification several rows
// observe; the rows follow the hub's documented order. Rows whose handler
// does nothing (bandwidth, annotation root window and imprint, attendee
// annotation lock) are not observed.
const KLNotificationCenter::Observation KLNotificationCenter::kObservations[] = {
    {kNotiConfReady, &KLNotificationCenter::confReadyNotification},
    {kNotiUserVideoStatus, &KLNotificationCenter::userVideoStatusChangedNotification},
    {kHubNotiShowWaiting, &KLNotificationCenter::confShowConnectingNotification},
    {kNotiHostRequestTurnOnVideo, &KLNotificationCenter::hostRequestVideoOnNotification},
    {kNotiAttendeeTurnOnVideoLater, &KLNotificationCenter::attendeeTurnOnVideoLaterNotification},
    {kHubNotiHideNoVideoUser, &KLNotificationCenter::hideNoVideoUserNotification},
    {kHubNotiSpotlightSelf, &KLNotificationCenter::spotlightSelfNotification},
    {kNotiCameraControlCameraTypeChanged, &KLNotificationCenter::controlledCameraTypeChangedNotification},
    {kNotiMyVideoStatus, &KLNotificationCenter::myVideoStatusChangedNotification},
    {kNotiWebinarMaxPanelist, &KLNotificationCenter::webinarMaxPanelistNotification},
    {kNotiPracticeStatusChanged, &KLNotificationCenter::practiceStatusChangedNotification},
    {kNotiHostChanged, &KLNotificationCenter::hostChangedNotification},
    {kNotiConfLeave, &KLNotificationCenter::confLeaveNotification},
    {kNotiUserActiveShare, &KLNotificationCenter::activeShareChangedNotification},
    {kNotiMeetingLock, &KLNotificationCenter::meetingLockStatusChangedNotification},
    {kNotiSharedWindowLocked, &KLNotificationCenter::shareLockStatusChangedNotification},
    {kHubNotiShareCaptureChanged, &KLNotificationCenter::shareCaptureChangedNotification},
    {kNotiCoHostChanged, &KLNotificationCenter::coHostChangedNotification},
    {kNotiRaiseHand, &KLNotificationCenter::userRaiseHandStatusChanged},
    {kNotiLowerHand, &KLNotificationCenter::userLowerHandStatusChanged},
    {kNotiRecordPrivilegeChange, &KLNotificationCenter::recordPrivilegeChanged},
    {kNotiUserActiveVideo, &KLNotificationCenter::activeVideoChanged},
    {kNotiUserActiveVideoFor2ndView, &KLNotificationCenter::activeVideoChangedFor2ndScreen},
    {kNotiAnnotationWhiteboardWindowStateChanged, &KLNotificationCenter::annotationWhiteboardWindowStateChanged},
    {kNotiAnnotationWhiteboardAutoSave, &KLNotificationCenter::annotationWhiteboardAutoSave},
    {kNotiViewOnlyTelephoneUserCountChanged, &KLNotificationCenter::viewOnlyTelephoneUserCountChangedNotification},
    {kNotiViewOnlyUserCountChanged, &KLNotificationCenter::viewOnlyUserCountChangedNotification},
    {kNotiVideoMuteByHost, &KLNotificationCenter::videoMutedByHostNotification},
    {kNotiUserActiveAudio, &KLNotificationCenter::activeAudioChangedNotification},
    {kNotiUserAudioTypeChanged, &KLNotificationCenter::userAudioTypeChangedNotification},
    {kNotiAudioMuteAllChanged, &KLNotificationCenter::muteAllStatusChangedNotification},
    {kNotiUserPictureDownloaded, &KLNotificationCenter::avatarReadyNotification},
    {kKeloShouldCloseTipWindowNotification, &KLNotificationCenter::tipWindowShouldCloseNotification},
    {kNotiAllowAttendeeChatChanged, &KLNotificationCenter::allowAttendeeChatStatusChangedNotification},
    {kNotiAllowRaiseHandStatusChanged, &KLNotificationCenter::allowAttendeeRaiseHandStatusChangeNotification},
    {kNotiUserUpdated, &KLNotificationCenter::userUpdatedNotification},
    {kNotiBOModeratroChanged, &KLNotificationCenter::boModeratorChangedNotification},
    {kHubNotiDeviceCam, &KLNotificationCenter::cameraDeviceChangedNotification},
    {kHubNotiPTBringConfWindowFront, &KLNotificationCenter::bringWindowToFrontNotification},
    {kNotiAnnotationToolChanged, &KLNotificationCenter::annotationToolChangedNotification},
    {kNotiAnnotationUndoRedoChanged, &KLNotificationCenter::annotationUndoRedoChangedNotification},
    {kNotiClosedCaptionChanged, &KLNotificationCenter::closedCaptionUserChangedNotification},
    {kNotiRecordError, &KLNotificationCenter::recordErrorReceivedNotificaiton},
    {kNotiUserJoin, &KLNotificationCenter::userJoinedNotification},
    {kNotiUserLeft, &KLNotificationCenter::userLeftNotification},
    {kNotiSilentModeChanged, &KLNotificationCenter::silentModeChangedNotification},
    {kNotiWaitingRoomDataReady, &KLNotificationCenter::waitingRoomDataReadyNotification},
    {kNotiFECCUpdate, &KLNotificationCenter::videoFECCUpdatedNotification},
    {kNotiConfFail, &KLNotificationCenter::confFailedNotification},
    {kNotiVerifyHostKeyStatus, &KLNotificationCenter::verifyHostKeyStatusNotification},
    {kHubNotiDualMonitor, &KLNotificationCenter::dualMonitorStatusChangedNotification},
    {kHubNotiOpenBrowser, &KLNotificationCenter::browserOpenedNotification},
    {kNotiNotSupportAnnotationUserJoined, &KLNotificationCenter::notSupportAnnotationUserJoinedNotification},
    {kNotiShowAudioDeviceCheckResult, &KLNotificationCenter::showAudioDeviceCheckResult},
    {kNotiExpelWebinarAttendeeResult, &KLNotificationCenter::webinarAttendeeExpeledNotification},
    {kNotiStatisticWarning, &KLNotificationCenter::statisticWarningReceived},
    {kHubNotiLogitechMicStatusChanged, &KLNotificationCenter::logitechAudioStatusChangedNotification},
    {kNotiUserAudioStatus, &KLNotificationCenter::userAudioStatusChanged},
    {kHubNotiKeloApplicationDidResignActive, &KLNotificationCenter::applicationActiveChange},
    {kHubNotiKeloApplicationDidBecomeActive, &KLNotificationCenter::applicationActiveChange},
    {kNotiLeadModeButtonStatusChange, &KLNotificationCenter::leaderShipModeOnOffChangedNotification},
    {kNotiConfConfirmVanityURLSelect, &KLNotificationCenter::onVanityURLSelect},
};

// Observers are removed here as well as in cleanUp, because the registered callbacks hold this as
// a plain pointer and must not be called once the object is gone.
KLNotificationCenter::~KLNotificationCenter()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::workspaceNotificationCenter().removeObserver(this);
    ns::DistributedNotificationCenter::defaultCenter().removeObserver(this);
}

// --- Lifecycle ---------------------------------------------------------------------------------

void KLNotificationCenter::init()
{
    initNotifications();
    // cleanUp passes null to the same setter, so the bridge stops using this object as its data
    // source when the meeting's UI is taken down.
    KLUIInterfaceBridge::sharedBridge()->setKlpMTData(ns::Ref<KLUIInterfaceBridgeDataProtocol>(ns::protect(this)));
}

void KLNotificationCenter::initNotifications()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    for (const Observation& row : kObservations) {
        // The member pointer is copied out of the row, so each callback carries its own handler
        // and one loop can register the whole table.
        const Handler handler = row.handler;
        // The null object accepts a notification from any sender; the row's name alone decides
        // whether the handler runs.
        center.addObserver(this, row.name, nullptr, [this, handler](const ns::Notification& n) {
            // Holds this object until the handler returns, even if the work it starts releases the
            // last other reference.
            auto protect = ns::protect(this);
            (this->*handler)(n);
        });
    }
    auto& workspace = ns::workspaceNotificationCenter();
    // Wake-up and space changes are posted on the workspace's own center; an observer on the
    // default center would not receive them.
    workspace.addObserver(this, ns::NSWorkspaceDidWakeNotification, nullptr,
                          [this](const ns::Notification& n) { systemDidWakeupNotification(n); });
    workspace.addObserver(this, ns::NSWorkspaceActiveSpaceDidChangeNotification, nullptr,
                          [this](const ns::Notification& n) { systemActiveSpaceChanged(n); });
    // Distributed notifications travel between processes, which neither of the other two centers
    // does. The handler is given just the sender's credentials, not the notification.
    ns::DistributedNotificationCenter::defaultCenter().addObserver(
        this, kGliderInstallationFinished, std::nullopt,
        [this](const ns::DistributedNotification& n) { gliderDidFinishInstallNotification(n.sender); });
}

void KLNotificationCenter::cleanUp()
{
    // The three centers keep separate lists of observers, so each has to be told. Naming no
    // notification removes all of this object's entries in a center, including the screen observer
    // that keloMeetingIsReady adds.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::DistributedNotificationCenter::defaultCenter().removeObserver(this);
    ns::workspaceNotificationCenter().removeObserver(this);
    // Observers go first, so no notification can schedule another delayed update after the pending
    // ones are cancelled here. Most of those blocks hold this as a plain pointer.
    ns::cancelPerforms(this);
    // The cancelled leave update was the one that would have consumed these ids, so they are
    // dropped with it and cannot turn up in a later run.
    departedUserIds_.clear();
    KLUIInterfaceBridge::sharedBridge()->setKlpMTData(nullptr);
}

void KLNotificationCenter::keloMeetingIsReady()
{
    // Screen changes are observed between this call and keloMeetingWillLeave, which is why the
    // notification is registered here and has no row in the table.
    ns::NotificationCenter::defaultCenter().addObserver(
        this, ns::ApplicationDidChangeScreenParametersNotification, nullptr, [this](const ns::Notification& n) {
            auto protect = ns::protect(this);
            screenResolusionChangedNotification(n);
        });
}

void KLNotificationCenter::keloMeetingWillLeave()
{
    // Naming the notification removes this one observation; the table's rows stay registered until
    // cleanUp.
    ns::NotificationCenter::defaultCenter().removeObserver(this, ns::ApplicationDidChangeScreenParametersNotification,
                                                           nullptr);
}

// --- Posting -------------------------------------------------------------------------------------

void KLNotificationCenter::postMessage(const std::string& name, const ns::Value& dict) const
{
    if (name.empty())
        return;
    // A value that is not a dictionary is posted as an empty one. confReadyNotification relies on
    // this when it passes a nil value.
    ns::NotificationCenter::defaultCenter().postNotification(
        ns::Notification(name, nullptr, dict.isDict() ? dict.dictValue() : ns::Dict()));
}

void KLNotificationCenter::postTipWithMessage(const std::string& text) const
{
    if (text.empty())
        return;
    // The tip is requested by notification, so this code need not know who shows it. The type is
    // written as int64_t because a bare 0 literal can also convert to a null pointer and leave the
    // choice of value type unclear.
    postMessage(kNotiConfPoppingUpTipRequest,
                ns::Dict{{kParamConfPoppingUpTipMessage, text}, {kParamConfPoppingUpTipType, int64_t(0)}});
}

// --- The meeting -----------------------------------------------------------------------------------

void KLNotificationCenter::confReadyNotification(const ns::Notification&)
{
    // The registry hears of readiness before the info view and the buttons. The lookups below run
    // afterwards, so they see whatever the registry changed in onConfReady.
    if (auto registry = ns::protect(hubUI()))
        registry->onConfReady();
    KLMainUIMgr* main = hubMain();
    hubWith(main ? main->confInfoViewController() : nullptr, [](KXConfInfoViewController& info) { info.onConfReady(); });
    hubWith(hubButtonContainer(), [](KXConfButtonContainer& buttons) { buttons.updateBroadcastView(); });
    // A caption typist who is not the main meeting's host gets the editor.
    if (IRnxUser* me = KLUserHelper::getMySelf()) {
        KXConfUIMgr* ui = hubUI();
        KLBreakoutSessionMgr* bo = ui ? ui->BOMgr() : nullptr;
        // A missing breakout manager counts as not being the main meeting's host, so a typist
        // still gets the editor then. The silent-mode test is for IsOutOfSilentMode() returning 0.
        if (me->IsOutOfSilentMode() == 0 && me->IsClosedCaptionTypist() != 0 && !(bo && bo->isMasterConfHost())) {
            const uint32_t myId = me->GetUserID();
            hubWithUIManager(&KXConfUIMgr::closedCaptionMgr,
                             [myId](KLClosedCaptionMgr& captions) { captions.ccEditorDidChangedWithUserId(myId); });
        }
    }
    // The tip waits for kBOTipDelay and is read from the context when it runs, not now. cleanUp
    // cancels it if the meeting ends first.
    ns::perform(this, kHubBOTipDelayed, kBOTipDelay, [this] { showJoinLeaveBOTipAfterDelay(); });
    // Posted after the direct updates above, so an observer of this name finds them done; the
    // breakout tip is still pending at this point.
    postMessage(kNotiSDKConfReady, ns::Value());
}

void KLNotificationCenter::showJoinLeaveBOTipAfterDelay()
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return;
    const char* text = nullptr;
    // Join kind 11 gives the main-session text. Kind 10 gives a breakout text: the "new breakout
    // room" wording when IsAssignedToNewBORoom() is 1, the general one otherwise. Any other kind
    // shows no tip.
    switch (context->GetJoinKind()) {
    case kHubJoinKindMainSession:
        text = kHubMainSessionText;
        break;
    case kHubJoinKindBreakoutRoom:
        text = context->IsAssignedToNewBORoom() == 1 ? kHubNewBORoomText : kHubInBORoomText;
        break;
    default:
        return;
    }
    // The tip goes on the screen that holds the meeting window; without a window a null screen is
    // passed on.
    KXConfMainWindow* window = KXConfUIMgr::sharedMainWindow();
    const ns::Ref<ns::Screen> screen = window ? window->screen() : nullptr;
    const ns::Ref<ns::Font> font = ns::Font::named(kTipFontName, kBOTipFontSize);
    const std::string tip = KXBundleHelper::localizedString(text);
    hubWith(hubTips(), [&](KXConfToolbarTipsMgr& tips) { tips.showWithTip(tip, font.get(), screen.get()); });
}

void KLNotificationCenter::confFailedNotification(const ns::Notification& n)
{
    const int code = hubId(n);
    // The loader gets the error code, while the video manager below is told just that the meeting
    // failed.
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->confFailedWithError(code);
    hubWithUIManager(&KXConfUIMgr::videoMgr, [](KXConfVideoMgr& video) { video.confFailedWithError(); });
}

void KLNotificationCenter::confLeaveNotification(const ns::Notification& n)
{
    // Other ids are ignored here, so a leave request that does carry a different id has no effect
    // through this handler.
    if (hubId(n) != kHubLeaveWithoutConfirm)
        return;
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->leaveConfWithoutConfirm();
}

void KLNotificationCenter::dualMonitorStatusChangedNotification(const ns::Notification&)
{
    // The second window is built with the meeting; later changes wait.
    auto registry = ns::protect(hubUI());
    // Before the meeting is ready the second window can still be set up for the new monitor state.
    // Once isConfReady() is true this handler does nothing.
    if (registry && !registry->isConfReady())
        registry->initAuxUI();
}

void KLNotificationCenter::bringWindowToFrontNotification(const ns::Notification&)
{
    hubWith(hubMain(), [](KLMainUIMgr& main) { main.bringWindowToFront(); });
    hubWithUIManager(&KXConfUIMgr::shareMgr, [](KLShareMgr& share) { share.resetFitLocationIfNeeded(); });
}

void KLNotificationCenter::meetingLockStatusChangedNotification(const ns::Notification&)
{
    // The lock state is read from the status object and not from the notification, so the list
    // shows the state that holds now. Without a status object neither the list nor the title
    // changes.
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!status)
        return;
    const bool locked = status->IsMeetingLocked() != 0;
    hubWith(hubPlist(), [locked](KXHCWindowController& plist) {
        if (locked)
            plist.meetingLocked();
        else
            plist.meetingUnlocked();
    });
    // The title is refreshed for locking and unlocking alike, after the list has been told.
    hubWith(hubMain(), [](KLMainUIMgr& main) { main.updateWindowTitle(); });
}

void KLNotificationCenter::shareLockStatusChangedNotification(const ns::Notification&)
{
    KXConfUIMgr* ui = hubUI();
    KLShareMgr* share = ui ? ui->shareMgr() : nullptr;
    // Any share setting other than 0 counts as locked. Without a share manager the list is told
    // that sharing is unlocked.
    const bool locked = share && share->getShareSettingType() != 0;
    hubWith(hubPlist(), [locked](KXHCWindowController& plist) {
        if (locked)
            plist.shareLocked();
        else
            plist.shareUnlocked();
    });
}

void KLNotificationCenter::webinarMaxPanelistNotification(const ns::Notification& n)
{
    if (hubId(n) != kHubPanelistLimitReached)
        return;
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return;
    // The limit is put into the translated text: with a maximum of 100 the alert ends in "maximum
    // capacity of 100 panelists."
    hubShowNormalAlert(ns::str::formatv(KXBundleHelper::localizedString(kHubMaxPanelistText), context->GetMaxParticipantCount()));
}

void KLNotificationCenter::webinarAttendeeExpeledNotification(const ns::Notification& n)
{
    const int code = hubId(n);
    // Empty user info and code 0 both show nothing; any other code is reported as a failure. Code
    // 5, for example, gives "Failed to expel attendee. Error code:5".
    if (n.userInfo().empty() || code == 0)
        return;
    hubShowNormalAlert(ns::str::formatv(KXBundleHelper::localizedString(kHubExpelFailedText), code));
}

void KLNotificationCenter::verifyHostKeyStatusNotification(const ns::Notification& n)
{
    const int result = hubId(n);
    // The result is passed on unjudged, success included, since the alert manager decides what to
    // show. hostChangedNotification makes the same call with 0.
    hubWithUIManager(&KXConfUIMgr::alertManager,
                     [result](KXAlertManager& alerts) { alerts.hostKeyVerifiedWithResult(result); });
}

void KLNotificationCenter::hostRequestVideoOnNotification(const ns::Notification& n)
{
    const auto hostId = uint32_t(hubId(n));
    hubWithUIManager(&KXConfUIMgr::alertManager,
                     [hostId](KXAlertManager& alerts) { alerts.showRequestUnmuteVideoAlertWithHostId(hostId); });
}

void KLNotificationCenter::confShowConnectingNotification(const ns::Notification&)
{
    KLMainUIMgr* main = hubMain();
    hubWith(main ? main->confInfoViewController() : nullptr, [](KXConfInfoViewController& info) { info.showConnecting(); });
}

void KLNotificationCenter::hideNoVideoUserNotification(const ns::Notification&)
{
    hubWith(hubUI(), [](KXConfUIMgr& ui) { ui.toggleNoVideoUsers(); });
}

void KLNotificationCenter::spotlightSelfNotification(const ns::Notification&)
{
    hubWith(hubUI(), [](KXConfUIMgr& ui) { ui.toggleSpotlightSelf(); });
}

// --- Hosts and co-hosts --------------------------------------------------------------------------------

namespace {

void hubHostOrCoHostChangedInFeatures(bool host, uint32_t userId)
{
    // Shared by the host and the co-host handler; the flag picks the chat call, so the two kinds
    // of change cannot be mixed up by the id alone.
    hubWithUIManager(&KXConfUIMgr::chatMgr, [host, userId](KXConfChatMgr& chat) {
        if (host)
            chat.hostChangedWithId(userId);
        else
            chat.coHostChangedWithId(userId);
    });
}

void hubAnnotationsFollowRoles()
{
    KXConfUIMgr* ui = hubUI();
    if (!ui)
        return;
    // A manager may leave the array while it is told.
    const std::vector<ns::Ref<KLAnnotationMgr>> annotations = ui->annotationMgrArray();
    for (const auto& annotation : annotations)
        annotation->hostCohostDidChanged();
}

} // namespace

void KLNotificationCenter::hostChangedNotification(const ns::Notification& n)
{
    // The recording UI is refreshed ahead of the checks below, so it follows a host change even
    // when a user object cannot be found.
    hubWithUIManager(&KXConfUIMgr::recordMgr, [](KLRecordMgr& record) { record.updateRecordUI(); });
    const int hostId = hubId(n);
    IRnxUser* me = KLUserHelper::getMySelf();
    IRnxUser* host = KLUserHelper::getRnxUserById(hostId);
    // From here on both my own user and the new host must be known. If either lookup fails, the
    // tip, lists, polls and annotations are all left as they are.
    if (!me || !host)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!helper->isViewOnly() && (!status || status->IsHostChangeTipHidden() == 0) &&
        helper->getVideoUserListCountWithoutMyself() != 0) {
        std::string tip;
        // My own role decides the wording, not a comparison of the new host's id with mine.
        if (me->IsHost() != 0) {
            tip = KXBundleHelper::localizedString(kHubYouAreHostText);
        } else {
            std::string name = host->GetScreenName();
            if (name.empty())
                name = KXBundleHelper::localizedString(kHubUnknownUserText);
            // With the name "Guest" the English text becomes "Guest is the host now". An empty
            // screen name was replaced above, so the sentence keeps a subject.
            tip = ns::str::formatv(KXBundleHelper::localizedString(kHubIsHostText), name);
        }
        helper->requestPoppingUpConfTipName(std::nullopt, tip, 0, std::nullopt);
    }
    const auto userId = uint32_t(hostId);
    hubWith(hubPlist(), [userId](KXHCWindowController& plist) { plist.hostChangedWithId(userId); });
    hubWith(hubToolbar(), [](KXConfToolbarController& toolbar) { toolbar.updateHost(); });
    hubHostOrCoHostChangedInFeatures(true, userId);
    // No host key has been checked here. Passing 0 takes the alert manager down the same path as a
    // key verification that reports 0.
    hubWithUIManager(&KXConfUIMgr::alertManager, [](KXAlertManager& alerts) { alerts.hostKeyVerifiedWithResult(0); });
    hubWith(hubUI(), [](KXConfUIMgr& ui) { ui.forceUpdateAllVideos(kHubForceUpdateRoles); });
    hubWith(PollsWindowMgr::sharedInstance(), [userId](PollsWindowMgr& polls) { polls.onHostChanged(userId); });
    // The annotation managers are told after the video views, list and toolbar have been given the
    // new host.
    hubAnnotationsFollowRoles();
    hubWith(hubMain(), [](KLMainUIMgr& main) { main.sendSharingLayoutModeToAttendee(); });
    hubWithUIManager(&KXConfUIMgr::interpretationMgr, [](KLInterpretationMgr& interpretation) {
        interpretation.onHostChanged();
    });
}

void KLNotificationCenter::coHostChangedNotification(const ns::Notification& n)
{
    // Unlike a host change, this shows no tip and looks up no user objects, so an id that is no
    // longer in the meeting is still passed on to the list, chat and polls.
    const auto userId = uint32_t(hubId(n));
    hubWith(hubPlist(), [userId](KXHCWindowController& plist) { plist.coHostChangedWithId(userId); });
    hubHostOrCoHostChangedInFeatures(false, userId);
    hubWith(hubUI(), [](KXConfUIMgr& ui) { ui.forceUpdateAllVideos(kHubForceUpdateRoles); });
    hubWith(PollsWindowMgr::sharedInstance(), [userId](PollsWindowMgr& polls) { polls.onCoHostChanged(userId); });
    // Recording is refreshed in the middle of this sequence, whereas the host handler does it
    // first; nothing here returns early, so it runs in either place.
    hubWithUIManager(&KXConfUIMgr::recordMgr, [](KLRecordMgr& record) { record.updateRecordUI(); });
    hubAnnotationsFollowRoles();
}

void KLNotificationCenter::attendeeTurnOnVideoLaterNotification(const ns::Notification& n)
{
    // The tip is for people who run the meeting; other participants are not told.
    if (!hubAmIHostOrCoHost())
        return;
    IRnxUser* user = KLUserHelper::getRnxUserById(hubId(n));
    // A user who cannot be found gives an empty name, and the tip is then dropped because its
    // sentence would have no subject.
    const std::string name = user ? std::string(user->GetScreenName()) : std::string();
    if (name.empty())
        return;
    // The name, a space and the translated text are joined, as in "Guest will start video later."
    KXConfHelper::sharedConfHelper()->poppingUpConfTipName(
        std::nullopt, name + " " + KXBundleHelper::localizedString(kHubVideoLaterText), 0, std::nullopt);
}

void KLNotificationCenter::videoMutedByHostNotification(const ns::Notification& n)
{
    // My own video is refreshed whatever the id says, since the notification itself means that my
    // video was stopped.
    hubWithUIManager(&KXConfUIMgr::videoMgr, [](KXConfVideoMgr& video) { video.onMyVideo(); });
    IRnxUser* user = KLUserHelper::getRnxUserById(hubId(n));
    // The id names the person who stopped the video. A known user who is not a co-host gives the
    // "Host" wording; a co-host, and also a user who cannot be found, gives the "Co-Host" wording.
    const bool byHost = user && user->IsCoHost() == 0;
    KXConfHelper::sharedConfHelper()->requestPoppingUpConfTipName(
        std::nullopt, KXBundleHelper::localizedString(byHost ? kHubHostStoppedVideoText : kHubCoHostStoppedVideoText),
        0, std::nullopt);
}

// --- Sharing --------------------------------------------------------------------------------------------

void KLNotificationCenter::shareCaptureChangedNotification(const ns::Notification&)
{
    hubWithUIManager(&KXConfUIMgr::shareMgr, [](KLShareMgr& share) { share.shareCaptureChanged(); });
}

void KLNotificationCenter::annotationWhiteboardWindowStateChanged(const ns::Notification&)
{
    // The whiteboard's window state matters to the sharing toolbar alone here, so without a share
    // manager the notification has no effect.
    hubWith(hubFit(), [](KLFitMgr& fit) { fit.annotationWhiteboardWindowStateChanged(); });
}

void KLNotificationCenter::annotationWhiteboardAutoSave(const ns::Notification&)
{
    hubWith(hubFit(), [](KLFitMgr& fit) { fit.annotationWhiteboardAutoSave(); });
}

// --- Video ----------------------------------------------------------------------------------------------

void KLNotificationCenter::activeVideoChanged(const ns::Notification& n)
{
    const auto userId = uint32_t(KXConfEventHandler::parseNotifyInt(n));
    KLMainUIMgr* main = hubMain();
    // The main window's speaker view is switched first; the steps below bring the second window,
    // buttons and strip into line with the same speaker.
    hubWith(main ? main->activeVideoController() : nullptr,
            [userId](KXConfVideoActiveFrameViewController& controller) { controller.activeVideoChangedByUserId(userId); });
    if (hubIsDualMode()) {
        KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
        // Held across both calls below, because aux is used again after the speaker view has been
        // told and that call could release it.
        auto keepAux = ns::protect(aux);
        hubWith(aux ? aux->activeVideoController() : nullptr,
                [userId](KXConfVideoActiveFrameViewController& controller) {
                    controller.activeVideoChangedByUserId(userId);
                });
        hubWith(aux ? aux->mainViewController() : nullptr,
                [](KLAuxWindowMainViewController& content) { content.updateH323Keypad(); });
    }
    hubWith(hubButtonContainer(), [](KXConfButtonContainer& buttons) { buttons.updateLeaderShipStatus(true); });
    IRnxUser* me = KLUserHelper::getMySelf();
    // The keypad button is refreshed when IsOutOfSilentMode() returns 0, the same test that
    // confReadyNotification uses. Without my own user object it is left alone.
    if (me && me->IsOutOfSilentMode() == 0)
        hubWith(hubButtonContainer(), [](KXConfButtonContainer& buttons) { buttons.updateKeypad(true); });
    hubStripFollowsTheSpeakerOfTwo();
}

void KLNotificationCenter::activeVideoChangedFor2ndScreen(const ns::Notification& n)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // While a received share occupies the second window, a new speaker must not take its place, so
    // the change is dropped.
    if (helper->isReceivingSharing2AuxWnd())
        return;
    auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr());
    if (!aux)
        return;
    KXConfUIMgr* ui = hubUI();
    KLShareMgr* share = ui ? ui->shareMgr() : nullptr;
    if (!aux->isWindowShowingActiveVideo() && helper->isSendingSharing() && !(share && share->isEnableShareKeloWindows()))
        aux->updateVideos2ActiveVideoInSendingSharing();
    const auto userId = uint32_t(hubId(n));
    hubWith(aux->activeVideoController(), [userId](KXConfVideoActiveFrameViewController& controller) {
        controller.activeVideoChangedFor2ndScreenByUserId(userId);
    });
    hubWith(aux->mainViewController(), [](KLAuxWindowMainViewController& content) { content.updateH323Keypad(); });
}

void KLNotificationCenter::userVideoStatusChangedNotification(const ns::Notification&)
{
    // Cancelling and scheduling again restarts the wait. Three status changes that each arrive
    // within the delay lead to one refresh, kVideoStatusDelay after the third.
    ns::cancelPerforms(this, kHubVideoStatusDelayed);
    // The block captures nothing: the update is static and looks up the managers it needs when it
    // runs.
    ns::perform(this, kHubVideoStatusDelayed, kVideoStatusDelay, [] { userVideoStatusChangedAfterDelay(); });
}

void KLNotificationCenter::userVideoStatusChangedAfterDelay()
{
    KLMainUIMgr* main = hubMain();
    // main is used again after several calls that could release it, so it is held until the
    // function ends.
    auto protect = ns::protect(main);
    hubWith(main ? main->confInfoViewController() : nullptr,
            [](KXConfInfoViewController& info) { info.userVideoStatusChanged(); });
    hubWith(hubToolbar(), [](KXConfToolbarController& toolbar) { toolbar.onUserUpdated(); });
    // The list is told whether it is on screen at this moment, so the flag has to be read when the
    // update runs and not when it was scheduled.
    hubWith(hubPlist(), [](KXHCWindowController& plist) { plist.updateAllUsersData(plist.isPlistViewShowing()); });
    hubWith(main ? main->mainViewController() : nullptr,
            [](KXConfVideoMainViewController& video) { video.updateWhenUserVideoStatusChanged(); });
    // The speaker's picture follows a video that started or stopped.
    hubWith(main ? main->activeVideoController() : nullptr,
            [](KXConfVideoActiveFrameViewController& active) { active.userVideoStatusChanged(); });
    KXConfUIMgr* ui = hubUI();
    hubWith(ui ? ui->getWallViewController() : nullptr,
            [](KLConfWallViewController& wall) { wall.updateWallViewAfterDelay(); });
    // The strip may exist without a videos manager, so both links are checked before the migrating
    // marks are refreshed.
    KXConfVideoThumbnailViewBarController* strip = ui ? ui->thumbnailController() : nullptr;
    hubWith(strip ? strip->videosMgr() : nullptr, [](KXUserListVideosMgr& videos) { videos.updateMigratingStatus(); });
}

void KLNotificationCenter::avatarReadyNotification(const ns::Notification& n)
{
    const auto userId = uint32_t(hubId(n));
    hubWith(hubPlist(), [userId](KXHCWindowController& plist) { plist.onUserAvatarUpdate(userId); });
    // A new avatar uses the same refresh code, 4, as a change in the user's audio in
    // userAudioStatusChanged.
    hubWith(hubUI(), [userId](KXConfUIMgr& ui) { ui.updateVideoWithId(userId, kHubVideoUpdateAudio); });
}

// --- Participants -----------------------------------------------------------------------------------------

void KLNotificationCenter::userRaiseHandStatusChanged(const ns::Notification& n)
{
    const auto userId = uint32_t(hubId(n));
    hubWith(hubPlist(), [userId](KXHCWindowController& plist) { plist.userRaiseHandWithId(userId); });
}

void KLNotificationCenter::userLowerHandStatusChanged(const ns::Notification& n)
{
    const auto userId = uint32_t(hubId(n));
    hubWith(hubPlist(), [userId](KXHCWindowController& plist) { plist.userLowerHandWithId(userId); });
}

void KLNotificationCenter::allowAttendeeChatStatusChangedNotification(const ns::Notification& n)
{
    // The low byte alone is passed on as the status: a payload of 0x102 arrives as 2.
    const auto status = uint8_t(hubId(n) & 0xff);
    hubWithUIManager(&KXConfUIMgr::chatMgr, [status](KXConfChatMgr& chat) { chat.allowAttendeeChatWithStatus(status); });
}

void KLNotificationCenter::allowAttendeeRaiseHandStatusChangeNotification(const ns::Notification&)
{
    hubWith(hubPlist(), [](KXHCWindowController& plist) { plist.updateLowAllHandButton(); });
    hubWith(hubToolbar(), [](KXConfToolbarController& toolbar) { toolbar.updateHandButton(true); });
}

void KLNotificationCenter::muteAllStatusChangedNotification(const ns::Notification& n)
{
    // The outcome of muting everyone goes to the list of a host or co-host; for other participants
    // it is ignored.
    if (!hubAmIHostOrCoHost())
        return;
    const int result = hubId(n);
    hubWith(hubPlist(), [result](KXHCWindowController& plist) { plist.muteAllStatusChangedWithResult(result); });
}

void KLNotificationCenter::viewOnlyTelephoneUserCountChangedNotification(const ns::Notification&)
{
    hubWith(hubPlist(), [](KXHCWindowController& plist) { plist.viewOnlyTelephoneUserCountChanged(); });
    KLMainUIMgr* main = hubMain();
    hubWith(main ? main->sidePanelMgr() : nullptr, [](KLSidePanelMgr& side) { side.updateParticipantTitle(); });
}

void KLNotificationCenter::closedCaptionUserChangedNotification(const ns::Notification& n)
{
    const auto userId = uint32_t(hubId(n));
    hubWith(hubPlist(), [userId](KXHCWindowController& plist) { plist.updatePanelistItemUI(userId); });
    hubWith(hubToolbar(), [](KXConfToolbarController& toolbar) { toolbar.updateUI(); });
    // The same call that confReadyNotification makes for my own id. Here the id can be anyone's,
    // so the caption manager has to tell whether the typist is me.
    hubWithUIManager(&KXConfUIMgr::closedCaptionMgr,
                     [userId](KLClosedCaptionMgr& captions) { captions.ccEditorDidChangedWithUserId(userId); });
}

void KLNotificationCenter::boModeratorChangedNotification(const ns::Notification&)
{
    hubWithUIManager(&KXConfUIMgr::BOMgr, [](KLBreakoutSessionMgr& bo) { bo.onBOModeratorChanged(); });
}

void KLNotificationCenter::userUpdatedNotification(const ns::Notification& n)
{
    const int rosterId = hubRosterId(n);
    // Id 0 names no user, so the single-user refreshes below are skipped for it. A batch that
    // sends 16, 17 and then 0 refreshes those two users at once and schedules one full refresh.
    if (rosterId == 0) {
        // The end of a roster batch: everything is refreshed once.
        ns::cancelPerforms(this, kHubAllUserDataDelayed);
        ns::perform(this, kHubAllUserDataDelayed, kAllUserDataDelay, [this] { updateAllUserDataAfterDelay(); });
        return;
    }
    const auto userId = uint32_t(rosterId);
    // Code 10 asks the tile for the user refresh; avatar and audio changes use code 4 instead.
    hubWith(hubUI(), [userId](KXConfUIMgr& ui) { ui.updateVideoWithId(userId, kHubVideoUpdateUser); });
    hubWith(hubPlist(), [userId](KXHCWindowController& plist) { plist.onPanelistUserUpdate(userId); });
    hubWith(hubToolbar(), [](KXConfToolbarController& toolbar) { toolbar.updateParticipantButton(false); });
    KLMainUIMgr* main = hubMain();
    hubWith(main ? main->sidePanelMgr() : nullptr, [](KLSidePanelMgr& side) { side.updateParticipantTitle(); });
}

void KLNotificationCenter::updateAllUserDataAfterDelay()
{
    // The delayed block holds this as a plain pointer, so a reference is taken here for the length
    // of the refreshes.
    auto protect = ns::protect(this);
    hubWith(hubToolbar(), [](KXConfToolbarController& toolbar) { toolbar.onUserUpdated(); });
    hubWith(hubPlist(), [](KXHCWindowController& plist) { plist.updateAllUsersData(plist.isPlistViewShowing()); });
    hubWith(hubRemoteControlUserList(), [](KLRemoteControlUserListWindowController& list) { list.updateUI(); });
    hubWithUIManager(&KXConfUIMgr::audioMgr, [](KLAudioMgr& audio) { audio.update(); });
    // The video list comes last, after the toolbar, participant list, remote control list and
    // audio have taken over the new roster.
    hubWith(hubUI(), [](KXConfUIMgr& ui) { ui.updateVideoList(); });
}

void KLNotificationCenter::userJoinedNotification(const ns::Notification& n)
{
    // View-only clients skip the handler as a whole, spoken announcement included.
    if (KXConfHelper::sharedConfHelper()->isViewOnly())
        return;
    const int rosterId = hubRosterId(n);
    const auto userId = uint32_t(rosterId);
    hubWith(hubRemoteControlUserList(),
            [userId](KLRemoteControlUserListWindowController& list) { list.userJoinedById(userId); });
    hubWith(hubPlist(), [userId](KXHCWindowController& plist) { plist.userJoinById(userId); });
    hubWith(hubRemoteControl(), [userId](KLRemoteControlMgr& remote) { remote.userJoinById(userId); });
    // The lists above take each joined id at once. Titles, toolbar and sharing toolbar wait for
    // the delayed update, so a wave of joins refreshes them once, kRosterDelay after the last.
    ns::cancelPerforms(this, kHubUserJoinDelayed);
    ns::perform(this, kHubUserJoinDelayed, kRosterDelay, [this] { delayUpdateAfterUserJoin(); });
    // Double-click switching is worked out again as the count reaches three; userLeftNotification
    // does so when it is below three, which covers both sides of that boundary. A fourth user
    // changes nothing here.
    if (KXConfHelper::sharedConfHelper()->getUserCount() == 3)
        hubWithUIManager(&KXConfUIMgr::pinVideoMgr, [](KLPinVideoMgr& pin) { pin.calcDoubleClickToSwitchStatus(); });
    // Both joins and departures pass 0 as the record content.
    hubWithUIManager(&KXConfUIMgr::recordMgr, [](KLRecordMgr& record) { record.setRecordContent(0); });
    const std::string name = KLUserHelper::getUserNameById(rosterId);
    // Nothing is spoken for a user whose name cannot be found.
    if (!name.empty())
        KLSpeecher::speakString(name + " " + KXBundleHelper::localizedString(kHubJoinedText));
}

void KLNotificationCenter::userLeftNotification(const ns::Notification& n)
{
    if (KXConfHelper::sharedConfHelper()->isViewOnly())
        return;
    const int rosterId = hubRosterId(n);
    const auto userId = uint32_t(rosterId);
    hubWith(hubRemoteControlUserList(),
            [userId](KLRemoteControlUserListWindowController& list) { list.userLeftById(userId); });
    hubWith(hubPlist(), [userId](KXHCWindowController& plist) { plist.userLeftById(userId); });
    hubWith(hubRemoteControl(), [userId](KLRemoteControlMgr& remote) { remote.userLeftById(userId); });
    // The dial-in pad hears of departures but not of joins.
    hubWithUIManager(&KXConfUIMgr::dialInPadMgr, [userId](KLDialInPadMgr& pad) { pad.userLeftById(userId); });
    // A mass departure gives one refresh: the ids wait for it in order, and
    // the pending refresh is moved rather than duplicated.
    departedUserIds_.push_back(userId);
    ns::cancelPerforms(this, kHubUserLeftDelayed);
    ns::perform(this, kHubUserLeftDelayed, kRosterDelay, [this] { delayUpdateAfterUserLeft(); });
    // With a count of 2 the double-click state alone is worked out again. With a count of 1 the
    // focus and second-window pins are released too, as no one else is left to pin. With 3 or more
    // the pins are not touched.
    const int count = KXConfHelper::sharedConfHelper()->getUserCount();
    if (count < 3) {
        hubWithUIManager(&KXConfUIMgr::pinVideoMgr, [count](KLPinVideoMgr& pin) {
            pin.calcDoubleClickToSwitchStatus();
            if (count == 1) {
                pin.unpinFoucsWnd();
                pin.unpinAuxWnd();
            }
        });
    }
    hubWithUIManager(&KXConfUIMgr::recordMgr, [](KLRecordMgr& record) { record.setRecordContent(0); });
    // The join handler uses getUserNameById; this user has already left, so the name comes from
    // the lookup for departed users.
    const std::string name = KLUserHelper::getLeftUserNameById(rosterId);
    if (!name.empty())
        KLSpeecher::speakString(name + " " + KXBundleHelper::localizedString(kHubLeftText));
}

void KLNotificationCenter::delayUpdateAfterUserJoin()
{
    // Taken because the delayed block that calls this holds the object as a plain pointer.
    auto protect = ns::protect(this);
    KLMainUIMgr* main = hubMain();
    hubWith(main ? main->sidePanelMgr() : nullptr, [](KLSidePanelMgr& side) { side.updateParticipantTitle(); });
    hubWith(main ? main->quickStartMgr() : nullptr, [](KLQuickStartMgr& quick) { quick.updateUI(); });
    // Id 0 stands for no particular user: one run may cover several joins, and their ids were not
    // kept. The leave update differs, as it reports each id.
    hubWith(hubToolbar(), [](KXConfToolbarController& toolbar) { toolbar.userJoinById(0); });
    hubWith(hubFit(), [](KLFitMgr& fit) { fit.userJoinById(0); });
}

void KLNotificationCenter::delayUpdateAfterUserLeft()
{
    auto protect = ns::protect(this);
    // The ids move to a local list before any call is made. A departure reported while this update
    // runs then goes into the emptied member and gets its own scheduled run, instead of changing
    // the list being walked.
    const std::vector<uint32_t> departed = std::move(departedUserIds_);
    // A moved-from vector is valid but not guaranteed to be empty, so it is cleared explicitly;
    // leftover ids would be reported a second time.
    departedUserIds_.clear();
    KLMainUIMgr* main = hubMain();
    hubWith(main ? main->sidePanelMgr() : nullptr, [](KLSidePanelMgr& side) { side.updateParticipantTitle(); });
    hubWith(main ? main->quickStartMgr() : nullptr, [](KLQuickStartMgr& quick) { quick.updateUI(); });
    // The titles above are refreshed once, but each id is reported in order of departure. For 16
    // and 17 the toolbar and then the sharing toolbar hear 16, and after that both hear 17. The
    // lookups are repeated for each id, since a call may remove either toolbar.
    for (uint32_t userId : departed) {
        hubWith(hubToolbar(), [userId](KXConfToolbarController& toolbar) { toolbar.userLeftById(userId); });
        hubWith(hubFit(), [userId](KLFitMgr& fit) { fit.userLeftById(userId); });
    }
}

void KLNotificationCenter::recordPrivilegeChanged(const ns::Notification& n)
{
    // View-only clients ignore changes of the recording privilege, while recording errors below
    // are passed on for them too.
    if (KXConfHelper::sharedConfHelper()->isViewOnly())
        return;
    const auto userId = uint32_t(hubId(n));
    hubWithUIManager(&KXConfUIMgr::recordMgr,
                     [userId](KLRecordMgr& record) { record.recordPrivilegeChangedWithUserId(userId); });
}

void KLNotificationCenter::recordErrorReceivedNotificaiton(const ns::Notification& n)
{
    const int error = hubId(n);
    hubWithUIManager(&KXConfUIMgr::recordMgr, [error](KLRecordMgr& record) { record.recordDidReceiveError(error); });
}

// --- The waiting room -----------------------------------------------------------------------------------

void KLNotificationCenter::silentModeChangedNotification(const ns::Notification&)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isViewOnly())
        return;
    auto registry = ns::protect(hubUI());
    // A direct-share client that is not in silent mode has its UI handled by showUI(false) and
    // goes on to the share from the web link. Any other client, including a direct-share client
    // still in silent mode, just switches its silent-mode UI.
    if (helper->isDirectShareClient() && !helper->isInSilentMode()) {
        if (registry)
            registry->showUI(false);
        hubWithUIManager(&KXConfUIMgr::shareMgr, [](KLShareMgr& share) { share.shareDeeplinkFromWeb(); });
    } else if (registry) {
        registry->switchSilentModeUI();
    }
    // Push-to-talk is cancelled when silent mode is on, after the UI has been switched; leaving
    // silent mode does not touch it.
    if (helper->isInSilentMode())
        hubWithUIManager(&KXConfUIMgr::audioMgr, [](KLAudioMgr& audio) { audio.onCancelPushToTalk(); });
}

void KLNotificationCenter::waitingRoomDataReadyNotification(const ns::Notification&)
{
    hubWithUIManager(&KXConfUIMgr::silentModeHelper, [](KLSilentModeHelper& silent) {
        // The data may arrive once silent mode is over, and then there is no waiting-room view to
        // fill.
        if (silent.isInSilentMode())
            silent.updateSilentUI();
    });
}

// --- Audio ------------------------------------------------------------------------------------------------

void KLNotificationCenter::showAudioDeviceCheckResult(const ns::Notification&)
{
    hubWithUIManager(&KXConfUIMgr::audioMgr, [](KLAudioMgr& audio) {
        // An open audio window is refreshed, and that takes the place of the device check. Without
        // it the check runs just for someone who joined by VoIP and for whom the error alert and
        // tip are still due.
        if (audio.isAudioInfoWindowVisible())
            audio.update();
        else if (audio.isJoinAudioByVoip() && audio.isNeedShowAudioErrAlertAndTip())
            audio.checkAudioDeviceState();
    });
    // The toolbar follows the result in all cases, even when no check was started above.
    hubWith(hubToolbar(), [](KXConfToolbarController& toolbar) { toolbar.updateUI(); });
}

void KLNotificationCenter::logitechAudioStatusChangedNotification(const ns::Notification& n)
{
    // The first parameter names the device control, and anything but the microphone is ignored.
    if (n[kKXConfNotifyParamKey].toString() != kHubLogitechMicrophone)
        return;
    // The second parameter equal to 1 mutes; any other number unmutes.
    const bool mute = n[kHubParam2Key].toInt32() == 1;
    hubWithUIManager(&KXConfUIMgr::audioMgr, [mute](KLAudioMgr& audio) {
        if (mute)
            audio.onMuteAudio();
        else
            audio.onUnmuteAudio();
    });
}

void KLNotificationCenter::userAudioStatusChanged(const ns::Notification& n)
{
    const auto userId = uint32_t(hubId(n));
    hubWithUIManager(&KXConfUIMgr::audioMgr, [userId](KLAudioMgr& audio) { audio.userAudioStatusChangedWithId(userId); });
    // The audio manager has been told before the tile and the wall view redraw the user's audio
    // marks.
    hubWith(hubUI(), [userId](KXConfUIMgr& ui) { ui.updateVideoWithId(userId, kHubVideoUpdateAudio); });
    KLMainUIMgr* main = hubMain();
    hubWith(main ? main->wallViewController() : nullptr,
            [userId](KLConfWallViewController& wall) { wall.userAudioStatusChanged(userId); });
}

// --- The application and the system ----------------------------------------------------------------------

void KLNotificationCenter::applicationActiveChange(const ns::Notification&)
{
    // Both the row for becoming active and the one for resigning lead here. The notification is
    // not read, so the attention tracker has to find out the present state itself.
    hubWithUIManager(&KXConfUIMgr::attentionTrackMgr,
                     [](KLAttentionTrackMgr& attention) { attention.updateMyAttentionMode(); });
}

void KLNotificationCenter::systemDidWakeupNotification(const ns::Notification&)
{
    // This class observes waking up and not going to sleep, so the handler just clears the flag.
    hubWith(hubUI(), [](KXConfUIMgr& ui) { ui.setIsSystemSleep(false); });
}

void KLNotificationCenter::systemActiveSpaceChanged(const ns::Notification&)
{
    hubWith(hubFit(), [](KLFitMgr& fit) { fit.onActiveSpaceChanged(); });
}

void KLNotificationCenter::gliderDidFinishInstallNotification(const std::optional<ns::PeerCredentials>& sender)
{
    KXConfUIMgr* ui = hubUI();
    // The credentials are optional and are passed on as received, so the glider manager has to
    // handle a notice that comes without them.
    if (auto glider = ns::protect(ui ? ui->gliderMgr() : nullptr))
        glider->installationFinishedNotice(sender);
}

// --- The meeting window's views ----------------------------------------------------------------------

namespace {

// The annotation manager over the share view whose address the core sent
// under "param2"; null when the key or the manager is missing.
KLAnnotationMgr* hubAnnotationMgrOf(const ns::Notification& n)
{
    const ns::Value address = n[kHubParam2Key];
    KXConfUIMgr* ui = hubUI();
    // Without a numeric address there is nothing to match, and the tool or undo change is dropped
    // rather than sent to some other share's annotation manager.
    if (!ui || !address.isNumber())
        return nullptr;
    for (const auto& annotation : ui->annotationMgrArray()) {
        ns::View* view = annotation->shareView();
        // The address is compared as a number and not turned back into a pointer, so one that
        // belongs to no current share view simply matches nothing. Managers without a share view
        // are passed over.
        if (view && uint64_t(reinterpret_cast<uintptr_t>(view)) == address.toUInt64())
            return annotation.get();
    }
    return nullptr;
}

} // namespace

void KLNotificationCenter::controlledCameraTypeChangedNotification(const ns::Notification&)
{
    hubWith(hubUI() ? hubUI()->getActiveVideoMgr() : nullptr,
            [](KXConfVideoActiveFrameViewController& active) { active.updateRemoteCameraController(); });
}

void KLNotificationCenter::myVideoStatusChangedNotification(const ns::Notification& n)
{
    if (n.userInfo().empty())
        return;
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    const int userId = hubId(n);
    // The null test comes first because HasAudioStatus is called on the status object. The user
    // must also be known and have an audio status, or the video buttons stay unchanged.
    if (!status || !KLUserHelper::getRnxUserById(userId) || status->HasAudioStatus(uint32_t(userId)) == 0)
        return;
    // Three places show my video state: the toolbar, the sharing toolbar and the minimal video
    // window. Each is reached through its own chain, so a missing one does not hold back the
    // others.
    hubWith(hubToolbarView(), [](KXConfToolbarView& view) { view.updateVideoButton(); });
    hubWith(hubFit(), [](KLFitMgr& fit) { fit.updateVideo(); });
    KLMainUIMgr* main = hubMain();
    hubWith(main ? main->minimalVideoMgr() : nullptr, [](KLConfMinimalVideoMgr& minimal) { minimal.updateVideo(); });
}

void KLNotificationCenter::practiceStatusChangedNotification(const ns::Notification&)
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    // Without a status object the session counts as not being a practice one, so the broadcast
    // updates below still run.
    const bool practice = status && status->IsPracticeSession() != 0;
    if (practice)
        return;
    hubWith(hubButtonContainer(), [](KXConfButtonContainer& buttons) { buttons.webinarBroadcasted(); });
    hubWith(hubFit(), [](KLFitMgr& fit) { fit.webinarBroadcasted(); });
    // The tip is for someone who is sending a share; the button container and sharing toolbar were
    // updated for everyone above.
    if (KXConfHelper::sharedConfHelper()->isSendingSharing())
        postTipWithMessage(KXBundleHelper::localizedString(kHubBroadcastingText));
}

void KLNotificationCenter::activeShareChangedNotification(const ns::Notification&)
{
    KLMainUIMgr* main = hubMain();
    hubWith(main ? main->confWindow() : nullptr, [](KXConfMainWindow& window) { window.updateTouchBar(); });
}

void KLNotificationCenter::viewOnlyUserCountChangedNotification(const ns::Notification&)
{
    hubWith(hubPlist(), [](KXHCWindowController& plist) { plist.viewOnlyUserCountChanged(); });
    KLMainUIMgr* main = hubMain();
    hubWith(main ? main->sidePanelMgr() : nullptr, [](KLSidePanelMgr& side) { side.updateParticipantTitle(); });
    hubWith(hubToolbarView(), [](KXConfToolbarView& view) {
        // The button is updated before the layout runs, so the layout works with its new content.
        view.updateParticipantButton();
        view.relayoutUI();
    });
    hubWith(main, [](KLMainUIMgr& mainUI) { mainUI.updateWindowTitle(); });
    hubWith(PollsWindowMgr::sharedInstance(), [](PollsWindowMgr& polls) { polls.voteUserCountChanged(); });
}

void KLNotificationCenter::activeAudioChangedNotification(const ns::Notification& n)
{
    if (KXConfHelper::sharedConfHelper()->isSendingSharing())
        hubWith(hubFit(), [](KLFitMgr& fit) { fit.updateAudio(); });
    KLMainUIMgr* main = hubMain();
    auto keepMain = ns::protect(main);
    hubWith(main ? main->minimalVideoMgr() : nullptr,
            [](KLConfMinimalVideoMgr& minimal) { minimal.activeSpeakerChanged(); });
    hubWith(main ? main->quickStartMgr() : nullptr, [](KLQuickStartMgr& quick) { quick.activeSpeakerChanged(); });
    KXConfUIMgr* ui = hubUI();
    hubWith(ui ? ui->thumbnailController() : nullptr,
            [](KXConfVideoThumbnailViewBarController& strip) { strip.activeSpeakerChanged(); });
    hubWithUIManager(&KXConfUIMgr::alertManager,
                     [](KXAlertManager& alerts) { alerts.updateBindAudioBeforRaiseHandAlert(); });
    // The wall view gets the whole notification and reads the speaker from it, while the views
    // above get a bare signal and find the speaker themselves.
    hubWith(main ? main->wallViewController() : nullptr,
            [&n](KLConfWallViewController& wall) { wall.onActiveAudioForWallView(n); });
    // The toolbar and participant list wait until the speaker settles. Each change within
    // kActiveAudioDelay restarts the wait, so quick turns between speakers give one refresh after
    // the last of them.
    ns::cancelPerforms(this, kHubActiveAudioDelayed);
    ns::perform(this, kHubActiveAudioDelayed, kActiveAudioDelay, [this] { delayUpdateAfterActiveAudioChange(); });
}

void KLNotificationCenter::delayUpdateAfterActiveAudioChange()
{
    auto protect = ns::protect(this);
    hubWith(hubToolbarView(), [](KXConfToolbarView& view) { view.activeSpeakerChanged(); });
    hubWith(hubPlist(), [](KXHCWindowController& plist) { plist.activeSpeakerChanged(); });
}

void KLNotificationCenter::userAudioTypeChangedNotification(const ns::Notification& n)
{
    // A change of audio type runs the full speaker update too and so restarts its delay. The two
    // delayed updates have different names, so scheduling one does not cancel the other.
    activeAudioChangedNotification(n);
    ns::cancelPerforms(this, kHubAudioTypeDelayed);
    ns::perform(this, kHubAudioTypeDelayed, kAudioTypeDelay, [this] { delayUpdateAudioTypeChange(); });
}

void KLNotificationCenter::delayUpdateAudioTypeChange()
{
    auto protect = ns::protect(this);
    hubWith(hubToolbarView(), [](KXConfToolbarView& view) { view.updateAudio(); });
    KLMainUIMgr* main = hubMain();
    // main is held because the minimal video window is reached through it and the call may lead to
    // its release.
    auto keepMain = ns::protect(main);
    hubWith(main ? main->minimalVideoMgr() : nullptr, [](KLConfMinimalVideoMgr& minimal) { minimal.updateAudio(); });
    hubWithUIManager(&KXConfUIMgr::interpretationMgr,
                     [](KLInterpretationMgr& interpretation) { interpretation.onAudioTypeChanged(); });
}

void KLNotificationCenter::tipWindowShouldCloseNotification(const ns::Notification& n)
{
    // The tip window travels as the notification's object, not in its user info. It is held until
    // both receivers have been asked, since the first may close it and drop the last reference.
    auto* window = n.objectAs<ns::Window>();
    auto keepWindow = ns::protect(window);
    // Nothing here tells which of the two owns the window, so both are asked and each has to
    // recognise its own.
    hubWith(hubFit(), [window](KLFitMgr& fit) { fit.tipWindowShouldCloseWithWindow(window); });
    hubWith(hubTips(), [window](KXConfToolbarTipsMgr& tips) { tips.tipWindowShouldCloseWithWindow(window); });
}

void KLNotificationCenter::cameraDeviceChangedNotification(const ns::Notification& n)
{
    // One result goes to the video manager, the share camera window and the preview window. The
    // preview is reached through the loader, so it gets the result even when no UI manager exists.
    const int result = n[kHubParamDeviceInfoRet].toInt32();
    hubWithUIManager(&KXConfUIMgr::videoMgr, [result](KXConfVideoMgr& video) { video.cameraChangedWithResult(result); });
    KXConfUIMgr* ui = hubUI();
    KLShareMgr* share = ui ? ui->shareMgr() : nullptr;
    hubWith(share ? share->shareCameraMgr() : nullptr,
            [result](KLShareCameraWindowController& camera) { camera.cameraChangedWithResult(result); });
    KXConfUILoader* loader = KXConfUILoader::sharedInstance();
    hubWith(loader ? loader->videoPreviewController() : nullptr,
            [result](KLVideoPreviewWindowController& preview) { preview.cameraChangedWithResult(result); });
}

void KLNotificationCenter::annotationToolChangedNotification(const ns::Notification& n)
{
    // Just the manager over the share view named in the notification is told. The plain pointer
    // from the lookup goes straight to hubWith, which takes the reference.
    hubWith(hubAnnotationMgrOf(n), [](KLAnnotationMgr& annotation) { annotation.annotationToolDidChanged(); });
}

void KLNotificationCenter::annotationUndoRedoChangedNotification(const ns::Notification& n)
{
    hubWith(hubAnnotationMgrOf(n), [](KLAnnotationMgr& annotation) { annotation.annotationUndoRedoDidChanged(); });
}

void KLNotificationCenter::videoFECCUpdatedNotification(const ns::Notification&)
{
    hubWith(hubButtonContainer(), [](KXConfButtonContainer& buttons) { buttons.updateKubiButton(); });
}

void KLNotificationCenter::browserOpenedNotification(const ns::Notification&)
{
    KXConfUIMgr* ui = hubUI();
    // Nothing needs to change before the meeting is ready or when the windows do not use our own
    // full-screen mode.
    if (!ui || !ui->isConfReady() || !KXConfHelper::sharedConfHelper()->useOwnFullScreenMode())
        return;
    // The browser would open behind a window of our own full screen.
    hubWith(hubMain(), [](KLMainUIMgr& main) {
        // The call is a toggle, so it is made just for a window that is in full screen; from a
        // normal window it would enter full screen instead. The second window is checked
        // separately below for the same reason.
        if (main.isFullScreen())
            main.toggleFullScreen();
    });
    hubWith(KXConfUIMgr::sharedAuxUIMgr(), [](KLAuxUIMgr& aux) {
        if (aux.isFullScreen())
            aux.toggleFullScreen();
    });
}

void KLNotificationCenter::notSupportAnnotationUserJoinedNotification(const ns::Notification&)
{
    hubWithUIManager(&KXConfUIMgr::alertManager,
                     [](KXAlertManager& alerts) { alerts.showNotSupportAnnotationUserJoinAlert(); });
}

void KLNotificationCenter::statisticWarningReceived(const ns::Notification& n)
{
    const int warning = hubId(n);
    // Other warnings end here, so below this line the value is either 1 or 2.
    if (warning != kHubStatisticUnstableNetwork && warning != kHubStatisticLowResources)
        return;
    if (warning == kHubStatisticLowResources) {
        KXConfUIMgr* ui = hubUI();
        KLAudioMgr* audio = ui ? ui->audioMgr() : nullptr;
        KXConfHelper* helper = KXConfHelper::sharedConfHelper();
        const int count = helper->getUserCount();
        // The low-resources tip needs joined audio and an almost empty meeting. With a count of 1
        // a normal participant sees it and a view-only client does not; with 2 or more no one
        // does. The unstable-network tip skips these tests.
        if (!audio || !audio->isJoinAudio() || count > 1 || (count >= 1 && helper->isViewOnly()))
            return;
    }
    // The font and screen live until hubWith returns, so the plain pointers taken from them inside
    // the lambda stay valid for the call.
    const ns::Ref<ns::Font> font = ns::Font::named(kTipFontName, kStatisticTipFontSize);
    const ns::Ref<ns::Screen> screen = ns::Screen::mainScreen();
    hubWith(hubTips(), [&](KXConfToolbarTipsMgr& tips) {
        // Only two warnings can reach this point, so the other branch is the low-resources one,
        // which uses the tip that is closed by hand.
        if (warning == kHubStatisticUnstableNetwork)
            tips.showWithTip(KXBundleHelper::localizedString(kHubUnstableNetworkText), font.get(), screen.get());
        else
            tips.showManualCloseTip(KXBundleHelper::localizedString(kHubLowResourcesText), font.get(), screen.get());
    });
}

void KLNotificationCenter::leaderShipModeOnOffChangedNotification(const ns::Notification&)
{
    hubWith(hubButtonContainer(), [](KXConfButtonContainer& buttons) { buttons.updateLeaderShipStatus(true); });
    KXConfUIMgr* ui = hubUI();
    KLMainUIMgr* main = hubMain();
    // Lead mode takes a single-window meeting out of the wall view; in dual mode the wall is left
    // alone.
    if (ui && main && KXConfHelper::sharedConfHelper()->isLeadMode() && !ui->isDualMode()) {
        KLConfWallViewController* wall = ui->getWallViewController();
        // toggleWallViewMode also works in the other direction, so the wall must be showing now,
        // or the call would switch it on.
        if (wall && wall->isWallViewMode() && main->isAble2EnterWallViewMode()) {
            auto keepMain = ns::protect(main);
            main->toggleWallViewMode();
        }
    }
    // Runs for lead mode on and off alike, because the speaker shown in a meeting of two may
    // change with either.
    hubStripFollowsTheSpeakerOfTwo();
}

void KLNotificationCenter::onVanityURLSelect(const ns::Notification&)
{
    hubWith(KXConfUILoader::sharedInstance(), [](KXConfUILoader& loader) { loader.onVanityURLSelect(); });
}

void KLNotificationCenter::screenResolusionChangedNotification(const ns::Notification&)
{
    KXConfUIMgr* ui = hubUI();
    // Screen changes before the meeting is ready are ignored.
    if (!ui || !ui->isConfReady())
        return;
    // ui is used again after the toolbar and main window have reacted, so it is held for the whole
    // handler.
    auto keepUI = ns::protect(ui);
    hubWith(hubFit(), [](KLFitMgr& fit) { fit.screenResolutionDidChanged(); });
    hubWith(hubMain(), [](KLMainUIMgr& main) { main.screenResolutionDidChanged(); });
    // The second window has to follow the new screen layout just in dual mode.
    if (ui->isDualMode())
        hubWith(KXConfUIMgr::sharedAuxUIMgr(), [](KLAuxUIMgr& aux) { aux.screenResolutionDidChanged(); });
    hubWith(ui->sharingSendingController(),
            [](KXConfSendingSharingController& sending) { sending.screenResolutionDidChanged(); });
    hubWith(ui->shareMgr(), [](KLShareMgr& share) {
        // The outer call holds the share manager while its selection window is looked up and told;
        // the inner call does nothing when that window does not exist.
        hubWith(share.selectShareMgr(), [](KXShareSelectWindowController& select) { select.screenResolutionDidChanged(); });
    });
}
