#pragma once
// hid::HidrawHIDBackend: the machine's HID devices through hidapi's hidraw
// implementation (/dev/hidraw*). The device list is re-read every two
// seconds (hidraw has no change callback here); each open device has a
// reader thread whose reports go to the input handler. A node the user may
// not read and write fails to open with NotPermitted and a message saying
// how to grant access. Without any hidraw node the list is simply empty.

#include "hid/HIDBackend.h"

#include <memory>

namespace hid {

class HidrawHIDBackend final : public Backend {
public:
    HidrawHIDBackend();
    ~HidrawHIDBackend() override;

    std::vector<DeviceInfo> devices() override;
    IOReturn open(DeviceID device, std::string& message) override;
    void close(DeviceID device) override;
    IOReturn setReport(DeviceID device, ReportType type, const std::vector<uint8_t>& bytes) override;
    IOReturn getReport(DeviceID device, ReportType type, std::vector<uint8_t>& report) override;
    void setInputHandler(InputHandler handler) override;
    void setChangeHandler(ChangeHandler handler) override;
    double pollInterval() const override { return 2.0; }

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace hid
