/*
 * Turns what the meeting module reports into listener calls, messages, update prompts, the sign-in
 * window or the quit sequence. Two notification observers set up in the constructor feed
 * callStatusChange and confLeavingWithReason; the second picks one reaction per reason and then
 * resets and closes the invite window. Quitting runs in two steps, joined by inTerminateProcess_
 * and a delayed call. The UI manager and the managers reached through it can be null, so each path
 * tests them and skips its work without them.
 */
#include "home/KLPTMeetingManager.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KXAvatarLoader.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KLInviteMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXWebJoinConfirmWindowController.h"
#include "home/KLMeetingListBriefViewController.h"
#include "home/KLMeetingListMgr.h"
#include "login/KLLoginMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KXHUDWindowManager.h"
#include "main_window/KXHUDWindowModel.h"
#include "updates/KLCheckUpdateManager.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/SegmentedControl.h"
#include "ns/Window.h"

namespace meeting_manager_detail {

constexpr char kProcessQuitingAction[] = "processQuitingAction";
// Names the delayed directShare call, so that a repeated request can cancel the pending one before
// it schedules its own.
constexpr char kDirectSharePerform[] = "directShare";
constexpr char kLeftMeetingText[] = "You have left this meeting.";

// The messages of the leave reasons, in the order they are tested.
struct LeaveMessage {
    int32_t bit;
    const char* text;
};
// The order matters: the first entry whose bit is set wins, so reason 12 (4 + 8) gives the
// ended-by-host text. The texts are keys for localizedString, and the last one carries a %d that
// leaveMessageForReason fills in.
constexpr LeaveMessage kLeaveMessages[] = {
    {KLPTMeetingManager::kLeaveEndedByHost, "This meeting has been ended by host"},
    {KLPTMeetingManager::kLeaveExpelledByHost, "LN_Expel_By_Host_44293"},
    {KLPTMeetingManager::kLeaveHostNoShow, "The meeting has ended because the host doesn't show up."},
    {KLPTMeetingManager::kLeaveNewMeetingOnAccount,
     "This meeting has ended as someone has started a new meeting with this account"},
    {KLPTMeetingManager::kLeaveIdle, "The meeting has ended after 40 minutes idle time."},
    {KLPTMeetingManager::kLeaveNoService,
     "Can't connect to our service, please check your network connection and try again. Error code %d"},
};

// The union of the bits in kLeaveMessages: 4 + 8 + 16 + 64 + 128 + 256 = 476. A bit added to the
// table has to be added here too, or confLeavingWithReason shows nothing when that bit comes
// alone.
constexpr int32_t kMessageBits = KLPTMeetingManager::kLeaveEndedByHost | KLPTMeetingManager::kLeaveExpelledByHost |
                                 KLPTMeetingManager::kLeaveHostNoShow |
                                 KLPTMeetingManager::kLeaveNewMeetingOnAccount | KLPTMeetingManager::kLeaveIdle |
                                 KLPTMeetingManager::kLeaveNoService;

KLInviteMgr* inviteMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->inviteMgr() : nullptr;
}

// An update is offered at the end of a meeting: a newer version is known
// and the user did not ask to be reminded later.
bool updateOffered(KLCheckUpdateManager* updates)
{
    // A null manager gives false, so a caller that got true may use the pointer without testing it
    // again.
    return updates && !updates->remindShowUpdateWhenMeetExit() && updates->isNewVersionAvailable();
}

} // namespace meeting_manager_detail

KLPTMeetingManager::KLPTMeetingManager()
{
    using namespace meeting_manager_detail;
    pttrace::record("new KLPTMeetingManager");
    auto& center = ns::NotificationCenter::defaultCenter();
    // Both handlers capture this as a raw pointer and must not outlive the object; cleanUp and the
    // destructor each withdraw them.
    center.addObserver(this, kNoti_ConfLeavingReasonForPT, nullptr, [this](const ns::Notification& notification) {
        confLeavingWithReason(notification[kKeyKeloappMeetingLeaveReason].toInt32());
    });
    center.addObserver(this, kNoti_IPC_CallStatusChange, nullptr, [this](const ns::Notification& notification) {
        callStatusChange(KXPTSinkEventHandler::parseNotify(notification).toInt32());
    });
}

KLPTMeetingManager::~KLPTMeetingManager()
{
    // Covers an object destroyed without cleanUp: the observers and the delayed calls still
    // pending hold a raw this.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
}

KLPTMeetingManager* KLPTMeetingManager::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->meetManager() : nullptr;
}

