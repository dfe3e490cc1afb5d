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
