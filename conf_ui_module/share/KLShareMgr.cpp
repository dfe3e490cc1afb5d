#include "share/KLShareMgr.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxShareAPI.h"
#include "share/KLShareCameraWindowController.h"
#include "share/KXShareSelectWindowController.h"

bool KLShareMgr::isEnableShareKeloWindows() const
{
    return false;
}

uint32_t KLShareMgr::getAvaliableViewShareUserId() const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    return share ? share->GetShareSenderId() : 0;
}

void KLShareMgr::setShareCameraMgr(ns::Ref<KLShareCameraWindowController> mgr)
{
    shareCameraMgr_ = std::move(mgr);
}

KXShareSelectWindowController* KLShareMgr::selectShareMgr()
{
    if (!selectShareMgr_)
        selectShareMgr_ = ns::make<KXShareSelectWindowController>();
    return selectShareMgr_.get();
}

void KLShareMgr::setSelectShareMgr(ns::Ref<KXShareSelectWindowController> mgr)
{
    selectShareMgr_ = std::move(mgr);
}
