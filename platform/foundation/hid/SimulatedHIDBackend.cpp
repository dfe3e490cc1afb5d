#include "hid/SimulatedHIDBackend.h"

namespace hid {

DeviceID SimulatedHIDBackend::plug(DeviceInfo device)
{
    device.id = nextID_++;
    if (device.locationID == 0)
        device.locationID = uint32_t(0x14100000 + device.id);
    if (device.path.empty())
        device.path = "sim-hid-" + std::to_string(device.id);
    const DeviceID id = device.id;
    devices_[id].info = std::move(device);
    if (change_)
        change_();
    return id;
}

bool SimulatedHIDBackend::unplug(DeviceID device)
{
    if (!devices_.erase(device))
        return false;
    open_.erase(device);
    if (change_)
        change_();
    return true;
}

bool SimulatedHIDBackend::sendInputReport(DeviceID device, std::vector<uint8_t> report)
{
    if (!devices_.count(device))
        return false;
    if (open_.count(device) && input_)
        input_(device, std::move(report));
    return true;
}

void SimulatedHIDBackend::setFeatureReport(DeviceID device, std::vector<uint8_t> report)
{
    auto it = devices_.find(device);
    if (it == devices_.end() || report.empty())
        return;
    const uint8_t reportID = report[0];
    it->second.features[reportID] = std::move(report);
}

void SimulatedHIDBackend::setOpenDenied(DeviceID device, bool denied)
{
    if (auto it = devices_.find(device); it != devices_.end())
        it->second.denied = denied;
}

std::vector<SentReport> SimulatedHIDBackend::sentReports(DeviceID device) const
{
    auto it = devices_.find(device);
    return it == devices_.end() ? std::vector<SentReport>{} : it->second.sent;
}

std::optional<DeviceID> SimulatedHIDBackend::deviceWith(uint32_t vendorID, uint32_t productID) const
{
    for (const auto& [id, plugged] : devices_)
        if (plugged.info.vendorID == vendorID && plugged.info.productID == productID)
            return id;
    return std::nullopt;
}

std::vector<DeviceInfo> SimulatedHIDBackend::devices()
{
    std::vector<DeviceInfo> all;
    for (const auto& [id, plugged] : devices_)
        all.push_back(plugged.info);
    return all;
}

IOReturn SimulatedHIDBackend::open(DeviceID device, std::string& message)
{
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
    open_.erase(device);
}

IOReturn SimulatedHIDBackend::setReport(DeviceID device, ReportType type, const std::vector<uint8_t>& bytes)
{
    auto it = devices_.find(device);
    if (it == devices_.end())
        return IOReturn::NoDevice;
    if (!open_.count(device))
        return IOReturn::NotOpen;
    if (type == ReportType::Input || bytes.empty())
        return IOReturn::BadArgument;
    it->second.sent.push_back(SentReport{type, bytes});
    return IOReturn::Success;
}

IOReturn SimulatedHIDBackend::getReport(DeviceID device, ReportType type, std::vector<uint8_t>& report)
{
    auto it = devices_.find(device);
    if (it == devices_.end())
        return IOReturn::NoDevice;
    if (!open_.count(device))
        return IOReturn::NotOpen;
    if (type != ReportType::Feature || report.empty())
        return IOReturn::BadArgument;
    auto feature = it->second.features.find(report[0]);
    if (feature == it->second.features.end())
        return IOReturn::Error;
    report = feature->second;
    return IOReturn::Success;
}

} // namespace hid