void KLPTMeetingManager::cleanUp()
{
    pttrace::record("KLPTMeetingManager.cleanUp");
    auto protect = ns::protect(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    // The line above may have cancelled a pending processQuitingAction, which would have cleared
    // this flag. Left set, it would keep callStatusChange silent for good.
    inTerminateProcess_ = false;
    // The reference is moved out of the member before its cleanUp runs, so code that calls back
    // meanwhile finds null and not an object that is half taken down. The listeners below are
    // handled the same way.
    if (auto controller = std::move(webJoinController_))
        controller->cleanUp();
    if (auto callbacks = std::move(callbackImpl_))
        callbacks->cleanUp();
}

// --- Listeners ------------------------------------------------------------------------------

KLCallbackImpl& KLPTMeetingManager::callbackImpl()
{
    // Created by the first listener that registers. Methods that only notify, count or remove test
    // the member instead of calling this, so they don't create an empty listener store.
    if (!callbackImpl_)
        callbackImpl_ = ns::make<KLCallbackImpl>();
    return *callbackImpl_;
}

void KLPTMeetingManager::addListenMeetingStateChangeByTarget(const ns::Object* target, Completion block)
{
    if (!target || !block)
        return;
    callbackImpl().addListenCallbakByTarget(target, kPTMeetingEventStateChange, std::move(block));
}

void KLPTMeetingManager::addListenMeetingLeaveByTarget(const ns::Object* target, Completion block)
{
    if (!target || !block)
        return;
    callbackImpl().addListenCallbakByTarget(target, kPTMeetingEventLeave, std::move(block));
}

void KLPTMeetingManager::removeAllListenByTarget(const ns::Object* target)
{
    if (!target || !callbackImpl_)
        return;
    callbackImpl_->removeListenCallbakByTarget(target);
}

size_t KLPTMeetingManager::stateListenerCount() const
{
    return callbackImpl_ ? callbackImpl_->listenerCount(kPTMeetingEventStateChange) : 0;
}

// --- Meeting events -----------------------------------------------------------------------------

void KLPTMeetingManager::callStatusChange(int32_t status)
{
    using namespace meeting_manager_detail;
    // The test comes before everything else, so during the quit sequence even status 0 leaves the
    // invite window alone.
    if (inTerminateProcess_)
        return;
    auto protect = ns::protect(this);
    if (status == 0) {
        if (KLInviteMgr* invite = inviteMgr())
            invite->close();
    }
    // Listeners run after the invite window was told to close, and get the status widened to a
    // 64-bit integer.
    if (callbackImpl_)
        callbackImpl_->callbackListenByTypekey(kPTMeetingEventStateChange, {}, ns::Value(int64_t{status}), nullptr);
}

void KLPTMeetingManager::didLeaveMeeting()
{
    auto protect = ns::protect(this);
    // Unlike a status change, the leave event is not held back by inTerminateProcess_. Its
    // listeners get a default-made value, as there is no status to pass.
    if (callbackImpl_)
        callbackImpl_->callbackListenByTypekey(kPTMeetingEventLeave, {}, ns::Value(), nullptr);
}

void KLPTMeetingManager::confLeavingWithReason(int32_t reason)
{
    using namespace meeting_manager_detail;
    auto protect = ns::protect(this);
    // One reaction is chosen, in the order quit, left by the user, message. Reason 6 (2 + 4)
    // therefore takes the user branch and never reaches the host's message, and a value with none
    // of the tested bits, such as 32, goes straight to the invite reset below.
    if (reason & kLeaveForQuit) {
        startQuittingPT();
    } else if (reason & kLeaveByUser) {
        updatePTStatusAfterConferenceEnded();
    } else if (reason & kMessageBits) {
        KXLoader* loader = KXLoader::sharedInstance();
        // The feedback window already tells the user that the host ended it.
        const bool feedbackTellsIt = (reason & kLeaveEndedByHost) && loader && loader->isFeedbackWindowShowing();
        // The host bit silences the whole message: reason 12 (4 + 8) shows nothing either while
        // the feedback window is up, and 4 is the bit whose text would have been picked.
        if (!feedbackTellsIt)
            showWarningAfterConferenceEnded(reason);
    }
    // Runs after each of the branches, the quit one included, so the callout statuses are reset
    // whatever the reason was.
    if (KLInviteMgr* invite = inviteMgr()) {
        invite->resetH323CalloutStatus();
        invite->resetInviteByCalloutStatus();
        invite->close();
    }
}

std::string KLPTMeetingManager::leaveMessageForReason(int32_t reason)
{
    using namespace meeting_manager_detail;
    // Stops at the first entry that matches: reason 192 (64 + 128) gives the new-meeting text, and
    // the idle text is not looked at.
    for (const LeaveMessage& message : kLeaveMessages) {
        if (!(reason & message.bit))
            continue;
        const std::string text = KXBundleHelper::localizedString(message.text);
        // The other texts are returned without formatting, so a percent sign in a translation is
        // not taken for a placeholder.
        if (message.bit != kLeaveNoService)
            return text;
        // The error code goes into the translated text, so translations have to keep the %d.
        // Without the helper the code shown is -1.
        KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
        return ns::str::formatv(text, util ? util->getConfLastNetworkErrorCode() : -1);
    }
    return {};
}

void KLPTMeetingManager::showWarningAfterConferenceEnded(int32_t reason)
{
    using namespace meeting_manager_detail;
    // Without a message bit this is empty and is still handed on; confLeavingWithReason tests
    // kMessageBits before it calls.
    const std::string message = leaveMessageForReason(reason);
    KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance();
    // The user gets one window, not two: when an update is offered the message travels inside the
    // update window, otherwise it goes into an alert with a closing time of 5 seconds.
    if (updateOffered(updates)) {
        updates->showNewVersionWithInfo(message);
        return;
    }
    if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
        alerts->showAlertWithInfoAutoCloseTime(message, kLeaveMessageSeconds);
}

void KLPTMeetingManager::updatePTStatusAfterConferenceEnded()
{
    using namespace meeting_manager_detail;
    auto protect = ns::protect(this);
    KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance();
    // A forced update ends the method here, before the sign-in window or the quit sequence can
    // start.
    if (updates && updates->updateForced())
        return;
    const bool offered = updateOffered(updates);
    // This does not return: the sign-in window can still open below. The result is kept in offered
    // because the web-join branch needs it as well.
    if (offered)
        updates->showNewVersionWithInfo(KXBundleHelper::localizedString(kLeftMeetingText));
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (app && app->canAccessKeloWebservice())
        return;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLLoginMgr* login = ui ? ui->loginMgr() : nullptr;
    // The window is looked at only once it is loaded, and a missing login manager counts as not
    // shown.
    const bool loginShown = login && login->isWindowLoaded() && login->window()->isVisible();
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // A client joined by web with no sign-in window on screen quits instead of opening one. If
    // that window is already visible, control falls through and brings it to the front.
    if (util && util->isPTJoinByWeb() && !loginShown) {
        // The update window, already asked for above, keeps the client.
        if (!offered)
            startQuittingPT();
        return;
    }
    if (!login)
        return;
    if (ns::Window* window = login->window())
        window->makeKeyAndOrderFront();
    login->switchToLoginTab();
    login->performLoginAction();
}

// --- Quitting ---------------------------------------------------------------------------------

void KLPTMeetingManager::startQuittingPT()
{
    using namespace meeting_manager_detail;
    pttrace::record("KLPTMeetingManager.startQuittingPT");
    auto protect = ns::protect(this);
    if (KXLoader* loader = KXLoader::sharedInstance())
        loader->setIsPTStartQuiting(true);
    // Raised before the HUD cleanup, the notification and the logout, so a call-status change that
    // one of them sets off is already dropped.
    inTerminateProcess_ = true;
    KXHUDWindowManager::sharedInstance()->cleanUp();
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_StopPreLoadingConference);
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Only Google and Facebook sign-ins are logged out here; for the others the quit goes on
    // without a logout.
    if (app && (app->isLoginGoogle() || app->isLoginFacebook()))
        app->logout(1);
    // Because the second step is delayed, confLeavingWithReason can finish its invite reset before
    // the host is told to terminate.
    ns::perform(this, kProcessQuitingAction, kQuitDelay, [this] { processQuitingAction(); });
}

