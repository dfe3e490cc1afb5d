// KXAlertManager: the alerts the participant list raises and closes.
#include "alerts/KXAlertManager.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLClaimHostWindowController.h"
#include "participants/KLRenameWindowController.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloQAAttendee.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <cmath>

// Takes down the alert raised by showAllowTempTalkErrorAlert once promotion can no longer be
// offered: the attendee is gone, or IsPromoteBlocked returns something other than 0. A hidden
// alert is left as it is.
void KXAlertManager::closeAllowTempTalkErrorAlertIfNeed()
{
    // commonAlert_ is shared with other messages, such as the one from showSharingErrorAlert, so
    // the type has to match first; without that test this call could close an unrelated alert.
    if (!commonAlert_ || commonAlert_->type() != kAllowTempTalkErrorAlertType || !commonAlert_->isVisible())
        return;
    // It stays while its attendee is here and nothing blocks his promotion.
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByUserId(int(commonAlertUserId_));
    if (attendee && attendee->IsPromoteBlocked() == 0)
        return;
    // The member is emptied before cleanUp runs, so a call back into this manager finds no alert,
    // while held keeps the object alive until cleanUp returns.
    if (auto held = std::move(commonAlert_))
        held->cleanUp();
}

namespace {

// The lock and unlock commands go to ConfCommand with 0 as second argument; expel, make host and
// make co-host go to UserCommand with the user id.
constexpr int32_t kAlertsLockMeetingCommand = 59;
constexpr int32_t kAlertsUnlockMeetingCommand = 60;
constexpr int32_t kAlertsExpelCommand = 30;
constexpr int32_t kAlertsMakeHostCommand = 31;
constexpr int32_t kAlertsMakeCoHostCommand = 44;
constexpr int32_t kAlertsLockShareCommand = 83;
constexpr int32_t kAlertsUnlockShareCommand = 84;
constexpr const char* kTempTalkErrorText = "LN_Alert_Temp_Talk_Error_15291";
// Used both as the lookup key and, once localized, as the format, so changing the wording here
// also changes the key that the translations must carry.
constexpr const char* kMakeHostText = "Do you want to make %@ the host of this meeting?";
constexpr const char* kMakeCoHostText = "Do you want to make %@ the co-host of this meeting?";
constexpr const char* kExpelText = "LN_Remove_Meeting_User_63820";
constexpr const char* kExpelAttendeeText = "LN_Remove_Webinar_User_63820";
// The one result that is reported as a wrong key; other failures get the network text.
constexpr int kClaimHostKeyInvalid = 3036;
constexpr const char* kClaimHostKeyInvalidText = "The Host Key you entered is invalid.";
constexpr const char* kClaimHostNetworkText = "Please check your network and try again.";
constexpr const char* kLockToAttendeeText =
    "You need to unlock the meeting in order to change the role of a webinar attendee";
constexpr const char* kLockToPanelistText =
    "You need to unlock the meeting in order to change the role of a webinar panelist";
constexpr const char* kBindAudioTitle = "LN_Alert_Non_Audio_Title_42201";
constexpr const char* kBindAudioDetail = "LN_Alert_Non_Audio_Detail_42201";
// The slots are filled in argument order: the new editor first, then the old one. A translation
// has to keep that order.
constexpr const char* kChangeCCEditorText = "Do you want to let %@ type closed captions instead of %@?";

std::string alertsText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Centred on the screen asked for (the main screen without one).
void alertsPlaceOnScreen(ns::Window* window, ns::Screen* screen)
{
    // Holds the main screen while target points to it as a raw pointer, so it must stay in scope
    // until the frame has been read.
    ns::Ref<ns::Screen> main = screen ? nullptr : ns::Screen::mainScreen();
    ns::Screen* target = screen ? screen : main.get();
    // With a window but no screen at all, the window's own centring is the fallback; without a
    // window nothing happens.
    if (!window || !target) {
        if (window)
            window->center();
        return;
    }
    const ns::Rect visible = target->visibleFrame();
    ns::Rect frame = window->frame();
    // Rounded down to keep the origin on whole points. A visible area at (0, 25) of 1440 x 875 and
    // a 401 x 200 window give x = floor(519.5) = 519 and y = floor(362.5) = 362.
    frame.origin = ns::Point(std::floor(visible.origin.x + (visible.size.width - frame.size.width) / 2),
                             std::floor(visible.origin.y + (visible.size.height - frame.size.height) / 2));
    window->setFrameOrigin(frame.origin);
}

} // namespace

