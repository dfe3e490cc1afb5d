/*
 * Draws two buttons, each a filled backing shape with a triangle on top, and shapes their focus
 * rings. In each class trianglePoints() works out the three corners from the current bounds, and
 * drawing, the ring mask and the ring's bounds all take their points from it, so a change there
 * moves the three together. Nothing is cached, so a resize needs no extra step here.
 */
#include "home/KLInviteMoreButton.h"

#include "KCommonUI/KLBezierPath.h"
#include "KCommonUI/KLUtil.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

namespace {

constexpr double kDeviceButtonInset = 2;
constexpr double kDeviceButtonRadius = 8;

ns::Ref<ns::Color> triangleGrey()
{
    return NSColorFromHex(0x747487);
}

void fillTriangle(const std::vector<ns::Point>& points, const ns::Ref<ns::Color>& color)
{
    color->setFill();
    ns::BezierPath::withPolygon(points)->fill();
}

ns::Rect boundsOf(const std::vector<ns::Point>& points)
{
    return ns::BezierPath::withPolygon(points)->bounds();
}

} // namespace

// --- Room devices button -----------------------------------------------------------------------

std::vector<ns::Point> KLInviteCalloutMoreButton::trianglePoints() const
{
    const ns::Rect box = bounds();
    const double x = box.origin.x;
    // Measured from the left edge, so a wider button keeps its triangle in place. A box at the
    // origin, 24 high, has midY 12 and gives (8, 15), (4, 9) and (12, 9).
    const double midY = ns::midY(box);
    return {{x + 8, midY + 3}, {x + 4, midY - 3}, {x + 12, midY - 3}};
}

void KLInviteCalloutMoreButton::drawRect(ns::Rect)
{
    // The fills below go to the current graphics context, so without one there is nothing to paint
    // on.
    if (!ns::GraphicsContext::current())
        return;
    ns::Color::white()->setFill();
    kl_path::getBezierPath(ns::insetRect(bounds(), kDeviceButtonInset, kDeviceButtonInset),
                           kl_path::KLBezierPathStyleTopRounded, kDeviceButtonRadius, 1.0, isFlipped())
        ->fill();
    fillTriangle(trianglePoints(), isSelected() ? ns::Color::black() : triangleGrey());
}

void KLInviteCalloutMoreButton::drawFocusRingMask() const
{
    ns::BezierPath::withPolygon(trianglePoints())->fill();
}

ns::Rect KLInviteCalloutMoreButton::focusRingMaskBounds() const
{
    return boundsOf(trianglePoints());
}

// --- Dial-in addresses button ------------------------------------------------------------------

std::vector<ns::Point> KLInviteMoreButton::trianglePoints() const
{
    const double midX = ns::midX(bounds());
    const double midY = ns::midY(bounds());
    // In a 20 by 20 box this gives (6, 9), (14, 9) and (10, 15): centred across, but reaching 1 to
    // one side of midY and 5 to the other.
    return {{midX - 4, midY - 1}, {midX + 4, midY - 1}, {midX, midY + 5}};
}

void KLInviteMoreButton::drawRect(ns::Rect)
{
    if (!ns::GraphicsContext::current())
        return;
    (isHighlighted() ? ns::Color::srgb(243 / 255.0, 245 / 255.0, 249 / 255.0) : ns::Color::white())->setFill();
    kl_path::getBezierPath(bounds(), kl_path::KLBezierPathStyleRound, 0, 1.0, isFlipped())->fill();
    fillTriangle(trianglePoints(), isSelected() ? ns::Color::black() : triangleGrey());
}

void KLInviteMoreButton::drawFocusRingMask() const
{
    ns::BezierPath::withPolygon(trianglePoints())->fill();
}

ns::Rect KLInviteMoreButton::focusRingMaskBounds() const
{
    return boundsOf(trianglePoints());
}
