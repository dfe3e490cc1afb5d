/*
 * Plays the part of HID hardware in memory: scripting calls plug devices in and decide how they
 * behave, and the backend calls the application makes are answered from that same state. One mutex
 * guards the device map, the set of open ids and both handlers. A report written by the
 * application passes a fixed row of checks before it is recorded, while an input report goes the
 * other way, to the input handler, and only if its device is open. Unplugging drops the device's
 * record, so what was sent to it has to be read before.
 */
#include "hid/SimulatedHIDBackend.h"

#include "ns/Thread.h"

namespace hid {

// Handlers are called outside the lock: they may come back into the backend.

DeviceID SimulatedHIDBackend::plug(DeviceInfo device)
{
    ChangeHandler change;
    DeviceID id = 0;
    {
        std::lock_guard lock(mutex_);
        device.id = nextID_++;
        // The id must be assigned first, since the missing fields are derived from it: the third
        // device plugged in gets id 3, location 0x14100003 and path "sim-hid-3". Values the caller
        // filled in are kept.
        if (device.locationID == 0)
            device.locationID = uint32_t(0x14100000 + device.id);
        if (device.path.empty())
            device.path = "sim-hid-" + std::to_string(device.id);
        id = device.id;
        devices_[id].info = std::move(device);
        change = change_;
    }
    if (change)
        change();
    return id;
}

bool SimulatedHIDBackend::unplug(DeviceID device)
{
    ChangeHandler change;
    {
        std::lock_guard lock(mutex_);
        if (!devices_.erase(device))
            return false;
        // An id must not stay open without its device. Ids only count up, so a device plugged in
        // again gets a new one and starts closed.
        open_.erase(device);
        change = change_;
    }
    if (change)
        change();
    return true;
}

bool SimulatedHIDBackend::sendInputReport(DeviceID device, std::vector<uint8_t> report)
{
    InputHandler input;
    {
        std::lock_guard lock(mutex_);
        if (!devices_.count(device))
            return false;
        // A closed device still counts as having sent the report, so the answer is true although
        // nobody receives it.
        if (!open_.count(device))
            return true;
        input = input_;
    }
    if (input)
        input(device, std::move(report));
    return true;
}

void SimulatedHIDBackend::setFeatureReport(DeviceID device, std::vector<uint8_t> report)
{
    std::lock_guard lock(mutex_);
    auto it = devices_.find(device);
    if (it == devices_.end() || report.empty())
        return;
    const uint8_t reportID = report[0];
    it->second.features[reportID] = std::move(report);
}

// Checked by open() alone, so a device that is already open stays open.
void SimulatedHIDBackend::setOpenDenied(DeviceID device, bool denied)
{
    std::lock_guard lock(mutex_);
    if (auto it = devices_.find(device); it != devices_.end())
        it->second.denied = denied;
}

void SimulatedHIDBackend::setReportFailure(DeviceID device, uint8_t reportID, std::optional<IOReturn> failure)
{
    std::lock_guard lock(mutex_);
    auto it = devices_.find(device);
    if (it == devices_.end())
        return;
    if (failure)
        it->second.failures[reportID] = *failure;
    else
        it->second.failures.erase(reportID);
}

std::vector<SentReport> SimulatedHIDBackend::sentReports(DeviceID device) const
{
    std::lock_guard lock(mutex_);
    auto it = devices_.find(device);
    return it == devices_.end() ? std::vector<SentReport>{} : it->second.sent;
}

size_t SimulatedHIDBackend::writesWhileClosed(DeviceID device) const
{
    std::lock_guard lock(mutex_);
    auto it = devices_.find(device);
    return it == devices_.end() ? 0 : it->second.writesWhileClosed;
}

bool SimulatedHIDBackend::isOpen(DeviceID device) const
{
    std::lock_guard lock(mutex_);
    return open_.count(device) > 0;
}

std::optional<DeviceID> SimulatedHIDBackend::deviceWith(uint32_t vendorID, uint32_t productID) const
{
    std::lock_guard lock(mutex_);
    // The map is ordered by id, so of several matching devices the one plugged in earliest wins.
    for (const auto& [id, plugged] : devices_)
        if (plugged.info.vendorID == vendorID && plugged.info.productID == productID)
            return id;
    return std::nullopt;
}

std::vector<DeviceInfo> SimulatedHIDBackend::devices()
{
    std::lock_guard lock(mutex_);
    std::vector<DeviceInfo> all;
    for (const auto& [id, plugged] : devices_)
        all.push_back(plugged.info);
    return all;
}

IOReturn SimulatedHIDBackend::open(DeviceID device, std::string& message)
{
    std::lock_guard lock(mutex_);
    auto it = devices_.find(device);
    if (it == devices_.end()) {
        message = "the device is no longer plugged in";
        return IOReturn::NoDevice;
    }
    if (it->second.denied) {
        message = "no permission to open " + it->second.info.path;
        return IOReturn::NotPermitted;
    }
    open_.insert(device);
    return IOReturn::Success;
}

void SimulatedHIDBackend::close(DeviceID device)
{
    std::lock_guard lock(mutex_);
    open_.erase(device);
}

// The order of the checks decides the answer: a write to a closed device is counted and gets
// NotOpen even if its type or bytes are also wrong, and a scripted failure is looked up only for a
// well-formed write.
IOReturn SimulatedHIDBackend::setReport(DeviceID device, ReportType type, const std::vector<uint8_t>& bytes)
{
    std::lock_guard lock(mutex_);
    auto it = devices_.find(device);
    if (it == devices_.end())
        return IOReturn::NoDevice;
    if (!open_.count(device)) {
        ++it->second.writesWhileClosed;
        return IOReturn::NotOpen;
    }
    if (type == ReportType::Input || bytes.empty())
        return IOReturn::BadArgument;
    if (auto failure = it->second.failures.find(bytes[0]); failure != it->second.failures.end())
        return failure->second;
    it->second.sent.push_back(SentReport{type, bytes, ns::Thread::isMainThread()});
    return IOReturn::Success;
}

IOReturn SimulatedHIDBackend::getReport(DeviceID device, ReportType type, std::vector<uint8_t>& report)
{
    std::lock_guard lock(mutex_);
    auto it = devices_.find(device);
    if (it == devices_.end())
        return IOReturn::NoDevice;
    if (!open_.count(device))
        return IOReturn::NotOpen;
    // The caller names the wanted report in its first byte; on success the whole buffer is
    // replaced, on failure it is left as it was.
    if (type != ReportType::Feature || report.empty())
        return IOReturn::BadArgument;
    auto feature = it->second.features.find(report[0]);
    if (feature == it->second.features.end())
        return IOReturn::Error;
    report = feature->second;
    return IOReturn::Success;
}

void SimulatedHIDBackend::setInputHandler(InputHandler handler)
{
    std::lock_guard lock(mutex_);
    input_ = std::move(handler);
}

void SimulatedHIDBackend::setChangeHandler(ChangeHandler handler)
{
    std::lock_guard lock(mutex_);
    change_ = std::move(handler);
}

} // namespace hid
