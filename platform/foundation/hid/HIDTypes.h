#pragma once
// The HID vocabulary shared by hid::Manager, hid::Device and their backends:
// return codes, report types, the property keys of a device and of a
// matching dictionary, and one device's description as a backend reads it.

#include <cstdint>
#include <string>
#include <vector>

namespace hid {

// Return codes, numbered as on the platform.
enum class IOReturn : int32_t {
    Success = 0,
    Error = int32_t(0xE00002BC),
    NoDevice = int32_t(0xE00002C0),
    BadArgument = int32_t(0xE00002C2),
    ExclusiveAccess = int32_t(0xE00002C5),
    NotPermitted = int32_t(0xE00002E2),
    NotOpen = int32_t(0xE00002CD),
};

const char* toString(IOReturn code);

enum class ReportType : int { Input = 0, Output = 1, Feature = 2 };

// Property keys, as spelled on the platform; matching dictionaries use the
// numeric ones.
inline constexpr const char* kVendorIDKey = "VendorID";
inline constexpr const char* kProductIDKey = "ProductID";
inline constexpr const char* kPrimaryUsagePageKey = "PrimaryUsagePage";
inline constexpr const char* kPrimaryUsageKey = "PrimaryUsage";
inline constexpr const char* kProductKey = "Product";
inline constexpr const char* kManufacturerKey = "Manufacturer";
inline constexpr const char* kSerialNumberKey = "SerialNumber";
inline constexpr const char* kLocationIDKey = "LocationID";
inline constexpr const char* kMaxInputReportSizeKey = "MaxInputReportSize";
inline constexpr const char* kReportDescriptorKey = "ReportDescriptor";

// A backend's name for one plugged-in device, never reused while the
// backend lives.
using DeviceID = uint64_t;

struct DeviceInfo {
    DeviceID id = 0;
    uint32_t vendorID = 0;
    uint32_t productID = 0;
    uint32_t usagePage = 0;
    uint32_t usage = 0;
    std::string product;
    std::string manufacturer;
    std::string serialNumber;
    uint32_t locationID = 0;
    std::string path;  // the system's node, for messages
    std::vector<uint8_t> reportDescriptor;
};

} // namespace hid
