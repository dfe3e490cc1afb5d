#pragma once
// ns::WindowList: the window server's list of windows and its displays, as
// other processes (and the sharing code) see them. It merges this process's
// own windows (from ns::Application) with the other applications' windows
// of the WindowListBackend chosen at start-up, and describes each as a
// dictionary with the window server's keys. Displays are ns::Screen's
// screens, identified by their screen numbers; the main display is the one
// with the menu bar (the first screen). Rectangles here are in the window
// server's global coordinates: origin at the top left of the main display,
// y growing downwards. Main thread.
//
// A window whose sharing type is None stays in the list (with sharing state
// 0) but is left out of what a capture of the screen would show. Each
// description carries the window's opacity (kCGWindowAlpha).

#include "ns/Geometry.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class Image;
class SimulatedWindowListBackend;
class WindowListBackend;

// Keys of a window description.
inline constexpr const char* kCGWindowNumber = "kCGWindowNumber";
inline constexpr const char* kCGWindowOwnerName = "kCGWindowOwnerName";
inline constexpr const char* kCGWindowOwnerPID = "kCGWindowOwnerPID";
inline constexpr const char* kCGWindowLayer = "kCGWindowLayer";
inline constexpr const char* kCGWindowBounds = "kCGWindowBounds";
inline constexpr const char* kCGWindowIsOnscreen = "kCGWindowIsOnscreen";
inline constexpr const char* kCGWindowName = "kCGWindowName";
inline constexpr const char* kCGWindowSharingState = "kCGWindowSharingState";
inline constexpr const char* kCGWindowAlpha = "kCGWindowAlpha";

// No window / no display.
inline constexpr uint32_t kCGNullWindowID = 0;

enum class WindowListOption {
    All,           // every window, on screen or not
    OnScreenOnly,  // windows currently on screen, front to back
};

class WindowList {
public:
    // --- Windows -------------------------------------------------------------

    // Descriptions front to back: higher layers first; within a layer this
    // process's windows (it is the active application) before the others'.
    // Off-screen windows follow, for All.
    static Array copyWindowInfo(WindowListOption option);
    // Descriptions of the given windows, in the given order; unknown numbers
    // are skipped, so the result may be shorter.
    static Array createDescriptionFromArray(const std::vector<uint32_t>& windowNumbers);
    // The windows a capture of the display would show, front to back:
    // on screen, overlapping the display, and not excluded from capture.
    static std::vector<uint32_t> windowsCapturedOnDisplay(uint32_t displayID);

    // --- Displays ------------------------------------------------------------

    static std::vector<uint32_t> activeDisplays();
    static uint32_t mainDisplayID();
    static bool isMainDisplay(uint32_t displayID);
    // The zero rect for an unknown display.
    static Rect displayBounds(uint32_t displayID);
    // The displays a global rect overlaps, in display order, at most
    // maxDisplays of them; none for an empty rect.
    static std::vector<uint32_t> displaysWithRect(const Rect& globalRect, uint32_t maxDisplays);

    // --- Images --------------------------------------------------------------

    // One window's image (its frame), or a display's with the windows a
    // capture of it shows, at scale (1 or 2): an image whose size is in
    // points and whose pixels are at the scale. Other applications' windows
    // need the screen-recording permission. Drawn by the capturer the
    // renderer installs when it is loaded, so that callers never link it;
    // without one, or for an unknown or unusable window or display, null
    // with the reason in error.
    static Ref<Image> createWindowImage(uint32_t windowNumber, double scale = 1, std::string* error = nullptr);
    static Ref<Image> createDisplayImage(uint32_t displayID, double scale = 1, std::string* error = nullptr);
    enum class ImageSubject { Window, Display };
    using ImageCapturer =
        std::function<Ref<Image>(ImageSubject subject, uint32_t number, double scale, std::string* error)>;
    static void setImageCapturer(ImageCapturer capturer);
    static bool hasImageCapturer();

    // --- Screen recording ----------------------------------------------------

    static bool preflightScreenCaptureAccess();
    static bool requestScreenCaptureAccess();

    // --- Backend -------------------------------------------------------------

    // Replaces the backend (null: a fresh simulated one).
    static void setBackend(std::shared_ptr<WindowListBackend> backend);
    static SimulatedWindowListBackend* simulated();
    static void resetForTesting();

    // --- Conversions ---------------------------------------------------------

    // The bounds dictionary of a description ("X", "Y", "Width", "Height").
    static Value dictionaryRepresentation(const Rect& rect);
    // Nothing when the value is not such a dictionary.
    static std::optional<Rect> rectFromDictionaryRepresentation(const Value& value);
    // Between the platform's screen coordinates (origin bottom left of the
    // main screen) and the window server's; the conversion is its own inverse.
    static Rect flipToGlobal(const Rect& screenRect);
};

} // namespace ns
