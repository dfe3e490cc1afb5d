/*
 * Paints a button title that can turn into a two-weight talking line, alone or with an image at
 * its right. getAttributeDisplayString builds that line, and measuring, drawing and the spoken
 * label all take it from there, so they agree on the text. While nobody talks, measuring and the
 * label fall back to the base class and drawing to plainTitleString. widthToFit and
 * drawRectWithImageRight add up the same margins, so a change to one needs the same change in the
 * other.
 */
#include "toolbar/KLActiveTalkingButton.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

constexpr double kTalkingButtonFontSize = 12;

ns::Dict talkingButtonAttributes(ns::Ref<ns::Font> font)
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(std::move(font));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::white());
    return attributes;
}

} // namespace

KLActiveTalkingButton::KLActiveTalkingButton(ns::Rect frame)
    : KLButton(frame),
      talkingNameAttribute_(talkingButtonAttributes(ns::Font::boldSystemFont(kTalkingButtonFontSize))),
      normalTextAttribute_(talkingButtonAttributes(ns::Font::systemFont(kTalkingButtonFontSize)))
{
}

void KLActiveTalkingButton::cleanUp()
{
    // A talking line built after this would have neither font nor colour, so nothing should be
    // drawn from here on. The base's clean-up differs from this method's name only in the small
    // letter.
    talkingNameAttribute_.clear();
    normalTextAttribute_.clear();
    cleanup();
}

ns::Value KLActiveTalkingButton::truncatingParagraph() const
{
    // Works on a copy, because the default style is shared with other text.
    auto paragraph = ns::ParagraphStyle::defaultStyle()->copy();
    paragraph->alignment = alignment();
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingMiddle;
    return ns::Value(std::move(paragraph));
}

ns::Ref<ns::AttributedString> KLActiveTalkingButton::getAttributeDisplayString() const
{
    const std::string name = title();
    if (!isTalking_ || name.empty())
        return nullptr;
    auto text = ns::AttributedString::create(name, talkingNameAttribute_);
    const std::string talking = KXBundleHelper::localizedString(kIsTalkingKey);
    if (!talking.empty())
        text->append(*ns::AttributedString::create(" " + talking, normalTextAttribute_));
    // Set once the suffix is appended, so that the range covers the whole line and name and suffix
    // are truncated as one.
    text->addAttribute(ns::ParagraphStyleAttributeName, truncatingParagraph(), ns::Range{0, text->length()});
    return text;
}

double KLActiveTalkingButton::getTitleStringWidth() const
{
    if (!isTalking_)
        return KLButton::getTitleStringWidth();
    auto text = getAttributeDisplayString();
    // Rounded up so that the line fits the width it asks for: 60.2 gives 61. Talking without a
    // title gives 0.
    return text ? std::ceil(text->size().width) : 0;
}

void KLActiveTalkingButton::widthToFit()
{
    // With side margins of 5 each, a title of 60, a centre margin of 4 and an image of 16 the
    // button becomes 90 wide. The height stays as it is.
    double width = leftTitleMargin() + rightTitleMargin() + getTitleStringWidth();
    auto shown = getDisplayImage();
    if (shown && imagePosition() == ns::CellImagePosition::ImageRight)
        width += centerMargin_ + shown->size().width;
    setFrameSize({width, frame().size.height});
}

std::string KLActiveTalkingButton::accessibilityLabel() const
{
    auto text = getAttributeDisplayString();
    return text ? text->string() : KLButton::accessibilityLabel();
}

std::string KLActiveTalkingButton::displayedValueForDump() const
{
    auto text = getAttributeDisplayString();
    return text ? text->string() : KLButton::displayedValueForDump();
}

ns::Ref<ns::AttributedString> KLActiveTalkingButton::plainTitleString() const
{
    const std::string text = title();
    if (text.empty())
        return nullptr;
    ns::Dict attributes;
    if (auto shownFont = font())
        attributes[ns::FontAttributeName] = ns::Value(shownFont);
    if (auto colour = getDisplayTitleColor())
        attributes[ns::ForegroundColorAttributeName] = ns::Value(colour);
    attributes[ns::ParagraphStyleAttributeName] = truncatingParagraph();
    return ns::AttributedString::create(text, std::move(attributes));
}

ns::Ref<ns::AttributedString> KLActiveTalkingButton::stringToDraw() const
{
    return isTalking_ ? getAttributeDisplayString() : plainTitleString();
}

void KLActiveTalkingButton::drawRect(ns::Rect /*dirtyRect*/)
{
    drawBackground();
    if (imagePosition() == ns::CellImagePosition::ImageRight)
        drawRectWithImageRight();
    else
        drawRectWithTitleOnly();
    // Drawn last, so that the badge lies over the title and the image.
    drawBadge();
}

void KLActiveTalkingButton::drawRectWithTitleOnly()
{
    auto text = stringToDraw();
    if (!text)
        return;
    const ns::Rect b = bounds();
    const ns::Size size = text->size();
    const double textHeight = size.height;
    // One unit wider than measured, but never wider than the button: a text of 60 in a button of
    // 100 gets 61 and starts at ceil(19.5) = 20, plus the horizontal adjustment. The title margins
    // do not count for centred text.
    const double textWidth = std::min(size.width + 1, b.size.width);
    const double y = std::floor((b.size.height - textHeight) / 2) + verticalAdjust();
    const ns::TextAlignment align = alignment();
    if (align == ns::TextAlignment::Left || align == ns::TextAlignment::Right) {
        // The paragraph aligns and truncates within the margins.
        text->drawInRect(
            ns::Rect(leftTitleMargin(), y, b.size.width - leftTitleMargin() - rightTitleMargin(), textHeight));
        return;
    }
    text->drawInRect(
        ns::Rect(horizontalAdjust() + std::ceil((b.size.width - textWidth) / 2), y, textWidth, textHeight));
}

void KLActiveTalkingButton::drawRectWithImageRight()
{
    auto shown = getDisplayImage();
    const ns::Rect b = bounds();
    const ns::Size imageSize = shown ? shown->size() : ns::Size();
    double x = 0;
    const bool hasTitle = !title().empty();
    if (hasTitle) {
        // The room left for the title: in a button of 90 with side margins of 5, a centre margin
        // of 4 and an image of 16 it is 60, just what widthToFit reserved. At zero or below the
        // title is skipped.
        const double width =
            b.size.width - leftTitleMargin() - centerMargin_ - imageSize.width - rightTitleMargin();
        if (width > 0) {
            if (auto text = stringToDraw()) {
                const double textHeight = text->size().height;
                text->drawInRect(
                    ns::Rect(leftTitleMargin(), std::floor((b.size.height - textHeight) / 2), width, textHeight));
            }
        }
        // Advanced even when the title was skipped, so the image still ends at the right margin: 5
        // + 60 + 4 puts it at 69, and it ends at 85 of 90.
        x = leftTitleMargin() + width;
    }
    if (!shown)
        return;
    // Without a title x is still 0, and the image starts at the left margin.
    const double gap = hasTitle ? centerMargin_ : leftTitleMargin();
    const ns::Rect imageRect(x + gap, std::floor((b.size.height - imageSize.height) / 2) + verticalAdjust(),
                             imageSize.width, imageSize.height);
    shown->drawInRect(imageRect, ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                      ns::ImageInterpolation::None);
}
