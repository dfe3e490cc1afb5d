/*
 * Measures each label in the system font, widens its segment to suit, then resizes the control
 * around its old centre.
 */
#include "KCommonUI/KLSegmentedControl.h"

#include "ns/Font.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSegmentPadding = 16;
constexpr double kSegmentMinWidth = 72;
}

KLSegmentedControl::KLSegmentedControl(ns::Rect frame) : ns::SegmentedControl(frame)
{
    setTrackingMode(ns::SegmentSwitchTracking::SelectOne);
}

void KLSegmentedControl::layoutSegments()
{
    auto font = ns::Font::systemFont(ns::Font::systemFontSize());
    double total = 0;
    for (size_t segment = 0; segment < segmentCount(); ++segment) {
        // A label measuring 30.2 gives 31 + 32 = 63, so the 72 minimum wins; one measuring 50
        // gives 82.
        const double width =
            std::max(kSegmentMinWidth, std::ceil(font->widthOfString(labelForSegment(segment))) + 2 * kSegmentPadding);
        setWidth(width, segment);
        total += width;
    }
    ns::Rect bounds = frame();
    // Read before the width changes, because the new origin is derived from it.
    const double centre = ns::midX(bounds);
    bounds.size.width = total;
    bounds.origin.x = std::round(centre - total / 2);
    setFrame(bounds);
}
