#include "share/KLShareAudioMgr.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxShareAPI.h"

void KLShareAudioMgr::startPureComputerAudioShare()
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->StartComputerAudioShare();
}

void KLShareAudioMgr::stopPureComputerAudioShare()
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->StopComputerAudioShare();
}

void KLShareAudioMgr::requestStopPureComputerAudioShare(uint32_t userId)
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->RequestStopComputerAudioShare(userId);
}
