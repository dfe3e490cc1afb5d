#pragma once
// KLCaptureHelper: the screens and windows a share can capture, as capture
// records over the window server's list (ns::WindowList). Window records
// come from outside data (other applications' names and bounds): a record
// missing its number is skipped, a missing name is empty, a missing or bad
// alpha counts as opaque. Main thread.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <vector>

class KLCaptureModel;

namespace ns {
class Image;
}

// Options of getWindowInfo, as the window server numbers them.
inline constexpr uint32_t kKLWindowListOptionOnScreenOnly = 1;
inline constexpr uint32_t kKLWindowListExcludeDesktopElements = 16;

class KLCaptureHelper {
public:
    // One screen record per screen, in the screens' order, each with its
    // name, display, frame (platform screen coordinates) and a picture of
    // the display (null when it cannot be had).
    static std::vector<ns::Ref<KLCaptureModel>> getScreenShots();
    // The same screen records without pictures.
    static std::vector<ns::Ref<KLCaptureModel>> getScreenInfo();
    // One window record per window of the list the options ask for (on
    // screen only with kKLWindowListOptionOnScreenOnly, every window
    // otherwise), front to back, with order 0, 1, 2 … and no picture.
    static std::vector<ns::Ref<KLCaptureModel>> getWindowInfo(uint32_t options);
    // The window's picture; null when it cannot be had (no permission, a
    // window gone).
    static ns::Ref<ns::Image> getWindowShot(uint32_t windowID);
    // Between the window server's global rects and the platform's screen
    // rects (its own inverse).
    static ns::Rect cgRect2NSRect(const ns::Rect& rect);
    // The display's bounds in the window server's coordinates.
    static ns::Rect displayBounds(uint32_t displayID);
};
