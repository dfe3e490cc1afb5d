#pragma once
// KK::CJabraControl: the vendor control of the vendor's headsets and
// speakerphones (vendor id 0x0B0E). It opens the first such device through
// the platform's HID manager, turns its hook and mute buttons (input report
// 2) into the sink's events, and lights the mute LED, rings and goes off-
// hook through output reports. The device call state runs idle (1) ->
// ringing (3) -> in call (2) -> idle, driven by requests and by the
// buttons. Owned by the host object; the sink is the host's. Main thread.

#include "headset/IKKHost.h"

#include "hid/HIDDevice.h"
#include "hid/HIDManager.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace KK {

class CJabraControl final : public IDeviceHidControl {
public:
    static constexpr uint32_t kVendorID = 0x0B0E;
    // Device call states.
    static constexpr int32_t kStateIdle = 1;
    static constexpr int32_t kStateInCall = 2;
    static constexpr int32_t kStateRinging = 3;

    // Null for a null sink or when no device of the vendor can be opened.
    static CJabraControl* CreateInstance(IHostDeviceSink* sink);
    static void DestroyInstance(CJabraControl* control);

    bool Init(IHostDeviceSink* sink);
    void Uninit();
    ~CJabraControl() override;

    // IDeviceHidControl
    void SendCommand(KKCommand command, void* argument) override;
    void SendState(KKState state, void* value) override;
    bool GetCurState(KKState state, void* value) override;
    bool StartSync() override;

    int32_t deviceCallState() const { return callState_; }

private:
    CJabraControl() = default;
    bool initHidManager();
    bool findHidDevice();
    void closeHidDevice();
    void handleHIDReportInputCallback(hid::IOReturn result, hid::ReportType type, const std::vector<uint8_t>& report);
    void handleHIDDeviceRemovalCallback(hid::IOReturn result);
    void DeviceReportInCallback(const std::vector<uint8_t>& report);
    void SetMuteState(uint8_t value);
    void queueCallCode(int32_t code);
    void writeQueued();
    void send(std::vector<uint8_t> report);

    IHostDeviceSink* sink_ = nullptr;
    ns::Ref<hid::Manager> manager_;
    ns::Ref<hid::Device> device_;
    int32_t callState_ = 0;
    uint8_t muted_ = 0;
    uint8_t lastInput_ = 0;
    std::deque<int32_t> queue_;
    bool writing_ = false;
    bool stopped_ = false;
    // Lets queued writes find out that the control went.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace KK
