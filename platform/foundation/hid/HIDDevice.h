#pragma once
// hid::Device: one HID device as the application sees it, shared by every
// hid::Manager whose set holds it (one object per plugged-in device). It
// answers its properties (vendor, product, usage, names, serial number,
// location, report descriptor), opens and closes (an open count: the device stays open while
// anyone holds it open), sends output and feature reports and reads
// feature reports. Input reports and its removal reach the callbacks
// registered here while it is open and scheduled on the run loop, at a
// later pass of the main run loop, never from inside a call; a device that
// gave a report descriptor has reports its descriptor does not declare (an
// unknown id, too short) dropped. A removed
// device stays a valid object that answers NoDevice. Main thread only;
// other threads write reports through its outputQueue().

#include "hid/HIDOutputQueue.h"
#include "hid/HIDTypes.h"
#include "hid/ReportDescriptor.h"

#include "ns/Object.h"
#include "ns/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hid {

class Device : public ns::Object {
public:
    using InputReportCallback = std::function<void(IOReturn result, Device& sender, ReportType type,
                                                   uint32_t reportID, const std::vector<uint8_t>& report)>;
    using RemovalCallback = std::function<void(IOReturn result, Device& sender)>;

    explicit Device(DeviceInfo info);
    ~Device() override;

    // --- Properties --------------------------------------------------------------
    // The property under a key of HIDTypes.h (numbers for ids, usages and the
    // location; texts for names); nil for an unknown key.
    ns::Value property(std::string_view key) const;
    const DeviceInfo& info() const { return info_; }
    DeviceID deviceID() const { return info_.id; }
    bool isPresent() const { return present_; }
    // The parsed descriptor; null when the device gave none or a damaged one.
    const ReportDescriptor* reportDescriptor() const { return descriptor_ ? &*descriptor_ : nullptr; }
    // Whether an input report fits the descriptor (any does without one).
    bool acceptsInputReport(const std::vector<uint8_t>& report) const;

    // --- Opening -----------------------------------------------------------------
    // Success, or the code with lastError() saying why (NotPermitted when the
    // system refuses access).
    IOReturn open();
    void close();
    bool isOpen() const { return openCount_ > 0; }
    const std::string& lastError() const { return lastError_; }

    // --- Reports -----------------------------------------------------------------
    // An output or feature report; report[0] is the report id when the device
    // numbers its reports (reportID then equals it), else the data itself.
    IOReturn setReport(ReportType type, uint32_t reportID, const std::vector<uint8_t>& report);
    // Reads a feature report with that id into report.
    IOReturn getReport(ReportType type, uint32_t reportID, std::vector<uint8_t>& report);
    // The device's queue for reports written from other threads (one per
    // device, made on first use; hid/HIDOutputQueue.h). Reports written
    // through setReport do not wait behind it.
    std::shared_ptr<OutputQueue> outputQueue();

    // --- Callbacks (empty unregisters) -------------------------------------------
    void registerInputReportCallback(InputReportCallback callback) { inputCallback_ = std::move(callback); }
    void registerRemovalCallback(RemovalCallback callback) { removalCallback_ = std::move(callback); }
    void scheduleWithRunLoop() { scheduled_ = true; }
    void unscheduleFromRunLoop() { scheduled_ = false; }
    bool isScheduled() const { return scheduled_; }

    // For hid::Manager: the backend's news about this device.
    void deliverInputReport(const std::vector<uint8_t>& report);
    void markRemoved();

private:
    DeviceInfo info_;
    std::optional<ReportDescriptor> descriptor_;
    int openCount_ = 0;
    bool present_ = true;
    bool scheduled_ = false;
    std::string lastError_;
    InputReportCallback inputCallback_;
    RemovalCallback removalCallback_;
    std::shared_ptr<OutputQueue> outputQueue_;
};

} // namespace hid
