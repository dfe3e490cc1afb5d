#include "headset/KXAudioExternalDeviceMgr.h"

#include "headset/KXAudioExternalDeviceHelper.h"

#include <cstdint>

KXAudioExternalDeviceMgr::KXAudioExternalDeviceMgr(KXAudioExternalDeviceHelper* helper) : helper_(helper)
{
}

KXAudioExternalDeviceMgr::~KXAudioExternalDeviceMgr()
{
    DestroyKKHost(host_);
    host_ = nullptr;
}

IKKHost* KXAudioExternalDeviceMgr::createHost()
{
    if (!host_)
        host_ = CreateKKHost(this);
    return host_;
}

void KXAudioExternalDeviceMgr::OnDeviceCommand(int32_t command, void*)
{
    if (!helper_)
        return;
    auto keep = ns::protect(helper_);
    if (command == KKDeviceCommandPickup)
        helper_->onCallAccepted();
    else if (command == KKDeviceCommandHangup)
        helper_->onCallDeclined();
}

void KXAudioExternalDeviceMgr::OnDeviceState(KKState state, void* value)
{
    if (!helper_ || state != KKStateMute || !value)
        return;
    auto keep = ns::protect(helper_);
    helper_->onAudioMuted(*static_cast<const uint8_t*>(value) != 0);
}
