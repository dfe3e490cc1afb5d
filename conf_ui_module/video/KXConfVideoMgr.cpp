#include "video/KXConfVideoMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "participants/KLUserHelper.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"

bool KXConfVideoMgr::isProjectMode() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return api && api->IsProjectMode() != 0;
}

bool KXConfVideoMgr::isMyVideoTurnOn() const
{
    IRnxUser* me = KLUserHelper::getMySelf();
    const RnxUserVideoStatus* status = me ? me->GetVideoStatus() : nullptr;
    return status && status->hasSource != 0 && status->isSending != 0;
}
