/*
 * Paints a background colour and an optional border over the view's bounds. The setters store a
 * value and ask for a redraw, and drawRect works out the shape from the stored values each time.
 * Either colour may be null, and its part is then left out.
 */
#include "KCommonUI/KLBackgroundView.h"

#include "KCommonUI/KLBezierPath.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

#include <utility>

void KLBackgroundView::setBackgroundColor(ns::Ref<ns::Color> color)
{
    background_ = std::move(color);
    setNeedsDisplay(true);
}

void KLBackgroundView::setCornerType(int type)
{
    cornerType_ = type;
    setNeedsDisplay(true);
}

void KLBackgroundView::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    setNeedsDisplay(true);
}

void KLBackgroundView::setBorderColor(ns::Ref<ns::Color> color)
{
    border_ = std::move(color);
    setNeedsDisplay(true);
}

void KLBackgroundView::drawRect(ns::Rect)
{
    // The plain case needs no path: square corners and no border are one rectangle fill.
    if (cornerType_ == 0 && !border_) {
        if (!background_)
            return;
        background_->setFill();
        ns::rectFill(bounds());
        return;
    }
    const int style = cornerType_ == 0 ? kl_path::KLBezierPathStyleSquare : kl_path::KLBezierPathStyleRoundedRect;
    constexpr double kBorderWidth = 1.0;
    // The fill comes before the border so that the line stays on top. It uses a path of its own
    // with border width 0, while the outline's path is built for the line's width.
    if (background_) {
        ns::Ref<ns::BezierPath> fill = kl_path::getBezierPath(bounds(), style, cornerRadius_, 0, isFlipped());
        background_->setFill();
        fill->fill();
    }
    if (border_) {
        ns::Ref<ns::BezierPath> outline =
            kl_path::getBezierPath(bounds(), style, cornerRadius_, kBorderWidth, isFlipped());
        border_->setStroke();
        outline->setLineWidth(kBorderWidth);
        outline->stroke();
    }
}
