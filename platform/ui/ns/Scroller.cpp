#include "ns/Scroller.h"

#include <algorithm>

namespace ns {

namespace {
ScrollerStyle preferredStyle = ScrollerStyle::Legacy;
} // namespace

double Scroller::scrollerWidthForStyle(ScrollerStyle style)
{
    return style == ScrollerStyle::Legacy ? 15 : 0;
}

ScrollerStyle Scroller::preferredScrollerStyle()
{
    return preferredStyle;
}

void Scroller::setPreferredScrollerStyleForTesting(ScrollerStyle style)
{
    preferredStyle = style;
}

void Scroller::setDoubleValue(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    if (value == value_)
        return;
    value_ = value;
    setNeedsDisplay(true);
}

void Scroller::setKnobProportion(double proportion)
{
    proportion = std::clamp(proportion, 0.0, 1.0);
    if (proportion == proportion_)
        return;
    proportion_ = proportion;
    setNeedsDisplay(true);
}

} // namespace ns
