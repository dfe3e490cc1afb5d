/*
 * Draws one of three backgrounds behind the button, chosen at each draw from the enabled,
 * highlighted and hovered state. The constructor loads the images once, and the base class draws
 * its own background when no image can be used.
 */
#include "video/KLFloatingControlButton.h"

#include "frame/entry/KXConfImageHelper.h"

#include "ns/Color.h"
#include "ns/Image.h"

KLFloatingControlButton::KLFloatingControlButton(ns::Rect frame) : KLComImageButton(frame)
{
    setTitleColor(ns::Color::deviceRGB(182.0 / 255, 182.0 / 255, 182.0 / 255, 1));
    setPressTitleColor(ns::Color::white());
    normalBackground_ = KXConfImageHelper::getConfImage(kFloatingButtonBackgroundNormal);
    hoverBackground_ = KXConfImageHelper::getConfImage(kFloatingButtonBackgroundHover);
    pressedBackground_ = KXConfImageHelper::getConfImage(kFloatingButtonBackgroundPressed);
    setTitleMargins(kMargin, kMargin, kMargin, kMargin);
    setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
    setTitle("");
}

ns::Ref<ns::Image> KLFloatingControlButton::currentBackgroundImage() const
{
    // A disabled button skips both tests and gets the normal image. A missing pressed image falls
    // through to the hover test, and a missing hover image to the normal one.
    if (isEnabled() && isHighlighted() && pressedBackground_)
        return pressedBackground_;
    if (isEnabled() && hovered() && hoverBackground_)
        return hoverBackground_;
    return normalBackground_;
}

void KLFloatingControlButton::drawBackground()
{
    if (ns::Ref<ns::Image> image = currentBackgroundImage())
        image->drawInRect(bounds());
    else
        KLComImageButton::drawBackground();
}
