/*
 * Draws a button as a column of image, title and subtitle, and measures how wide it should be.
 * drawRect moves a running y down past each part that is present, so a missing image or title lets
 * the rest move up. The setters store their value and ask for a redraw, while measuring and
 * drawing the subtitle go through the same text builder with different fonts.
 */
#include "toolbar/KLQuickStartButton.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Value.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kQuickStartButtonTextGap = 10;
constexpr double kQuickStartButtonLineHeight = 17;
// The step from the title's top to the subtitle's: 22 against a line height of 17 leaves 5 points
// between the two lines.
constexpr double kQuickStartButtonLineAdvance = 22;
constexpr uint32_t kQuickStartSubTitleColor = 0x747487;
constexpr double kQuickStartSubTitleFontSize = 11;

// Centred, middle-truncated text; plain when an attribute is missing.
ns::Ref<ns::AttributedString> quickStartButtonText(const std::string& text, ns::Ref<ns::Font> font,
                                                   ns::Ref<ns::Color> colour)
{
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->alignment = ns::TextAlignment::Center;
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingMiddle;
    if (!font || !colour)
        return ns::AttributedString::create(text);
    return ns::AttributedString::create(text, ns::Dict{{ns::FontAttributeName, ns::Value(font)},
                                                       {ns::ForegroundColorAttributeName, ns::Value(colour)},
                                                       {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}});
}

} // namespace

void KLQuickStartButton::setSubTitle(const std::string& subTitle)
{
    if (subTitle_ == subTitle)
        return;
    subTitle_ = subTitle;
    setNeedsDisplay(true);
}

void KLQuickStartButton::setDisableImage(ns::Ref<ns::Image> image)
{
    disableImage_ = std::move(image);
    setNeedsDisplay(true);
}

double KLQuickStartButton::getBtnWidth() const
{
    double width = std::max(getTitleStringWidth(), frame().size.width);
    if (!subTitle_.empty())
        width = std::max(width, std::ceil(quickStartButtonText(subTitle_, font(), getDisplayTitleColor())->size().width));
    // The cap is applied last and wins: with a title of 180, a frame of 200 and a subtitle of
    // 240.3, the subtitle rounds up to 241 and the result is 230.
    return std::min(width, kMaxWidth);
}

std::string KLQuickStartButton::dumpSummary() const
{
    std::string summary = KLButton::dumpSummary();
    if (!subTitle_.empty())
        summary += " subtitle=" + ns::dumpQuoted(subTitle_);
    return summary;
}

ns::Ref<ns::Image> KLQuickStartButton::shownImage() const
{
    // A disabled button without an image of its own for that state falls through to
    // getDisplayImage().
    if (!isEnabled() && disableImage_)
        return disableImage_;
    return getDisplayImage();
}

void KLQuickStartButton::drawRect(ns::Rect)
{
    const double width = bounds().size.width;
    double y = 0;
    if (auto image = shownImage()) {
        const ns::Size size = image->size();
        // A 60 wide image in a 100 wide button starts at x 20; one wider than the button gets a
        // negative x and overhangs both sides equally.
        image->drawInRect(ns::Rect((width - size.width) / 2, 0, size.width, size.height), ns::Rect(),
                          ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
        // With an image 60 high the title starts at y 70 and the subtitle at 92; without an image
        // they start at 0 and 22.
        y = size.height + kQuickStartButtonTextGap;
    }
    if (!title().empty()) {
        displayTitle()->drawInRect(ns::Rect(0, y, width, kQuickStartButtonLineHeight));
        y += kQuickStartButtonLineAdvance;
    }
    if (!subTitle_.empty()) {
        quickStartButtonText(subTitle_, ns::Font::systemFont(kQuickStartSubTitleFontSize),
                             NSColorFromHex(kQuickStartSubTitleColor))
            ->drawInRect(ns::Rect(0, y, width, kQuickStartButtonLineHeight));
    }
}
