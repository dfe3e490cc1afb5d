// KXConfUILoader: the steps after the core reports that leaving started and
// the report that the meeting ended.
#include "frame/loader/KXConfUILoader.h"

#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Notification.h"
#include "ns/NotificationQueue.h"

namespace {

constexpr const char* kLoaderNotiConferenceEndedEvent = "Noti_ConferenceEndedEvent";
// Bridge events to the main-window module.
constexpr int kLoaderBridgeCloseVideoSettingsType = 2;
constexpr int kLoaderBridgeCloseVideoSettingsSubType = 2;
constexpr int kLoaderBridgeMeetingEndedType = 5;
constexpr int kLoaderBridgeMeetingEndedSubType = 21;
constexpr uint8_t kLoaderDeviceCallStateEnded = 2;

void loaderTellMainWindowModule(int type, int subType)
{
    if (auto pt = KLUIInterfaceBridge::sharedBridge()->klPTData())
        pt->eventChangedWithType(type, subType, ns::Value());
}

} // namespace

void KXConfUILoader::onConfLeaveStarted()
{
    auto protect = ns::protect(this);
    preLeavingMeeting();
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr())) {
        registry->keloMeetingWillLeave();
        if (auto main = ns::protect(registry->mainUIMgr()))
            main->destroyAllRenders();
    }
    if (auto headset = KLUIInterfaceBridge::sharedBridge()->klPExternalDeviceHelper())
        headset->setDeviceCallState(kLoaderDeviceCallStateEnded);
}

void KXConfUILoader::preLeavingMeeting()
{
    if (auto confirm = ns::protect(leaveConfirmController()))
        confirm->preLeavingMeeting();
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->preLeavingMeeting();
    loaderTellMainWindowModule(kLoaderBridgeCloseVideoSettingsType, kLoaderBridgeCloseVideoSettingsSubType);
}

void KXConfUILoader::notifyConferenceEndedEvent()
{
    ns::NotificationQueue::defaultQueue().enqueueNotification(
        ns::Notification(kLoaderNotiConferenceEndedEvent, nullptr, {}), ns::NSPostASAP,
        ns::NSNotificationCoalescingOnName | ns::NSNotificationCoalescingOnSender,
        ns::NSDefaultRunLoopMode | ns::NSModalPanelRunLoopMode | ns::NSEventTrackingRunLoopMode);
    loaderTellMainWindowModule(kLoaderBridgeMeetingEndedType, kLoaderBridgeMeetingEndedSubType);
}
