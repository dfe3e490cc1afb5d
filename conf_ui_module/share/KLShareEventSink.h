#pragma once
// KLShareEventSink: the object the meeting core reports sharing events to.
// It keeps no state: each event is handed to the share manager of the
// current meeting (or its remote-control manager), looked up again every
// time, so an event that comes while the meeting has no share manager does
// nothing. The share manager creates it, registers it with the core and
// removes it before deleting it. Events belong on the main thread: one that
// arrives on another thread is logged and handed to the main run loop, in
// the order such events arrive.

#include "core/IRnxShareEventSink.h"

#include <functional>

class KLShareEventSink final : public IRnxShareEventSink {
public:
    void OnShareSettingTypeChanged(int32_t newType) override;
    void OnActiveShareSourceChanged(int32_t sourceId) override;
    void OnShareSourceContentSizeChanged(uint32_t userId) override;
    void OnShareSourceSendStatusChanged(uint32_t userId) override;
    void OnShareSourceContentTypeChanged(int32_t sourceId, int32_t contentType) override;
    void OnShareSourceRemoteControlSupportPropertyChanged(int32_t sourceId, uint8_t supported) override;
    void OnShareSourceAnnotationSupportPropertyChanged(int32_t sourceId, uint8_t supported) override;
    void OnShareSourceAudioSharingPropertyChanged(int32_t sourceId, uint8_t enabled) override;
    void OnShareSourceVideoSharingPropertyChanged(int32_t sourceId, uint8_t enabled) override;
    void OnShareSourceScreenListChanged(int32_t sourceId) override;
    void OnShareFileStorageRequested(const Rnx::CStringT<char>& name, const Rnx::CStringT<char>& vendor,
                                     int32_t fromDeepLink) override;
    void OnMyShareStarted() override;
    void OnMyShareStopped() override;
    void OnShareCapturerStatusChanged(int32_t message, int32_t reason, int32_t data) override;
    void OnCaptureWindowChanged(uint32_t oldWindowId, uint32_t newWindowId) override;
    void OnCableShareTrustChanged(int32_t trusted) override;
    void OnReserved() override;
    void OnStopShareRequestReceived() override;
    void OnNewShareSourceStarted(uint32_t userId) override;
    void OnShareSourceStopped(uint32_t userId) override;
    void OnShareSourceContentReceived(uint32_t userId) override;
    void OnRemoteControlRequestReceived(int32_t userId) override;
    void OnRemoteControlPrivilegeChanged(int32_t sourceId, int32_t newControlId) override;
    void OnRemoteControllingStatusChanged(int32_t sourceId, int32_t newControlId) override;
    void OnDeclineRemoteControlResponseReceived(int32_t sourceId) override;
    void OnGotRemoteControlPrivilege(int32_t sourceId) override;
    void OnLostRemoteControlPrivilege(int32_t sourceId) override;
    void OnEnterRemoteControllingStatus(int32_t sourceId) override;
    void OnLeaveRemoteControllingStatus(int32_t sourceId) override;
    void OnStartSendPureComputerAudio() override;
    void OnStopSendPureComputerAudio() override;
    void OnStartViewPureComputerAudio(uint32_t userId) override;
    void OnStopViewPureComputerAudio(uint32_t userId) override;
};
