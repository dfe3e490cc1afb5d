/*
 * Swaps the inherited drawing for its own centred image when the button shows only an image, and
 * ties keyboard focus to the system's full keyboard access setting.
 */
#include "chats/KLEmojiBtn.h"

#include "ns/GraphicsContext.h"
#include "ns/Image.h"

KLEmojiBtn::KLEmojiBtn(ns::Rect frame) : KLButton(frame) {}

bool KLEmojiBtn::canBecomeKeyView() const
{
    if (isNotKeyView_)
        return !ns::Control::isFullKeyboardAccessEnabled();
    return KLButton::canBecomeKeyView();
}

void KLEmojiBtn::drawRect(ns::Rect dirtyRect)
{
    if (imagePosition() != ns::CellImagePosition::ImageOnly) {
        KLButton::drawRect(dirtyRect);
        return;
    }
    // The order is the stacking: the badge comes last so that the image cannot cover it.
    drawBackground();
    drawRectWithImageOnly();
    drawBadge();
}

void KLEmojiBtn::drawRectWithImageOnly()
{
    const ns::Ref<ns::Image> shown = getDisplayImage();
    if (!shown)
        return;
    const ns::Size size = shown->size();
    const ns::Rect b = bounds();
    // A 17-point-wide image in a 30-point-wide button starts at 6.5. A 40-point one starts at -5,
    // overhanging both sides equally.
    double x = static_cast<float>((b.size.width - size.width) * 0.5);
    double y = static_cast<float>((b.size.height - size.height) * 0.5);
    if (verticalAdjust() != 0)
        y += verticalAdjust();
    shown->drawInRect(ns::Rect(x, y, size.width, size.height), ns::Rect(), ns::CompositingOperation::SourceOver, 1.0,
                      true, ns::ImageInterpolation::High);
}
