/*
 * Paints the bubble as a rounded body above a strip kArrowHeight high, which holds the arrow, then
 * centres the text in the body alone. The window's controller sets the string and the arrow tip
 * before each display.
 */
#include "main_window/widgets/KLChatToolTipView.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Font.h"

namespace {
constexpr double kChatToolTipCornerRadius = 3;
constexpr double kArrowHalfBase = 3;
constexpr double kArrowMargin = 6;
} // namespace

KLChatToolTipView::KLChatToolTipView(ns::Rect frame) : ns::View(frame)
{
}

// The base is 6 points wide and centred under the tip unless that breaks the margin. For a width
// of 100, a tip at 50 gives 47, a tip at 5 gives 6, and a tip at 98 gives 88, so the base ends at
// 94.
double KLChatToolTipView::arrowBaseLeft(double arrowTip, double width)
{
    if (arrowTip - kArrowHalfBase < kArrowMargin)
        return kArrowMargin;
    if (arrowTip + kArrowHalfBase > width - kArrowMargin)
        return width - 2 * kArrowMargin;
    return arrowTip - kArrowHalfBase;
}

void KLChatToolTipView::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    const double w = b.size.width;
    const double h = b.size.height;
    ns::Color::clear()->setFill();
    ns::BezierPath::fillRect(b);

    ns::Color::calibratedRGB(57 / 255.0, 57 / 255.0, 77 / 255.0, 1)->setFill();
    auto bubble = ns::BezierPath::withRoundedRect(ns::Rect(0, kArrowHeight, w, h - kArrowHeight), kChatToolTipCornerRadius,
                                                  kChatToolTipCornerRadius);
    // Only the base is clamped; the tip stays at angleLocation_, so near an end the arrow slants.
    const double m = arrowBaseLeft(angleLocation_, w);
    bubble->appendPath(*ns::BezierPath::withPolygon(
        {{m, kArrowHeight}, {m + 2 * kArrowHalfBase, kArrowHeight}, {angleLocation_, 0}}));
    bubble->fill();

    if (string_.empty())
        return;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::white());
    auto text = ns::AttributedString::create(string_, std::move(attributes));
    const ns::Size s = text->size();
    text->drawAtPoint({(w - s.width) / 2, kArrowHeight + (h - kArrowHeight - s.height) / 2});
}

std::string KLChatToolTipView::dumpSummary() const
{
    return ns::dumpQuoted(string_);
}
