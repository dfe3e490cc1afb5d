#pragma once
// KXAudioExternalDeviceMgr: the headset helper's side of the headset
// library: it owns the host object and turns the host's callbacks (a
// pick-up, a hang-up, a mute press) into the helper's device events.
// Owned by the helper, which it does not own; destroying it destroys the
// host.

#include "headset/IKKHost.h"

class KXAudioExternalDeviceHelper;

class KXAudioExternalDeviceMgr final : public IKKHostCallback {
public:
    explicit KXAudioExternalDeviceMgr(KXAudioExternalDeviceHelper* helper);
    ~KXAudioExternalDeviceMgr() override;

    // Creates the host with this manager as its callback; null when the
    // library could not make one.
    IKKHost* createHost();
    IKKHost* host() const { return host_; }

    // IKKHostCallback: command 0 a pick-up, 1 a hang-up; state 0 a mute
    // press with the new mute byte. Other numbers are ignored.
    void OnDeviceCommand(int32_t command, void* argument) override;
    void OnDeviceState(KKState state, void* value) override;

private:
    IKKHost* host_ = nullptr;
    KXAudioExternalDeviceHelper* helper_;
};
