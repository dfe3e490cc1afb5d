#include "im_bridge/KLIMMessageHelper.h"

#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"

KLIMMessageHelper::~KLIMMessageHelper()
{
    destroyIMSink();
}

void KLIMMessageHelper::init()
{
    createIMSink();
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kNoti_Login_CV, nullptr, [this](const ns::Notification& notification) { onLogInIMNotification(notification); });
}

void KLIMMessageHelper::createIMSink()
{
    imSinkWrapper_ = ns::make<KLIMMsgSinkWrapper>();
    imSinkWrapper_->init();
}

void KLIMMessageHelper::resetIMSink()
{
    if (!imSinkWrapper_)
        createIMSink();
    imSinkWrapper_->registerUISink();
}

void KLIMMessageHelper::destroyIMSink()
{
    if (!imSinkWrapper_)
        return;
    imSinkWrapper_->cleanup();
    imSinkWrapper_.reset();
}

void KLIMMessageHelper::onLogInIMNotification(const ns::Notification& notification)
{
    // The web sign-in result travels as "wparam"; a missing or non-zero one
    // is no success.
    const ns::Value result = notification[KXPTSinkEventHandler::kWParamKey];
    if (!result.isNumber() || result.toInt64() != 0)
        return;
    if (imSinkWrapper_)
        imSinkWrapper_->registerUISink();
}

void KLIMMessageHelper::onDeviceStatusChanged(int32_t status, int32_t result, int32_t handle)
{
    if (status == 0 && result == 1)
        voiceHandles_.erase(handle);
}

void KLIMMessageHelper::cleanup()
{
    pttrace::record("KLIMMessageHelper.cleanup");
    destroyIMSink();
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    voiceHandles_.clear();
}
