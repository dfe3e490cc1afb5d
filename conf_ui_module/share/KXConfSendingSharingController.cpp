#include "share/KXConfSendingSharingController.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"

#include "core/IRnxShareAPI.h"

void KXConfSendingSharingController::onSharingStopped()
{
    auto protect = ns::protect(this);
    isSendingSharing_ = false;
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->onInitialSharingStopped();
}

void KXConfSendingSharingController::stopSharing()
{
    isSendingSharing_ = false;
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->StopShare();
}

bool KXConfSendingSharingController::startShareWithWindowID(uint32_t windowId, uint32_t screenId, int sharingType,
                                                            bool isRestartAnnotaiton)
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return false;
    const uint32_t target = windowId != 0 ? windowId : screenId;
    if (share->SetCaptureSource(sharingType, target, isRestartAnnotaiton ? 1 : 0) == 0)
        return false;
    sharingType_ = sharingType;
    sharedWindowId_ = windowId;
    return share->StartShare() != 0;
}

void KXConfSendingSharingController::pauseShare()
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return;
    share->PauseShare();
    isSharingPaused_ = true;
}

void KXConfSendingSharingController::resumeShare()
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return;
    share->ResumeShare();
    isSharingPaused_ = false;
}
