#pragma once
// sc::SimulatedNetworkBackend: the network as a test sets it. Each
// setSnapshot() is a change the watchers hear about on a later pass of the
// main run loop; setUnreadable() makes reads fail, as a backend whose kernel
// interface is missing would.

#include "sc/NetworkBackend.h"

#include <optional>

namespace sc {

class SimulatedNetworkBackend : public NetworkBackend {
public:
    explicit SimulatedNetworkBackend(NetworkSnapshot initial = NetworkSnapshot::loopbackOnly())
        : snapshot_(std::move(initial))
    {
    }

    void setSnapshot(NetworkSnapshot snapshot);
    void setUnreadable(bool unreadable) { unreadable_ = unreadable; }
    bool isWatching() const { return bool(changed_); }

    std::optional<NetworkSnapshot> snapshot(ns::Error* error) override;
    void startWatching(std::function<void()> changed) override { changed_ = std::move(changed); }
    void stopWatching() override { changed_ = nullptr; }

private:
    NetworkSnapshot snapshot_;
    bool unreadable_ = false;
    std::function<void()> changed_;
};

} // namespace sc
