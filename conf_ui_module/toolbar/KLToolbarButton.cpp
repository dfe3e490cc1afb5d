/*
 * Paints a toolbar button in three layers: the background, then image and title as the image
 * position asks, then the badge on top. With the image above, the title is placed from the bottom
 * edge and does not depend on the image, so either can be missing. A description provider, when
 * set, supplies the accessibility label.
 */
#include "toolbar/KLToolbarButton.h"

#include "ns/AttributedString.h"
#include "ns/Image.h"

void KLToolbarButton::drawRect(ns::Rect)
{
    drawBackground();
    switch (imagePosition()) {
    case ns::CellImagePosition::ImageOnly:
        drawRectWithImageOnly();
        break;
    case ns::CellImagePosition::NoImage:
        drawRectWithTitleOnly();
        break;
    case ns::CellImagePosition::ImageAbove:
        drawRectWithImageAbove();
        break;
    default:
        drawRectWithImageLeft();
        break;
    }
    drawBadge();
}

void KLToolbarButton::drawRectWithImageAbove()
{
    if (auto shown = getDisplayImage()) {
        const float w = static_cast<float>(shown->size().width);
        const float h = static_cast<float>(shown->size().height);
        // On a button 60 points wide a 24-point image starts at 18; an adjust of 2 moves it to 20.
        double x = (bounds().size.width - w) / 2;
        if (horizontalAdjust() != 0)
            x += horizontalAdjust();
        // Drawn at its own size, never scaled to the button.
        shown->drawInRect(ns::Rect(x, 3, w, h), ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                          ns::ImageInterpolation::None);
    }
    drawTitleBelowImage();
}

void KLToolbarButton::drawTitleBelowImage()
{
    if (title().empty())
        return;
    const ns::Rect b = bounds();
    // On a button 52 points high the band runs from 30 to 47.
    displayTitle()->drawInRect(ns::Rect(0, b.size.height - 22, b.size.width, 17));
}

std::string KLToolbarButton::accessibilityLabel() const
{
    return descriptionProvider_ ? descriptionProvider_() : KLButton::accessibilityLabel();
}
