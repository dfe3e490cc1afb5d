/*
 * Lets the base class draw the button first, then fills a three-point polygon on top, so the
 * triangle is never painted over by it.
 */
#include "home/KLInviteCountryFlagButton.h"

#include "KCommonUI/KLUtil.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

#include <cmath>

std::vector<ns::Point> KLInviteCountryFlagButton::trianglePoints() const
{
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    // At 100 by 30 the corners are (88, 12), (98, 12) and (93, 18).
    return {{std::ceil(w - 12), std::ceil(h - 6) / 2}, {w - 2, (h - 6) / 2}, {w - 7, (h + 6) / 2}};
}

void KLInviteCountryFlagButton::drawRect(ns::Rect dirtyRect)
{
    KLAudioCountryButton::drawRect(dirtyRect);
    if (isHighlighted() || !ns::GraphicsContext::current())
        return;
    NSColorFromHex(0x747487)->setFill();
    ns::BezierPath::withPolygon(trianglePoints())->fill();
}
