/*
 * Strokes a coloured frame along the view's bounds when two or more screens exist.
 */
#include "share/KLSharePaddingView.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Screen.h"

namespace {
constexpr uint32_t kFrameColour = 0x04D6D5;
}

void KLSharePaddingView::drawRect(ns::Rect)
{
    if (ns::Screen::screens().size() < 2)
        return;
    auto path = ns::BezierPath::withRect(bounds());
    // The stroke is centred on the edge, so 7.5 lies inside.
    path->setLineWidth(kLineWidth);
    ns::Color::clear()->setFill();
    path->fill();
    ns::Color::fromHex(kFrameColour, 1.0)->setStroke();
    path->stroke();
}
