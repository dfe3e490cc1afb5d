/*
 * Draws a cross in place of a button's usual border and title, picking its colour from the hover
 * state at each draw.
 */
#include "toolbar/KXCloseButton.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

KXCloseButton::KXCloseButton(ns::Rect frame) : KXTrackingButton(frame)
{
    setBordered(false);
    setTitle("");
}

void KXCloseButton::drawRect(ns::Rect)
{
    drawCross();
}

void KXCloseButton::drawCross()
{
    auto color = ns::Color::fromHexString(hovered() ? kHoverColor : kNormalColor);
    if (!color)
        color = ns::Color::calibratedWhite(0.24);
    color->setStroke();
    const ns::Rect b = bounds();
    const double maxX = b.origin.x + b.size.width;
    const double maxY = b.origin.y + b.size.height;
    auto path = ns::BezierPath::create();
    path->setLineWidth(1.5);
    path->setLineCapStyle(ns::LineCap::Round);
    // In a 12 by 12 frame at the origin the strokes join (0, 12) to (12, 0) and (0, 0) to (12,
    // 12); a larger frame keeps the cross at its maximum x and y.
    path->moveTo(ns::Point(maxX - kSize, maxY));
    path->lineTo(ns::Point(maxX, maxY - kSize));
    path->moveTo(ns::Point(maxX - kSize, maxY - kSize));
    path->lineTo(ns::Point(maxX, maxY));
    path->stroke();
}
