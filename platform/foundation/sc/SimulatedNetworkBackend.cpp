/*
 * Answers reads with a copy of the snapshot set last, or with an EACCES error while marked
 * unreadable, and tells the watcher of a new snapshot through the main run loop.
 */
#include "sc/SimulatedNetworkBackend.h"

#include "ns/RunLoop.h"

#include <cerrno>

namespace sc {

void SimulatedNetworkBackend::setSnapshot(NetworkSnapshot snapshot)
{
    snapshot_ = std::move(snapshot);
    if (!changed_)
        return;
    ns::RunLoop::main().async([weak = ns::Weak<ns::Object>(weak_from_this())] {
        auto self = std::static_pointer_cast<SimulatedNetworkBackend>(weak.lock());
        if (self && self->changed_) {
            // The copy keeps the function alive if it calls stopWatching(), which clears changed_.
            auto changed = self->changed_;
            changed();
        }
    });
}

std::optional<NetworkSnapshot> SimulatedNetworkBackend::snapshot(ns::Error* error)
{
    if (unreadable_) {
        ns::setError(error, ns::Error::fromErrno(EACCES, "network interfaces"));
        return std::nullopt;
    }
    return snapshot_;
}

} // namespace sc
