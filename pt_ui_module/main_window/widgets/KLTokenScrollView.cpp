/*
 * Paints a white background over the whole bounds and then strokes a rounded border whose colour
 * is chosen from the selected flag at each draw; setting the flag alone does not repaint anything.
 */
#include "main_window/widgets/KLTokenScrollView.h"

#include "KCommonUI/KLBezierPath.h"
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
    // The fill has to come before the stroke, or it would cover the border.
    ns::Color::white()->setFill();
    ns::BezierPath::fillRect(bounds());
    // The framework's border path keeps the stroke inside the rectangle.
    auto border = kl_path::getBezierPath(dirtyRect, kl_path::KLBezierPathStyleRoundedRect, kKLTokenScrollViewRadius,
                                         kKLTokenScrollViewBorderWidth, isFlipped());
    border->setLineWidth(kKLTokenScrollViewBorderWidth);
    (isSelected_ ? NSColorFromHexWithAlpha(0x2D8CFF, 0.5) : NSColorFromHex(0xDCE0E7))->setStroke();
    border->stroke();
}
