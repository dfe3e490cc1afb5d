// KLShareMgr: asking another participant to stop sharing.
#include "share/KLShareMgr.h"

#include "participants/KLUserHelper.h"

void KLShareMgr::requestStopShare(uint32_t userId)
{
    auto protect = ns::protect(this);
    if (KLUserHelper::isPureComputerAudioSharingByUserID(int(userId))) {
        requestStopPureComputerAudioShare(userId);
        return;
    }
    if (KLUserHelper::isUserSendingShareByUserId(int(userId)))
        requestStopScreenShare(userId);
}
