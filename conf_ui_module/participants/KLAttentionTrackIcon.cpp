/*
 * Strokes a grey clock face with two hands, scaled to the shorter side of the control.
 */
#include "participants/KLAttentionTrackIcon.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

#include <algorithm>

KLAttentionTrackIcon::KLAttentionTrackIcon(ns::Rect frame) : ns::Control(frame) {}

void KLAttentionTrackIcon::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    const double side = std::min(b.size.width, b.size.height);
    // At 2 points or less the hands would have no length left.
    if (side <= 2)
        return;
    auto path = ns::BezierPath::create();
    path->setLineWidth(1);
    // The radius leaves room for half the line width: for a side of 10 it is 4.5 around (5, 5), so
    // the stroke ends at the edge.
    path->appendArc(ns::Point(side / 2, side / 2), (side - 1) / 2, 0, 360);
    // The hands at twelve and three.
    path->moveTo(ns::Point(side / 2, side - 2));
    path->lineTo(ns::Point(side / 2, side / 2 - 0.5));
    path->lineTo(ns::Point(side - 2, side / 2 - 0.5));
    ns::Color::calibratedRGB(159 / 255.0, 176 / 255.0, 193 / 255.0, 1)->setStroke();
    path->stroke();
}
