#include "video/KLPinVideoMgr.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxVideoAPI.h"

bool KLPinVideoMgr::isSelectedUser(uint32_t userId) const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && video->IsUserPinned(userId) != 0;
}

bool KLPinVideoMgr::isSecSelectedUser(uint32_t userId) const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && video->IsUserPinnedFor2ndScreen(userId) != 0;
}
