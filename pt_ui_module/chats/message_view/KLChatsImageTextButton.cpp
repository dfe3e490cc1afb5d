/*
 * Draws a button with an image and a title side by side, and hands over to the base class when the
 * title is hidden or empty. Text colour follows the pressed and hover state, and the same title
 * font serves measuring and drawing, so the fitted width matches the text drawn. An optional
 * handler sees key presses before the base class does.
 */
#include "chats/message_view/KLChatsImageTextButton.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <cmath>

void KLChatsImageTextButton::setFontSize(double size)
{
    fontSize_ = size;
    setNeedsDisplay(true);
}

// A size at or below the smallest one, including an unset zero, is replaced by the fallback rather
// than used.
ns::Ref<ns::Font> KLChatsImageTextButton::titleFont() const
{
    return ns::Font::systemFont(fontSize_ > kSmallestFontSize ? fontSize_ : kFallbackFontSize);
}

void KLChatsImageTextButton::setTextColor(ns::Ref<ns::Color> color)
{
    textColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLChatsImageTextButton::setTextHighlightColor(ns::Ref<ns::Color> color)
{
    textHighlightColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLChatsImageTextButton::setTextHoverColor(ns::Ref<ns::Color> color)
{
    textHoverColor_ = std::move(color);
    setNeedsDisplay(true);
}

// Pressed outranks hover, and each state has its own default, so a missing hover colour does not
// fall back to the normal text colour.
ns::Ref<ns::Color> KLChatsImageTextButton::textColorForState() const
{
    if (isHighlighted())
        return textHighlightColor_ ? textHighlightColor_ : NSColorFromHex(kDefaultHighlightHex);
    if (entered())
        return textHoverColor_ ? textHoverColor_ : NSColorFromHex(kDefaultHoverHex);
    return textColor_ ? textColor_ : NSColorFromHex(kDefaultTextHex);
}

ns::Ref<ns::Color> KLChatsImageTextButton::titleColorForState() const
{
    return textColorForState();
}

// A handler that returns true consumes the key; with false, or no handler, the base class gets it.
void KLChatsImageTextButton::keyDown(ns::Event& event)
{
    if (interceptKeyDown_ && interceptKeyDown_(event))
        return;
    KLIMOnlyImageButton::keyDown(event);
}

void KLChatsImageTextButton::cleanup()
{
    // Dropping the handler also releases whatever it captured.
    interceptKeyDown_ = nullptr;
    textColor_ = nullptr;
    textHighlightColor_ = nullptr;
    textHoverColor_ = nullptr;
    KLIMOnlyImageButton::cleanup();
}

void KLChatsImageTextButton::removeAllToolTips()
{
    setToolTip(std::string());
    setCustomTooltip(std::nullopt);
}

// An empty size means there is nothing to fit here: no title to show, or an image wanted but not
// set. With an image the height is the current one, so only the width is fitted.
ns::Size KLChatsImageTextButton::fitSize() const
{
    const std::string text = title();
    if (hideTitle_ || text.empty())
        return {};
    const double width = titleFont()->widthOfString(text);
    if (hideImage_)
        return {width + kFitPadding, kFitHeight};
    if (const ns::Ref<ns::Image> picture = image())
        return {width + picture->size().width + kImagePadding, bounds().size.height};
    return {};
}

void KLChatsImageTextButton::sizeToFit()
{
    const ns::Size fit = fitSize();
    // Catches the empty size from fitSize, and also a button with an image whose current height is
    // still zero.
    if (fit.width < 1 || fit.height < 1) {
        KLIMOnlyImageButton::sizeToFit();
        return;
    }
    setFrameSize(fit);
    setKlIntrinsicContentSize(fit);
}

void KLChatsImageTextButton::drawRect(ns::Rect dirtyRect)
{
    const std::string text = title();
    if (hideTitle_ || text.empty()) {
        KLIMOnlyImageButton::drawRect(dirtyRect);
        return;
    }
    const ns::Rect b = bounds();
    double x = kInset;
    // Background and border belong to this branch too: with the image hidden only the title is
    // drawn, starting at kInset.
    if (!hideImage_) {
        ns::Ref<ns::BezierPath> shape = ns::BezierPath::withRoundedRect(b, radius(), radius());
        if (ns::Ref<ns::Color> fill = backgroundForState()) {
            fill->setFill();
            shape->fill();
        }
        if (ns::Ref<ns::Color> border = borderColor()) {
            border->setStroke();
            shape->stroke();
        }
        if (ns::Ref<ns::Image> shown = imageForState()) {
            const ns::Size s = shown->size();
            shown->drawInRect(ns::Rect(b.origin.x + kInset, b.origin.y + std::ceil((b.size.height - s.height) / 2),
                                       s.width, s.height),
                              {}, ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
            // The title moves right only when an image was really drawn; without one it stays at
            // the inset.
            x = static_cast<float>(s.width + kTitleGap + kInset);
        }
    }
    auto shownTitle = ns::AttributedString::create(
        text, ns::Dict{{ns::FontAttributeName, ns::Value(titleFont())},
                       {ns::ForegroundColorAttributeName, ns::Value(textColorForState())}});
    const ns::Size ts = shownTitle->size();
    shownTitle->drawInRect(
        ns::Rect(b.origin.x + x, b.origin.y + std::ceil((b.size.height - ts.height) / 2), ts.width, ts.height));
}
