// CCVConfUI: slots 6 to 8, the participant events, roster and audio lists and
// the conference's status. Codes that only post are rows of a table; codes
// that reach managers have one function each, in the order their steps run.
#include "frame/entry/CCVConfUI.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLDialInPadMgr.h"
#include "alerts/KXAlertManager.h"
#include "annotation/KLRemoteControlMgr.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/ConfUIDelayCallCMD.h"
#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KLNotificationCenter.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLConfLifeTimeMgr.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLCompanionMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KXHCWindowController.h"
#include "qa_poll/KLQAUIMgr.h"
#include "recording/KLLiveStreamMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLBandWidthLimitMgr.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KLConfWallViewController.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// Post goes out through notify, Queue through asynNotify; userEventPost makes the choice.
enum class UserEventPosting { Post, Queue };

// A code whose whole row is one notification with the slot's value.
struct UserEventNoticeRow {
    int32_t code;
    const char* name;
    UserEventPosting style;
};

// A code whose row merges bursts through one of the seven coalescers.
struct UserEventCoalescedRow {
    int32_t code;
    // Points at the global reference, not at the command it holds, so the row uses whatever
    // command is set when the event arrives, even if it was created after this table.
    ns::Ref<ConfUIDelayCallCMD>* coalescer;
    const char* name;
};

// A code whose row reaches managers; the argument is the slot's value.
struct UserEventActionRow {
    int32_t code;
    // Slot 6 passes a user ID widened from uint32_t, so it is not negative; slot 8 passes a
    // sign-extended int32_t, so a status of -1 arrives here as -1.
    void (*action)(CCVConfUI& ui, int64_t value);
};

constexpr UserEventPosting kPost = UserEventPosting::Post;
constexpr UserEventPosting kQueue = UserEventPosting::Queue;

// --- Shared steps ----------------------------------------------------------------------------

KXConfUIMgr* userEventRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

KLMainUIMgr* userEventMainUI()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

// Runs fn on the registry's manager when both exist, keeping it alive.
template <class Manager, class Getter, class Fn>
void withUIManager(Getter getter, Fn fn)
{
    // The getter is a member pointer, so one helper serves all the registry's managers. The
    // protected reference lasts until fn returns, which matters when fn causes the registry to let
    // go of the manager. With no registry or no manager, fn is skipped silently.
    KXConfUIMgr* registry = userEventRegistry();
    Manager* manager = registry ? (registry->*getter)() : nullptr;
    if (auto keep = ns::protect(manager))
        fn(*keep);
}

template <class Fn>
void withAudioMgr(Fn fn)
{
    withUIManager<KLAudioMgr>(&KXConfUIMgr::audioMgr, fn);
}

template <class Fn>
void withAlertMgr(Fn fn)
{
    withUIManager<KXAlertManager>(&KXConfUIMgr::alertManager, fn);
}

template <class Fn>
void withVideoMgr(Fn fn)
{
    withUIManager<KXConfVideoMgr>(&KXConfUIMgr::videoMgr, fn);
}

template <class Fn>
void withToolbar(Fn fn)
{
    // The toolbar hangs off the main UI manager, not off the registry, so this cannot go through
    // withUIManager; the same holds for the participant list below.
    KLMainUIMgr* main = userEventMainUI();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        fn(*toolbar);
}

template <class Fn>
void withPlist(Fn fn)
{
    KLMainUIMgr* main = userEventMainUI();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        fn(*plist);
}

template <class Fn>
void withMainUI(Fn fn)
{
    if (auto main = ns::protect(userEventMainUI()))
        fn(*main);
}

void userEventPost(const char* name, UserEventPosting style, const ns::Value& value)
{
    if (style == UserEventPosting::Post)
        KXConfEventHandler::notify(name, value);
    else
        KXConfEventHandler::asynNotify(name, value);
}

// User IDs pass through unchanged, but a negative status value wraps: -1 is posted as
// 18446744073709551615.
ns::Value userEventNumber(int64_t value)
{
    // numberWithUnsignedLong: of the core's 32-bit value.
    return ns::Value(uint64_t(value));
}

// The core's status object (slot 76) says the user is this client's own
// (its slot 9); NO without the interface or the object.
bool isOwnUserByStatus(const CCVConfUI& ui, uint32_t userId)
{
    IRnxConfMgrAPI* api = ui.GetConfMgrAPI();
    IRnxConfStatus* status = api ? api->GetConfStatusObj() : nullptr;
    return status && status->HasAudioStatus(userId) != 0;
}

// Compares with the helper's idea of the user's ID, while isOwnUserByStatus asks the core and
// answers false as long as no interface is bound. The two are not interchangeable during start-up.
bool isMe(uint32_t userId)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    return helper->isSameUser(int(userId), helper->getMyUserID());
}

