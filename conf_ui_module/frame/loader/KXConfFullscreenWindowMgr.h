#pragma once
// KXConfFullscreenWindowMgr: the meeting window's full-screen helper, owned
// by the main UI manager. This client uses the system's full screen (the
// window toggles and its delegate forwards the will/did events); the
// module's own borderless full screen stays available for a client that
// chooses it: entering saves the window's title and frame (without the
// side panel's width when the panel is shown) and puts the window on its
// whole screen; leaving gives the saved title and frame back. Main thread
// only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <optional>
#include <string>

class KXConfFullscreenWindowMgr : public ns::Object {
public:
    // The own full screen when the module uses it, else the system's.
    void toggleFullScreen();
    void toggleLionFullScreen();
    // Enters or leaves the own full screen, keeping the window's first
    // responder.
    void toggleSnowLeopardFullScreen();
    // The main UI manager's full-screen state.
    bool isInFullscreen() const;

    // --- The own full screen ------------------------------------------------------------

    // Will-enter, the window on its screen, did-enter.
    void enterSnowLeopardFullScreen();
    // Will-exit, the saved title and frame back, did-exit.
    void exiteSnowLeopardFullScreen();
    void windowWillEnterFullScreen();
    void windowDidEnterFullScreen();
    void windowWillExitFullScreen();
    void windowDidExitFullScreen();
    void updateWindow2Fullscreen();
    void updateWindow2Normal();
    const std::optional<std::string>& snowLeaportWindowTitle() const { return savedTitle_; }
    ns::Rect savedFrame() const { return savedFrame_; }

    // Drops the saved title.
    void cleanup() { savedTitle_.reset(); }

private:
    std::optional<std::string> savedTitle_;
    ns::Rect savedFrame_;
};
