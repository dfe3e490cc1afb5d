/*
 * Draws a button with its title on the left and its image on the right, centred as one group. The
 * three margins set the outer padding and the gap between the two parts; widthToFit adds up the
 * same parts to size the frame, while drawRect shortens the title when the frame is too narrow.
 */
#include "KCommonUI/KLIconButton.h"

#include "ns/AttributedString.h"
#include "ns/Image.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kIconButtonLineHeight = 17;
}

KLIconButton::KLIconButton(ns::Rect frame) : KLButton(frame) {}

void KLIconButton::setMargins(double left, double center, double right)
{
    // Negative margins count as 0, so they cannot pull the title and image over each other.
    leftMargin_ = std::max(0.0, left);
    centerMargin_ = std::max(0.0, center);
    rightMargin_ = std::max(0.0, right);
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

void KLIconButton::setIconBordered(bool bordered)
{
    bordered_ = bordered;
    setBordered(bordered);
    setNeedsDisplay(true);
}

void KLIconButton::widthToFit()
{
    double width = leftMargin_ + getTitleStringWidth() + rightMargin_;
    if (auto shown = image())
        width += centerMargin_ + shown->size().width;
    // Rounded up so that a fraction of a point does not cut the title: 80.2 becomes 81. The height
    // is kept.
    setFrameSize({std::ceil(width), frame().size.height});
}

void KLIconButton::drawRect(ns::Rect)
{
    drawBackground();
    const ns::Rect b = bounds();
    const ns::Ref<ns::Image> shown = getDisplayImage();
    const double imageWidth = shown ? shown->size().width : 0;
    const double gap = shown ? centerMargin_ : 0;
    // What the image and the margins leave goes to the title, cut at its tail.
    const double titleRoom = std::max(0.0, b.size.width - leftMargin_ - gap - imageWidth - rightMargin_);
    const double titleWidth = std::min(titleRoom, double(getTitleStringWidth()));
    // Half of the spare width goes on each side. Width 100, margins 10, 4 and 10, a title of 40
    // and an image of 16 leave 20, so x is 10, the title starts at 20 and the image at 64. A title
    // that fills its room gives x = 0.
    const double x = std::max(0.0, (b.size.width - leftMargin_ - titleWidth - gap - imageWidth - rightMargin_) / 2);
    if (titleWidth > 0)
        displayTitle()->drawInRect(
            ns::Rect(x + leftMargin_, (b.size.height - kIconButtonLineHeight) / 2, titleWidth, kIconButtonLineHeight));
    if (shown) {
        const ns::Size size = shown->size();
        shown->drawInRect(ns::Rect(x + leftMargin_ + titleWidth + gap, std::round((b.size.height - size.height) / 2),
                                   size.width, size.height),
                          ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::High);
    }
    // Drawn last so that the badge lies over the title and image.
    drawBadge();
}
