/*
 * Reads the meeting's bandwidth limit and passes it on to the alert, the toolbar and the bridge.
 * onBandWidthLimitChanged drives it: updateBandWidthLimitStatus works from KXConfHelper's flags,
 * then getBandWidthLimitInfo builds a new object for the bridge from the core's status.
 */
#include "video/KLBandWidthLimitMgr.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLBandWidthInfo.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/IRnxConfStatus.h"

void KLBandWidthLimitMgr::onBandWidthLimitChanged()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry || !registry->isConfReady())
        return;
    // Held until the bridge has been told, since the alert and toolbar calls could drop the last
    // reference to this object.
    auto protect = ns::protect(this);
    updateBandWidthLimitStatus();
    if (auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
        data->eventChangedWithType(kBridgeType, kBridgeSubType, ns::Value(getBandWidthLimitInfo()));
}

ns::Ref<KLBandWidthInfo> KLBandWidthLimitMgr::getBandWidthLimitInfo()
{
    auto info = ns::make<KLBandWidthInfo>();
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!status || status->IsBandwidthLimitEnabled() == 0)
        return info;
    info->setIsEnableBandWidthLimit(true);
    RnxBandwidthLimit limit{};
    // If this read returns 0, the info still says a limit is enabled, but its rates and video
    // flags keep their defaults.
    if (status->GetBandwidthLimit(limit) != 0) {
        info->setBandWidthLimitUp(uint32_t(limit.uploadLimit));
        info->setBandWidthLimitDown(uint32_t(limit.downloadLimit));
        info->setIsLimitSendVideo(limit.sendVideoLimited != 0);
        info->setIsLimitReceiveVideo(limit.receiveVideoLimited != 0);
    }
    return info;
}

void KLBandWidthLimitMgr::updateBandWidthLimitStatus()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Silent mode skips the alert and the toolbar, yet the caller still sends the bridge event.
    if (helper->isInSilentMode())
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXAlertManager* alerts = registry ? registry->alertManager() : nullptr;
    if (!helper->isInVideoCompanionMode() && alerts) {
        const bool limited = helper->isEnableBandWidthLimit() &&
                             (helper->isBandWidthLimitSendVideo() || helper->isBandWidthLimitReceiveVideo());
        // When video is limited but needShowBandWidthLimit says no, neither branch runs and an
        // alert already up stays. A limit that touches neither sending nor receiving video counts
        // as not limited and closes it.
        if (limited && helper->needShowBandWidthLimit())
            alerts->showBandWidthLimitAlert();
        else if (!limited)
            alerts->closeBandWidthLimitAlert();
    }
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->updateBandWidthLimitStatus();
}
