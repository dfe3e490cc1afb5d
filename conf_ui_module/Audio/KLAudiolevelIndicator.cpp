/*
 * Paints a fifteen-segment level bar afresh on each draw. The segment width comes from the current
 * bounds and the lit count from the current value, so no state is kept between draws.
 */
#include "Audio/KLAudiolevelIndicator.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

#include <algorithm>
#include <cmath>

namespace {

// Fifteen segments and fourteen gaps, each one segment wide.
constexpr double kLevelUnits = 29;
constexpr double kLevelCornerRadius = 5;
constexpr uint32_t kLevelLitLight = 0x747487;
constexpr uint32_t kLevelLitDark = 0xDDDDE1;
constexpr uint32_t kLevelUnlit = 0xDDDDE1;
constexpr double kLevelUnlitAlpha = 0.5;

} // namespace

KLAudiolevelIndicator::KLAudiolevelIndicator(ns::Rect frame) : ns::LevelIndicator(frame) {}

double KLAudiolevelIndicator::segmentWidth() const
{
    // Rounded down to whole units: a width of 300 gives 10, so the bar takes 290 and the rest
    // stays empty at the right.
    return std::floor(bounds().size.width / kLevelUnits);
}

int KLAudiolevelIndicator::litSegmentCount() const
{
    const double value = std::max(0.0, doubleValue());
    // A value of 5 gives 7.5 and lights 7; anything from 10 up stays at 15, and negative values
    // count as 0.
    return int(std::min<double>(kSegmentCount, std::floor(value * 3 * 0.5)));
}

void KLAudiolevelIndicator::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    const double s = segmentWidth();
    const int lit = litSegmentCount();
    const ns::Ref<ns::Color> on = KLHexColor(kLevelLitLight, kLevelLitDark);
    const ns::Ref<ns::Color> off = NSColorFromHexWithAlpha(kLevelUnlit, kLevelUnlitAlpha);
    for (int i = 1; i <= kSegmentCount; ++i) {
        const ns::Rect segment((i - 1) * 2 * s, b.origin.y, s, b.size.height);
        (i <= lit ? on : off)->setFill();
        ns::BezierPath::withRoundedRect(segment, kLevelCornerRadius, kLevelCornerRadius)->fill();
    }
}
