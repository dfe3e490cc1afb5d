#pragma once
// KLMeetingAuxWindowDelegate: the second-monitor window's delegate object,
// owned by the window. It forwards the window's full-screen, move, resize,
// key and miniaturise events to the second-monitor UI manager (the one the
// registry holds at the time), the share manager and the thumbnail strip,
// keeps user resizes at the layout manager's minimum, and asks the window
// whether it may close. The window it serves is held weakly.

#include "ns/Object.h"
#include "ns/Window.h"

#include <memory>

class KLMeetingAuxWindow;

class KLMeetingAuxWindowDelegate : public ns::Object, public ns::WindowDelegate {
public:
    ~KLMeetingAuxWindowDelegate() override { cleanUp(); }

    KLMeetingAuxWindow* selfWindow() const;
    void setSelfWindow(KLMeetingAuxWindow* window);
    void cleanUp() { selfWindow_.reset(); }

    // --- Window events ---------------------------------------------------------------

    bool windowShouldClose(ns::Window* window) override;
    void windowWillEnterFullScreen(ns::Window* window) override;
    void windowDidEnterFullScreen(ns::Window* window) override;
    void windowWillExitFullScreen(ns::Window* window) override;
    void windowDidExitFullScreen(ns::Window* window) override;
    void windowDidMove(ns::Window* window) override;
    // The proposed size, at least the layout manager's minimum.
    ns::Size windowWillResize(ns::Window* window, ns::Size proposed) override;
    void windowDidResize(ns::Window* window) override;
    void windowDidBecomeKey(ns::Window* window) override;
    void windowDidResignKey(ns::Window* window) override;
    void windowWillMiniaturize(ns::Window* window) override;
    // The meeting window's manager first, then the second window's.
    void windowDidDeminiaturize(ns::Window* window) override;

private:
    std::weak_ptr<ns::Object> selfWindow_;
};