// --- Slot 6: participant events --------------------------------------------------------------

constexpr UserEventNoticeRow kUserEventNoticeRows[] = {
    {1, kNotiHostChanged, kPost},
    {6, kNotiUserActiveVideoForDeck, kQueue},
    {8, kNotiMyVideoStatus, kQueue},
    {15, kNotiUserPictureDownloaded, kQueue},
    {16, kNotiVideoQualityChanged, kQueue},
    {17, kNotiUserVideoSizeChanged, kPost},
    {18, kNotiUserActiveVideoForWall, kQueue},
    {19, kNotiUserBWchanged, kQueue},
    {20, kNotiRecordPrivilegeChange, kPost},
    {23, kNotiVideoMuteByHost, kPost},
    {24, kNotiHostRequestTurnOnVideo, kPost},
    {26, kNotiClosedCaptionChanged, kPost},
    {37, kNotiLowerHand, kPost},
    {44, kNotiCoHostChanged, kPost},
    {52, kNotiUserActiveShare, kQueue},
    {53, kNotiUserShareReceivingStatus, kQueue},
    {54, kNotiSharingSendingStatusChanged, kPost},
    {55, kNotiUserShareSizeChanged, kQueue},
    {56, kNotiRemoteControlPrivilege, kPost},
    {57, kNotiRemoteControlStart, kPost},
    {58, kNotiRemoteControlRequestReceived, kPost},
    {59, kNotiRemoteControlAbandanReceived, kPost},
    {64, kNotiAttendeeTurnOnVideoLater, kPost},
    {65, kNotiCameraControlCameraTypeChanged, kPost},
};

// The name is handed to the command with each call. Code 4 feeds the first of these coalescers as
// well when it concerns another participant.
const UserEventCoalescedRow kUserEventCoalescedRows[] = {
    {3, &g_delayVideoStatus, kNotiUserVideoStatus},
    {7, &g_delayActiveVideo2ndView, kNotiUserActiveVideoFor2ndView},
    {10, &g_delayActiveVideo, kNotiUserActiveVideo},
    {12, &g_delayActiveAudio, kNotiUserActiveAudio},
};

// The local copy holds the command for the length of the call, even if the global is reset
// meanwhile. Without a command the event is dropped; it is not posted directly instead.
void coalesce(ns::Ref<ConfUIDelayCallCMD>& coalescer, const char* name, uint32_t userId)
{
    if (auto keep = coalescer)
        keep->callCMD(name, userId);
}

// A participant's video changed, or mine.
constexpr int32_t kUserEventVideoStatus = 3;
constexpr int32_t kUserEventMyVideoStatus = 4;

// Each video or roster change, before the coalescers merge them, reaches
// the status row, which keeps its count of participants without video
// from these.
void noVideoCountFollows(uint32_t userId, bool left = false)
{
    // OnUserEvent calls this for codes 3 and 4, onRosterList for each entry of a batch. "left" is
    // true only for a roster entry of kind 3, a participant who has gone.
    withToolbar([userId, left](KXConfToolbarController& toolbar) {
        if (auto container = ns::protect(toolbar.buttonContainer()))
            container->noVideoUserStatusChanged(userId, left);
    });
}

// Called when a video change arrives in silent mode and is not passed on: a count that missed one
// change could not be corrected by later ones, so it is discarded.
void noVideoCountForgotten()
{
    withToolbar([](KXConfToolbarController& toolbar) {
        if (auto container = ns::protect(toolbar.buttonContainer()))
            container->forgetNoVideoUserCount();
    });
}

void onMyVideoStatusEvent(CCVConfUI&, int64_t user)
{
    // My own change goes to the notification center; a code 4 about someone else joins the same
    // coalescer and name as code 3, so bursts of both codes merge together.
    if (isMe(uint32_t(user))) {
        KLNotificationCenter::userVideoStatusChangedAfterDelay();
        return;
    }
    coalesce(g_delayVideoStatus, kNotiUserVideoStatus, uint32_t(user));
}

void onAudioTypeEvent(CCVConfUI& ui, int64_t user)
{
    const auto userId = uint32_t(user);
    // Push-to-talk is cancelled only when it is in use and audio is no longer joined, and before
    // the audio manager hears of the new type in the next step.
    if (isOwnUserByStatus(ui, userId)) {
        withAudioMgr([](KLAudioMgr& audio) {
            if (audio.isUsingPushToTalk() && !audio.isJoinAudio())
                audio.onCancelPushToTalk();
        });
    }
    withAudioMgr([userId](KLAudioMgr& audio) { audio.userAudioTypeChangedWithId(userId); });
    KLMainUIMgr* mainUI = KXConfUIMgr::sharedMainUIMgr();
    if (auto minimal = ns::protect(mainUI ? mainUI->minimalVideoMgr() : nullptr))
        minimal->userAudioTypeChangedWithId(userId);
    // The views are updated directly for each event; only the notification at the end is merged,
    // so its observers may run later and see several changes as one.
    if (auto registry = ns::protect(userEventRegistry()))
        registry->updateVideoWithId(userId, 4);
    coalesce(g_delayAudioTypeChanged, kNotiUserAudioTypeChanged, userId);
}

