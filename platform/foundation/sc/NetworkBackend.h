#pragma once
// sc::NetworkBackend: where network snapshots come from. The system backend
// reads the kernel's interfaces and routes; the simulated twin
// (sc::SimulatedNetworkBackend) serves what tests set. Chosen at start-up
// through sc::NetworkMonitor::setBackend.

#include "ns/Error.h"
#include "ns/Object.h"
#include "sc/NetworkSnapshot.h"

#include <functional>
#include <optional>

namespace sc {

class NetworkBackend : public ns::Object {
public:
    // The network now; nullopt with the error when it cannot be read.
    virtual std::optional<NetworkSnapshot> snapshot(ns::Error* error) = 0;
    // Calls changed on the main run loop whenever the network may have
    // changed (spurious calls are allowed: the monitor compares snapshots),
    // until stopWatching(). Main thread.
    virtual void startWatching(std::function<void()> changed) = 0;
    virtual void stopWatching() = 0;

    // The kernel's view (interfaces from getifaddrs, default routes from
    // the kernel's routing tables), polled for changes.
    static ns::Ref<NetworkBackend> makeSystem();
};

} // namespace sc
