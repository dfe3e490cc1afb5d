#pragma once
// hid::SimulatedHIDBackend: HID devices that tests and scenarios plug in,
// unplug and press. It keeps what the application sent each device (output
// and feature reports, in order, with whether each came from the main
// thread) and answers feature reads from what the script set. A device can
// be made to refuse opening, as a hidraw node without permission does, and
// to refuse writes of one report id. Thread-safe: output queues write from
// their own threads.

#include "hid/HIDBackend.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace hid {

struct SentReport {
    ReportType type = ReportType::Output;
    std::vector<uint8_t> bytes;
    bool fromMainThread = true;
};

class SimulatedHIDBackend final : public Backend {
public:
    // --- Scripting ---------------------------------------------------------------
    // Plugs a device in (its id is assigned, from 1 up) and returns the id.
    DeviceID plug(DeviceInfo device);
    // False when no such device is plugged in.
    bool unplug(DeviceID device);
    // The device sends an input report; false when it is not plugged in.
    // Reaches the application only while the device is open.
    bool sendInputReport(DeviceID device, std::vector<uint8_t> report);
    // Feature reports the device answers reads with, by report id.
    void setFeatureReport(DeviceID device, std::vector<uint8_t> report);
    // Opening the device fails with NotPermitted while on.
    void setOpenDenied(DeviceID device, bool denied);
    // Writes of reports whose first byte is reportID fail with `failure`
    // (and are not kept); nullopt lets them through again.
    void setReportFailure(DeviceID device, uint8_t reportID, std::optional<IOReturn> failure);
    // What the application sent the device, oldest first.
    std::vector<SentReport> sentReports(DeviceID device) const;
    // Writes that came while the device was closed (each answered NotOpen).
    size_t writesWhileClosed(DeviceID device) const;
    bool isOpen(DeviceID device) const;
    // The first plugged-in device with that vendor and product.
    std::optional<DeviceID> deviceWith(uint32_t vendorID, uint32_t productID) const;

    // --- Backend -----------------------------------------------------------------
    std::vector<DeviceInfo> devices() override;
    IOReturn open(DeviceID device, std::string& message) override;
    void close(DeviceID device) override;
    IOReturn setReport(DeviceID device, ReportType type, const std::vector<uint8_t>& bytes) override;
    IOReturn getReport(DeviceID device, ReportType type, std::vector<uint8_t>& report) override;
    void setInputHandler(InputHandler handler) override;
    void setChangeHandler(ChangeHandler handler) override;

private:
    struct Plugged {
        DeviceInfo info;
        std::vector<SentReport> sent;
        std::map<uint8_t, std::vector<uint8_t>> features;
        std::map<uint8_t, IOReturn> failures;
        size_t writesWhileClosed = 0;
        bool denied = false;
    };

    mutable std::mutex mutex_;
    std::map<DeviceID, Plugged> devices_;
    std::set<DeviceID> open_;
    DeviceID nextID_ = 1;
    InputHandler input_;
    ChangeHandler change_;
};

} // namespace hid