void onBOModeratorEvent(CCVConfUI&, int64_t user)
{
    // Observers are told first, and the rename alert is closed afterwards whichever user the event
    // names.
    KXConfEventHandler::notify(kNotiBOModeratroChanged, userEventNumber(user));
    withAlertMgr([](KXAlertManager& alerts) { alerts.closeRenameAlertIfNeed(); });
}

void onTemporaryTalkAllowedEvent(CCVConfUI&, int64_t user)
{
    // The permission concerns one participant; an event about anyone else changes nothing here,
    // neither toolbar nor alert.
    if (!isMe(uint32_t(user)))
        return;
    withToolbar([](KXConfToolbarController& toolbar) { toolbar.updateUI(); });
    withAlertMgr([](KXAlertManager& alerts) { alerts.showAllowTemporaryTalkAlert(); });
    withAudioMgr([](KLAudioMgr& audio) { audio.updateAudioErrorTipState(); });
}

void onTemporaryTalkEndedEvent(CCVConfUI&, int64_t user)
{
    if (!isMe(uint32_t(user)))
        return;
    withToolbar([](KXConfToolbarController& toolbar) { toolbar.updateUI(); });
    withAlertMgr([](KXAlertManager& alerts) { alerts.closeAllowTemporaryTalkAlert(); });
    // Unlike the audio type event, this cancels push-to-talk without asking whether it is in use.
    // The error tip is refreshed last, so that it reflects the state after the cancellation.
    withAudioMgr([](KLAudioMgr& audio) {
        audio.onCancelPushToTalk();
        audio.updateAudioErrorTipState();
    });
}

void onRaiseHandEvent(CCVConfUI&, int64_t user)
{
    // Each raised hand is announced, but the alert about binding audio belongs to this user, so
    // only my own hand closes it.
    KXConfEventHandler::notify(kNotiRaiseHand, userEventNumber(user));
    if (isMe(uint32_t(user)))
        withAlertMgr([](KXAlertManager& alerts) { alerts.closeBindAudioBeforRaiseHandAlert(); });
}

// Reactions go through the bridge's meeting side, which is this module's hub.
void onFeedbackEvent(CCVConfUI&, int64_t user)
{
    // The hub gets the ID as a signed 32-bit number, unlike userEventNumber: 4294967295 arrives as
    // -1, so a receiver has to convert it back to unsigned before comparing IDs.
    if (auto hub = KLUIInterfaceBridge::sharedBridge()->klpMTData())
        hub->eventChangedWithType(3, 12, ns::Value(int64_t(int32_t(user))));
}

void onRenameEvent(CCVConfUI&, int64_t user)
{
    // No notification is posted for a rename: the participant list and the remote control manager
    // are told directly, so another view that shows names has to be added here.
    withPlist([user](KXHCWindowController& plist) { plist.userRenameWithId(uint32_t(user)); });
    KXConfUIMgr* registry = userEventRegistry();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    // The remote control manager is reached through the share manager, and either may be absent;
    // the rename then stops at the participant list.
    if (auto remote = ns::protect(share ? share->getRemoteControlMgr() : nullptr))
        remote->userNameChangedById(uint32_t(user));
}

void onPanelistItemEvent(CCVConfUI&, int64_t user)
{
    withPlist([user](KXHCWindowController& plist) { plist.updatePanelistItemUI(uint32_t(user)); });
}

void onHostAskUnmuteEvent(CCVConfUI&, int64_t)
{
    // The user ID is ignored; the request is taken as meant for this client.
    withAudioMgr([](KLAudioMgr& audio) { audio.showHostAskUnmuteAlert(); });
}

void onShareReadyEvent(CCVConfUI& ui, int64_t value)
{
    IRnxConfMgrAPI* api = ui.GetConfMgrAPI();
    // At most one share is started, and the default monitor takes precedence over the direct
    // share. Without an interface or a context neither is tried.
    if (IRnxConfContext* context = api ? api->GetConfContext() : nullptr) {
        if (context->IsShareDefaultMonitorOnReady() != 0)
            withUIManager<KLShareMgr>(&KXConfUIMgr::shareMgr, [](KLShareMgr& share) { share.shareDefaultMonitor(); });
        else if (context->IsDirectShareClient() != 0)
            withUIManager<KLShareMgr>(&KXConfUIMgr::shareMgr, [](KLShareMgr& share) { share.shareDeeplinkFromWeb(); });
    }
    // Queued in every case, including when no share was started, and after the share manager has
    // been called.
    KXConfEventHandler::asynNotify(kNotiShareReady, userEventNumber(value));
}

