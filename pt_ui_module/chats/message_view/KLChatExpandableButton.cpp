/*
 * Paints the button as a bare triangle in place of the base class's drawing. drawRect clears the
 * dirty area, then fills the polygon that trianglePoints derives from the bounds and the expanded
 * flag.
 */
#include "chats/message_view/KLChatExpandableButton.h"

#include "ns/BezierPath.h"
#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

#include <cmath>

KLChatExpandableButton::KLChatExpandableButton(ns::Rect frame) : ns::Button(frame)
{
    setBordered(true);
    setBezelStyle(ns::BezelStyle::RegularSquare);
    setTitle("");
}

KLChatExpandableButton::~KLChatExpandableButton() = default;

// Expanded: 8 wide and 4 high, the apex at the larger y (down in this
// flipped view); folded: 4 wide and 8 high, pointing to larger x.
std::vector<ns::Point> KLChatExpandableButton::trianglePoints(ns::Size size, bool expanded)
{
    const double w = size.width;
    const double h = size.height;
    // A 20 by 20 button gives left = 6, so expanded corners (6, 8), (14, 8), (10, 12) and folded
    // ones (8, 14), (8, 6), (12, 10). Flooring keeps the corners on whole points for odd sizes.
    const double left = std::floor((w - kTriangleSide) / 2);
    if (expanded)
        return {{left, std::floor(h / 2 - 2)}, {left + kTriangleSide, std::floor(h / 2 - 2)},
                {left + kTriangleSide / 2, std::floor(h / 2 + 2)}};
    const double centre = left + kTriangleSide / 2;
    return {{centre - 2, std::floor((h + kTriangleSide) / 2)}, {centre - 2, std::floor((h - kTriangleSide) / 2)},
            {centre + 2, std::floor(h / 2)}};
}

void KLChatExpandableButton::drawRect(ns::Rect dirtyRect)
{
    ns::Color::clear()->set();
    // Copy overwrites the pixels; blending a clear colour over them would change nothing.
    ns::rectFillUsingOperation(dirtyRect, ns::CompositingOperation::Copy);
    ns::Color::calibratedRGB(kTriangleGrey, kTriangleGrey, kTriangleGrey, 1)->setFill();
    ns::BezierPath::withPolygon(trianglePoints(bounds().size, isExpanded_))->fill();
}
