#pragma once
// NSEventMonitoringCenter: one application-wide local monitor of mouse-down
// events (left, right and other buttons), shared by the popovers, menus and
// hover cards that close when the user clicks elsewhere. Each owner
// registers one handler; every mouse-down of the application reaches the
// live handlers in registration order before it is dispatched, and always
// goes on to its view. An owner that is gone is skipped and dropped, but
// owners remove themselves (removeMonitor) before they go. The platform
// monitor is installed with the first handler and removed with the last.
// Main thread only.

#include "ns/Object.h"

#include <functional>
#include <vector>

namespace ns {
class Event;
class EventMonitor;
} // namespace ns

class NSEventMonitoringCenter {
public:
    using Handler = std::function<void(const ns::Event& event)>;

    static NSEventMonitoringCenter& defaultCenter();

    // Registers (or replaces) the owner's handler. Nothing for a null
    // owner or handler.
    void addMonitor(const ns::Object* owner, Handler handler);
    // Removes the owner's handler; nothing for one not registered.
    void removeMonitor(const ns::Object* owner);
    size_t monitorCount() const { return entries_.size(); }
    // Whether the platform monitor is installed.
    bool isMonitoring() const { return static_cast<bool>(monitor_); }

private:
    struct Entry {
        const ns::Object* owner = nullptr;
        ns::Weak<const ns::Object> alive;
        bool owned = false;
        Handler handler;
    };
    void mouseDown(const ns::Event& event);
    void updateMonitor();

    std::vector<Entry> entries_;
    ns::Ref<ns::EventMonitor> monitor_;
};
