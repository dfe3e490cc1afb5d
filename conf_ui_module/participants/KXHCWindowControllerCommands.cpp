// KXHCWindowController: the commands the rows, their menus and the per-user
// menu send about one user or the meeting. Each ends in the meeting core or a
// manager; the panel changes only when the core's event comes back.
#include "participants/KXHCWindowController.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLInvisibleWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLHCContainView.h"
#include "participants/KLUserHelper.h"
#include "qa_poll/KLQAUIMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloQAAttendee.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxFeedbackMgrAPI.h"
#include "ns/Format.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

constexpr int32_t kCommandTempTalkOn = 28;
constexpr int32_t kCommandTempTalkOff = 29;
constexpr int32_t kCommandExpel = 30;
constexpr int32_t kCommandMakeHost = 31;
constexpr int32_t kCommandAllowRecord = 32;
constexpr int32_t kCommandForbidRecord = 33;
constexpr int32_t kCommandLowerAllHands = 38;
constexpr int32_t kCommandMute = 47;
constexpr int32_t kCommandUnmute = 48;
constexpr int32_t kConfCommandLockMeeting = 59;
constexpr int32_t kConfCommandUnlockMeeting = 60;
constexpr int32_t kConfCommandForbidAttendeeHands = 129;
constexpr int32_t kConfCommandAllowAttendeeHands = 130;

void commandUser(int32_t command, uint32_t userId)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->UserCommand(command, userId);
}

KXAlertManager* commandAlerts()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->alertManager() : nullptr;
}

void commandRoleTip(const char* format, const std::string& name)
{
    const std::string text = KXBundleHelper::localizedString(format);
    if (text.empty())
        return;
    KXConfHelper::sharedConfHelper()->requestPoppingUpConfTipName(std::nullopt, ns::str::formatv(text.c_str(), name),
                                                                  0, std::nullopt);
}

} // namespace

void KXHCWindowController::onMakeHostById(uint32_t userId)
{
    commandUser(kCommandMakeHost, userId);
}

void KXHCWindowController::onExpelById(uint32_t userId)
{
    commandUser(kCommandExpel, userId);
}

void KXHCWindowController::onAllowRecordById(uint32_t userId)
{
    commandUser(kCommandAllowRecord, userId);
}

void KXHCWindowController::onForbinRecordById(uint32_t userId)
{
    commandUser(kCommandForbidRecord, userId);
}

void KXHCWindowController::onMuteById(uint32_t userId)
{
    commandUser(kCommandMute, KLUserHelper::isMySelfForUserId(int(userId)) ? 0 : userId);
}

void KXHCWindowController::onUnmuteById(uint32_t userId)
{
    commandUser(kCommandUnmute, KLUserHelper::isMySelfForUserId(int(userId)) ? 0 : userId);
}

void KXHCWindowController::onLowerAllHands()
{
    if (isFeedbackEnabled()) {
        if (IRnxFeedbackMgrAPI* feedback = KLConfHelper::getFeedbackApi())
            feedback->ClearAllFeedback();
        return;
    }
    commandUser(kCommandLowerAllHands, 0);
}

void KXHCWindowController::onMakePanelistWithJID(const std::string& jid)
{
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByJid(jid);
    if (!attendee || attendee->IsPromoteBlocked() != 0)
        return;
    if (KXConfHelper::sharedConfHelper()->isMeetingLocked()) {
        if (auto alerts = ns::protect(commandAlerts()))
            alerts->showWebinarLockRoleChangeAlert(true);
        return;
    }
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    const std::string name = attendee->GetName().c_str();
    const std::string attendeeJid = attendee->GetJID().c_str();
    if (api->ChangeAttendeeToPanelist(Rnx::CStringT<char>(attendeeJid)))
        commandRoleTip("%@ will be rejoining the webinar as a panelist", name);
}

void KXHCWindowController::onMakePanelistById(uint32_t userId)
{
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByUserId(int(userId));
    if (!attendee)
        return;
    const std::string jid = attendee->GetJID().c_str();
    if (!jid.empty() && attendee->IsPromoteBlocked() == 0)
        onMakePanelistWithJID(jid);
}

void KXHCWindowController::onMakeAttendeeById(uint32_t userId)
{
    if (KXConfHelper::sharedConfHelper()->isMeetingLocked()) {
        if (auto alerts = ns::protect(commandAlerts()))
            alerts->showWebinarLockRoleChangeAlert(false);
        return;
    }
    const std::optional<std::string> jid = KLQAUIMgr::getJIDByUserId(userId);
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!jid || !api)
        return;
    if (api->ChangePanelistToAttendee(Rnx::CStringT<char>(*jid)))
        commandRoleTip("%@ will be rejoining the webinar as a attendee", KLUserHelper::getUserNameById(int(userId)));
}

void KXHCWindowController::onAllowTempTalkByJid(const std::string& jid)
{
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByJid(jid);
    if (!attendee)
        return;
    if (attendee->CanBeAllowedToTalk() == 0) {
        if (auto alerts = ns::protect(commandAlerts()))
            alerts->showAllowTempTalkErrorAlert(attendee->GetUserID(), window_.get());
        return;
    }
    setAttendeeTempTalk(attendee->GetUserID(), attendee->IsAllowedToTalk() == 0);
}

void KXHCWindowController::setAttendeeTempTalk(uint32_t userId, bool enableTalk)
{
    commandUser(enableTalk ? kCommandTempTalkOn : kCommandTempTalkOff, userId);
}

void KXHCWindowController::setAttendeeVideoControlMode(int mode)
{
    if (!KLUserHelper::amIHostCoHost())
        return;
    if (IRnxConfStatus* status = KLConfHelper::getConfStatusObject())
        status->SetAttendeeVideoControlMode(mode);
}

void KXHCWindowController::onAllowOrDisallowAttendeeRaiseHand()
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->ConfCommand(KXConfHelper::sharedConfHelper()->isAllowAttendeeRaiseHand() ? kConfCommandAllowAttendeeHands
                                                                                      : kConfCommandForbidAttendeeHands,
                         0);
}

void KXHCWindowController::onLockMeeting()
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    auto alerts = ns::protect(commandAlerts());
    if (!status || !alerts)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool webinar = helper->isWebinar();
    const char* text = nullptr;
    if (helper->isMeetingLocked())
        text = webinar ? "New attendees can join this webinar once unlocked."
                       : "New attendees can join this meeting once unlocked.";
    else
        text = webinar ? "No new attendees can join this webinar once locked."
                       : "No new attendees can join this meeting once locked.";
    ns::View* root = containerView_.get();
    ns::Window* window = root ? root->window() : nullptr;
    alerts->showLockAlertWithString(KXBundleHelper::localizedString(text), window ? window->screen().get() : nullptr);
}

void KXHCWindowController::onLockShare()
{
    auto alerts = ns::protect(commandAlerts());
    if (!KLConfHelper::getConfApi() || !alerts)
        return;
    const char* text = KXConfHelper::sharedConfHelper()->isShareLocked() ? "Attendee can now screen share once unlocked"
                                                                          : "Only host can screen share once locked.";
    alerts->showLockShareAlertWithString(KXBundleHelper::localizedString(text));
}

void KXHCWindowController::changeLockMeetingStatus()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!api)
        return;
    const bool locked = status && status->IsMeetingLocked() != 0;
    api->ConfCommand(locked ? kConfCommandUnlockMeeting : kConfCommandLockMeeting, 0);
}
