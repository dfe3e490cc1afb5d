#pragma once
// KXConfMainWindowDelegate: the meeting window's delegate object, owned by
// the window. It forwards size, position, full-screen and key changes to the
// main UI manager, the thumbnail strip, the share manager and the caption
// viewer, keeps the window at least the layout manager's minimum size while
// it relays out, takes the screen's size for a full screen the system could
// not size, and lets the window close only once a leave action runs. The
// window turns relayout off while it changes its own style and frame.

#include "ns/Object.h"
#include "ns/Window.h"

#include <memory>

class KXConfMainWindow;

class KXConfMainWindowDelegate : public ns::Object, public ns::WindowDelegate {
public:
    KXConfMainWindow* selfWindow() const;
    void setSelfWindow(KXConfMainWindow* window);
    bool shouldRelayoutOnResize() const { return shouldRelayoutOnResize_; }
    void setShouldRelayoutOnResize(bool relayout) { shouldRelayoutOnResize_ = relayout; }
    void cleanUp() { setSelfWindow(nullptr); }

    // --- Window events --------------------------------------------------------------

    // YES once the leave action runs; otherwise NO (the window stays) after
    // asking whether to leave.
    bool windowShouldClose(ns::Window* window) override;
    ns::Size windowWillResize(ns::Window* window, ns::Size proposed) override;
    void windowDidResize(ns::Window* window) override;
    // The user starts dragging the window.
    void windowWillMove(ns::Window* window) override;
    void windowDidMove(ns::Window* window) override;
    void windowDidBecomeKey(ns::Window* window) override;
    void windowDidResignKey(ns::Window* window) override;
    // The proposed size, or the main screen's when it is not finite.
    ns::Size windowWillUseFullScreenContentSize(ns::Window* window, ns::Size proposed) override;
    void windowWillEnterFullScreen(ns::Window* window) override;
    void windowDidEnterFullScreen(ns::Window* window) override;
    void windowWillExitFullScreen(ns::Window* window) override;
    void windowDidExitFullScreen(ns::Window* window) override;
    void windowWillMiniaturize(ns::Window* window) override;
    void windowDidDeminiaturize(ns::Window* window) override;
    void windowDidChangeScreen(ns::Window* window) override;

private:
    std::weak_ptr<ns::Object> selfWindow_;
    bool shouldRelayoutOnResize_ = true;
};
