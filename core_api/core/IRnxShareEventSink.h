#pragma once
// The object through which the meeting core reports sharing events
// (registered with IRnxShareAPI slot 2). The destructor takes slots 0 and 1;
// the events follow in the order of the core's table, slots 2 to 34.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>

class IRnxShareEventSink {
public:
    virtual ~IRnxShareEventSink() = default;  // slots 0, 1
    // Slot 2: the share setting type changed (0 to 3).
    virtual void OnShareSettingTypeChanged(int32_t newType) = 0;
    // Slot 3: the active share source changed.
    virtual void OnActiveShareSourceChanged(int32_t sourceId) = 0;
    // Slots 4, 5: a share's content size / its sending status changed.
    virtual void OnShareSourceContentSizeChanged(uint32_t userId) = 0;
    virtual void OnShareSourceSendStatusChanged(uint32_t userId) = 0;
    // Slot 6: what a share shows changed (2: a screen).
    virtual void OnShareSourceContentTypeChanged(int32_t sourceId, int32_t contentType) = 0;
    // Slots 7-9: a share's remote control, annotation, computer sound, video
    // optimisation became supported or not.
    virtual void OnShareSourceRemoteControlSupportPropertyChanged(int32_t sourceId, uint8_t supported) = 0;
    virtual void OnShareSourceAnnotationSupportPropertyChanged(int32_t sourceId, uint8_t supported) = 0;
    virtual void OnShareSourceAudioSharingPropertyChanged(int32_t sourceId, uint8_t enabled) = 0;
    virtual void OnShareSourceVideoSharingPropertyChanged(int32_t sourceId, uint8_t enabled) = 0;
    // Slot 11: the sender's list of screens changed.
    virtual void OnShareSourceScreenListChanged(int32_t sourceId) = 0;
    // Slot 12: a cloud file is to be shared (name, vendor, from a web link).
    virtual void OnShareFileStorageRequested(const Rnx::CStringT<char>& name, const Rnx::CStringT<char>& vendor,
                                             int32_t fromDeepLink) = 0;
    // Slots 13, 14: my share started / stopped.
    virtual void OnMyShareStarted() = 0;
    virtual void OnMyShareStopped() = 0;
    // Slot 15: my share's capturer changed state.
    virtual void OnShareCapturerStatusChanged(int32_t message, int32_t reason, int32_t data) = 0;
    // Slot 16: the shared window was replaced (old, new).
    virtual void OnCaptureWindowChanged(uint32_t oldWindowId, uint32_t newWindowId) = 0;
    // Slot 17: the cabled device trusts this computer (non-zero) or not.
    virtual void OnCableShareTrustChanged(int32_t trusted) = 0;
    // Slot 18.
    virtual void OnReserved() = 0;
    // Slot 19: the host stopped my share.
    virtual void OnStopShareRequestReceived() = 0;
    // Slot 20: a participant started sharing (a new share source).
    virtual void OnNewShareSourceStarted(uint32_t userId) = 0;
    // Slot 21: a participant's share ended.
    virtual void OnShareSourceStopped(uint32_t userId) = 0;
    // Slot 22: a share's first content arrived.
    virtual void OnShareSourceContentReceived(uint32_t userId) = 0;
    // Slots 23-30: remote control.
    virtual void OnRemoteControlRequestReceived(int32_t userId) = 0;
    virtual void OnRemoteControlPrivilegeChanged(int32_t sourceId, int32_t newControlId) = 0;
    virtual void OnRemoteControllingStatusChanged(int32_t sourceId, int32_t newControlId) = 0;
    virtual void OnDeclineRemoteControlResponseReceived(int32_t sourceId) = 0;
    virtual void OnGotRemoteControlPrivilege(int32_t sourceId) = 0;
    virtual void OnLostRemoteControlPrivilege(int32_t sourceId) = 0;
    virtual void OnEnterRemoteControllingStatus(int32_t sourceId) = 0;
    virtual void OnLeaveRemoteControllingStatus(int32_t sourceId) = 0;
    // Slots 31-34: computer sound only, mine and others'.
    virtual void OnStartSendPureComputerAudio() = 0;
    virtual void OnStopSendPureComputerAudio() = 0;
    virtual void OnStartViewPureComputerAudio(uint32_t userId) = 0;
    virtual void OnStopViewPureComputerAudio(uint32_t userId) = 0;
};