void onCameraControlStatusEvent(CCVConfUI&, int64_t user)
{
    // The thumbnail strip and the wall view are updated at once for this user; other observers get
    // the merged notification at the end.
    withUIManager<KXConfVideoThumbnailViewBarController>(
        &KXConfUIMgr::thumbnailController,
        [user](KXConfVideoThumbnailViewBarController& strip) { strip.updateKubiStatusWithUserId(uint32_t(user)); });
    KLMainUIMgr* main = userEventMainUI();
    if (auto wall = ns::protect(main ? main->wallViewController() : nullptr))
        wall->updateKubiStatusWithUserId(uint32_t(user));
    coalesce(g_delayFECCUpdate, kNotiFECCUpdate, uint32_t(user));
}

void onDialInEvent(CCVConfUI&, int64_t user)
{
    const auto userId = uint32_t(user);
    withUIManager<KLDialInPadMgr>(&KXConfUIMgr::dialInPadMgr, [userId](KLDialInPadMgr& pad) {
        // The name is reset even when the pad is already open, so a visible pad switches to the
        // new participant without being shown again.
        pad.resetDialNameWithId(userId);
        if (!pad.isVisible())
            pad.showDialInPadWindow();
    });
    withUIManager<KLPinVideoMgr>(&KXConfUIMgr::pinVideoMgr, [userId](KLPinVideoMgr& pin) {
        // The main window is preferred and the auxiliary window is the fallback. If neither
        // accepts a pin, or this user cannot be pinned, the layout stays as it is.
        if (!pin.canPinVideoByUserId(userId))
            return;
        if (pin.canPinVideoOnMainWindow())
            pin.pinToFocusWnd(userId);
        else if (pin.canPinVideoOnAuxWindow())
            pin.pinToAuxWnd(userId);
    });
}

// Codes here must not also stand in the notice or coalesced tables, which are searched first and
// would hide the action. Code 4 is here and not beside code 3 because it needs the test for the
// own user.
const UserEventActionRow kUserEventActionRows[] = {
    {4, onMyVideoStatusEvent},        {21, onAudioTypeEvent},         {25, onBOModeratorEvent},
    {28, onTemporaryTalkAllowedEvent}, {29, onTemporaryTalkEndedEvent}, {36, onRaiseHandEvent},
    {40, onFeedbackEvent},            {41, onRenameEvent},            {46, onPanelistItemEvent},
    {51, onHostAskUnmuteEvent},       {61, onShareReadyEvent},        {68, onCameraControlStatusEvent},
    {69, onDialInEvent},
};

// --- Slot 8: the conference's status -----------------------------------------------------------

// Codes that still pass while this client is held in the waiting room.
constexpr int32_t kSilentModePassCodes[] = {0, 1, 2, 8, 40, 105, 137, 158};
// Leave-reason bits of the core's reasons 1 to 7.
constexpr int32_t kLeaveReasonBits[] = {8, 4, 16, 32, 128, 64, 256};
constexpr int32_t kConfStatusLeaveStarted = 0;
constexpr int32_t kConfStatusLeft = 1;
constexpr int32_t kConfStatusReady = 8;
// Handled in OnConfStatusChanged before the tables are searched, so a row for 18 would not be
// reached. It is not among the pass codes and is therefore dropped in silent mode.
constexpr int32_t kConfStatusVideoOnOffInSharing = 18;

