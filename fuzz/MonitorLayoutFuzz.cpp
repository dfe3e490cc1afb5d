// The monitor layout handed to the core, computed from random screen sets:
// positions on both sides of the main screen, fractional and mirrored
// frames, up to eight screens. Whatever the set, every record's left and
// top are at least 0, there is one record per screen numbered from 1, and
// the layout's size reaches every record's right and bottom edge, the
// furthest exactly.
#include "share/KXSharingSendingHelper.h"

#include "FuzzBytes.h"

#include "ns/Geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

double coordinate(fuzzbytes::FuzzBytes& in)
{
    const double whole = double(in.pick(80000)) - 40000;
    return whole + double(in.byte()) / 256;
}

double length(fuzzbytes::FuzzBytes& in)
{
    return 1 + double(in.pick(20000)) + double(in.byte()) / 256;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    KXSharingSendingHelper::Screens screens;
    const size_t count = 1 + in.pick(8);
    for (size_t i = 0; i < count; ++i) {
        ns::Rect frame;
        if (i == 0) {
            frame = ns::Rect(0, 0, length(in), length(in));
        } else if (in.byte() % 5 == 0) {
            frame = screens[in.pick(uint32_t(i))]->frame();  // mirrored
        } else {
            frame = ns::Rect(coordinate(in), coordinate(in), length(in), length(in));
        }
        screens.push_back(ns::make<KXSharingSendingHelperScreenObject>(frame, uint32_t(i + 1)));
    }
    const RnxShareMonitorLayout layout = KXSharingSendingHelper::monitorLayoutForScreens(screens);
    check(layout.monitors.size() == screens.size());
    int32_t right = 0;
    int32_t bottom = 0;
    for (size_t i = 0; i < layout.monitors.size(); ++i) {
        const RnxShareMonitorInfo& monitor = layout.monitors[i];
        check(monitor.index == int32_t(i + 1));
        check(monitor.left >= 0 && monitor.top >= 0);
        check(monitor.right >= monitor.left && monitor.bottom >= monitor.top);
        right = std::max(right, monitor.right);
        bottom = std::max(bottom, monitor.bottom);
    }
    check(layout.width == right && layout.height == bottom);
    return 0;
}
