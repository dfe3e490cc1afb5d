// The loader's leave requests that arrive as notifications.
#include "frame/loader/KXConfUILoader.h"

#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Application.h"
#include "ns/Notification.h"

namespace {

// The headset's call state once the call ended.
constexpr uint8_t kConfUILoaderLeaveCallEnded = 2;

} // namespace

void KXConfUILoader::onLeave(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    ns::Dict info;
    info[kNotiConfParam] = ns::Value(int64_t(KXConfEventHandler::parseNotifyInt(notification)));
    KXConfHelper::sharedConfHelper()->postMessage(kNotiConfEnd, info);
    leaveConfWithoutConfirm();
    if (auto headset = KLUIInterfaceBridge::sharedBridge()->klPExternalDeviceHelper())
        headset->setDeviceCallState(kConfUILoaderLeaveCallEnded);
}

void KXConfUILoader::onNotificationhandleExitMeeting()
{
    ns::Application::shared().terminate();
}
