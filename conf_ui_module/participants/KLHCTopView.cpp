/*
 * Fills the topmost point of the view, y counted upwards: a bar 40 high gets it at 39.
 */
#include "participants/KLHCTopView.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

void KLHCTopView::drawRect(ns::Rect)
{
    const ns::Rect bounds = this->bounds();
    ns::Color::srgb(242 / 255.0, 242 / 255.0, 247 / 255.0)->setFill();
    ns::BezierPath::fillRect(ns::Rect(bounds.origin.x, bounds.origin.y + bounds.size.height - 1, bounds.size.width, 1));
}
