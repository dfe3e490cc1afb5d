/*
 * Draws the whole button itself: a white ground, a rounded box and the chevron, with the cell's
 * highlight choosing between two looks. The outline comes from chevronPoints, which depends on the
 * size alone.
 */
#include "chats/message_view/KLChatMoreButton.h"

#include "ns/BezierPath.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Geometry.h"
#include "ns/GraphicsContext.h"

#include <cmath>

KLChatMoreButton::KLChatMoreButton(ns::Rect frame) : ns::Button(frame)
{
    setTitle("");
}

std::vector<ns::Point> KLChatMoreButton::chevronPoints(ns::Size size)
{
    const double cx = size.width / 2;
    const double cy = std::ceil(size.height / 2);
    // A 20 by 20 box gives (10, 10), (7, 12), (6, 11), (10, 7.5), (14, 11), (13, 12), with the tip
    // at 7.5.
    return {{cx, cy}, {cx - 3, cy + 2}, {cx - 4, cy + 1}, {cx, cy - 2.5}, {cx + 4, cy + 1}, {cx + 3, cy + 2}};
}

void KLChatMoreButton::drawRect(ns::Rect /*dirtyRect*/)
{
    const ns::Rect box = bounds();
    ns::Color::white()->setFill();
    // Covers the corners that the rounded box leaves bare.
    ns::rectFill(box);
    const bool pressed = cell() && cell()->isHighlighted();
    ns::Ref<ns::Color> chevron;
    if (pressed) {
        ns::Color::srgb(kPressedGrey, kPressedGrey, kPressedGrey, 1)->setFill();
        ns::BezierPath::withRoundedRect(box, kRadius, kRadius)->fill();
        chevron = ns::Color::white();
    } else {
        // A stroke straddles its path, so the inset keeps the outer half within the bounds.
        ns::Ref<ns::BezierPath> outline = ns::BezierPath::withRoundedRect(ns::insetRect(box, 1, 1), kRadius, kRadius);
        ns::Color::srgb(kBoxGrey, kBoxGrey, kBoxGrey, 1)->setFill();
        outline->fill();
        chevron = ns::Color::srgb(kLineGrey, kLineGrey, kLineGrey, 1);
        chevron->setStroke();
        outline->stroke();
    }
    chevron->setFill();
    ns::BezierPath::withPolygon(chevronPoints(box.size))->fill();
}
