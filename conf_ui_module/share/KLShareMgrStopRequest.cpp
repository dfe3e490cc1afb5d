// KLShareMgr: asking another participant to stop sharing.
#include "share/KLShareMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"
#include "share/KLShareAudioMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxShareAPI.h"
#include "ns/Format.h"

#include <optional>
#include <string>

namespace {

constexpr const char* kStoppedSomeonesShare = "LN_Tip_Stoped_SomeOne_Share_41522";

} // namespace

// Audio-only shares are tested first and return early, so only one of the two stop paths runs. A
// user who shares neither way gets no request and no tip.
void KLShareMgr::requestStopShare(uint32_t userId)
{
    // Holds a reference for the whole call, so the manager stays alive if stopping the share leads
    // to its release.
    auto protect = ns::protect(this);
    if (KLUserHelper::isPureComputerAudioSharingByUserID(int(userId))) {
        requestStopPureComputerAudioShare(userId);
        return;
    }
    if (KLUserHelper::isUserSendingShareByUserId(int(userId)))
        requestStopScreenShare(userId);
}

void KLShareMgr::requestStopPureComputerAudioShare(uint32_t userId)
{
    if (auto audio = ns::protect(shareAudioMgr()))
        audio->requestStopPureComputerAudioShare(userId);
}

void KLShareMgr::requestStopScreenShare(uint32_t userId)
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    // The tip follows only a request that was accepted; with no share API or a refused request the
    // method ends silently.
    if (!share || !share->RequestStopShare(userId))
        return;
    const std::string tip = ns::str::formatv(KXBundleHelper::localizedString(kStoppedSomeonesShare),
                                             KLUserHelper::getUserNameById(int(userId)));
    if (KXConfHelper* helper = KXConfHelper::sharedConfHelper())
        helper->requestPoppingUpConfTipName(std::nullopt, tip, 0, std::nullopt);
}
