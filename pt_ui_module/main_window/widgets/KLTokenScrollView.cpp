#include "main_window/widgets/KLTokenScrollView.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

namespace {
constexpr double kKLTokenScrollViewRadius = 8;
constexpr double kKLTokenScrollViewBorderWidth = 2;
} // namespace

KLTokenScrollView::KLTokenScrollView(ns::Rect frame) : ns::ScrollView(frame) {}

void KLTokenScrollView::drawRect(ns::Rect dirtyRect)
{
    ns::Color::white()->setFill();
    ns::BezierPath::fillRect(bounds());
    // The stroke stays inside the rectangle being drawn.
    const double half = kKLTokenScrollViewBorderWidth / 2;
    auto border = ns::BezierPath::withRoundedRect(ns::insetRect(dirtyRect, half, half), kKLTokenScrollViewRadius,
                                                  kKLTokenScrollViewRadius);
    border->setLineWidth(kKLTokenScrollViewBorderWidth);
    (isSelected_ ? NSColorFromHexWithAlpha(0x2D8CFF, 0.5) : NSColorFromHex(0xDCE0E7))->setStroke();
    border->stroke();
}
