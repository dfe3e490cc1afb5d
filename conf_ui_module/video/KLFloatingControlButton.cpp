#include "video/KLFloatingControlButton.h"

#include "ns/Color.h"

KLFloatingControlButton::KLFloatingControlButton(ns::Rect frame) : KLComImageButton(frame)
{
    setTitleColor(ns::Color::deviceRGB(182.0 / 255, 182.0 / 255, 182.0 / 255, 1));
    setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
    setTitle("");
}
