#include "home/KLPTMeetingManager.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KLInviteMgr.h"
#include "main_window/KXHUDWindowManager.h"
#include "main_window/KXHUDWindowModel.h"

#include "ns/Notification.h"

#include "KCommonUI/KXBundleHelper.h"

namespace meeting_manager_detail {

// The avatar shown for a sender whose picture is not loaded.
constexpr char kDefaultAvatarImage[] = "default_avatar";

} // namespace meeting_manager_detail


KLPTMeetingManager* KLPTMeetingManager::shareInstance()
{
    using namespace meeting_manager_detail;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->meetManager() : nullptr;
}

void KLPTMeetingManager::showHUDWindowWithFriendId(const std::string& friendId, const std::string& title,
                                                   const std::string& desc, int32_t messageType)
{
    auto model = ns::make<KXHUDWindowModel>();
    if (!friendId.empty()) {
        model->photoIsAvatar = true;
        model->photoUrl = KXBundleHelper::resBundlePathForResource(meeting_manager_detail::kDefaultAvatarImage, "png");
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
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLInviteMgr* invite = ui ? ui->inviteMgr() : nullptr;
    if (!invite)
        return;
    invite->resetWindowLevel(notification[kParam_InviteBuddyWindowID].toInt32(),
                             notification[kParam_InviteBuddyMeetingID].toString(),
                             notification[kParam_InviteBuddyMeetingNumber].toInt64());
    invite->showHangoutWindow();
}