// A row alone does not get a code through in silent mode; it must also be in kSilentModePassCodes,
// as 2, 40 and 137 are.
constexpr UserEventNoticeRow kConfStatusNoticeRows[] = {
    {2, kNotiConfFail, kPost},
    {3, kNotiMeetingLock, kPost},
    {5, kNotiAudioReady, kQueue},
    {6, kNotiVideoReady, kQueue},
    {7, kNotiAutoStartVideo, kPost},
    {9, kNotiConfOne2One, kQueue},
    {12, kNotiSuggestUsingTelephone, kPost},
    {20, kNotiAudioSharingStatusChange, kPost},
    {21, kNotiLeadModeStatusChange, kPost},
    {22, kNotiLeadModeButtonStatusChange, kPost},
    {24, kNotiSharedWindowLocked, kPost},
    {25, kNotiNotSupportAnnotationUserJoined, kPost},
    {26, kNotiWebinarShowAttendeeCountChanged, kPost},
    {27, kNotiActAnnotateAttendeeLockStatus, kPost},
    {28, kNotiPracticeStatusChanged, kPost},
    {29, kNotiAllowAttendeeChatChanged, kPost},
    {32, kNotiAllowRaiseHandStatusChanged, kPost},
    {37, kNotiShowAudioDeviceCheckResult, kPost},
    {38, kNotiAudioMuteAllChanged, kPost},
    {40, kNotiSilentModeChanged, kPost},
    {41, kNotiRecordAutoStart, kPost},
    {46, kNotiRecordCMRTimeout, kPost},
    {47, kNotiStatisticWarning, kPost},
    {69, kNotiNoHost, kPost},
    {70, kNotiEndOtherMeeting, kPost},
    {71, kNotiRecordError, kQueue},
    {80, kNotiRecordStatusChange, kPost},
    {98, kNotiViewOnlyUserCountChanged, kPost},
    {106, kNotiCalloutStatusChanged, kPost},
    {107, kNotiPairCodeStatusChanged, kPost},
    {108, kNotiVerifyHostKeyStatus, kPost},
    {109, kNotiViewOnlyTelephoneUserCountChanged, kPost},
    {111, kNotiWebinarMaxPanelist, kPost},
    {116, kNotiExpelWebinarAttendeeResult, kPost},
    {137, kNotiWaitingRoomDataReady, kPost},
};

void onLeaveStartedStatus(CCVConfUI&, int64_t value)
{
    auto loader = ns::protect(KXConfUILoader::sharedInstance());
    if (!loader)
        return;
    // The conference does not count as left yet: callbacks keep arriving until code 1 sets the
    // flag. The feedback is sent for the values 2 and 4 only, after the loader has been told.
    loader->onConfLeaveStarted();
    if (value == 4 || value == 2)
        loader->sendMarloFeedback();
}

void onLeftStatus(CCVConfUI& ui, int64_t value)
{
    // The bits do not follow the order of the reasons, hence a table and not a shift: 1 gives 8, 2
    // gives 4, 7 gives 256. The range is checked before indexing, so 0, 8 or a negative value
    // gives 0.
    const int32_t reason =
        value >= 1 && value <= int64_t(std::size(kLeaveReasonBits)) ? kLeaveReasonBits[value - 1] : 0;
    // Set first: the teardown the life-time manager starts must not see
    // further callbacks.
    ui.SetConfLeft(1);
    KLConfLifeTimeMgr::sharedLifeTimeMgr()->leaveConference(reason);
}

void onReadyStatus(CCVConfUI&, int64_t value)
{
    KXConfEventHandler::notify(kNotiConfReady, userEventNumber(value));
    // Code 8 passes the silent mode filter, so this runs in the waiting room too; observers of the
    // silent mode then hear of it right after the ready notification, with the same value.
    if (KXConfHelper::sharedConfHelper()->isInSilentMode())
        KXConfEventHandler::notify(kNotiSilentModeChanged, userEventNumber(value));
}

// Codes 11, 14 and 15 report the quality of one kind of stream.
template <int32_t Code>
void onQualityStatus(CCVConfUI&, int64_t value)
{
    // An action receives only the value, so the code comes in as a template argument and becomes
    // the quality type: code 14 with value 2 posts type 14, score 2. The score stays signed.
    KXConfEventHandler::asynNotifyDict(kNotiConfQuality, ns::Dict{{kParamConfQualityType, int64_t(Code)},
                                                                   {kParamConfQualityScore, int64_t(int32_t(value))}});
}

void onQASettingsStatus(CCVConfUI&, int64_t)
{
    withUIManager<KLQAUIMgr>(&KXConfUIMgr::qaMgr, [](KLQAUIMgr& qa) { qa.reloadQAUI(); });
}

void onQAQuestionsStatus(CCVConfUI&, int64_t)
{
    // Code 34 differs from 31, 33 and 35 by the sort, which runs after the reload so that it works
    // on the reloaded questions.
    withUIManager<KLQAUIMgr>(&KXConfUIMgr::qaMgr, [](KLQAUIMgr& qa) {
        qa.reloadQAUI();
        qa.resortAllQuestion();
    });
}

void onJoinAudioStatus(CCVConfUI&, int64_t)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Exactly one of three ways is taken, in this order: the audio wizard for a web join from a
    // test meeting, the queued request to show the audio selection, or else the toolbar's tip.
    if (helper->isWebJoinFromTestMeeting()) {
        withAudioMgr([](KLAudioMgr& audio) { audio.startAudioWizard(); });
        return;
    }
    if (helper->isAutoShowJoinAudioDialogEnabled()) {
        KXConfEventHandler::asynNotify(kNotiAutoShowAudioSelection, ns::Value());
        return;
    }
    withToolbar([](KXConfToolbarController& toolbar) { toolbar.showJoinAudioTip(true); });
}

