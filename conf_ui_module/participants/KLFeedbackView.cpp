/*
 * Strokes a one-point-high rectangle across the full width, half a point above the bounds' origin.
 */
#include "participants/KLFeedbackView.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

void KLFeedbackView::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    ns::Color::fromRGB255(243, 243, 248)->setStroke();
    ns::BezierPath::strokeRect(ns::Rect(0, b.origin.y + 0.5, b.size.width, 1));
}
