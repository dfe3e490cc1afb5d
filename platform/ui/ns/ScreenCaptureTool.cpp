/*
 * Plays the interactive capture program for the simulated task backend. selectRegion() and
 * cancel() store the user's next choice; when the program is launched, runCaptureTool copies that
 * choice, reports duration and exit status at once, and for a picked region schedules putPicture
 * on the main run loop. The stored choice and the last captured region share one mutex, which is
 * held only for short copies and never while the pasteboard is written.
 */
#include "ns/ScreenCaptureTool.h"

#include "ns/Image.h"
#include "ns/Log.h"
#include "ns/Pasteboard.h"
#include "ns/PixelBuffer.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/SimulatedTaskBackend.h"
#include "ns/Task.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ns {

namespace {

constexpr const char* kCaptureToolUsage = "usage: screencapture -i -c (interactive selection to the clipboard)\n";
// The desktop behind the windows, in the picture of a region.
constexpr Rgba kDesktopColour{58, 110, 165, 255};

// The scripted user action. The defaults mean a cancel that takes no time, which is what a run
// gets before anything is scripted.
struct CaptureChoice {
    bool select = false;
    Rect region;
    double seconds = 0;
};

struct CaptureToolState {
    std::mutex mutex;
    CaptureChoice next;
    Rect lastCaptured;
};

CaptureToolState& captureToolState()
{
    // Allocated once and never deleted, so the mutex stays valid for calls that come late in the
    // process's exit.
    static auto* tool = new CaptureToolState;
    return *tool;
}

// The part of the region on the first screen it meets; empty when none.
Rect captureOnScreen(Rect region)
{
    for (const auto& screen : Screen::screens()) {
        const Rect part = intersectionRect(region, screen->frame());
        if (!isEmpty(part))
            return part;
    }
    return {};
}

void putPicture(Rect region)
{
    const Rect part = captureOnScreen(region);
    if (isEmpty(part))
        return;
    // Sizes are rounded to whole pixels, one per point, and a sliver still gets a picture: a width
    // of 0.3 rounds to 0 and is raised to 1.
    const int width = std::max(1, int(std::lround(part.size.width)));
    const int height = std::max(1, int(std::lround(part.size.height)));
    auto image = Image::withPixels(PixelBuffer(width, height, kDesktopColour));
    auto& pasteboard = Pasteboard::general();
    pasteboard.clearContents();
    if (!image || !pasteboard.writeImage(*image)) {
        Log::write(LogSeverity::Error, "ScreenCapture", "the picture of the region could not be written");
        return;
    }
    // Recorded only after the write succeeded, so a failed picture leaves the previous region in
    // place. The clipped part is stored, not the region asked for.
    std::lock_guard<std::mutex> lock(captureToolState().mutex);
    captureToolState().lastCaptured = part;
}

SimulatedProgramRun runCaptureTool(const SimulatedProgramLaunch& launch)
{
    SimulatedProgramRun result;
    const auto& args = launch.arguments;
    const bool interactive = std::find(args.begin(), args.end(), "-i") != args.end();
    const bool toClipboard = std::find(args.begin(), args.end(), "-c") != args.end();
    // Both flags in either order and nothing else: with exactly two arguments and both found, a
    // repeated or extra flag is refused.
    if (!interactive || !toClipboard || args.size() != 2) {
        result.status = 1;
        result.standardError = Data(kCaptureToolUsage, kCaptureToolUsage + std::char_traits<char>::length(kCaptureToolUsage));
        return result;
    }
    CaptureChoice choice;
    {
        // Works on a copy, so scripting another choice while this run is under way does not change
        // it.
        std::lock_guard<std::mutex> lock(captureToolState().mutex);
        choice = captureToolState().next;
    }
    result.duration = choice.seconds;
    // A selection that meets no screen counts as a cancel, status 1.
    const bool picked = choice.select && !isEmpty(captureOnScreen(choice.region));
    result.status = picked ? 0 : 1;
    if (picked) {
        // Scheduled before the program's end, so the picture is there when
        // the caller hears that the tool finished.
        RunLoop::main().after(choice.seconds, [region = choice.region] { putPicture(region); });
    }
    return result;
}

} // namespace

bool ScreenCaptureTool::install()
{
    auto* backend = Task::simulated();
    // Fails when there is no simulated backend, or when the backend does not take the program.
    return backend && backend->setProgram(kPath, SimulatedTaskBackend::Script(runCaptureTool));
}

void ScreenCaptureTool::selectRegion(Rect region, double seconds)
{
    std::lock_guard<std::mutex> lock(captureToolState().mutex);
    // A negative time is raised to 0, so the run's duration and the picture's delay are not
    // negative.
    captureToolState().next = {true, region, std::max(0.0, seconds)};
}

void ScreenCaptureTool::cancel(double seconds)
{
    std::lock_guard<std::mutex> lock(captureToolState().mutex);
    captureToolState().next = {false, {}, std::max(0.0, seconds)};
}

Rect ScreenCaptureTool::lastCapturedRegion()
{
    std::lock_guard<std::mutex> lock(captureToolState().mutex);
    return captureToolState().lastCaptured;
}

void ScreenCaptureTool::resetForTesting()
{
    std::lock_guard<std::mutex> lock(captureToolState().mutex);
    captureToolState().next = {};
    captureToolState().lastCaptured = {};
}

} // namespace ns
