#include "annotation/KLRemoteControlMgr.h"

#include "annotation/KLRemoteControlUserListWindowController.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"

#include "core/IRnxShareAPI.h"

bool KLRemoteControlMgr::amIHasPrivilegeWithShareSourceId(uint32_t sourceUserId) const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isViewOnly())
        return false;
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return false;
    return share->HasRemoteControlPrivilege(sourceUserId, uint32_t(helper->getMyUserID())) != 0;
}

int KLRemoteControlMgr::supportCenterRequestRemoteControlReceivedWithUserId(uint32_t, int)
{
    return 0;
}

int KLRemoteControlMgr::supportCenterResponseRemoteControlReceivedWithUserId(uint32_t, int, bool)
{
    return 0;
}

void KLRemoteControlMgr::setRemoteControlUserListWindowController(
    ns::Ref<KLRemoteControlUserListWindowController> controller)
{
    remoteControlUserListWindowController_ = std::move(controller);
}
