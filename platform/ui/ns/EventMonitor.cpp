/*
 * Keeps the list of monitors and passes events through it. Both run methods walk a copy of the
 * list, whose Refs keep a monitor alive while its handler runs. matches() checks removed_ right
 * before a call, so a handler may remove itself or another monitor midway.
 */
#include "ns/EventMonitor.h"

#include "ns/Event.h"

#include <algorithm>

namespace ns {

bool EventMonitor::matches(EventType type) const
{
    return !removed_ && (mask_ & EventMask::of(type)) != 0;
}

Ref<EventMonitor> EventMonitorList::addLocal(uint64_t mask, EventMonitor::LocalHandler handler)
{
    if (!handler)
        return {};
    auto monitor = make<EventMonitor>(mask, std::move(handler));
    monitors_.push_back(monitor);
    return monitor;
}

Ref<EventMonitor> EventMonitorList::addGlobal(uint64_t mask, EventMonitor::GlobalHandler handler)
{
    if (!handler)
        return {};
    auto monitor = make<EventMonitor>(mask, std::move(handler));
    monitors_.push_back(monitor);
    return monitor;
}

void EventMonitorList::remove(EventMonitor* monitor)
{
    auto it = std::find_if(monitors_.begin(), monitors_.end(),
                           [&](const Ref<EventMonitor>& m) { return m.get() == monitor; });
    if (it == monitors_.end())
        return;
    (*it)->removed_ = true;
    // The flag has to be set first: erase ends the iterator, and a walk under way still holds this
    // monitor in its copy.
    monitors_.erase(it);
}

Ref<Event> EventMonitorList::runLocal(Ref<Event> event) const
{
    // A copy: handlers may add or remove monitors.
    const auto monitors = monitors_;
    for (const auto& monitor : monitors) {
        if (!event)
            return nullptr;
        if (monitor->isLocal() && monitor->matches(event->type()))
            event = monitor->local_(std::move(event));
    }
    // A null from the last monitor leaves the loop and is returned here.
    return event;
}

void EventMonitorList::runGlobal(const Event& event) const
{
    const auto monitors = monitors_;
    for (const auto& monitor : monitors)
        if (!monitor->isLocal() && monitor->matches(event.type()))
            monitor->global_(event);
}

} // namespace ns
