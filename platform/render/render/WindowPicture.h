#pragma once
// Pictures of windows: a window's latest display rendered as a Picture, and
// the host's way of saving the pictures of every visible window.
//
// A window that has never displayed is displayed first, so a picture always
// shows its content; one that has displayed is rendered as it is (what the
// screen would show now), over the window background colour.

#include "render/Picture.h"

#include <string>
#include <vector>

namespace ns {
class Window;
}

namespace render {

class WindowPicture {
public:
    // The window's content at a backing scale of 1 or 2 (anything else: 1).
    static Picture of(ns::Window& window, double scale);
    // Writes the window's picture as a PNG; false with a message.
    static bool write(ns::Window& window, const std::string& path, double scale, std::string* error = nullptr);

    // "<step>-w<window number>-<class>.png", the step zero-padded to three
    // digits and the class name reduced to letters, digits, '_' and '-'.
    static std::string fileName(long step, const ns::Window& window);
    // Saves the picture of every visible window, front to back, into dir
    // (made when missing). Returns the paths written; stops at the first
    // failure with a message.
    static std::vector<std::string> writeVisibleWindows(const std::string& dir, long step, double scale,
                                                        std::string* error = nullptr);
};

} // namespace render
