/*
 * Builds the settings window, publishes one headset helper on KLUIInterfaceBridge and passes
 * device statuses on to the meeting side. The helper is made when the window loads, or earlier if
 * initExternalDeviceHelper is called directly, and the destructor withdraws it. The two page
 * controllers are made when first asked for, and later calls return the same objects.
 */
#include "settings/KLSettingMgr.h"
#include "settings/KLSettingAccountViewController.h"
#include "settings/KLSettingGeneralViewController.h"

#include "frame/PTModuleTrace.h"
#include "headset/KXAudioExternalDeviceHelper.h"

#include "KCommonUI/KLUIInterfaceBridge.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "ns/NotificationCenter.h"
#include "ns/Window.h"

KLSettingMgr::KLSettingMgr()
{
    pttrace::record("new KLSettingMgr");
}

KLSettingMgr::~KLSettingMgr()
{
    // The bridge must not name a helper that goes with this manager.
    KLUIInterfaceBridge* bridge = KLUIInterfaceBridge::sharedBridge();
    // Compared through the protocol base, the type the bridge is given, and cleared only on a
    // match, so a helper that someone else published later stays in place.
    if (audioExternalDeviceHelper_ && bridge->klPExternalDeviceHelper().get() ==
                                          static_cast<KLExternalDeviceHelperProtocol*>(audioExternalDeviceHelper_.get()))
        bridge->setKlPExternalDeviceHelper(nullptr);
    pttrace::record("delete KLSettingMgr");
}

void KLSettingMgr::manualLoadWindow()
{
    auto created = ns::make<ns::Window>(ns::Rect(0, 0, 720, 560), ns::WindowStyleMask::Titled |
                                                                      ns::WindowStyleMask::Closable);
    created->setClassName("KLSettingWindow");
    setWindow(created);
    initExternalDeviceHelper();
}

void KLSettingMgr::initExternalDeviceHelper()
{
    // A window load after a direct call keeps the helper already published instead of replacing it
    // under its users.
    if (audioExternalDeviceHelper_)
        return;
    audioExternalDeviceHelper_ = ns::make<KXAudioExternalDeviceHelper>();
    // Initialised before it is published, so whoever reads the bridge finds it ready.
    audioExternalDeviceHelper_->init();
    KLUIInterfaceBridge::sharedBridge()->setKlPExternalDeviceHelper(audioExternalDeviceHelper_);
}

void KLSettingMgr::close()
{
    pttrace::record("KLSettingMgr.close");
    KLWindowMgr::close();
}

void KLSettingMgr::showSettingWithIdentifier(const std::string& identifier)
{
    // Stored before the window is shown, so code run by showing it already sees the requested
    // page.
    selectedIdentifier_ = identifier;
    showWindow();
}

KLSettingAccountViewController* KLSettingMgr::accountItem()
{
    if (!accountItem_)
        accountItem_ = ns::make<KLSettingAccountViewController>();
    return accountItem_.get();
}

KLSettingGeneralViewController* KLSettingMgr::generalItem()
{
    if (!generalItem_)
        generalItem_ = ns::make<KLSettingGeneralViewController>();
    return generalItem_.get();
}

void KLSettingMgr::onDeviceStatusChanged(int32_t status, int32_t param, int32_t handle)
{
    constexpr int32_t kNoAudioCallbackStatus = 4;
    constexpr int32_t kMicrophoneStatus = 1;
    constexpr int32_t kEchoParam = 10;
    if (status == kNoAudioCallbackStatus) {
        KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
        // A call status of 0 drops the event, as does a missing helper; any other value posts the
        // notification.
        if (helper && helper->getCallStatus() != 0)
            ns::NotificationCenter::defaultCenter().postNotificationName(kNotiAudioErrorNoCallback, nullptr);
        return;
    }
    // Both values must match: status 1 with param 10 is forwarded with its handle, while status 1
    // with param 9 does nothing.
    if (status == kMicrophoneStatus && param == kEchoParam) {
        if (auto meeting = KLUIInterfaceBridge::sharedBridge()->klpMTData())
            meeting->deviceStatusChangedWithCmd(kMicrophoneStatus, kEchoParam, handle);
    }
}
