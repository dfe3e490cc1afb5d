/*
 * Paints a button's background with the gradient chosen for its state, then strokes the border
 * along the same path. The setters store a value and ask for a redraw; the choice itself is made
 * afresh by currentGradient at each draw, so no chosen gradient is kept that could go stale when
 * the state changes. A null choice hands the whole background to KLButton.
 */
#include "KCommonUI/KLGradientButton.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Gradient.h"

KLGradientButton::KLGradientButton(ns::Rect frame) : KLButton(frame) {}

void KLGradientButton::setNormalGradient(ns::Ref<ns::Gradient> gradient)
{
    normal_ = std::move(gradient);
    setNeedsDisplay(true);
}

void KLGradientButton::setPressedGradient(ns::Ref<ns::Gradient> gradient)
{
    pressed_ = std::move(gradient);
    setNeedsDisplay(true);
}

void KLGradientButton::setDisabledGradient(ns::Ref<ns::Gradient> gradient)
{
    disabled_ = std::move(gradient);
    setNeedsDisplay(true);
}

void KLGradientButton::setGradientAngle(double angle)
{
    angle_ = angle;
    setNeedsDisplay(true);
}

ns::Ref<ns::Gradient> KLGradientButton::currentGradient() const
{
    if (!isEnabled()) {
        if (disabled_)
            return disabled_;
        // A disabled colour set for the button wins over the normal gradient.
        return disableBackgroundColor() ? nullptr : normal_;
    }
    if (isHighlighted() && pressed_)
        return pressed_;
    return normal_;
}

void KLGradientButton::drawBackground()
{
    auto gradient = currentGradient();
    if (!gradient) {
        KLButton::drawBackground();
        return;
    }
    auto shape = getBezierPath();
    gradient->drawInBezierPath(*shape, angle_);
    // The border is stroked after the fill, since half of its width lies inside the shape and the
    // gradient would cover it.
    if (borderColor() && borderWidth() > 0) {
        borderColor()->setStroke();
        shape->setLineWidth(borderWidth());
        shape->stroke();
    }
}
