#include "video/KXConfVideoMgr.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxConfMgrAPI.h"

bool KXConfVideoMgr::isProjectMode() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return api && api->IsProjectMode() != 0;
}
