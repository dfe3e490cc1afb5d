// The edge zones of a received share's scroll view as a property: for
// views of any size and points anywhere, the zone is 0 outside the view and
// inside its 10-point frame, else the band's corner or side (corners win);
// and stepping towards any zone keeps the share's position inside the
// document and, given enough steps, reaches the zone's side (a corner:
// both sides).
#include "share/KXConfSharingContent.h"
#include "share/KXConfSharingScrollView.h"

#include "FuzzBytes.h"

#include "ns/ClipView.h"
#include "ns/Geometry.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The zone a point of a view at least two bands wide and high lies in.
int32_t edgeFuzzExpectedZone(ns::Point p, double w, double h)
{
    const double band = KXConfSharingScrollView::kEdgeBand;
    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
        return 0;
    const int column = p.x < band ? 0 : p.x >= w - band ? 2 : 1;
    const int row = p.y < band ? 0 : p.y >= h - band ? 2 : 1;
    static const int32_t kZones[3][3] = {{1, 2, 3}, {8, 0, 4}, {7, 6, 5}};
    return kZones[row][column];
}

double edgeFuzzCoordinate(fuzzbytes::FuzzBytes& in, double span)
{
    // Whole points, fractions and points just past the edges.
    const double whole = double(in.pick(uint32_t(span) + 40)) - 20;
    return in.byte() % 3 == 0 ? whole + double(in.byte()) / 256 : whole;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const double w = 1 + in.pick(2000);
    const double h = 1 + in.pick(1200);
    auto scroll = ns::make<KXConfSharingScrollView>(ns::Rect(0, 0, w, h));
    auto document = ns::make<KXConfSharingContent>(ns::Rect(0, 0, w + in.pick(4000), h + in.pick(3000)));
    scroll->setDocumentView(document);

    for (uint32_t i = 0, count = 1 + in.pick(32); i < count; ++i) {
        const ns::Point p(edgeFuzzCoordinate(in, w), edgeFuzzCoordinate(in, h));
        const int32_t zone = scroll->getScrollDirectionWithMouseLocation(p);
        check(zone >= 0 && zone <= 8);
        if (w >= 2 * KXConfSharingScrollView::kEdgeBand && h >= 2 * KXConfSharingScrollView::kEdgeBand)
            check(zone == edgeFuzzExpectedZone(p, w, h));
    }

    const ns::Size doc = document->frame().size;
    const ns::Size visible = scroll->documentVisibleRect().size;
    const double highX = std::max(0.0, std::trunc(doc.width - visible.width));
    const double highY = std::max(0.0, doc.height - visible.height);
    scroll->contentView()->scrollToPoint(ns::Point(in.pick(uint32_t(highX) + 1), in.pick(uint32_t(highY) + 1)));
    for (uint32_t i = 0, count = 1 + in.pick(8); i < count; ++i) {
        const int32_t direction = int32_t(in.pick(10));
        const int steps = int(std::max(doc.width / KXConfSharingScrollView::kStepY,
                                       doc.height / KXConfSharingScrollView::kStepY)) + 2;
        for (int step = 0; step < steps; ++step) {
            scroll->autoScrollToDirection(direction);
            const ns::Point o = scroll->contentView()->bounds().origin;
            check(o.x >= 0 && o.y >= 0 && o.x <= highX + 1 && o.y <= highY + 1);
        }
        const ns::Point o = scroll->contentView()->bounds().origin;
        const bool left = direction == 1 || direction == 7 || direction == 8;
        const bool right = direction >= 3 && direction <= 5;
        const bool top = direction >= 1 && direction <= 3;
        const bool bottom = direction >= 5 && direction <= 7;
        check(!left || o.x <= 0);
        check(!top || o.y <= 0);
        check(!right || o.x >= highX - 1);
        check(!bottom || o.y >= highY - 1);
    }
    return 0;
}
