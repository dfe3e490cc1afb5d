// KXAlertManager: the alerts the participant list raises and closes.
#include "alerts/KXAlertManager.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloQAAttendee.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/String.h"

void KXAlertManager::closeAllowTempTalkErrorAlertIfNeed()
{
    if (!commonAlert_ || commonAlert_->type() != kAllowTempTalkErrorAlertType || !commonAlert_->isVisible())
        return;
    // It stays while its attendee is here and nothing blocks his promotion.
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByUserId(int(commonAlertUserId_));
    if (attendee && attendee->IsPromoteBlocked() == 0)
        return;
    if (auto held = std::move(commonAlert_))
        held->cleanUp();
}

namespace {

constexpr int32_t kAlertsLockMeetingCommand = 59;
constexpr int32_t kAlertsUnlockMeetingCommand = 60;
constexpr int32_t kAlertsExpelCommand = 30;
constexpr int32_t kAlertsMakeHostCommand = 31;
constexpr const char* kTempTalkErrorText = "LN_Alert_Temp_Talk_Error_15291";
constexpr const char* kMakeHostText = "Do you want to make %@ the host of this meeting?";
constexpr const char* kMakeCoHostText = "Do you want to make %@ the co-host of this meeting?";
constexpr const char* kExpelText = "LN_Remove_Meeting_User_63820";
constexpr const char* kLockToAttendeeText =
    "You need to unlock the meeting in order to change the role of a webinar attendee";
constexpr const char* kLockToPanelistText =
    "You need to unlock the meeting in order to change the role of a webinar panelist";
constexpr const char* kBindAudioTitle = "LN_Alert_Non_Audio_Title_42201";
constexpr const char* kBindAudioDetail = "LN_Alert_Non_Audio_Detail_42201";
constexpr const char* kChangeCCEditorText = "Do you want to let %@ type closed captions instead of %@?";

std::string alertsText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

void KXAlertManager::showParticipantAlert(int type, const std::string& title, const std::string& content,
                                          const std::string& okTitle, uint32_t userId)
{
    // One confirmation at a time: a new request replaces the one showing.
    if (auto held = std::move(participantAlert_))
        held->cleanUp();
    participantAlert_ = ns::make<KXAlert>();
    participantAlertUserId_ = userId;
    participantAlert_->setType(type);
    participantAlert_->setDelegate(this);
    participantAlert_->setTitle(title);
    participantAlert_->setAlertContent(content);
    participantAlert_->setImage(KLProductBuildMgr::isBuildForKeloapp() ? KXBundleHelper::getImageByName("kelo")
                                                                       : ns::Image::named("BrontelLogo"));
    participantAlert_->addButton(okTitle, KXAlert::kFirstButtonTag, true);
    participantAlert_->addButton(alertsText("Cancel"), KXAlert::kSecondButtonTag, false);
    participantAlert_->showAlert();
}

void KXAlertManager::showAllowTempTalkErrorAlert(uint32_t attendeeId, ns::Window*)
{
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByUserId(int(attendeeId));
    const std::string name = attendee ? std::string(attendee->GetName()) : std::string();
    if (name.empty())
        return;
    showCommonAlertWithUserId(attendeeId, kAllowTempTalkErrorAlertType, std::nullopt,
                              ns::str::formatv(alertsText(kTempTalkErrorText), name, name), nullptr,
                              alertsText("Promote to Panelist"), alertsText("Cancel"));
}

void KXAlertManager::showLockAlertWithString(const std::string& text, ns::Screen*)
{
    showParticipantAlert(kLockAlertType, std::string(), text, alertsText("OK"), 0);
}

void KXAlertManager::showLockShareAlertWithString(const std::string& text)
{
    showParticipantAlert(kLockShareAlertType, std::string(), text, alertsText("OK"), 0);
}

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

void KXAlertManager::showBindAudioBeforRaiseHandAlert(std::function<void()> completion)
{
    bindAudioCompletion_ = std::move(completion);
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

bool KXAlertManager::participantAlertAnswered(int type, int tag)
{
    if (!participantAlert_ || participantAlert_->type() != type)
        return false;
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
        requestedCoHostIds_.push_back(userId);
        break;
    case kChangeCCEditorAlertType: {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (KLClosedCaptionMgr* captions = registry ? registry->closedCaptionMgr() : nullptr)
            captions->onChangeCCEditor(userId);
        break;
    }
    case kBindAudioBeforeRaiseHandAlertType:
        if (auto completion = std::move(bindAudioCompletion_))
            completion();
        break;
    default:
        break;
    }
    return true;
}