void onLiveStreamStatus(CCVConfUI&, int64_t value)
{
    // Narrowing to int loses nothing, because OnConfStatusChanged widened the value from int32_t.
    withUIManager<KLLiveStreamMgr>(&KXConfUIMgr::liveStreamMgr,
                                   [value](KLLiveStreamMgr& live) { live.liveStreamStatusChanged(int(value)); });
}

void onLiveStreamTimeOutStatus(CCVConfUI&, int64_t value)
{
    withUIManager<KLLiveStreamMgr>(&KXConfUIMgr::liveStreamMgr,
                                   [value](KLLiveStreamMgr& live) { live.liveStreamStartTimeOut(int(value)); });
}

void onRecordingReminderStatus(CCVConfUI&, int64_t)
{
    withUIManager<KLRecordMgr>(&KXConfUIMgr::recordMgr,
                               [](KLRecordMgr& record) { record.showRemindMeetingIsRecordingAlert(); });
}

void onActiveVideoUpdateStatus(CCVConfUI&, int64_t)
{
    withMainUI([](KLMainUIMgr& main) { main.updateMainWindowContent(); });
    withVideoMgr([](KXConfVideoMgr& video) { video.updateActiveVideo(); });
}

void onFeedbackClearedStatus(CCVConfUI&, int64_t)
{
    // Hands are lowered in three separate views, none of which informs the others here; each is
    // skipped on its own if it does not exist.
    withPlist([](KXHCWindowController& plist) { plist.userFeedbackDidCleanedUp(); });
    KXConfUIMgr* registry = userEventRegistry();
    if (auto wall = ns::protect(registry ? registry->getWallViewController() : nullptr))
        wall->lowerAllUsersHand();
    withUIManager<KXConfVideoThumbnailViewBarController>(
        &KXConfUIMgr::thumbnailController, [](KXConfVideoThumbnailViewBarController& strip) { strip.lowerAllUsersHand(); });
}

// Codes 132 to 134: a view-only client on a multimedia router follows the
// host's video layout, sharing layout or both.
template <bool Video, bool Sharing>
void onAttendeeLayoutStatus(CCVConfUI&, int64_t)
{
    // For other clients the codes have no effect, since the layout followed here is the one the
    // host sets for view-only attendees.
    if (!KXConfHelper::sharedConfHelper()->isViewOnlyClientOnMMR())
        return;
    withMainUI([](KLMainUIMgr& main) {
        // Video and Sharing are template arguments, so the lambda needs no capture: 132 runs only
        // the first step, 133 only the second, 134 both with the video layout first.
        if (Video)
            main.updateAttendeeVideoLayoutMode(1);
        if (Sharing)
            main.updateAttendeeSharingViewLayoutMode();
    });
}

void onRenameAllowedStatus(CCVConfUI&, int64_t)
{
    // A rename alert still open would rest on the old setting, so it is closed before my own row
    // in the participant list is redrawn.
    withAlertMgr([](KXAlertManager& alerts) { alerts.closeRenameAlertIfNeed(); });
    const auto me = uint32_t(KXConfHelper::sharedConfHelper()->getMyUserID());
    withPlist([me](KXHCWindowController& plist) { plist.updatePanelistItemUI(me); });
}

void onAdmitAllStatus(CCVConfUI&, int64_t value)
{
    // The value is inverted: 0 enables the admit-all control, any other value disables it.
    withPlist([value](KXHCWindowController& plist) { plist.setAdmitAllEnable(value == 0); });
}

void onLiveTranscriptStatus(CCVConfUI&, int64_t)
{
    withUIManager<KLClosedCaptionMgr>(&KXConfUIMgr::closedCaptionMgr,
                                      [](KLClosedCaptionMgr& captions) { captions.onCCLiveTranscriptStatusChanged(); });
}

void onAudioButtonStatus(CCVConfUI&, int64_t)
{
    withToolbar([](KXConfToolbarController& toolbar) { toolbar.updateAudioButton(false); });
}

void onBandwidthLimitStatus(CCVConfUI&, int64_t)
{
    withUIManager<KLBandWidthLimitMgr>(&KXConfUIMgr::bandWidthLimitMgr,
                                       [](KLBandWidthLimitMgr& bandwidth) { bandwidth.onBandWidthLimitChanged(); });
}

// Codes 151 to 153: the privilege to send video, to receive it, or both.
template <bool Send, bool Receive>
void onVideoPrivilegeStatus(CCVConfUI&, int64_t)
{
    // 151 runs the send step, 152 the receive step and 153 both, sending first. Nothing happens
    // while there is no video manager.
    withVideoMgr([](KXConfVideoMgr& video) {
        if (Send)
            video.onSendVideoPrivilegeChange();
        if (Receive)
            video.onReceiveVideoPrivilegeChange();
    });
}

