#pragma once
// KLAuxWindowFullscreenMgr: toggles the second-monitor window into and out
// of full screen once the meeting is ready: the system's full screen where
// the window may have one, else the window is maximised (zoomed) instead.
// Owned by KLAuxUIMgr; it keeps no state.

#include "ns/Object.h"

class KLAuxWindowFullscreenMgr : public ns::Object {
public:
    void toggleFullScreen();
    // The window's moves and resizes need nothing of it; the manager still
    // passes them on, as for the meeting window's helper.
    void windowDidMove() {}
    void windowDidResize() {}
    void cleanup() {}
};
