/*
 * Keeps a front-to-back list of made-up windows that scripts change by number, and a capture
 * permission that counts its prompts.
 */
#include "ns/SimulatedWindowListBackend.h"

#include <algorithm>
#include <cmath>

namespace ns {

bool SimulatedWindowListBackend::requestScreenCaptureAccess()
{
    // Only the first request without access counts as a prompt; later ones just report the current
    // access.
    if (!access_ && !asked_) {
        asked_ = true;
        ++prompts_;
    }
    return access_;
}

uint32_t SimulatedWindowListBackend::openWindow(WindowListEntry entry)
{
    entry.number = nextNumber_++;
    // NaN and infinities become 0 before the clamp, since std::clamp would pass NaN through.
    entry.alpha = std::clamp(std::isfinite(entry.alpha) ? entry.alpha : 0.0, 0.0, 1.0);
    windows_.insert(windows_.begin(), entry);
    return entry.number;
}

// The pointer goes into windows_, so it holds only until a window is opened or closed.
WindowListEntry* SimulatedWindowListBackend::find(uint32_t number)
{
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const WindowListEntry& e) { return e.number == number; });
    return it == windows_.end() ? nullptr : &*it;
}

bool SimulatedWindowListBackend::moveWindow(uint32_t number, Rect bounds)
{
    auto* entry = find(number);
    if (!entry)
        return false;
    entry->bounds = bounds;
    return true;
}

bool SimulatedWindowListBackend::setOnScreen(uint32_t number, bool onScreen)
{
    auto* entry = find(number);
    if (!entry)
        return false;
    entry->onScreen = onScreen;
    return true;
}

bool SimulatedWindowListBackend::setAlpha(uint32_t number, double alpha)
{
    auto* entry = find(number);
    if (!entry)
        return false;
    entry->alpha = std::clamp(std::isfinite(alpha) ? alpha : 0.0, 0.0, 1.0);
    return true;
}

bool SimulatedWindowListBackend::closeWindow(uint32_t number)
{
    // Numbers are handed out once each, so at most one entry goes.
    return std::erase_if(windows_, [&](const WindowListEntry& e) { return e.number == number; }) > 0;
}

} // namespace ns
