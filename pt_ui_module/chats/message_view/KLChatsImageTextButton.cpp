#include "chats/message_view/KLChatsImageTextButton.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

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

ns::Ref<ns::Color> KLChatsImageTextButton::textColorForState() const
{
    if (isHighlighted() && textHighlightColor_)
        return textHighlightColor_;
    if (entered() && textHoverColor_)
        return textHoverColor_;
    return textColor_;
}

ns::Ref<ns::Color> KLChatsImageTextButton::titleColorForState() const
{
    ns::Ref<ns::Color> color = textColorForState();
    return color ? color : KLIMOnlyImageButton::titleColorForState();
}

void KLChatsImageTextButton::removeAllToolTips()
{
    setToolTip(std::string());
    setCustomTooltip(std::nullopt);
}

ns::Size KLChatsImageTextButton::fitSize() const
{
    const ns::Ref<ns::Font> own = font();
    const double size = own && own->pointSize() > kSmallestFontSize ? own->pointSize() : kFallbackFontSize;
    double width = ns::Font::systemFont(size)->widthOfString(title()) + kFitPadding;
    if (!hideImage_)
        if (const ns::Ref<ns::Image> picture = image())
            width += picture->size().width;
    return {width, kFitHeight};
}
