/*
 * Keeps one entry per owner and passes each mouse-down from a single platform monitor to their
 * handlers. Changes to entries_ are followed by updateMonitor, which installs or removes that
 * monitor to match.
 */
#include "KCommonUI/NSEventMonitoringCenter.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"

#include <algorithm>

namespace {

constexpr uint64_t kMouseDownMask =
    ns::EventMask::LeftMouseDown | ns::EventMask::RightMouseDown | ns::EventMask::of(ns::EventType::OtherMouseDown);

} // namespace

NSEventMonitoringCenter& NSEventMonitoringCenter::defaultCenter()
{
    static NSEventMonitoringCenter center;
    return center;
}

void NSEventMonitoringCenter::addMonitor(const ns::Object* owner, Handler handler)
{
    if (!owner || !handler)
        return;
    // Dead entries go first, so a new owner at a reused address is not taken for the old one.
    std::erase_if(entries_, [](const Entry& entry) { return entry.owned && entry.alive.expired(); });
    auto found = std::find_if(entries_.begin(), entries_.end(), [owner](const Entry& e) { return e.owner == owner; });
    if (found != entries_.end()) {
        found->handler = std::move(handler);
    } else {
        Entry entry;
        entry.owner = owner;
        entry.alive = owner->weak_from_this();
        // An owner not under shared ownership has no weak reference to watch. Its entry never
        // counts as expired and stays until removeMonitor.
        entry.owned = !entry.alive.expired();
        entry.handler = std::move(handler);
        entries_.push_back(std::move(entry));
    }
    updateMonitor();
}

void NSEventMonitoringCenter::removeMonitor(const ns::Object* owner)
{
    if (!owner)
        return;
    std::erase_if(entries_, [owner](const Entry& entry) { return entry.owner == owner; });
    updateMonitor();
}

void NSEventMonitoringCenter::mouseDown(const ns::Event& event)
{
    std::erase_if(entries_, [](const Entry& entry) { return entry.owned && entry.alive.expired(); });
    // A handler may add or remove owners: the event goes to those registered
    // when it came, while they stay registered.
    const std::vector<Entry> snapshot = entries_;
    // The copied entries also keep a handler intact while it runs, even if it removes its own
    // owner.
    for (const Entry& entry : snapshot) {
        const bool registered = std::any_of(entries_.begin(), entries_.end(),
                                            [&entry](const Entry& e) { return e.owner == entry.owner; });
        // Holds a shared owner alive until its handler returns.
        const ns::Ref<const ns::Object> keep = entry.alive.lock();
        if (registered && (!entry.owned || keep))
            entry.handler(event);
    }
    updateMonitor();
}

void NSEventMonitoringCenter::updateMonitor()
{
    if (entries_.empty() && monitor_) {
        // sharedIfExists avoids creating an application just to remove a monitor from it.
        if (ns::Application* app = ns::Application::sharedIfExists())
            app->removeMonitor(monitor_.get());
        monitor_.reset();
        return;
    }
    if (!entries_.empty() && !monitor_) {
        monitor_ = ns::Application::shared().addLocalMonitorForEvents(kMouseDownMask, [](ns::Ref<ns::Event> event) {
            if (event)
                NSEventMonitoringCenter::defaultCenter().mouseDown(*event);
            // Returning the event lets it go on to its view; a null would swallow it.
            return event;
        });
    }
}
