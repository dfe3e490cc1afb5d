#pragma once
// Pictures of windows: a window as a person would see it, its frame with
// the title bar (ns::WindowTitleBar) over its latest display, and the
// host's way of saving the pictures of every visible window.
//
// A window that has never displayed is displayed first, so a picture always
// shows its content; one that has displayed is rendered as it is (what the
// screen would show now), over the window background colour. A window
// whose picture would be beyond cairo's size limit is drawn scaled down to
// fit it, with a log line saying so; a window with no area has no picture.

#include "render/Picture.h"

#include <string>
#include <vector>

namespace ns {
class Window;
}

namespace render {

class WindowPicture {
public:
    // The window's frame at a backing scale of 1 or 2 (anything else: 1),
    // scaled down where it would be beyond the limit. An empty picture with
    // the reason when the window has no area or the picture cannot be made.
    static Picture of(ns::Window& window, double scale, std::string* error = nullptr);
    // Writes the window's picture as a PNG; false with a message.
    static bool write(ns::Window& window, const std::string& path, double scale, std::string* error = nullptr);

    // "<step>-<class>.png", the step zero-padded to three digits and the
    // class name reduced to letters, digits, '_' and '-'; `repeat` above 1
    // (the second window of one class in a save) adds "-<repeat>". Stable
    // across runs and unmoved by other windows coming and going.
    static std::string fileName(long step, const ns::Window& window, int repeat = 1);
    // Saves the picture of every visible window, front to back, into dir
    // (made when missing). Returns the paths written; stops at the first
    // failure with a message in error. A window with no area is skipped, and
    // why is added to skipped (when given).
    static std::vector<std::string> writeVisibleWindows(const std::string& dir, long step, double scale,
                                                        std::string* error = nullptr,
                                                        std::vector<std::string>* skipped = nullptr);
};

} // namespace render
