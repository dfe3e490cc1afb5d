#pragma once
// Window and screen images, as the sharing code asks the window server for
// them: one window by its window-list number, or a display with the windows
// a capture of it includes (ns::WindowList::windowsCapturedOnDisplay), back
// to front over the desktop.
//
// This process's windows are their rendered content (render::WindowPicture)
// under a plain title bar; other applications' windows, known only by their
// list entries, are flat panels. Without the screen-recording permission
// other applications' windows are left out, as the platform leaves their
// content out. A window is as translucent as its alpha. Loading this
// library installs these as ns::WindowList's image capturer, so code that
// never links the renderer gets them as ns::Image. Main thread.

#include "render/Picture.h"

#include <cstdint>
#include <string>

namespace render {

class ScreenCapture {
public:
    // The window's frame at the scale (1 or 2; anything else 1); an empty
    // picture with a message for an unknown window, one off screen, or
    // another application's window without the permission.
    static Picture windowImage(uint32_t windowNumber, double scale, std::string* error = nullptr);
    // The display at the scale; an empty picture with a message for an
    // unknown display.
    static Picture displayImage(uint32_t displayID, double scale, std::string* error = nullptr);
};

} // namespace render
