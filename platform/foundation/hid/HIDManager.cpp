/*
 * Keeps one registry per process, with the backend, one Device object per present device and the
 * open managers, and keeps each manager's set in step with it. presentDevices() brings the
 * registry up to date from the backend; Manager::refresh() then compares a manager's own set with
 * the registry, so a scan made for one manager loses no change for another. Backend news and poll
 * timers run on the main run loop and carry a generation number, which stops them acting after the
 * backend is replaced. Managers hear of arrivals and removals at a later pass, never from inside
 * refresh().
 */
#include "hid/HIDManager.h"

#include "hid/HIDBackend.h"
#include "hid/SimulatedHIDBackend.h"

#include "ns/RunLoop.h"

#include <algorithm>
#include <map>

namespace hid {

namespace {

// The process's backend and the objects standing for its devices (held
// while the device is present). The backend's news hops to the main run
// loop tagged with the generation, so a replaced backend's late news is
// dropped.
struct Registry {
    std::shared_ptr<Backend> backend;
    uint64_t generation = 0;
    // Replaced as a whole by each scan in presentDevices().
    std::map<DeviceID, ns::Ref<Device>> devices;
    // Holds open managers only: open() adds them and close() takes them out.
    std::vector<ns::Weak<Manager>> managers;
    // True while a chain of poll() timers is running, so that a second open() does not start
    // another.
    bool polling = false;
};

Registry& registry()
{
    // Never freed, so it remains usable by objects destroyed while the process exits.
    static auto* instance = new Registry;
    return *instance;
}

// Returns strong references in a separate list, so callbacks run during a loop over it may close
// or release managers without disturbing the loop.
std::vector<ns::Ref<Manager>> liveManagers()
{
    auto& managers = registry().managers;
    std::erase_if(managers, [](const ns::Weak<Manager>& m) { return m.expired(); });
    std::vector<ns::Ref<Manager>> live;
    for (const auto& weak : managers)
        if (auto manager = weak.lock())
            live.push_back(std::move(manager));
    return live;
}

// The devices present now, one object each; objects of devices that went
// are marked removed.
std::vector<ns::Ref<Device>> presentDevices()
{
    auto& reg = registry();
    std::vector<ns::Ref<Device>> present;
    std::map<DeviceID, ns::Ref<Device>> still;
    for (DeviceInfo& info : reg.backend->devices()) {
        const DeviceID id = info.id;
        ns::Ref<Device> device;
        // A known identifier keeps its object, and with it its open count and callbacks. If 1 and
        // 2 were known and the backend now lists 2 and 3, then 2 is reused, 3 is made new and 1 is
        // marked removed.
        if (auto it = reg.devices.find(id); it != reg.devices.end())
            device = it->second;
        if (!device)
            device = ns::make<Device>(std::move(info));
        still[id] = device;
        present.push_back(device);
    }
    for (auto& [id, gone] : reg.devices)
        if (!still.count(id))
            gone->markRemoved();
    reg.devices = std::move(still);
    return present;
}

void refreshAll()
{
    presentDevices();
    for (const auto& manager : liveManagers())
        manager->refresh();
}

void deliverInput(DeviceID id, const std::vector<uint8_t>& report)
{
    auto it = registry().devices.find(id);
    // A strong reference, because a callback below may cause the registry to drop the device. The
    // device's own callback runs before those of the managers.
    ns::Ref<Device> device = it == registry().devices.end() ? nullptr : it->second;
    if (!device)
        return;
    device->deliverInputReport(report);
    for (const auto& manager : liveManagers())
        manager->deliverInputReport(*device, report);
}

void poll(uint64_t generation)
{
    auto& reg = registry();
    // Leaves the polling flag alone: install() has already reset it, and it may now belong to the
    // new backend's timers.
    if (generation != reg.generation)
        return;
    const auto managers = liveManagers();
    if (std::none_of(managers.begin(), managers.end(), [](const auto& m) { return m->isOpen(); })) {
        // Lets the chain end when no manager is open; clearing the flag allows the next open() to
        // start it again.
        reg.polling = false;
        return;
    }
    refreshAll();
    ns::RunLoop::main().after(reg.backend->pollInterval(), [generation] { poll(generation); });
}

void startPolling()
{
    auto& reg = registry();
    // An interval of 0 means the backend reports changes itself.
    if (reg.polling || reg.backend->pollInterval() <= 0)
        return;
    reg.polling = true;
    const uint64_t generation = reg.generation;
    ns::RunLoop::main().after(reg.backend->pollInterval(), [generation] { poll(generation); });
}

void install(std::shared_ptr<Backend> backend)
{
    auto& reg = registry();
    if (reg.backend) {
        reg.backend->setInputHandler({});
        reg.backend->setChangeHandler({});
    }
    auto old = std::move(reg.devices);
    reg.devices.clear();
    // Done while the old backend is still installed, because markRemoved() closes open devices
    // through Manager::backend(). On the first install there are no devices, so that call cannot
    // lead back here.
    for (auto& [id, device] : old)
        device->markRemoved();
    reg.backend = backend ? std::move(backend) : std::make_shared<SimulatedHIDBackend>();
    reg.polling = false;
    const uint64_t generation = ++reg.generation;
    reg.backend->setChangeHandler([generation] {
        // The handlers may be called on any thread, so they only queue work; the registry and its
        // generation are read on the main run loop.
        ns::RunLoop::main().async([generation] {
            if (generation == registry().generation)
                refreshAll();
        });
    });
    reg.backend->setInputHandler([generation](DeviceID id, std::vector<uint8_t> report) {
        ns::RunLoop::main().async([generation, id, report = std::move(report)] {
            if (generation == registry().generation)
                deliverInput(id, report);
        });
    });
}

} // namespace

ns::Ref<Manager> Manager::create()
{
    return ns::make<Manager>();
}

Manager::Manager() = default;

// Closes only what this manager opened, leaving other holders' opens counted. Its registry entry
// simply expires and is pruned by liveManagers().
Manager::~Manager()
{
    for (const auto& device : set_)
        if (openedByUs_.count(device->deviceID()))
            device->close();
}

// Takes effect at the next refresh() or at copyDevices() on a closed manager; devices already in
// the set are not tested again. An empty dictionary has no key to fail and so matches every
// device.
void Manager::setDeviceMatching(const ns::Dict& matching)
{
    matching_ = std::vector<ns::Dict>{matching};
}

void Manager::setDeviceMatchingMultiple(const std::vector<ns::Dict>& matching)
{
    matching_ = matching;
}

// Every key must agree. Asking for vendor 1 and product 2 rejects a device with vendor 1 and
// product 3, and a key the device does not know rejects it too.
bool Manager::matches(const ns::Dict& matching, const Device& device)
{
    for (const auto& [key, wanted] : matching) {
        const ns::Value actual = device.property(key);
        if (actual.isNil())
            return false;
        if (actual.isNumber()) {
            if (!wanted.isNumber() || wanted.toUInt64() != actual.toUInt64())
                return false;
        } else if (!wanted.isString() || wanted.stringValue() != actual.stringValue()) {
            return false;
        }
    }
    return true;
}

bool Manager::takes(const Device& device) const
{
    // No filter set takes everything, while an empty list of filters takes nothing, since any_of
    // finds no match in it.
    if (!matching_)
        return true;
    return std::any_of(matching_->begin(), matching_->end(),
                       [&](const ns::Dict& one) { return matches(one, device); });
}

void Manager::scheduleWithRunLoop()
{
    scheduled_ = true;
}

IOReturn Manager::open()
{
    if (!registry().backend)
        install(nullptr);
    if (!open_) {
        open_ = true;
        registry().managers.push_back(ns::weakRef(this));
    }
    lastError_.clear();
    // Must come before refresh(), which looks only at the registry and never asks the backend.
    presentDevices();
    // A failure here is that of a device, not of the manager, which stays open and may hold other
    // devices.
    const IOReturn result = refresh();
    startPolling();
    return result;
}

void Manager::close()
{
    if (!open_)
        return;
    open_ = false;
    for (const auto& device : set_)
        if (openedByUs_.count(device->deviceID()))
            device->close();
    openedByUs_.clear();
    set_.clear();
    std::erase_if(registry().managers, [this](const ns::Weak<Manager>& m) {
        auto manager = m.lock();
        return !manager || manager.get() == this;
    });
}

std::vector<ns::Ref<Device>> Manager::copyDevices()
{
    // An open manager answers from its set without a new scan. A closed one scans and filters, but
    // opens nothing.
    if (open_)
        return set_;
    if (!registry().backend)
        install(nullptr);
    std::vector<ns::Ref<Device>> matching;
    for (auto& device : presentDevices())
        if (takes(*device))
            matching.push_back(std::move(device));
    return matching;
}

IOReturn Manager::refresh()
{
    if (!open_)
        return IOReturn::NotOpen;
    IOReturn result = IOReturn::Success;
    auto protect = ns::protect(this);
    auto& reg = registry();
    // Devices that went.
    for (auto it = set_.begin(); it != set_.end();) {
        const ns::Ref<Device> device = *it;
        const auto live = reg.devices.find(device->deviceID());
        // The object is compared as well as the identifier, so a device replaced under the same
        // identifier counts as gone and the new one as come.
        if (device->isPresent() && live != reg.devices.end() && live->second == device) {
            ++it;
            continue;
        }
        it = set_.erase(it);
        // The device needs no close() here, as markRemoved() has already done it. This loop must
        // precede the one below, or the erase could remove the mark of a newcomer with the same
        // identifier.
        openedByUs_.erase(device->deviceID());
        // Holds the device strongly, since the set has just let go of it and the callback needs a
        // live object.
        ns::RunLoop::main().async([weak = ns::weakRef(this), device] {
            auto self = weak.lock();
            if (self && self->open_ && self->scheduled_ && self->removalCallback_) {
                auto callback = self->removalCallback_;
                callback(IOReturn::Success, *device);
            }
        });
    }
    // Devices that came.
    for (const auto& [id, device] : reg.devices) {
        if (!takes(*device))
            continue;
        if (std::find(set_.begin(), set_.end(), device) != set_.end())
            continue;
        set_.push_back(device);
        // A device the system refuses stays in the set, closed.
        if (const IOReturn opened = device->open(); opened == IOReturn::Success) {
            openedByUs_.insert(id);
        } else if (result == IOReturn::Success) {
            // The first failure is the one returned; the remaining devices are still tried. A
            // refused device is in the set by now, so later refreshes do not try it again.
            result = opened;
            lastError_ = device->lastError();
        }
        announce(device);
    }
    return result;
}

void Manager::announce(const ns::Ref<Device>& device)
{
    ns::RunLoop::main().async([weak = ns::weakRef(this), weakDevice = ns::Weak<Device>(device)] {
        auto self = weak.lock();
        auto device = weakDevice.lock();
        if (!self || !device || !self->open_ || !self->scheduled_ || !self->matchingCallback_)
            return;
        // The device may have left the set between the refresh and this pass; its arrival is then
        // not announced.
        if (std::find(self->set_.begin(), self->set_.end(), device) == self->set_.end())
            return;
        auto callback = self->matchingCallback_;
        callback(IOReturn::Success, *device);
    });
}

void Manager::deliverInputReport(Device& device, const std::vector<uint8_t>& report)
{
    // Checks isOpen() again because the device's own callback, or an earlier manager's, may have
    // closed it during this same delivery.
    if (!open_ || !scheduled_ || !inputCallback_ || !device.acceptsInputReport(report) || !device.isOpen())
        return;
    if (std::none_of(set_.begin(), set_.end(), [&](const ns::Ref<Device>& d) { return d.get() == &device; }))
        return;
    auto protect = ns::protect(this);
    auto callback = inputCallback_;
    callback(IOReturn::Success, device, ReportType::Input, report[0], report);
}

void Manager::setBackend(std::shared_ptr<Backend> backend)
{
    install(std::move(backend));
    // install() marks the old devices removed but leaves the managers' sets alone; this is what
    // makes open managers drop them and take up the new backend's devices.
    refreshAll();
}

Backend& Manager::backend()
{
    if (!registry().backend)
        install(nullptr);
    return *registry().backend;
}

// For holders such as an output queue, whose writer thread may outlast a change of backend. The
// plain reference from backend() is good only until the next install.
std::shared_ptr<Backend> Manager::sharedBackend()
{
    if (!registry().backend)
        install(nullptr);
    return registry().backend;
}

// Null when another kind of backend is installed; with none yet, the simulated one is installed
// first.
SimulatedHIDBackend* Manager::simulated()
{
    return dynamic_cast<SimulatedHIDBackend*>(&backend());
}

void Manager::resetForTesting()
{
    // Managers close before the swap, so the devices they opened are closed on the backend that
    // opened them.
    for (const auto& manager : liveManagers())
        manager->close();
    registry().managers.clear();
    install(nullptr);
}

} // namespace hid
