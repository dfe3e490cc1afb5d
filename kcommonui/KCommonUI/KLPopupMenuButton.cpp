/*
 * Draws a button as background, image and direction triangle, in that order, with the image
 * centred in the width the triangle leaves free. A changed direction asks for a redraw, and the
 * drawing reads the stored direction afresh.
 */
#include "KCommonUI/KLPopupMenuButton.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"

#include <cmath>

void KLPopupMenuButton::setTriangleDirection(int direction)
{
    // Values from 0 to 4 are kept; 5 or -1 becomes kTriangleNone, so drawRect's switch meets known
    // directions alone.
    triangleDirection_ = direction >= kTriangleUp && direction <= kTriangleLeft ? direction : kTriangleNone;
    setNeedsDisplay(true);
}

void KLPopupMenuButton::drawRect(ns::Rect)
{
    drawBackground();
    const ns::Rect b = bounds();
    const bool hasTriangle = triangleDirection_ != kTriangleNone;
    const double room = hasTriangle ? kTriangleSize + kTriangleInset : 0;
    if (const ns::Ref<ns::Image> picture = image()) {
        const ns::Size size = picture->size();
        // A 16-point image in a 40-point-wide button with a triangle starts at (40 - 12 - 16) / 2
        // = 6; floor keeps the origin on whole points.
        picture->drawInRect(ns::Rect(std::floor((b.size.width - room - size.width) / 2),
                                     std::floor((b.size.height - size.height) / 2), size.width, size.height),
                            ns::Rect(), ns::CompositingOperation::SourceOver, isEnabled() ? 1.0 : 0.5, true,
                            ns::ImageInterpolation::Default);
    }
    if (!hasTriangle)
        return;
    const double s = kTriangleSize;
    const double cx = b.size.width - kTriangleInset - s / 2;
    const double cy = b.size.height / 2;
    // "Up" is towards the top of the screen whichever way y grows here.
    const double up = isFlipped() ? -1 : 1;
    auto mark = ns::BezierPath::create();
    // The mark is 6 points along its base and 3 deep. Sideways triangles are symmetric about cy,
    // so they need no up factor.
    switch (triangleDirection_) {
    case kTriangleUp:
        mark->moveTo(ns::Point(cx - s / 2, cy - up * s / 4));
        mark->lineTo(ns::Point(cx + s / 2, cy - up * s / 4));
        mark->lineTo(ns::Point(cx, cy + up * s / 4));
        break;
    case kTriangleDown:
        mark->moveTo(ns::Point(cx - s / 2, cy + up * s / 4));
        mark->lineTo(ns::Point(cx + s / 2, cy + up * s / 4));
        mark->lineTo(ns::Point(cx, cy - up * s / 4));
        break;
    case kTriangleRight:
        mark->moveTo(ns::Point(cx - s / 4, cy - s / 2));
        mark->lineTo(ns::Point(cx - s / 4, cy + s / 2));
        mark->lineTo(ns::Point(cx + s / 4, cy));
        break;
    // Left is the one direction that gets here, as none has returned above.
    default:
        mark->moveTo(ns::Point(cx + s / 4, cy - s / 2));
        mark->lineTo(ns::Point(cx + s / 4, cy + s / 2));
        mark->lineTo(ns::Point(cx - s / 4, cy));
        break;
    }
    mark->closePath();
    ns::Color::fromRGB255(0x74, 0x74, 0x87)->setFill();
    mark->fill();
}
