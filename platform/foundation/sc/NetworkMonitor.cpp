/*
 * Holds the current network backend and tells watchers when its snapshot changes. updateWatching
 * starts the backend's watch with the first watcher and stops it after the last, so adding,
 * removing and replacing the backend all end there. When the backend signals, backendChanged takes
 * a new snapshot, compares it with last_ and posts one perform for each live watcher. storeValues
 * stands apart: it only turns a snapshot into the store's key table.
 */
#include "sc/NetworkMonitor.h"

#include "ns/Perform.h"
#include "sc/NetworkBackend.h"
#include "sc/SimulatedNetworkBackend.h"

#include <algorithm>

namespace sc {

// Never destroyed, so objects torn down while the process exits can still remove their watches.
NetworkMonitor& NetworkMonitor::shared()
{
    static auto* monitor = new NetworkMonitor;
    return *monitor;
}

void NetworkMonitor::setBackend(ns::Ref<NetworkBackend> backend)
{
    if (backend_ && watching_)
        backend_->stopWatching();
    // Cleared so that updateWatching sees a start, not an unchanged state, and watches the new
    // backend if there are watchers.
    watching_ = false;
    backend_ = std::move(backend);
    last_.reset();
    updateWatching();
}

ns::Ref<NetworkBackend> NetworkMonitor::backend()
{
    if (!backend_)
        backend_ = NetworkBackend::makeSystem();
    return backend_;
}

void NetworkMonitor::resetForTesting()
{
    // Cleared first, so that setBackend finds no watchers and leaves the simulated backend
    // unwatched.
    watchers_.clear();
    setBackend(ns::make<SimulatedNetworkBackend>());
}

std::optional<NetworkSnapshot> NetworkMonitor::current(ns::Error* error)
{
    // While watched, readers see the same snapshot that was announced. If the last reading failed,
    // last_ is empty and the backend is asked again.
    if (watching_ && last_)
        return last_;
    return backend()->snapshot(error);
}

std::map<std::string, ns::Value> NetworkMonitor::storeValues(const NetworkSnapshot& snapshot)
{
    std::map<std::string, ns::Value> values;
    auto strings = [](const std::vector<std::string>& list) {
        ns::Array array;
        for (const auto& s : list)
            array.emplace_back(s);
        return array;
    };
    // A family without a primary interface gets no key at all, so losing the default route shows
    // up as a key that disappeared.
    auto global = [&](const char* family, const std::string& interface, const std::string& router) {
        if (interface.empty())
            return;
        ns::Dict dict{{"PrimaryInterface", interface}};
        if (!router.empty())
            dict["Router"] = router;
        values[std::string("State:/Network/Global/") + family] = dict;
    };
    global("IPv4", snapshot.primaryIPv4Interface, snapshot.ipv4Router);
    global("IPv6", snapshot.primaryIPv6Interface, snapshot.ipv6Router);

    std::vector<std::string> names;
    for (const auto& interface : snapshot.interfaces) {
        names.push_back(interface.name);
        if (!interface.ipv4Addresses.empty()) {
            ns::Dict dict{{"Addresses", strings(interface.ipv4Addresses)},
                          {"SubnetMasks", strings(interface.ipv4SubnetMasks)}};
            values["State:/Network/Interface/" + interface.name + "/IPv4"] = dict;
            // Added only after the Interface entry is stored, since InterfaceName belongs to the
            // Service entry alone.
            dict["InterfaceName"] = interface.name;
            values["State:/Network/Service/" + interface.name + "/IPv4"] = dict;
        }
        if (!interface.ipv6Addresses.empty()) {
            ns::Array prefixes;
            for (int length : interface.ipv6PrefixLengths)
                prefixes.emplace_back(length);
            ns::Dict dict{{"Addresses", strings(interface.ipv6Addresses)}, {"PrefixLength", prefixes}};
            values["State:/Network/Interface/" + interface.name + "/IPv6"] = dict;
            dict["InterfaceName"] = interface.name;
            values["State:/Network/Service/" + interface.name + "/IPv6"] = dict;
        }
    }
    values["State:/Network/Interface"] = ns::Dict{{"Interfaces", strings(names)}};
    return values;
}

uint64_t NetworkMonitor::addWatcher(ns::Object* owner, ns::RunLoopMode modes, std::function<void()> changed)
{
    const uint64_t token = nextToken_++;
    watchers_.push_back({token, ns::Weak<ns::Object>(ns::refOf(owner)), modes, std::move(changed)});
    updateWatching();
    return token;
}

void NetworkMonitor::removeWatcher(uint64_t token)
{
    std::erase_if(watchers_, [&](const Watcher& w) { return w.token == token; });
    updateWatching();
}

void NetworkMonitor::updateWatching()
{
    // Dead owners go first, so they cannot keep the backend watched.
    std::erase_if(watchers_, [](const Watcher& w) { return w.owner.expired(); });
    const bool wanted = !watchers_.empty();
    if (wanted == watching_)
        return;
    auto backend = this->backend();
    watching_ = wanted;
    if (!wanted) {
        backend->stopWatching();
        last_.reset();
        return;
    }
    last_ = backend->snapshot(nullptr);
    // The weak reference keeps a backend that stores this block from owning itself, and the
    // comparison ignores late signals from a backend since replaced.
    backend->startWatching([backend = ns::Weak<NetworkBackend>(backend)] {
        auto& monitor = NetworkMonitor::shared();
        if (backend.lock() == monitor.backend_)
            monitor.backendChanged();
    });
}

void NetworkMonitor::backendChanged()
{
    auto now = backend()->snapshot(nullptr);
    // Spurious signals end here. A failed reading is an empty optional: the first one after a good
    // snapshot counts as a change, repeated ones do not.
    if (now == last_)
        return;
    // Set before anything is posted, so watchers that call current() get the new snapshot.
    last_ = std::move(now);
    // Each watcher hears on its own perform, so it runs in the modes it
    // asked for and one that dies meanwhile is skipped.
    auto watchers = watchers_;
    for (const auto& watcher : watchers) {
        auto owner = watcher.owner.lock();
        if (!owner)
            continue;
        ns::perform(owner.get(), "sc.networkChanged", 0, watcher.changed, {}, watcher.modes);
    }
    updateWatching();
}

} // namespace sc
