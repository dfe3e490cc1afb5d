#pragma once
// hid::Manager (the toolkit's HID manager): a set of devices chosen by
// matching dictionaries, with callbacks for devices that appear (also for
// those present when the manager opens), devices that go, and input reports
// of the devices in the set.
//
// A matching dictionary's entries must all equal the device's properties
// (kVendorIDKey, kProductIDKey, kPrimaryUsagePageKey, kPrimaryUsageKey, or
// any other property key); an empty dictionary, or no matching set, takes
// every device; setDeviceMatchingMultiple takes a device any one of its
// dictionaries takes (an empty list, none).
//
// Callbacks arrive on the main run loop while the manager is open and
// scheduled, never from inside a call. Opening the manager opens every
// device in its set; a device the system does not let us open stays in the
// set, closed, and open() answers its code (NotPermitted, with lastError()
// saying how to grant access).
//
// The devices come from the process's backend (hid/HIDBackend.h): a
// SimulatedHIDBackend unless setBackend installs another, such as the
// system's hidraw one. Main thread only.

#include "hid/HIDDevice.h"

#include "ns/Object.h"
#include "ns/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hid {

class Backend;
class SimulatedHIDBackend;

class Manager : public ns::Object {
public:
    using DeviceCallback = std::function<void(IOReturn result, Device& device)>;

    static ns::Ref<Manager> create();
    Manager();
    ~Manager() override;

    // --- Matching ----------------------------------------------------------------
    void setDeviceMatching(const ns::Dict& matching);
    void setDeviceMatchingMultiple(const std::vector<ns::Dict>& matching);
    // Whether one dictionary takes the device.
    static bool matches(const ns::Dict& matching, const Device& device);

    // --- Callbacks (empty unregisters) -------------------------------------------
    void registerDeviceMatchingCallback(DeviceCallback callback) { matchingCallback_ = std::move(callback); }
    void registerDeviceRemovalCallback(DeviceCallback callback) { removalCallback_ = std::move(callback); }
    void registerInputReportCallback(Device::InputReportCallback callback) { inputCallback_ = std::move(callback); }
    void scheduleWithRunLoop();
    void unscheduleFromRunLoop() { scheduled_ = false; }

    // --- Lifecycle ---------------------------------------------------------------
    IOReturn open();
    // Closes the devices it opened; callbacks stop.
    void close();
    bool isOpen() const { return open_; }
    const std::string& lastError() const { return lastError_; }

    // --- Queries -----------------------------------------------------------------
    // The devices in the set now (the backend is asked again).
    std::vector<ns::Ref<Device>> copyDevices();

    // --- The process's backend -----------------------------------------------------
    // Replaces it (null: a fresh simulated one); devices of the old one are
    // removed from every manager.
    static void setBackend(std::shared_ptr<Backend> backend);
    static Backend& backend();
    // The same, shared with threads that write to it (hid::OutputQueue).
    static std::shared_ptr<Backend> sharedBackend();
    // The simulated backend in use, for scripting; null when another is.
    static SimulatedHIDBackend* simulated();
    static void resetForTesting();

    // For the backend's news (the process's device list changed; an input
    // report arrived), on the main run loop. refresh answers the first
    // failure to open a device it added.
    IOReturn refresh();
    void deliverInputReport(Device& device, const std::vector<uint8_t>& report);

private:
    bool takes(const Device& device) const;
    void announce(const ns::Ref<Device>& device);

    std::optional<std::vector<ns::Dict>> matching_;
    DeviceCallback matchingCallback_;
    DeviceCallback removalCallback_;
    Device::InputReportCallback inputCallback_;
    std::vector<ns::Ref<Device>> set_;     // devices announced, in order
    std::set<DeviceID> openedByUs_;
    bool open_ = false;
    bool scheduled_ = false;
    std::string lastError_;
};

} // namespace hid
