#pragma once
// ns::ScreenCaptureTool: the machine's interactive screen-capture tool as
// the simulated machine has it: a program at "/usr/sbin/screencapture" in
// the simulated task backend. Run with "-i" (the user picks a region) and
// "-c" (the picture goes to the general pasteboard), it waits for what the
// user does next, as scripted here: picks a region, whose picture (a PNG
// and TIFF image of the region's size, clipped to the screen it lies on)
// goes to the pasteboard before the program ends with status 0; or cancels
// (presses Escape, or picks nothing on any screen), which leaves the
// pasteboard alone and ends with status 1. Choosing takes the scripted
// time on the run loop's clock, so a caller that waits for the program on
// the main thread keeps the run loop turning meanwhile. Other arguments
// are refused with status 1 and a usage line on standard error.
//
// The tool is installed in the simulated backend in use (the host installs
// it at start-up); a real machine has its own tool or none.

#include "ns/Geometry.h"

#include <string>

namespace ns {

class ScreenCaptureTool {
public:
    static constexpr const char* kPath = "/usr/sbin/screencapture";

    // Installs the tool; false when the task backend is not the simulated
    // one.
    static bool install();

    // What the user does at the next capture, taking `seconds` to do it;
    // the last choice holds for every later capture too. Until scripted,
    // the user cancels at once.
    static void selectRegion(Rect region, double seconds = 1);
    static void cancel(double seconds = 1);

    // The region picked at the last capture that put a picture on the
    // pasteboard (screen points), or an empty rectangle.
    static Rect lastCapturedRegion();

    static void resetForTesting();
};

} // namespace ns
