/*
 * Builds closed outlines with rounded corners, for borders and for rects with a chosen set of
 * corners. Both public functions turn away rects without area, then pass a rect, a corner mask and
 * radii to klBezierPathMasked, which caps the radii and translates visual corners into minimum-y
 * and maximum-y ones. klBezierPathRoundedCorners then works purely in coordinates and knows
 * nothing of flipping.
 */
#include "KCommonUI/KLBezierPath.h"

#include "ns/BezierPath.h"

#include <algorithm>

namespace kl_path {

namespace {

// Control-point distance of a quarter ellipse drawn with one cubic.
constexpr double kKLBezierPathKappa = 0.5522847498;

struct KLBezierPathCornerRadii {
    ns::Size minXMinY, maxXMinY, maxXMaxY, minXMaxY;
};

// Walks the rect counter-clockwise from the middle of its minimum-y edge,
// rounding each corner by its own radii (zero: a square corner).
ns::Ref<ns::BezierPath> klBezierPathRoundedCorners(ns::Rect r, const KLBezierPathCornerRadii& radii)
{
    auto path = ns::BezierPath::create();
    const double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    const double k = kKLBezierPathKappa;
    // Starting beyond the first corner's radius lets that corner's curve, drawn last, end exactly
    // here.
    path->moveTo({x0 + radii.minXMinY.width, y0});
    path->lineTo({x1 - radii.maxXMinY.width, y0});
    if (radii.maxXMinY.width > 0 && radii.maxXMinY.height > 0) {
        const ns::Size c = radii.maxXMinY;
        // The end point comes first, then the two control points. With c 10 by 10 at the corner
        // (100, 0), the curve runs from (90, 0) to (100, 10), steered by about (95.5, 0) and (100,
        // 4.5).
        path->curveTo({x1, y0 + c.height}, {x1 - c.width + k * c.width, y0}, {x1, y0 + c.height - k * c.height});
    }
    path->lineTo({x1, y1 - radii.maxXMaxY.height});
    if (radii.maxXMaxY.width > 0 && radii.maxXMaxY.height > 0) {
        const ns::Size c = radii.maxXMaxY;
        path->curveTo({x1 - c.width, y1}, {x1, y1 - c.height + k * c.height}, {x1 - c.width + k * c.width, y1});
    }
    path->lineTo({x0 + radii.minXMaxY.width, y1});
    if (radii.minXMaxY.width > 0 && radii.minXMaxY.height > 0) {
        const ns::Size c = radii.minXMaxY;
        path->curveTo({x0, y1 - c.height}, {x0 + c.width - k * c.width, y1}, {x0, y1 - c.height + k * c.height});
    }
    path->lineTo({x0, y0 + radii.minXMinY.height});
    if (radii.minXMinY.width > 0 && radii.minXMinY.height > 0) {
        const ns::Size c = radii.minXMinY;
        path->curveTo({x0 + c.width, y0}, {x0, y0 + c.height - k * c.height}, {x0 + c.width - k * c.width, y0});
    }
    path->closePath();
    return path;
}

ns::Ref<ns::BezierPath> klBezierPathMasked(ns::Rect r, unsigned corners, ns::Size radii, bool isFlipped)
{
    // std::clamp needs an upper bound that is not below 0, so callers must have ruled out negative
    // sizes. Half a side is the most that two neighbouring corners can take without crossing.
    radii.width = std::clamp(radii.width, 0.0, r.size.width / 2);
    radii.height = std::clamp(radii.height, 0.0, r.size.height / 2);
    auto pick = [&](unsigned bit) { return (corners & bit) ? radii : ns::Size{}; };
    // Which visual corner sits at minimum y depends on the flipping.
    const unsigned lowLeft = isFlipped ? KLRectCorner::TopLeft : KLRectCorner::BottomLeft;
    const unsigned lowRight = isFlipped ? KLRectCorner::TopRight : KLRectCorner::BottomRight;
    const unsigned highLeft = isFlipped ? KLRectCorner::BottomLeft : KLRectCorner::TopLeft;
    const unsigned highRight = isFlipped ? KLRectCorner::BottomRight : KLRectCorner::TopRight;
    // The order must match the fields of KLBezierPathCornerRadii.
    return klBezierPathRoundedCorners(r, {pick(lowLeft), pick(lowRight), pick(highRight), pick(highLeft)});
}

} // namespace

ns::Ref<ns::BezierPath> getBezierPath(ns::Rect rect, int style, double radius, double width, bool isFlipped)
{
    width = std::max(0.0, width);
    ns::Rect inner = ns::insetRect(rect, width / 2, width / 2);
    // Even the empty path carries the line width, as the full one does.
    if (inner.size.width <= 0 || inner.size.height <= 0) {
        auto empty = ns::BezierPath::create();
        empty->setLineWidth(width);
        return empty;
    }
    radius = std::max(0.0, radius);
    unsigned corners = 0;
    switch (style) {
    case KLBezierPathStyleRound:
        // A 100 by 20 rect with width 2 leaves 98 by 18, so the radius is 9 and the short ends
        // become half circles.
        radius = std::min(inner.size.width, inner.size.height) / 2;
        corners = KLRectCorner::All;
        break;
    case KLBezierPathStyleRoundedRect:
        corners = KLRectCorner::All;
        break;
    case KLBezierPathStyleTopRounded:
        corners = KLRectCorner::TopLeft | KLRectCorner::TopRight;
        break;
    case KLBezierPathStyleBottomRounded:
        corners = KLRectCorner::BottomLeft | KLRectCorner::BottomRight;
        break;
    default:
        break;
    }
    // klBezierPathMasked caps each axis by itself, which would turn a radius of 30 in 98 by 18
    // into 30 by 9. Capping by the shorter side first keeps the corners circular.
    radius = std::min(radius, std::min(inner.size.width, inner.size.height) / 2);
    auto path = klBezierPathMasked(inner, corners, {radius, radius}, isFlipped);
    path->setLineWidth(width);
    return path;
}

ns::Ref<ns::BezierPath> bezierPathWithCornerSpecificallyRoundedRect(ns::Rect rect, unsigned corners,
                                                                   ns::Size cornerRadii, bool isFlipped)
{
    if (rect.size.width <= 0 || rect.size.height <= 0)
        return ns::BezierPath::create();
    // No inset here: the path follows rect itself, and the two radii may differ, giving elliptical
    // corners.
    return klBezierPathMasked(rect, corners, cornerRadii, isFlipped);
}

} // namespace kl_path
