#include "share/KLShareMgr.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxShareAPI.h"

bool KLShareMgr::isEnableShareKeloWindows() const
{
    return false;
}

uint32_t KLShareMgr::getAvaliableViewShareUserId() const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    return share ? share->GetShareSenderId() : 0;
}
