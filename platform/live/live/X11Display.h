#pragma once
// X11Display: the live display backend. Every visible ns::Window of the
// process shows as one top-level X window, drawn by the renderer that saves
// the pictures (render::PictureRenderer), and the X server's pointer and
// key events enter the application the way scenario steps do
// (Application::postMouseEvent, moveMouseTo, postScrollEvent,
// postKeyEvent), so hit testing, tracking areas and the responder chain
// treat a person and a scenario alike.
//
// - Windows: a titled window's X window is its frame without the title
//   line, which the window manager draws (with the title, _NET_WM_NAME);
//   the toolbar part of the bar is drawn by us. Borderless windows carry no
//   decorations; menus and pop-ups above the status-bar level are
//   override-redirect pop-ups; panels are transient for the main window;
//   floating levels ask to stay above. The window manager's moves and
//   resizes become setFrame calls; its close button (WM_DELETE_WINDOW) goes
//   through performClose, which asks the delegate.
// - Drawing: after the application's display cycle, a window whose
//   display count moved is rendered into its frame-sized image; only the
//   rows and columns that changed are sent to the server, at most once per
//   display refresh. Exposures are served from the image.
// - Screens: the platform's screens are RandR's monitors (the primary one
//   first, holding the menu bar); a change posts the platform's
//   screen-parameters notification through Screen::configure.
// - The menu bar: a MenuBarWindow across the top of the first screen, kept
//   up to date after every pass, shown as a dock the window manager keeps
//   above the other windows.
// - The connection's descriptor is a source of the main run loop in every
//   mode, so modal sessions and menus keep serving it. A lost connection or
//   an X error calls the failure handler once; from then on the backend
//   does nothing. Only an error about a window that is gone (one of ours
//   another client destroyed, which is shown again, or another client's)
//   is survived, told to the warning handler.
// - Input methods: where the desktop names one (XMODIFIERS), keys go
//   through it (X11InputMethod).
//
// One per process, made by the host (open()); the modules never see it.
// Main thread only.

#include "ns/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ns {
class Window;
}

namespace live {

class X11Display {
public:
    // Connects to the named display (null: $DISPLAY) and starts serving it:
    // the screens are configured from RandR at once. Null, with the reason,
    // when there is no display to connect to.
    static std::unique_ptr<X11Display> open(const char* name, std::string& error);
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    // Called once, with a message for a person, when the connection is lost
    // or the server reports an error.
    void setFailureHandler(std::function<void(const std::string&)> handler);
    // Called with a message for a person when the display reported a
    // fault the backend survives.
    void setWarningHandler(std::function<void(const std::string&)> handler);
    bool hasFailed() const;

    // Queries -------------------------------------------------------------------
    // The X window showing the platform window; 0 while it has none.
    uint32_t xWindowOf(const ns::Window& window) const;
    // A point of the platform's screen space (y up from the first screen's
    // bottom left) in the display's root pixels (y down from its top left).
    ns::Point displayPointFromScreen(ns::Point screenPoint) const;
    // How many frames were sent to the server, and how many pixels they
    // held in all (what the redraws cost the connection).
    uint64_t presentedFrames() const;
    uint64_t presentedPixels() const;
    // Brings the X windows and the menu bar up to date now (the end of
    // every run-loop pass does this; benchmarks call it to time a redraw)
    // and waits until the server has handled it.
    void syncNow();

private:
    struct Impl;
    explicit X11Display(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace live
