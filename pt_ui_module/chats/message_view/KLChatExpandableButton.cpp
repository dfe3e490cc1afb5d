#include "chats/message_view/KLChatExpandableButton.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

namespace {
constexpr double kTriangleSide = 8;
}

KLChatExpandableButton::KLChatExpandableButton(ns::Rect frame) : ns::Button(frame)
{
    setBordered(false);
    setTitle("");
}

KLChatExpandableButton::~KLChatExpandableButton() = default;

void KLChatExpandableButton::drawRect(ns::Rect /*dirtyRect*/)
{
    const ns::Rect b = bounds();
    const double cx = b.origin.x + b.size.width / 2;
    const double cy = b.origin.y + b.size.height / 2;
    const double h = kTriangleSide / 2;
    // Pointing down (expanded) or right (folded), in either orientation of the view.
    const double down = isFlipped() ? 1 : -1;
    std::vector<ns::Point> points;
    if (isExpanded_)
        points = {{cx - h, cy - down * h / 2}, {cx + h, cy - down * h / 2}, {cx, cy + down * h}};
    else
        points = {{cx - h / 2, cy - h}, {cx - h / 2, cy + h}, {cx + h, cy}};
    NSColorFromHex(kTriangleHex)->setFill();
    ns::BezierPath::withPolygon(points)->fill();
}