void onCompanionModeStatus(CCVConfUI&, int64_t)
{
    withUIManager<KLCompanionMgr>(&KXConfUIMgr::companionMgr,
                                  [](KLCompanionMgr& companion) { companion.onCompanionModeChanged(); });
}

void onAudioUpdateStatus(CCVConfUI&, int64_t)
{
    withAudioMgr([](KLAudioMgr& audio) { audio.update(); });
}

void onTopicStatus(CCVConfUI&, int64_t)
{
    // Code 158 is among the pass codes, so the topic is reset in the waiting room as well.
    if (auto registry = ns::protect(userEventRegistry()))
        registry->resetTopic();
}

// The three parts of a family share one function, with template arguments where the code matters.
// The search is linear, so 34 may stand after 35; what counts is that a code appears once.
const UserEventActionRow kConfStatusActionRows[] = {
    {kConfStatusLeaveStarted, onLeaveStartedStatus},
    {kConfStatusLeft, onLeftStatus},
    {kConfStatusReady, onReadyStatus},
    {11, onQualityStatus<11>},
    {14, onQualityStatus<14>},
    {15, onQualityStatus<15>},
    {31, onQASettingsStatus},
    {33, onQASettingsStatus},
    {35, onQASettingsStatus},
    {34, onQAQuestionsStatus},
    {36, onJoinAudioStatus},
    {48, onLiveStreamStatus},
    {50, onLiveStreamTimeOutStatus},
    {81, onRecordingReminderStatus},
    {103, onActiveVideoUpdateStatus},
    {104, onFeedbackClearedStatus},
    {132, onAttendeeLayoutStatus<true, false>},
    {133, onAttendeeLayoutStatus<false, true>},
    {134, onAttendeeLayoutStatus<true, true>},
    {140, onRenameAllowedStatus},
    {142, onAdmitAllStatus},
    {146, onLiveTranscriptStatus},
    {149, onAudioButtonStatus},
    {150, onBandwidthLimitStatus},
    {151, onVideoPrivilegeStatus<true, false>},
    {152, onVideoPrivilegeStatus<false, true>},
    {153, onVideoPrivilegeStatus<true, true>},
    {154, onCompanionModeStatus},
    {157, onAudioUpdateStatus},
    {158, onTopicStatus},
};

// Looks the code up in the three kinds of row; true when one matched.
template <size_t N, size_t C, size_t A>
bool dispatchUserEventCode(CCVConfUI& ui, int32_t code, int64_t value, const UserEventNoticeRow (&notices)[N],
                           const UserEventCoalescedRow (*coalesced)[C], const UserEventActionRow (&actions)[A])
{
    // The first match ends the search, in the order notices, coalesced rows, actions. A code found
    // nowhere gives false, which both callers ignore, so unknown codes have no effect.
    for (const UserEventNoticeRow& row : notices) {
        if (row.code == code) {
            userEventPost(row.name, row.style, userEventNumber(value));
            return true;
        }
    }
    // Null for slot 8, whose only coalesced code is handled by its caller.
    if (coalesced) {
        for (const UserEventCoalescedRow& row : *coalesced) {
            if (row.code == code) {
                // Coalescers work on 32-bit user IDs; the value was widened from one, so the cast
                // restores it.
                coalesce(*row.coalescer, row.name, uint32_t(value));
                return true;
            }
        }
    }
    for (const UserEventActionRow& row : actions) {
        if (row.code == code) {
            row.action(ui, value);
            return true;
        }
    }
    return false;
}

// --- Slot 7: roster changes and audio states -------------------------------------------------

constexpr int32_t kUserListRoster = 2;
// The two list types handled; OnUserListEvent ignores others.
constexpr int32_t kUserListAudio = 9;

void postRosterChange(const char* name, uint32_t userId, int flag)
{
    // Both entries are signed numbers, so an ID above 2147483647 shows up negative in the
    // dictionary.
    KXConfEventHandler::notifyDict(name, ns::Dict{{kParamRosterChangeID, int64_t(int32_t(userId))},
                                                  {kParamRosterChangeFlag, int64_t(flag)}});
}

