/*
 * Turns calls on one HID device into calls on the process's backend, guarded by two facts: whether
 * the device is present and how many times it is open. Only the first open() and the last close()
 * reach the backend. The output queue, once made, follows the same state: it starts after the
 * backend has opened the device and stops before the backend closes it. markRemoved() ends all
 * this for good, after which the object answers NoDevice to opens and reports.
 */
#include "hid/HIDDevice.h"

#include "hid/HIDBackend.h"
#include "hid/HIDManager.h"

#include "ns/RunLoop.h"

namespace hid {

const char* toString(IOReturn code)
{
    switch (code) {
    case IOReturn::Success:
        return "success";
    case IOReturn::Error:
        return "general error";
    case IOReturn::NoDevice:
        return "no such device";
    case IOReturn::BadArgument:
        return "invalid argument";
    case IOReturn::ExclusiveAccess:
        return "exclusive access and device already open";
    case IOReturn::NotPermitted:
        return "not permitted";
    case IOReturn::NotOpen:
        return "device not open";
    }
    // Reached only by a value outside the enumeration, since each listed case returns.
    return "unknown error";
}

Device::Device(DeviceInfo info) : info_(std::move(info))
{
    // Reads the member, as the parameter has been moved from. A descriptor that does not parse
    // leaves descriptor_ empty, and the device is then treated as if it gave none.
    if (!info_.reportDescriptor.empty())
        descriptor_ = ReportDescriptor::parse(info_.reportDescriptor);
}

bool Device::acceptsInputReport(const std::vector<uint8_t>& report) const
{
    // Refused even without a descriptor: the delivery code reads report[0] after this check.
    if (report.empty())
        return false;
    if (!descriptor_)
        return true;
    const uint8_t reportID = descriptor_->usesReportIDs() ? report[0] : 0;
    const size_t length = descriptor_->reportLength(ReportType::Input, reportID);
    // Length 0 means the descriptor declares no such input report. Longer reports pass: if 8 bytes
    // are declared, 7 are refused and 10 accepted.
    return length > 0 && report.size() >= length;
}

// Others may still hold the queue, so it is stopped here rather than left to end with the device.
// After a removal the backend has already been told to close, hence the test of present_.
Device::~Device()
{
    if (outputQueue_)
        outputQueue_->stop(IOReturn::NoDevice);
    if (openCount_ > 0 && present_)
        Manager::backend().close(info_.id);
}

std::shared_ptr<OutputQueue> Device::outputQueue()
{
    if (outputQueue_)
        return outputQueue_;
    // A new queue is brought to the device's current state: stopped if removed, started if open.
    // If the device is merely closed, open() starts it later.
    outputQueue_ = std::make_shared<OutputQueue>(info_.id, ns::weakRef(this));
    if (!present_)
        outputQueue_->stop(IOReturn::NoDevice);
    else if (openCount_ > 0)
        outputQueue_->start(Manager::sharedBackend());
    return outputQueue_;
}

ns::Value Device::property(std::string_view key) const
{
    if (key == kVendorIDKey)
        return ns::Value(uint64_t(info_.vendorID));
    if (key == kProductIDKey)
        return ns::Value(uint64_t(info_.productID));
    if (key == kPrimaryUsagePageKey)
        return ns::Value(uint64_t(info_.usagePage));
    if (key == kPrimaryUsageKey)
        return ns::Value(uint64_t(info_.usage));
    if (key == kLocationIDKey)
        return ns::Value(uint64_t(info_.locationID));
    if (key == kProductKey)
        return ns::Value(info_.product);
    if (key == kManufacturerKey)
        return ns::Value(info_.manufacturer);
    if (key == kSerialNumberKey)
        return ns::Value(info_.serialNumber);
    // A fixed figure for every device, not worked out from its descriptor.
    if (key == kMaxInputReportSizeKey)
        return ns::Value(uint64_t(4096));
    if (key == kReportDescriptorKey)
        return ns::Value(ns::Data(info_.reportDescriptor));
    return {};
}

IOReturn Device::open()
{
    if (!present_) {
        lastError_ = "the device is no longer plugged in";
        return IOReturn::NoDevice;
    }
    // A failed first open leaves the count at 0, so the next call asks the backend again. Further
    // opens only raise the count.
    if (openCount_ == 0) {
        std::string message;
        const IOReturn result = Manager::backend().open(info_.id, message);
        if (result != IOReturn::Success) {
            lastError_ = message.empty() ? toString(result) : message;
            return result;
        }
        if (outputQueue_)
            outputQueue_->start(Manager::sharedBackend());
    }
    ++openCount_;
    lastError_.clear();
    return IOReturn::Success;
}

void Device::close()
{
    // A surplus close is ignored, which also covers holders that close after markRemoved() has set
    // the count to 0.
    if (openCount_ == 0)
        return;
    if (--openCount_ > 0)
        return;
    // Queued writes end before the device closes under them.
    if (outputQueue_)
        outputQueue_->stop(IOReturn::NotOpen);
    if (present_)
        Manager::backend().close(info_.id);
}

IOReturn Device::setReport(ReportType type, uint32_t reportID, const std::vector<uint8_t>& report)
{
    if (!present_)
        return IOReturn::NoDevice;
    if (openCount_ == 0)
        return IOReturn::NotOpen;
    // Id 0 stands for unnumbered reports, so the first byte is then not compared. With id 5,
    // report[0] must be 5; an id of 0x105 is refused rather than cut down to 5.
    if (report.empty() || type == ReportType::Input || reportID > 0xFF || (reportID != 0 && report[0] != reportID))
        return IOReturn::BadArgument;
    return Manager::backend().setReport(info_.id, type, report);
}

IOReturn Device::getReport(ReportType type, uint32_t reportID, std::vector<uint8_t>& report)
{
    if (!present_)
        return IOReturn::NoDevice;
    if (openCount_ == 0)
        return IOReturn::NotOpen;
    if (reportID > 0xFF)
        return IOReturn::BadArgument;
    // The backend finds the wanted id in the first byte and overwrites the buffer. Using a local
    // one leaves the caller's report untouched on failure.
    std::vector<uint8_t> read{uint8_t(reportID)};
    const IOReturn result = Manager::backend().getReport(info_.id, type, read);
    if (result == IOReturn::Success)
        report = std::move(read);
    return result;
}

void Device::deliverInputReport(const std::vector<uint8_t>& report)
{
    if (!present_ || openCount_ == 0 || !scheduled_ || !inputCallback_ || !acceptsInputReport(report))
        return;
    // The callback may drop the last reference to this device or register another callback in its
    // place; the protection and the copy keep both alive until it returns.
    auto protect = ns::protect(this);
    auto callback = inputCallback_;
    callback(IOReturn::Success, *this, ReportType::Input, report[0], report);
}

void Device::markRemoved()
{
    if (!present_)
        return;
    // Cleared before anything else, so the device already counts as gone while its queue stops. A
    // second call returns above and queues no second notice.
    present_ = false;
    if (outputQueue_)
        outputQueue_->stop(IOReturn::NoDevice);
    if (openCount_ > 0)
        Manager::backend().close(info_.id);
    openCount_ = 0;
    // Registration and scheduling are checked when the notice runs, not now, so unregistering in
    // between suppresses it. The weak reference means a device nobody holds any longer is not kept
    // alive for it.
    ns::RunLoop::main().async([weak = ns::weakRef(this)] {
        auto self = weak.lock();
        if (!self || !self->scheduled_ || !self->removalCallback_)
            return;
        auto callback = self->removalCallback_;
        callback(IOReturn::Success, *self);
    });
}

} // namespace hid
