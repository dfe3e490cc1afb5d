#pragma once
// KXAudioExternalDeviceHelper: the headset at the user's default microphone,
// as the application sees it. It points the headset library's host at that
// device, keeps the device's mute light and call state in step with
// meetings, phone calls and incoming-call windows, and turns the device's
// buttons into actions: a pick-up answers the incoming call (meeting
// invitation or phone call), a hang-up declines it or ends the call or the
// meeting, a mute press mutes the phone call or the meeting.
//
// Made by the settings window manager the first time the audio settings
// need it and published on the inter-module bridge as the headset helper;
// kept for the module's life. Without a host (or a supported device) every
// device request is ignored. Main thread only.

#include "KCommonUI/KLUIInterfaceBridge.h"

#include "ns/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class KXAudioExternalDeviceMgr;

inline constexpr char kNoti_Logitech_Mic_Status_Changed[] = "Noti_Logitech_Mic_Status_Changed";

class KXAudioExternalDeviceHelper : public ns::Object, public KLExternalDeviceHelperProtocol {
public:
    // The meeting module's bridge event that leaves the meeting.
    static constexpr int kLeaveMeetingEventType = 3;
    static constexpr int kLeaveMeetingEventSubType = 10;
    // Call states the device shows.
    static constexpr uint8_t kCallStateActive = 1;

    KXAudioExternalDeviceHelper();
    ~KXAudioExternalDeviceHelper() override;
    // Creates and starts the host and reads the supported devices.
    void init();
    // Destroys the host and forgets the device; safe to repeat.
    void cleanup();

    // --- Device ----------------------------------------------------------------
    // The device the user chose as microphone: the host targets it and it
    // learns the call and mute state of a running meeting or phone call.
    void updateDefaultMicName(const std::string& name) override;
    const std::string& externalDeviceID() const { return externalDeviceID_; }
    // A device name is set (supported or not).
    bool isUsingExternalDevice() const override { return !externalDeviceID_.empty(); }
    // The supported devices: name pattern to plug-in id.
    const std::map<std::string, std::string>& deviceDictionary() const { return deviceDictionary_; }
    KXAudioExternalDeviceMgr* getExternalDeviceMgr() const { return mgr_.get(); }

    // --- Requests to the device ------------------------------------------------
    // The meeting's own mute state to the device.
    void syncMeetingAudioStatus2Device() override;
    // Sent only when it differs from what the device shows.
    void setDeviceMicMuted(bool muted) override;
    // NO without a device, a host or an answer.
    bool isDeviceMicMuted() const override;
    void setDeviceCallState(uint8_t state) override;
    // Asks the device to restart; NO without a host.
    bool onRestartDevice();

    // --- Device events -----------------------------------------------------------
    void onAudioMuted(bool muted);
    void onCallAccepted();
    void onCallDeclined();
    // After a hang-up: an ongoing phone call or meeting shows as active again.
    void delayResetDeviceCallState();

private:
    void initDeviceDictionary();
    void setTargetPluginID();
    void sendCallState(uint8_t state);

    std::unique_ptr<KXAudioExternalDeviceMgr> mgr_;
    std::string externalDeviceID_;
    std::map<std::string, std::string> deviceDictionary_;
};
