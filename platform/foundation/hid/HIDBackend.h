#pragma once
// hid::Backend: where HID devices come from. The process has one, chosen at
// start-up and held by hid::Manager: the SimulatedHIDBackend unless the host
// installs the system's (HidrawHIDBackend).
//
// Methods are called on the main thread, except setReport, which a device's
// output queue (hid/HIDOutputQueue.h) also calls from its writer thread:
// one such writer per device, concurrently with the main thread's calls,
// and never for a device after close() was called for it. Input reports and
// device-list changes may be reported from any thread; hid::Manager moves
// them to the main run loop.

#include "hid/HIDTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace hid {

class Backend {
public:
    using InputHandler = std::function<void(DeviceID device, std::vector<uint8_t> report)>;
    using ChangeHandler = std::function<void()>;

    virtual ~Backend() = default;

    // Every device present now.
    virtual std::vector<DeviceInfo> devices() = 0;
    // Opens the device for reports; on failure the code and a message that
    // says what to do about it.
    virtual IOReturn open(DeviceID device, std::string& message) = 0;
    virtual void close(DeviceID device) = 0;
    // Sends an output or feature report; bytes[0] is the report id (0 when
    // the device numbers none).
    virtual IOReturn setReport(DeviceID device, ReportType type, const std::vector<uint8_t>& bytes) = 0;
    // Reads a feature report: report[0] is the id asked for; resized to what
    // arrived.
    virtual IOReturn getReport(DeviceID device, ReportType type, std::vector<uint8_t>& report) = 0;

    // Replaces the handlers (empty: none).
    virtual void setInputHandler(InputHandler handler) = 0;
    virtual void setChangeHandler(ChangeHandler handler) = 0;
    // Seconds between re-reads of the device list when the system does not
    // report changes itself; 0 when it does.
    virtual double pollInterval() const { return 0; }
};

} // namespace hid