void KLPTMeetingManager::processQuitingAction()
{
    // Cleared before the post, so observers of the notification find the sequence over, and status
    // changes get through again if the client keeps running.
    inTerminateProcess_ = false;
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_ConfirmPTProcessShouldTerminate, this);
}

// --- Confirmations ------------------------------------------------------------------------------

KXWebJoinConfirmWindowController& KLPTMeetingManager::confirmController()
{
    // One controller serves both confirmations and is kept between them. Each caller therefore
    // sets both the meeting item and the direct-share flag, or the values of the previous request
    // would stay.
    if (!webJoinController_) {
        webJoinController_ = ns::make<KXWebJoinConfirmWindowController>();
        webJoinController_->init(this);
    }
    return *webJoinController_;
}

void KLPTMeetingManager::webJoin(const ns::Value& meetingItem)
{
    auto protect = ns::protect(this);
    ns::Ref<KXMeetingItemAdapter> copy;
    // A value that holds no KXMeetingItemAdapter leaves copy null, and the window is shown all the
    // same.
    if (auto item = meetingItem.objectAs<KXMeetingItemAdapter>()) {
        copy = ns::make<KXMeetingItemAdapter>();
        copy->initWithClonedMeetingItem(item->getMeetingItem());
    }
    KXWebJoinConfirmWindowController& controller = confirmController();
    controller.setMeetingItem(std::move(copy));
    controller.setDirectShare(false);
    controller.showWindow();
}

