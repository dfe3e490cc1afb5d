/*
 * Paints a screen's number, centred, over a translucent dark square. Setting the number only
 * stores it and asks for a redraw; the screen count is read afresh at each drawing.
 */
#include "share/KLShareNumberView.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Screen.h"

namespace {
constexpr uint32_t kBadgeColour = 0x1B2F47;
constexpr double kBadgeAlpha = 0.8;
}

void KLShareNumberView::setNumber(std::string number)
{
    number_ = std::move(number);
    setNeedsDisplay(true);
}

void KLShareNumberView::drawRect(ns::Rect)
{
    if (ns::Screen::screens().size() < 2)
        return;
    ns::Color::fromHex(kBadgeColour, kBadgeAlpha)->setFill();
    ns::BezierPath::fillRect(bounds());
    // An empty number leaves the bare square.
    if (number_.empty())
        return;
    ns::AttributedString text(number_, {{ns::FontAttributeName, ns::Font::boldSystemFont(kFontSize)},
                                        {ns::ForegroundColorAttributeName, ns::Color::white()}});
    const ns::Size size = text.size();
    const ns::Size box = bounds().size;
    // Half the spare room goes on each side: a text 60 wide in a view 200 wide starts at 70.
    text.drawAtPoint({(box.width - size.width) / 2, (box.height - size.height) / 2});
}

std::string KLShareNumberView::dumpSummary() const
{
    std::string summary = ns::View::dumpSummary();
    return summary + (summary.empty() ? "" : " ") + "text=\"" + number_ + "\"";
}
