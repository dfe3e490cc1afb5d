/*
 * Draws a tab in layers: the fill while selected, then the title alone or an image with the title
 * after it, as the image position says. With another position the background is all that appears.
 */
#include "participants/KLPListTabItem.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Image.h"

void KLPListTabItem::setSelectedImage(ns::Ref<ns::Image> image)
{
    selectedImage_ = std::move(image);
    setNeedsDisplay(true);
}

void KLPListTabItem::setDisableImage(ns::Ref<ns::Image> image)
{
    disableImage_ = std::move(image);
    setNeedsDisplay(true);
}

ns::Ref<ns::Image> KLPListTabItem::getDisplayImage() const
{
    // A state without its own image falls through to the next test, so a disabled but selected tab
    // can still show the selected image.
    if (!isEnabled() && disableImage_)
        return disableImage_;
    if (isSelected() && selectedImage_)
        return selectedImage_;
    if (isHighlighted() && pressImage())
        return pressImage();
    if (hovered() && hoverImage())
        return hoverImage();
    return image();
}

void KLPListTabItem::drawRect(ns::Rect)
{
    drawBackground();
    switch (imagePosition()) {
    case ns::CellImagePosition::NoImage:
        drawRectWithTitleOnly();
        break;
    case ns::CellImagePosition::ImageLeft:
        drawImageLeft();
        break;
    default:
        break;
    }
}

void KLPListTabItem::drawBackground()
{
    if (!isSelected())
        return;
    ns::Color::deviceRGB(100 / 255.0, 160 / 255.0, 225 / 255.0)->setFill();
    ns::BezierPath::withRoundedRect(bounds(), 3, 3)->fill();
}

void KLPListTabItem::drawImageLeft()
{
    const ns::Rect b = bounds();
    const ns::Ref<ns::Image> shown = getDisplayImage();
    double textX = 0;
    if (shown) {
        const ns::Size size = shown->size();
        const double x = title().empty() ? (b.size.width - size.width) / 2 : 5;
        shown->drawInRect(ns::Rect(x, (b.size.height - size.height) / 2, size.width, size.height), ns::Rect(),
                          ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
        // An image 16 wide beside a title starts at 5, so the title starts at 23 and, in a tab 140
        // wide, gets 112 with 5 left free at the right.
        textX = x + size.width + 2;
    }
    if (title().empty())
        return;
    displayTitle()->drawInRect(ns::Rect(textX, (b.size.height - 17) / 2, b.size.width - textX - 5, 17));
}
