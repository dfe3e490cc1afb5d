/*
 * Computes and draws the popover's outline from three stored values: whether there is an arrow,
 * its side and its tip's place along that side. Drawing fills the bubble first and then, with an
 * arrow, a triangle from the bubble's edge to the tip. The sizes come from Popover's constants, so
 * the bubble matches the content frame that Popover sets.
 */
#include "ns/PopoverFrameView.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Popover.h"

#include <algorithm>

namespace ns {

void PopoverFrameView::setArrow(bool shown, RectEdge side, double along)
{
    arrowShown_ = shown;
    side_ = side;
    along_ = along;
    setNeedsDisplay(true);
}

// Takes the arrow's band off the arrow's side: bounds of 80 by 70 with the arrow at MinY leave (0,
// 10) sized 80 by 60. Only the minimum sides move the origin. Sizes stop at zero when the view is
// thinner than the band.
Rect PopoverFrameView::bubbleRect() const
{
    Rect bubble = bounds();
    if (!arrowShown_)
        return bubble;
    const double band = Popover::kArrowLength;
    switch (side_) {
    case RectEdge::MinX:
        bubble.origin.x += band;
        bubble.size.width -= band;
        break;
    case RectEdge::MaxX:
        bubble.size.width -= band;
        break;
    case RectEdge::MinY:
        bubble.origin.y += band;
        bubble.size.height -= band;
        break;
    case RectEdge::MaxY:
        bubble.size.height -= band;
        break;
    }
    bubble.size.width = std::max(0.0, bubble.size.width);
    bubble.size.height = std::max(0.0, bubble.size.height);
    return bubble;
}

// The tip lies on the bounds' edge, not the bubble's. It is computed even when no arrow is shown,
// so callers check showsArrow() first.
Point PopoverFrameView::arrowTip() const
{
    const Rect b = bounds();
    switch (side_) {
    case RectEdge::MinX:
        return {minX(b), along_};
    case RectEdge::MaxX:
        return {maxX(b), along_};
    case RectEdge::MinY:
        return {along_, minY(b)};
    case RectEdge::MaxY:
        break;
    }
    return {along_, maxY(b)};
}

void PopoverFrameView::drawRect(Rect)
{
    Color::white(0.97)->setFill();
    const Rect bubble = bubbleRect();
    BezierPath::withRoundedRect(bubble, Popover::kCornerRadius, Popover::kCornerRadius)->fill();
    if (!arrowShown_)
        return;
    // A triangle from the bubble's edge out to the tip.
    const Point tip = arrowTip();
    // The base spans this much to each side of the tip: a tip at (40, 0) with the bubble starting
    // at y 10 gives base corners (30, 10) and (50, 10).
    const double half = Popover::kArrowBaseWidth / 2;
    std::vector<Point> corners;
    switch (side_) {
    case RectEdge::MinX:
        corners = {tip, {minX(bubble), tip.y - half}, {minX(bubble), tip.y + half}};
        break;
    case RectEdge::MaxX:
        corners = {tip, {maxX(bubble), tip.y - half}, {maxX(bubble), tip.y + half}};
        break;
    case RectEdge::MinY:
        corners = {tip, {tip.x - half, minY(bubble)}, {tip.x + half, minY(bubble)}};
        break;
    case RectEdge::MaxY:
        corners = {tip, {tip.x - half, maxY(bubble)}, {tip.x + half, maxY(bubble)}};
        break;
    }
    BezierPath::withPolygon(corners)->fill();
}

} // namespace ns
