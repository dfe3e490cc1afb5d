#pragma once
// Event monitors: handlers that see events before they are dispatched.
//
// A local monitor sees the application's own events of the types in its
// mask (bit 1 << type) before Application::sendEvent routes them, and
// returns the event to let it go on, another event to replace it, or null
// to swallow it. A global monitor sees, read-only, the events that go to
// other applications. Monitors run in installation order; the returned
// EventMonitor is the token to remove one (Application::removeMonitor). The
// application keeps an installed monitor alive until it is removed; one
// removed while events are being monitored is not called again, one added
// meanwhile sees the next event.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ns {

class Event;
enum class EventType : int;

class EventMonitor : public Object {
public:
    using LocalHandler = std::function<Ref<Event>(Ref<Event>)>;
    using GlobalHandler = std::function<void(const Event&)>;

    EventMonitor(uint64_t mask, LocalHandler handler) : mask_(mask), local_(std::move(handler)) {}
    EventMonitor(uint64_t mask, GlobalHandler handler) : mask_(mask), global_(std::move(handler)) {}

    uint64_t mask() const { return mask_; }
    bool isLocal() const { return static_cast<bool>(local_); }
    bool isRemoved() const { return removed_; }
    bool matches(EventType type) const;

private:
    friend class EventMonitorList;

    uint64_t mask_;
    LocalHandler local_;
    GlobalHandler global_;
    bool removed_ = false;
};

// The monitors of one application, in installation order.
class EventMonitorList {
public:
    Ref<EventMonitor> addLocal(uint64_t mask, EventMonitor::LocalHandler handler);
    Ref<EventMonitor> addGlobal(uint64_t mask, EventMonitor::GlobalHandler handler);
    void remove(EventMonitor* monitor);
    size_t size() const { return monitors_.size(); }

    // Runs the local monitors whose mask has the event's type (as changed by
    // earlier monitors); the event to dispatch, or null when one swallowed it.
    Ref<Event> runLocal(Ref<Event> event) const;
    void runGlobal(const Event& event) const;

private:
    std::vector<Ref<EventMonitor>> monitors_;
};

} // namespace ns
