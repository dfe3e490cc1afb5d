// KLUserHelper: who I am and who else is in the meeting, as the core says.
#include "participants/KLUserHelper.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KXConfSharingMainViewController.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"

namespace {

// Masks for supportingUsers, which keeps a user when his capabilities share a bit with the mask:
// capabilities 6 (binary 110) pass both masks, 2 passes only the first.
constexpr uint32_t kUserHelperCapabilityAutoShare = 1u << 1;
constexpr uint32_t kUserHelperCapabilityAutoReboot = 1u << 2;
constexpr int32_t kUserHelperInterpreterRole = 1;

} // namespace

int KLUserHelper::getMyUserId()
{
    IRnxUser* me = getMySelf();
    return me ? int(me->GetUserID()) : 0;
}

bool KLUserHelper::isMySelfForUserId(int userId)
{
    const int me = getMyUserId();
    // An id of 0 means that my own user is missing, so it must not reach the comparison, where a
    // userId of 0 could seem to be me.
    return me != 0 && KXConfHelper::sharedConfHelper()->isSameUser(userId, me);
}

bool KLUserHelper::amIInterpreter()
{
    IRnxUser* me = getMySelf();
    return me && me->GetInterpreterRole() == kUserHelperInterpreterRole;
}

int KLUserHelper::getPeerUserId()
{
    // The core names the other one of a meeting of two (list slot 6).
    IRnxUserList* list = getRnxUserList();
    IRnxUser* peer = list ? list->GetPeerUser(0, 0, 0) : nullptr;
    return peer ? int(peer->GetUserID()) : 0;
}

std::vector<int> KLUserHelper::getSupportAutoShareUsersIdArray()
{
    return supportingUsers(kUserHelperCapabilityAutoShare);
}

std::vector<int> KLUserHelper::getSupportAutoRebootUsersIdArray()
{
    return supportingUsers(kUserHelperCapabilityAutoReboot);
}

bool KLUserHelper::isSendingShareUserSupportAutoShare()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfSharingMainViewController* sharing = main ? main->sharingViewController() : nullptr;
    // 0 stands for no main UI, no sharing controller or no sharer; the test below then ends before
    // the user list is walked.
    const int sharer = sharing ? int(sharing->getShareViewUserId()) : 0;
    return sharer != 0 && isContainUser(getSupportAutoShareUsersIdArray(), sharer);
}

bool KLUserHelper::isContainUser(const std::vector<int>& userIds, int userId)
{
    if (userIds.empty() || userId == 0)
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    for (const int id : userIds) {
        // The core's same-user test is used instead of ==, since one user's id can change during a
        // meeting and two different numbers may mean the same person.
        if (helper->isSameUser(id, userId))
            return true;
    }
    return false;
}
