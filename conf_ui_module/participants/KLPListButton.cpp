/*
 * Draws a list button from its stored colours, images and font, falling back to defaults where one
 * is unset. The setters store a value without marking the button for redraw, so a new value shows
 * at the next drawing.
 */
#include "participants/KLPListButton.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

KLPListButton::~KLPListButton()
{
    titleColor_.reset();
    highlightTitleColor_.reset();
    bgColor_.reset();
    highlightBgColor_.reset();
    highlightImage_.reset();
    titleFont_.reset();
}

void KLPListButton::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    ns::Ref<ns::Color> color = titleColor_;
    ns::Ref<ns::Image> shown = image();
    // Each highlighted value replaces the normal one only when it is set; without them the button
    // looks the same while pressed.
    if (isHighlighted()) {
        if (highlightTitleColor_)
            color = highlightTitleColor_;
        if (highlightImage_)
            shown = highlightImage_;
    }
    if (!color)
        color = ns::Color::black();
    double x = 5;
    if (shown) {
        // The image is scaled to 16 by 16 whatever its own size; in a button 24 high it sits at y
        // 4.
        shown->drawInRect(ns::Rect(5, (b.size.height - 16) / 2, 16, 16), ns::Rect(),
                          ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
        // 21 is 5 plus 16, so the title is centred in the width right of the image.
        x = 21;
    }
    if (title().empty())
        return;
    ns::Ref<ns::Font> font = titleFont_;
    if (!font)
        font = ns::Font::withName("Lucida Grande", 12);
    if (!font)
        font = ns::Font::systemFont(12);
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->alignment = ns::TextAlignment::Center;
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingMiddle;
    ns::Dict attributes{{ns::FontAttributeName, ns::Value(font)},
                        {ns::ForegroundColorAttributeName, ns::Value(color)},
                        {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}};
    auto text = ns::AttributedString::create(title(), std::move(attributes));
    const double th = text->size().height;
    text->drawInRect(ns::Rect(x, (b.size.height - th) / 2, b.size.width - x, th));
}
