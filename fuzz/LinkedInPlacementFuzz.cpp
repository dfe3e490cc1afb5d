// The profile panel's placement as a property: for a random screen (its
// visible frame anywhere), panel size and row rectangle, the place is the
// first of the four candidates beside the row that the visible frame holds;
// when none does it is the first candidate moved inside, which lies within
// the visible frame whenever the panel fits there at all. The size is kept.
#include "participants/KLLinkedInMgr.h"

#include "FuzzBytes.h"

#include "ns/Geometry.h"
#include "ns/Screen.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

double linkedInFuzzCoordinate(fuzzbytes::FuzzBytes& in, uint32_t span)
{
    return double(in.pick(2 * span)) - double(span);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const ns::Rect frame(linkedInFuzzCoordinate(in, 3000), linkedInFuzzCoordinate(in, 2000), 100 + in.pick(3000),
                         100 + in.pick(2000));
    const ns::Rect visible(frame.origin.x, frame.origin.y + in.pick(80), frame.size.width,
                           frame.size.height - 80);
    ns::Screen::configure({{frame, visible, 1.0, "fuzz"}});
    const ns::Size panel(1 + in.pick(1200), 1 + in.pick(1200));
    const ns::Rect row(linkedInFuzzCoordinate(in, 4000), linkedInFuzzCoordinate(in, 3000), in.pick(2000),
                       in.pick(200));
    ns::Screen* screen = in.byte() & 1 ? ns::Screen::mainScreen().get() : nullptr;
    const ns::Rect placed = KLLinkedInMgr::getAvailableFrameWithSize(panel, row, screen);
    check(placed.size == panel);

    const ns::Point corners[] = {
        ns::Point(row.origin.x - 10 - panel.width, ns::maxY(row) - panel.height),
        ns::Point(ns::maxX(row) + 10, ns::maxY(row) - panel.height),
        ns::Point(row.origin.x - 10 - panel.width, row.origin.y),
        ns::Point(ns::maxX(row) + 10, row.origin.y),
    };
    // With no screen given, the screen holding the candidate's corner or the
    // main one: here both are the one screen.
    const ns::Rect v = ns::Screen::mainScreen()->visibleFrame();
    bool found = false;
    for (const ns::Point& corner : corners) {
        const ns::Rect candidate(corner.x, corner.y, panel.width, panel.height);
        if (ns::containsRect(v, candidate)) {
            check(placed == candidate);
            found = true;
            break;
        }
    }
    if (!found && panel.width <= v.size.width && panel.height <= v.size.height)
        check(ns::containsRect(v, placed));
    ns::Screen::resetForTesting();
    return 0;
}
