/*
 * Draws a stepper arrow and reports its accessibility role, both from the one isupper_ flag, so
 * picture and role agree after setIsupper.
 */
#include "controls/KLStepperButton.h"

#include "ns/Accessibility.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"

namespace conf_stepper_button_detail {
constexpr double kHalfBase = 2.5;
constexpr double kHalfHeight = 1.5;
constexpr double kArrowGrey = 0.24;
} // namespace conf_stepper_button_detail

KLStepperButton::KLStepperButton(ns::Rect frame) : KLButton(frame)
{
}

void KLStepperButton::setIsupper(bool isupper)
{
    isupper_ = isupper;
    setNeedsDisplay(true);
}

void KLStepperButton::drawRect(ns::Rect /*dirtyRect*/)
{
    namespace d = conf_stepper_button_detail;
    if (auto fill = getDisplayBgColor()) {
        fill->setFill();
        getBezierPath()->fill();
    }
    // With the centre at (10, 8) the base runs from x 7.5 to 12.5; the up arrow has its base at y
    // 9.5 and its apex at 6.5, the down arrow the reverse.
    const ns::Point c = ns::center(bounds());
    // y grows downwards: the up arrow's apex lies above its base.
    const double baseY = isupper_ ? c.y + d::kHalfHeight : c.y - d::kHalfHeight;
    const double apexY = isupper_ ? c.y - d::kHalfHeight : c.y + d::kHalfHeight;
    // Replaces the background colour as the current fill, so it must follow the shape's fill.
    ns::Color::calibratedWhite(d::kArrowGrey)->setFill();
    ns::BezierPath::withPolygon({{c.x - d::kHalfBase, baseY}, {c.x + d::kHalfBase, baseY}, {c.x, apexY}})->fill();
}

std::string KLStepperButton::accessibilitySubrole() const
{
    return isupper_ ? ns::AccessibilitySubrole::IncrementArrow : ns::AccessibilitySubrole::DecrementArrow;
}
