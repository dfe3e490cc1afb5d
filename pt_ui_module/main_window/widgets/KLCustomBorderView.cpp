/*
 * Strokes a thin outline just inside the bounds, unless the border is disabled or there is no
 * graphics context to draw in.
 */
#include "main_window/widgets/KLCustomBorderView.h"

#include "KCommonUI/KLBezierPath.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

KLCustomBorderView::KLCustomBorderView(ns::Rect frame) : ns::View(frame) {}

void KLCustomBorderView::setDisableBorder(bool disable)
{
    if (disableBorder_ == disable)
        return;
    disableBorder_ = disable;
    setNeedsDisplay(true);
}

void KLCustomBorderView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    auto* context = ns::GraphicsContext::current();
    if (disableBorder_ || !context)
        return;
    constexpr unsigned kTopCorners = kl_path::KLRectCorner::TopLeft | kl_path::KLRectCorner::TopRight;
    // A stroke straddles its path, so the half-point inset keeps the whole line visible: at the
    // left edge it covers 0 to 1. Passing isFlipped lets the helper tell which corners are at the
    // top.
    auto path = kl_path::bezierPathWithCornerSpecificallyRoundedRect(ns::insetRect(bounds(), 0.5, 0.5), kTopCorners,
                                                                     {12, 12}, isFlipped());
    path->setLineWidth(1);
    context->setStrokeColor(ns::Color::fromRGB255(35, 35, 52, 0.06));
    context->strokePath(*path);
}
