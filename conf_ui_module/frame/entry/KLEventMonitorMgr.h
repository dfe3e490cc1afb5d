#pragma once
// KLEventMonitorMgr: the meeting's mouse event monitors, created by the
// registry. From onConfReady until cleanUp it holds one application-local
// and one global monitor and routes every mouse event they see, in a fixed
// order, to the parts of the meeting that react to the mouse anywhere: the
// remote control of my share, the sharing toolbar and annotation while a
// share runs, the per-user action menu, the toolbar and the main UI manager
// (auto-hiding controls), the share manager. Local events go on unchanged.
//
// Installing again replaces the pair (the old one is removed first), and the
// monitors are removed when the object goes, so none outlives the module
// whose code they call. Main thread only.

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Event;
class EventMonitor;
}

class KLEventMonitorMgr : public ns::Object {
public:
    // Mouse down and up (left, right, other), moves and left drags.
    static constexpr uint64_t kLocalMask = 0x600007E;
    // Left, right and other mouse down, and moves, in other applications.
    static constexpr uint64_t kGlobalMask = 0x200002A;

    ~KLEventMonitorMgr() override;

    // --- Lifecycle the registry calls --------------------------------------------

    // The meeting is ready: the monitors are installed.
    virtual void onConfReady() { addEventMonitor(); }
    // The monitors are removed.
    virtual void cleanUp() { removeEventMonitor(); }

    // --- Monitors ----------------------------------------------------------------

    // Installs the local and the global monitor, removing a pair installed
    // before.
    void addEventMonitor();
    // Removes each installed monitor, local first.
    void removeEventMonitor();
    ns::EventMonitor* localMonitor() const { return localMonitor_.get(); }
    ns::EventMonitor* globalMonitor() const { return globalMonitor_.get(); }

    // Routes one event to the receivers; nothing for null.
    void HandleMouseEvent(ns::Event* event);

private:
    ns::Ref<ns::EventMonitor> localMonitor_;
    ns::Ref<ns::EventMonitor> globalMonitor_;
};
