/*
 * Measures and paints a name as a pill-shaped token. cellSize and drawWithFrame use the same font
 * and padding, which must change together or the text no longer fits the measured width.
 */
#include "KCommonUI/KLChatInviteCell.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"

#include <cmath>

namespace {

constexpr double kInviteCellFontSize = 13;
constexpr double kInviteCellPadding = 8;
constexpr double kInviteCellHeight = 20;

} // namespace

ns::Size KLChatInviteCell::cellSize() const
{
    const ns::AttributedString label(name_,
                                     ns::Dict{{ns::FontAttributeName, ns::Font::systemFont(kInviteCellFontSize)}});
    // The label is rounded up to whole points: 40.3 wide gives 41 + 2 * 8 = 57.
    return {std::ceil(label.size().width) + 2 * kInviteCellPadding, kInviteCellHeight};
}

ns::Ref<ns::Color> KLChatInviteCell::fillColorForStyle(int style)
{
    switch (style) {
    case kStyleSelected:
        return ns::Color::fromHex(0x0E72ED);
    case kStyleInactiveWindow:
        return ns::Color::calibratedWhite(0.85, 1.0);
    // An unknown style is filled as normal, which agrees with the dark text textColorForStyle
    // gives it.
    default:
        return ns::Color::fromHex(0xE5F1FE);
    }
}

ns::Ref<ns::Color> KLChatInviteCell::textColorForStyle(int style)
{
    return style == kStyleSelected ? ns::Color::white() : ns::Color::fromHex(0x232333);
}

void KLChatInviteCell::drawWithFrame(const ns::Rect& frame) const
{
    // One point is left free on each side; a frame 20 high gives a box of 18 and a radius of 9, so
    // the ends are half circles.
    const ns::Rect box{frame.origin.x + 1, frame.origin.y + 1, frame.size.width - 2, frame.size.height - 2};
    fillColorForStyle(style_)->setFill();
    ns::BezierPath::withRoundedRect(box, box.size.height / 2, box.size.height / 2)->fill();
    const ns::AttributedString label(name_, ns::Dict{{ns::FontAttributeName, ns::Font::systemFont(kInviteCellFontSize)},
                                                     {ns::ForegroundColorAttributeName, textColorForStyle(style_)}});
    label.drawAtPoint(ns::Point{frame.origin.x + kInviteCellPadding, frame.origin.y + 2});
}
