/*
 * Draws a filled rounded badge with bold text centred in it. The setters replace unusable values
 * with defaults and ask for a redraw, so drawRect can use the stored state directly.
 */
#include "main_window/widgets/KLHBadgeView.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Font.h"

#include <cmath>

namespace {

constexpr double kHBadgeFontSize = 11;
constexpr uint32_t kHBadgeUnsetBackgroundHex = 0xE02828;

} // namespace

KLHBadgeView::KLHBadgeView(ns::Rect frame) : ns::View(frame)
{
    commonInit();
}

void KLHBadgeView::commonInit()
{
    foregroundColor_ = ns::Color::white();
    backgroundColor_ = kl_color::klRed();
    cornerRadius_ = kDefaultCornerRadius;
}

void KLHBadgeView::setString(std::string text)
{
    string_ = std::move(text);
    setNeedsDisplay(true);
}

ns::Ref<ns::Color> KLHBadgeView::foregroundColor() const
{
    return foregroundColor_ ? foregroundColor_ : ns::Color::white();
}

void KLHBadgeView::setForegroundColor(ns::Ref<ns::Color> color)
{
    // Null means back to white, so a caller can reset the colour without knowing the default.
    foregroundColor_ = color ? std::move(color) : ns::Color::white();
    setNeedsDisplay(true);
}

ns::Ref<ns::Color> KLHBadgeView::kl_backgroundColor() const
{
    return backgroundColor_ ? backgroundColor_ : NSColorFromHex(kHBadgeUnsetBackgroundHex);
}

void KLHBadgeView::setKl_backgroundColor(ns::Ref<ns::Color> color)
{
    backgroundColor_ = color ? std::move(color) : kl_color::klRed();
    setNeedsDisplay(true);
}

void KLHBadgeView::setCornerRadius(double radius)
{
    // Zero and negative radii select the default, so square corners cannot be asked for with 0.
    cornerRadius_ = radius <= 0 ? kDefaultCornerRadius : radius;
    setNeedsDisplay(true);
}

void KLHBadgeView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    const ns::Rect b = bounds();
    kl_backgroundColor()->setFill();
    ns::BezierPath::withRoundedRect(b, cornerRadius_, cornerRadius_)->fill();
    // An empty string still leaves the coloured shape, which then serves as a plain badge.
    if (string_.empty())
        return;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::boldSystemFont(kHBadgeFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(foregroundColor());
    auto text = ns::AttributedString::create(string_, std::move(attributes));
    ns::Size size = text->size();
    // Rounding up puts the text on whole points. In a badge 30 wide, text 12.3 wide counts as 13,
    // and (30 - 13) / 2 = 8.5 becomes 9.
    text->drawAtPoint({std::ceil((b.size.width - std::ceil(size.width)) / 2),
                       std::ceil((b.size.height - std::ceil(size.height)) / 2)});
}

std::string KLHBadgeView::dumpSummary() const
{
    // An empty badge gives an empty summary rather than a pair of quotes.
    return string_.empty() ? std::string() : ns::dumpQuoted(string_);
}
