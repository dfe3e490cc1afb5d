#pragma once
// KXConfFullscreenWindowMgr: the meeting window's full-screen helper, owned
// by the main UI manager. This client uses the system's full screen (the
// module's own borderless mode is off), so toggling asks the window to
// toggle and the window's delegate forwards the will/did events.

#include "ns/Object.h"

class KXConfFullscreenWindowMgr : public ns::Object {
public:
    // Toggles the meeting window's full screen.
    void toggleFullScreen();
    // The main UI manager's full-screen state.
    bool isInFullscreen() const;
    // Nothing to release while the system's full screen is used.
    void cleanup() {}
};
