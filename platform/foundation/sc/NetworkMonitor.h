#pragma once
// sc::NetworkMonitor: the process's one view of the network, shared by the
// reachability targets and the network store's sessions.
//
// It reads snapshots from its backend (the system backend unless another is
// set; tests get a fresh simulated one from resetForTesting). While anyone
// watches, the backend is watched too; each change that alters the
// snapshot is announced to every live watcher on the main run loop, in the
// run-loop modes the watcher named, in registration order. A watcher is an
// owner object (held weakly: a dead owner is skipped and dropped) plus a
// block. Main thread.

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "sc/NetworkSnapshot.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sc {

class NetworkBackend;

class NetworkMonitor {
public:
    static NetworkMonitor& shared();

    void setBackend(ns::Ref<NetworkBackend> backend);
    ns::Ref<NetworkBackend> backend();
    // A simulated backend with only the loopback interface; no watchers.
    void resetForTesting();

    // The network now: the last announced snapshot while watched, else a
    // fresh reading. nullopt with the error when the backend cannot read it.
    std::optional<NetworkSnapshot> current(ns::Error* error = nullptr);

    // The network store's keys and values for a snapshot:
    //   State:/Network/Global/IPv4, .../IPv6: PrimaryInterface, Router
    //     (present only while the family has a default route);
    //   State:/Network/Interface: Interfaces (every name);
    //   State:/Network/Interface/<name>/IPv4: Addresses, SubnetMasks;
    //   State:/Network/Interface/<name>/IPv6: Addresses, PrefixLength
    //     (each present only while the interface has such an address);
    //   State:/Network/Service/<name>/IPv4 and /IPv6: the same plus
    //     InterfaceName (one service per interface with addresses).
    static std::map<std::string, ns::Value> storeValues(const NetworkSnapshot& snapshot);

    // Watching. The token identifies the watch for removeWatcher.
    uint64_t addWatcher(ns::Object* owner, ns::RunLoopMode modes, std::function<void()> changed);
    void removeWatcher(uint64_t token);
    size_t watcherCount() const { return watchers_.size(); }

private:
    struct Watcher {
        uint64_t token;
        ns::Weak<ns::Object> owner;
        ns::RunLoopMode modes;
        std::function<void()> changed;
    };

    void backendChanged();
    void updateWatching();

    ns::Ref<NetworkBackend> backend_;
    std::vector<Watcher> watchers_;
    std::optional<NetworkSnapshot> last_;
    bool watching_ = false;
    uint64_t nextToken_ = 1;
};

} // namespace sc