void KLPTMeetingManager::checkMeetingWhenNeedDirectShare()
{
    using namespace meeting_manager_detail;
    auto protect = ns::protect(this);
    KXLoader* loader = KXLoader::sharedInstance();
    // There are three outcomes: in a meeting the user is asked first, a client joined by web that
    // has no web service access waits, and otherwise the share opens at once.
    if (loader && loader->isInMeeting()) {
        KXWebJoinConfirmWindowController& controller = confirmController();
        controller.setMeetingItem(nullptr);
        controller.setDirectShare(true);
        controller.showWindow();
        return;
    }
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (util && util->isPTJoinByWeb() && !(app && app->canAccessKeloWebservice())) {
        // A second request within the 2 seconds replaces the first, so the share opens once,
        // counted from the latest request.
        ns::cancelPerforms(this, kDirectSharePerform);
        ns::perform(this, kDirectSharePerform, kDirectShareDelay, [this] { directShare(); });
        return;
    }
    directShare();
}

void KLPTMeetingManager::directShare()
{
    KLPTUIApi::screenShare();
}

// --- Notices ------------------------------------------------------------------------------------------

void KLPTMeetingManager::showHUDWindowWithFriendId(const std::string& friendId, const std::string& title,
                                                   const std::string& desc, int32_t messageType)
{
    auto model = ns::make<KXHUDWindowModel>();
    // With a friend id the message type is ignored; it only chooses among the icons of a tip
    // without a sender.
    if (!friendId.empty()) {
        model->photoIsAvatar = true;
        model->photoUrl = KXAvatarLoader::defaultAvatarPath();
    } else {
        model->photoIsAvatar = false;
        const char* icon = messageType == 0   ? "icon_blue_infomation"
                           : messageType == 1 ? "icon_green_success"
                           : messageType == 2 ? "icon_yellow_warning"
                                              : "icon_red_error";
        model->photoUrl = KXBundleHelper::resBundlePathForResource(icon, "png");
    }
    model->friendId = friendId;
    // A tip without a name shows its text alone.
    if (!title.empty())
        model->title = title;
    model->desc = desc;
    KXHUDWindowManager::sharedInstance()->showWithHUDWindowModel(model);
}

void KLPTMeetingManager::inviteBuddyFromConferenceNotifaction(const ns::Notification& notification)
{
    using namespace meeting_manager_detail;
    KLInviteMgr* invite = inviteMgr();
    if (!invite)
        return;
    // The window id, meeting id and number are handed over before the window is shown, so it
    // doesn't come up with those of an earlier request.
    invite->resetWindowLevel(notification[kParam_InviteBuddyWindowID].toInt32(),
                             notification[kParam_InviteBuddyMeetingID].toString(),
                             notification[kParam_InviteBuddyMeetingNumber].toInt64());
    invite->showHangoutWindow();
}

// --- The Meetings tab ---------------------------------------------------------------------------

namespace {

// Selects the Meetings tab on the segment of that index (0 Upcoming, 1 Recorded).
void showMeetingsSegment(long segment)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* main = ui ? ui->ptMainWindowMgr() : nullptr;
    KLMainTabsMgr* tabs = main ? main->mainTabsMgr() : nullptr;
    if (!tabs)
        return;
    // The tab is selected even when its list is not available; only the choice of the segment is
    // skipped then.
    tabs->selectItemWithAssociatedMgr(tabs->meetMgr());
    KLMeetingListMgr* meetings = tabs->meetMgr();
    KLMeetingListBriefViewController* list = meetings ? meetings->briefList() : nullptr;
    if (!list || !list->segmentedView())
        return;
    list->segmentedView()->setSelectedSegment(segment);
    // The handler is called directly so that the list follows the new segment, since setting it in
    // code is not a click.
    list->onSegmented(list->segmentedView());
}

} // namespace

void KLPTMeetingManager::showUpComingList()
{
    showMeetingsSegment(0);
}

void KLPTMeetingManager::showRecordList()
{
    showMeetingsSegment(1);
}
