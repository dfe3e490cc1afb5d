// ns::Window: the window numbers the window server lists on screen.
#include "ns/ProcessInfo.h"
#include "ns/Window.h"
#include "ns/WindowList.h"

namespace ns {

// Filters the on-screen list by owner process, so the result keeps that list's front-to-back
// order. Without the AllApplications bit, descriptions whose owner PID differs from this process's
// are dropped, and the result may be empty.
std::vector<int64_t> Window::windowNumbersWithOptions(uint64_t options)
{
    const bool allApplications = (options & WindowNumberListOptions::AllApplications) != 0;
    const int ownPID = ProcessInfo::processInfo().processIdentifier();
    std::vector<int64_t> out;
    for (const auto& description : WindowList::copyWindowInfo(WindowListOption::OnScreenOnly)) {
        if (!allApplications && description[kCGWindowOwnerPID].toInt64() != ownPID)
            continue;
        out.push_back(static_cast<int64_t>(description[kCGWindowNumber].toUInt64()));
    }
    return out;
}

} // namespace ns