// Common path of the confirmations below. The type and user id stored here are what
// participantAlertAnswered later uses to choose the command and its target, so a new type needs a
// case there as well.
void KXAlertManager::showParticipantAlert(int type, const std::string& title, const std::string& content,
                                          const std::string& okTitle, uint32_t userId)
{
    // One confirmation at a time: a new request replaces the one showing.
    if (auto held = std::move(participantAlert_))
        held->cleanUp();
    participantAlert_ = ns::make<KXAlert>();
    // Set before showAlert, so the id is in place by the time an answer can arrive. Alerts that
    // concern no single user pass 0.
    participantAlertUserId_ = userId;
    participantAlert_->setType(type);
    participantAlert_->setDelegate(this);
    participantAlert_->setTitle(title);
    participantAlert_->setAlertContent(content);
    participantAlert_->setImage(KLProductBuildMgr::isBuildForKeloapp() ? KXBundleHelper::getImageByName("kelo")
                                                                       : ns::Image::named("BrontelLogo"));
    // The first tag means consent; participantAlertAnswered treats every other tag as a refusal.
    participantAlert_->addButton(okTitle, KXAlert::kFirstButtonTag, true);
    participantAlert_->addButton(alertsText("Cancel"), KXAlert::kSecondButtonTag, false);
    participantAlert_->showAlert();
}

void KXAlertManager::showAllowTempTalkErrorAlert(uint32_t attendeeId, ns::Window*)
{
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByUserId(int(attendeeId));
    const std::string name = attendee ? std::string(attendee->GetName()) : std::string();
    // An attendee who has left, or who has no name, gets no alert, since the text is built around
    // the name.
    if (name.empty())
        return;
    showCommonAlertWithUserId(attendeeId, kAllowTempTalkErrorAlertType, std::nullopt,
                              ns::str::formatv(alertsText(kTempTalkErrorText), name, name), nullptr,
                              alertsText("Promote to Panelist"), alertsText("Cancel"));
}

// The caller picks the wording, but the direction is not stored: participantAlertAnswered reads
// the lock state when OK is pressed and sends the opposite command.
void KXAlertManager::showLockAlertWithString(const std::string& text, ns::Screen*)
{
    showParticipantAlert(kLockAlertType, std::string(), text, alertsText("OK"), 0);
}

void KXAlertManager::showLockShareAlertWithString(const std::string& text)
{
    showParticipantAlert(kLockShareAlertType, std::string(), text, alertsText("OK"), 0);
}

// True selects the text about changing an attendee, false the one about a panelist. Confirming
// only unlocks the meeting; the role change itself is not carried out by the answer.
void KXAlertManager::showWebinarLockRoleChangeAlert(bool toAttendeeDirection)
{
    showParticipantAlert(kWebinarLockRoleChangeAlertType, std::string(),
                         alertsText(toAttendeeDirection ? kLockToAttendeeText : kLockToPanelistText),
                         alertsText("Unlock Meeting"), 0);
}

void KXAlertManager::showMakeHostAlertWithNewHostId(uint32_t userId, ns::Screen*)
{
    showParticipantAlert(kMakeHostAlertType, std::string(),
                         ns::str::formatv(alertsText(kMakeHostText), KLUserHelper::getUserNameById(int(userId))),
                         alertsText("OK"), userId);
}

void KXAlertManager::showMakeCoHostAlertWithNewCoHostId(uint32_t userId, ns::Screen*)
{
    showParticipantAlert(kMakeCoHostAlertType, std::string(),
                         ns::str::formatv(alertsText(kMakeCoHostText), KLUserHelper::getUserNameById(int(userId))),
                         alertsText("OK"), userId);
}

void KXAlertManager::showExpelAlertWithUserId(uint32_t userId, ns::Screen*)
{
    showParticipantAlert(kExpelAlertType, std::string(),
                         ns::str::formatv(alertsText(kExpelText), KLUserHelper::getUserNameById(int(userId))),
                         alertsText("Remove"), userId);
}

// The JID is resolved to a user id now, so the answer takes the same route as
// showExpelAlertWithUserId. An unknown JID shows nothing.
void KXAlertManager::showExpelAlertWithJID(const std::string& jid, ns::Screen*)
{
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByJid(jid);
    if (!attendee)
        return;
    showParticipantAlert(kExpelAlertType, std::string(),
                         ns::str::formatv(alertsText(kExpelAttendeeText), std::string(attendee->GetName())),
                         alertsText("Remove"), attendee->GetUserID());
}

// Results 0 and -1 open the dialog with a reset key view, 3036 shows the invalid key text, and any
// other value shows the network text. The controller is built on first use and then reused.
void KXAlertManager::showClaimHostAlertWithResult(int result)
{
    if (!claimHostAlert_) {
        claimHostAlert_ = ns::make<KLClaimHostWindowController>();
        claimHostAlert_->init();
    }
    auto dialog = claimHostAlert_;
    if (result == 0 || result == -1)
        dialog->resetClaimHostKeyView();
    else
        dialog->showHostKeyError(alertsText(result == kClaimHostKeyInvalid ? kClaimHostKeyInvalidText
                                                                           : kClaimHostNetworkText));
    ns::Window* window = dialog->window();
    // Centred only when hidden, so a dialog the user has moved does not jump when an error comes
    // back.
    if (!window->isVisible())
        window->center();
    window->makeKeyAndOrderFront();
}

