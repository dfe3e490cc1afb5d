/*
 * Strokes a rounded outline above the stepper's controls and answers no hit test, so it can cover
 * them without taking their clicks.
 */
#include "controls/KLNumberStepperFourgroundView.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

namespace conf_stepper_border_detail {
constexpr double kInset = 1;
constexpr double kRadius = 3;
constexpr double kLineWidth = 2;
} // namespace conf_stepper_border_detail

KLNumberStepperFourgroundView::KLNumberStepperFourgroundView(ns::Rect frame) : ns::View(frame)
{
}

void KLNumberStepperFourgroundView::setGroundColor(ns::Ref<ns::Color> color)
{
    groundColor_ = std::move(color);
    setNeedsDisplay(true);
}

ns::View* KLNumberStepperFourgroundView::hitTest(ns::Point /*pointInSuperview*/)
{
    // Null tells the superview to go on to the views underneath.
    return nullptr;
}

void KLNumberStepperFourgroundView::drawRect(ns::Rect /*dirtyRect*/)
{
    namespace d = conf_stepper_border_detail;
    auto path = ns::BezierPath::withRoundedRect(ns::insetRect(bounds(), d::kInset, d::kInset), d::kRadius, d::kRadius);
    path->setLineWidth(d::kLineWidth);
    (groundColor_ ? groundColor_ : ns::Color::calibratedRGB(0.22, 0.75, 0.99))->setStroke();
    path->stroke();
}
