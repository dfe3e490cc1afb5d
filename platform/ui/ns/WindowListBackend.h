#pragma once
// ns::WindowListBackend: what the window server knows beyond this process:
// the windows of other applications and the screen-recording permission.
// Chosen at start-up and held by WindowList; the only one here is
// SimulatedWindowListBackend, since this layer does not reach the
// machine's display server. Main thread.

#include "ns/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

// One window as the window list describes it. Bounds are in the window
// server's global coordinates: origin at the top left of the main display,
// y growing downwards.
struct WindowListEntry {
    uint32_t number = 0;
    std::string ownerName;
    int32_t ownerPID = 0;
    int32_t layer = 0;
    Rect bounds;
    bool onScreen = true;
    std::string name;
    int32_t sharingState = 1;  // a WindowSharingType value
    double alpha = 1.0;        // the window's opacity, 0 to 1
};

class WindowListBackend {
public:
    virtual ~WindowListBackend() = default;

    // Other applications' windows, front to back.
    virtual std::vector<WindowListEntry> otherWindows() const = 0;
    // Whether this process may record the screen (and read other windows'
    // names).
    virtual bool screenCaptureAccess() const = 0;
    // Asks the user the first time only; answers the current permission (a
    // grant takes effect at the next launch, as on the platform).
    virtual bool requestScreenCaptureAccess() = 0;
};

} // namespace ns
