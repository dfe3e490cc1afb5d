/*
 * Draws a small image button whose fill and image follow its pressed and hover state. Construction
 * sets the images, pressed colour and radius that drawRect later reads, and sizeToFit takes its
 * width from the normal image.
 */
#include "chats/message_view/KLChatsCombinedRightButton.h"

#include "KCommonUI/KLBezierPath.h"
#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"

#include <cmath>

KLChatsCombinedRightButton::KLChatsCombinedRightButton(ns::Rect frame) : KLIMOnlyImageButton(frame)
{
    // A virtual call made in a constructor runs this class's version, not an override in a
    // subclass.
    commonInit();
}

void KLChatsCombinedRightButton::commonInit()
{
    KLIMOnlyImageButton::commonInit();
    setImage(ns::Image::named(kImage));
    setHoverImage(ns::Image::named(kHoverImage));
    setAlternateImage(ns::Image::named(kPressedImage));
    setHighlightBackgroundColor(NSColorFromHex(kPressedHex));
    setRadius(6);
}

void KLChatsCombinedRightButton::sizeToFit()
{
    if (!image())
        setImage(ns::Image::named(kImage));
    const ns::Ref<ns::Image> arrow = image();
    setFrameSize({(arrow ? arrow->size().width : 0) + kFitPadding, frame().size.height});
}

void KLChatsCombinedRightButton::drawRect(ns::Rect /*dirtyRect*/)
{
    const ns::Rect b = bounds();
    ns::Ref<ns::BezierPath> shape =
        kl_path::bezierPathWithCornerSpecificallyRoundedRect(b, kRoundedCorners, {radius(), radius()}, isFlipped());
    // Pressed is tested before hover, so a pressed button under the pointer shows the pressed
    // fill.
    ns::Ref<ns::Color> fill;
    if (isHighlighted())
        fill = highlightBackgroundColor() ? highlightBackgroundColor() : ns::Color::white();
    else
        fill = entered() ? NSColorFromHex(kHoverHex) : ns::Color::white();
    fill->setFill();
    shape->fill();
    if (ns::Ref<ns::Image> shown = imageForState()) {
        // Rounding up keeps the offset whole: an image 9 high in a button 24 high starts at 8, not
        // 7.5.
        const ns::Size s = shown->size();
        shown->drawInRect(
            ns::Rect(b.origin.x + kImageX, b.origin.y + std::ceil((b.size.height - s.height) / 2), s.width, s.height),
            {}, ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
    }
}