void KXAlertManager::hostKeyVerifiedWithResult(int result)
{
    if (result != 0) {
        showClaimHostAlertWithResult(result);
        return;
    }
    if (auto dialog = claimHostAlert_)
        dialog->close();
}

// One controller serves all users, so the id must be set on every call or the dialog would still
// refer to the previous user. closeRenameAlertIfNeed reads the same id back.
void KXAlertManager::showRenameAlertWithUserId(uint32_t userId, ns::Screen* screen)
{
    if (!renameAlert_) {
        renameAlert_ = ns::make<KLRenameWindowController>();
        renameAlert_->init();
    }
    auto dialog = renameAlert_;
    dialog->setUserId(int32_t(userId));
    alertsPlaceOnScreen(dialog->window(), screen);
    dialog->showWindow();
}

// Closes the rename window when the right to rename is lost. Hosts, co-hosts and breakout
// moderators keep it for anyone; others keep it only for their own name and only while
// participants may rename themselves.
void KXAlertManager::closeRenameAlertIfNeed()
{
    if (!renameAlert_ || !renameAlert_->window() || !renameAlert_->window()->isVisible())
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    if (KLUserHelper::amIHost() || KLUserHelper::amICoHost() || (breakout && breakout->isBOModerator()))
        return;
    // My own name stays open while renaming is allowed.
    if (KXConfHelper::sharedConfHelper()->isAllowParticipantRename() &&
        KLUserHelper::isMySelfForUserId(renameAlert_->userId()))
        return;
    renameAlert_->close();
}

void KXAlertManager::showBindAudioBeforRaiseHandAlert(std::function<void()> completion)
{
    // Stored before the alert goes up, because the first button's answer runs it.
    bindAudioCompletion_ = std::move(completion);
    // Wraps the id in number signs: attendee id 42 becomes #42#.
    const std::string attendeeId = "#" + std::to_string(KLUserHelper::getMyAttendeeId()) + "#";
    showParticipantAlert(kBindAudioBeforeRaiseHandAlertType, alertsText(kBindAudioTitle),
                         ns::str::formatv(alertsText(kBindAudioDetail), attendeeId), alertsText("Raise Hand"), 0);
}

void KXAlertManager::showChangeCCEditorAlertWithNewEditorId(uint32_t userId, const std::string& newEditorName,
                                                            const std::string& oldEditorName)
{
    showParticipantAlert(kChangeCCEditorAlertType, std::string(),
                         ns::str::formatv(alertsText(kChangeCCEditorText), newEditorName, oldEditorName),
                         alertsText("OK"), userId);
}

// Returns true when the answer belonged to the current participant alert, even if it was a
// refusal, and false when there is no such alert or its type differs. In the false case nothing is
// changed.
bool KXAlertManager::participantAlertAnswered(int type, int tag)
{
    if (!participantAlert_ || participantAlert_->type() != type)
        return false;
    // Copied before the alert is torn down, so the command below still targets the right user if
    // cleanUp leads to another alert being shown.
    const uint32_t userId = participantAlertUserId_;
    if (auto held = std::move(participantAlert_))
        held->cleanUp();
    if (tag != KXAlert::kFirstButtonTag)
        return true;
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    switch (type) {
    case kLockAlertType:
    case kWebinarLockRoleChangeAlertType: {
        IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
        // The state is read at answer time, and a missing status object counts as unlocked. Locked
        // sends 60 for both types; unlocked sends 59 for kLockAlertType and nothing for the role
        // change alert, which must never lock a meeting.
        const bool locked = status && status->IsMeetingLocked() != 0;
        if (api && (locked || type == kLockAlertType))
            api->ConfCommand(locked ? kAlertsUnlockMeetingCommand : kAlertsLockMeetingCommand, 0);
        break;
    }
    case kMakeHostAlertType:
        if (api)
            api->UserCommand(kAlertsMakeHostCommand, userId);
        break;
    case kExpelAlertType:
        if (api)
            api->UserCommand(kAlertsExpelCommand, userId);
        break;
    case kMakeCoHostAlertType:
        if (api)
            api->UserCommand(kAlertsMakeCoHostCommand, userId);
        break;
    case kLockShareAlertType:
        // Toggles by the state at the moment of the answer: a share lock held by the host sends
        // 84, otherwise 83.
        if (api)
            api->ConfCommand(api->IsShareLockedByHost() != 0 ? kAlertsUnlockShareCommand : kAlertsLockShareCommand, 0);
        break;
    case kChangeCCEditorAlertType: {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (KLClosedCaptionMgr* captions = registry ? registry->closedCaptionMgr() : nullptr)
            captions->onChangeCCEditor(userId);
        break;
    }
    case kBindAudioBeforeRaiseHandAlertType:
        // Moved to a local before the call, so the completion can raise this alert again and store
        // a new function without replacing the one that is running. An empty function is skipped.
        if (auto completion = std::move(bindAudioCompletion_))
            completion();
        break;
    default:
        break;
    }
    return true;
}
