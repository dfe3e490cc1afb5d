/*
 * Draws a round button with a chevron in place of the usual button face. chevronPoints works out
 * the three corners from the bounds, and both the drawing and the focus ring start from them, so
 * moving the chevron moves its ring too. The pressed state is read again at each draw and picks
 * both colours.
 */
#include "home/KLH323CallMoreButton.h"

#include "KCommonUI/KLBezierPath.h"
#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

namespace {

constexpr double kChevronLineWidth = 1.5;

} // namespace

KLH323CallMoreButton::KLH323CallMoreButton(ns::Rect frame) : KLRichKeyButton(frame)
{
    setDropDown(true);
}

// The offsets from the centre are fixed, so the chevron does not scale with the button: bounds of
// 28 by 28 at the origin give (9, 11), (14, 16) and (19, 11).
std::vector<ns::Point> KLH323CallMoreButton::chevronPoints() const
{
    const double cx = ns::midX(bounds());
    const double cy = ns::midY(bounds());
    return {{cx - 5, cy - 3}, {cx, cy + 2}, {cx + 5, cy - 3}};
}

void KLH323CallMoreButton::drawRect(ns::Rect)
{
    // Colours and paths need a current context, so drawing stops here without one.
    if (!ns::GraphicsContext::current())
        return;
    const bool pressed = isHighlighted();
    (pressed ? NSColorFromHex(0xF3F5F9) : ns::Color::white())->setFill();
    auto circle = kl_path::getBezierPath(bounds(), kl_path::KLBezierPathStyleRound, 0, 1.0, isFlipped());
    circle->closePath();
    circle->fill();

    const std::vector<ns::Point> points = chevronPoints();
    // The chevron's fill keeps the circle's colour; only its stroke shows.
    (pressed ? ns::Color::black() : NSColorFromHex(0x747487))->setStroke();
    auto left = ns::BezierPath::create();
    left->setLineWidth(kChevronLineWidth);
    left->moveTo(points[0]);
    left->lineTo(points[1]);
    left->fill();
    left->stroke();
    auto right = ns::BezierPath::create();
    right->setLineWidth(kChevronLineWidth);
    right->moveTo(points[1]);
    right->lineTo(points[2]);
    right->closePath();
    right->fill();
    right->stroke();
}

void KLH323CallMoreButton::drawFocusRingMask() const
{
    const std::vector<ns::Point> points = chevronPoints();
    ns::BezierPath::withPolygon({points[0], points[2], points[1]})->fill();
}

ns::Rect KLH323CallMoreButton::focusRingMaskBounds() const
{
    const std::vector<ns::Point> points = chevronPoints();
    return ns::BezierPath::withPolygon({points[0], points[2], points[1]})->bounds();
}