// The words are pairs of user ID and kind of change. With count 2 and the words 7, 1, 9, 3, user 7
// is posted as joined with flag 0 and user 9 as left; one closing notification follows.
void onRosterList(const CCVConfUI& ui, const uint32_t* words, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t userId = words[2 * i];
        // Done for each entry before the kind is examined, so the count also follows my own entry,
        // whose join is not announced below, and kinds the switch ignores.
        noVideoCountFollows(userId, words[2 * i + 1] == 3);
        switch (words[2 * i + 1]) {
        case 1:
        case 2:
            // Kinds 1 and 2 are both joins and differ only in the flag, 0 for kind 1 and 1 for
            // kind 2. My own join is left out; my leaving and updates are not.
            if (!isOwnUserByStatus(ui, userId))
                postRosterChange(kNotiUserJoin, userId, words[2 * i + 1] == 1 ? 0 : 1);
            break;
        case 3:
            postRosterChange(kNotiUserLeft, userId, 0);
            break;
        case 4:
            postRosterChange(kNotiUserUpdated, userId, 0);
            break;
        default:
            break;
        }
    }
    // The end of the batch: observers refresh everything once.
    KXConfEventHandler::notify(kNotiUserUpdated, ns::Value());
    if (KXConfHelper::sharedConfHelper()->isViewOnly())
        withMainUI([](KLMainUIMgr& main) { main.updateAttendeeVideoLayoutMode(1); });
}

// Pairs again, of user ID and a state. With the words 5, 1, 9, 0 and 5 as my ID, the value 1 is
// queued for my own audio, then the status notifications for 5 and 9.
void onAudioList(const CCVConfUI& ui, const uint32_t* words, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (isOwnUserByStatus(ui, words[2 * i]))
            KXConfEventHandler::asynNotify(kNotiUserMyAudioMutedByOther, ns::Value(int64_t(int32_t(words[2 * i + 1]))));
    }
    // A second pass, so that the notification about my own audio is queued ahead of all status
    // notifications of the batch, wherever my entry stands in it. Only the ID is sent here.
    for (int32_t i = 0; i < count; ++i)
        KXConfEventHandler::asynNotify(kNotiUserAudioStatus, ns::Value(int64_t(int32_t(words[2 * i]))));
}

} // namespace

int CCVConfUI::OnUserEvent(int32_t code, uint32_t userId)
{
    // Returns 1 after the conference was left and after a normal dispatch, even if no row matched;
    // 0 is returned only in silent mode.
    if (m_bConfLeft)
        return 1;
    const bool videoStatus = code == kUserEventVideoStatus || code == kUserEventMyVideoStatus;
    if (KXConfHelper::sharedConfHelper()->isInSilentMode()) {
        // The end of a share must reach the waiting view too.
        if (code == 52 && userId == 0)
            KXConfEventHandler::asynNotify(kNotiUserActiveShare, ns::Value(uint64_t(0)));
        // A change that is not followed leaves the kept count behind.
        if (videoStatus)
            noVideoCountForgotten();
        return 0;
    }
    // Must stay ahead of the dispatch and outside the tables: code 3 is merged there, and the
    // count needs each single change.
    if (videoStatus)
        noVideoCountFollows(userId);
    dispatchUserEventCode(*this, code, int64_t(userId), kUserEventNoticeRows, &kUserEventCoalescedRows,
                          kUserEventActionRows);
    return 1;
}

int CCVConfUI::OnUserListEvent(int32_t listType, const void* elements, int32_t count)
{
    // The result is 0 on every path, so the caller learns nothing from it. There is no silent mode
    // test here, unlike in the other two slots: rosters are processed in the waiting room too.
    if (m_bConfLeft || !elements || count <= 0)
        return 0;
    // "elements" is the address of a pointer to the words, hence the double step and the second
    // null check. "count" is in pairs: 3 means that six words are read.
    const auto* words = *static_cast<const uint32_t* const*>(elements);
    if (!words)
        return 0;
    if (listType == kUserListRoster)
        onRosterList(*this, words, count);
    else if (listType == kUserListAudio)
        onAudioList(*this, words, count);
    return 0;
}

int CCVConfUI::OnConfStatusChanged(int32_t code, int32_t value)
{
    // 0 means the code was held back, because the conference was left or silent mode blocks it; 1
    // means it was let through, whether or not a row matched.
    if (m_bConfLeft)
        return 0;
    if (KXConfHelper::sharedConfHelper()->isInSilentMode() &&
        std::find(std::begin(kSilentModePassCodes), std::end(kSilentModePassCodes), code) ==
            std::end(kSilentModePassCodes))
        return 0;
    if (code == kConfStatusVideoOnOffInSharing) {
        coalesce(g_delayVideoOnOffInSharing, kNotiVideoOnOffInSharingOnly, uint32_t(value));
        return 1;
    }
    // A typed null is needed because the template deduces the table's length from it; a bare
    // nullptr would give it nothing to deduce. The length 1 is arbitrary, as the table is not
    // read.
    const UserEventCoalescedRow(*none)[1] = nullptr;
    dispatchUserEventCode(*this, code, int64_t(value), kConfStatusNoticeRows, none, kConfStatusActionRows);
    return 1;
}
