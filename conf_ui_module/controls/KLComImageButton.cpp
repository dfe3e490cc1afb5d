/*
 * Paints a button whose layout depends on its title: the background goes first, then either the
 * inherited image-only drawing or the image and title side by side.
 */
#include "controls/KLComImageButton.h"

#include "ns/AttributedString.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

namespace conf_image_button_detail {
constexpr double kImageX = 5;
constexpr double kTitleGap = 2;
constexpr double kTitleLineHeight = 17;
} // namespace conf_image_button_detail

KLComImageButton::KLComImageButton(ns::Rect frame) : KLButton(frame)
{
}

void KLComImageButton::drawRect(ns::Rect /*dirtyRect*/)
{
    drawBackground();
    if (!title().empty())
        drawRectWithImageLeft();
    else
        drawRectWithImageOnly();
}

void KLComImageButton::drawRectWithImageLeft()
{
    namespace d = conf_image_button_detail;
    const ns::Rect b = bounds();
    double textX = 0;
    if (auto shown = getDisplayImage()) {
        const ns::Size size = shown->size();
        // In a button 30 high, a 16-point image gets y = (30 - 16) * 0.5 = 7.
        ns::Rect rect(d::kImageX, static_cast<float>((b.size.height - size.height) * 0.5), size.width, size.height);
        shown->drawInRect(rect, ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                          ns::ImageInterpolation::None);
        // A 16-point image puts the title at 16 + 2 + 5 = 23; without an image it starts at 0.
        textX = size.width + d::kTitleGap + d::kImageX;
    }
    if (title().empty())
        return;
    const double textY = (b.size.height - d::kTitleLineHeight) * 0.5;
    displayTitle()->drawInRect(ns::Rect(textX, textY, b.size.width - textX, d::kTitleLineHeight));
}
