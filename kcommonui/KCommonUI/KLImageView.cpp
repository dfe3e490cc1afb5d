/*
 * Draws one image centred in the view, shrinking it when it does not fit. The setters compare,
 * store and ask for a redraw, and drawRect works only from the stored image and opacity. After
 * cleanUp the image is gone and only the base view's drawing remains.
 */
#include "KCommonUI/KLImageView.h"

#include "ns/Image.h"

#include <algorithm>
#include <cmath>

KLImageView::KLImageView(ns::Rect frame) : KLBaseView(frame) {}

void KLImageView::setImage(ns::Ref<ns::Image> image)
{
    if (image == image_)
        return;
    image_ = std::move(image);
    setNeedsDisplay(true);
}

void KLImageView::setImageAlpha(double alpha)
{
    // Clamping would let NaN through, so any non-finite value becomes 1 first; 1.5 also gives 1,
    // and -0.2 gives 0.
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    if (alpha == alpha_)
        return;
    alpha_ = alpha;
    setNeedsDisplay(true);
}

void KLImageView::cleanUp()
{
    KLBaseView::cleanUp();
    image_.reset();
}

void KLImageView::drawRect(ns::Rect dirtyRect)
{
    KLBaseView::drawRect(dirtyRect);
    if (!image_)
        return;
    const ns::Rect b = bounds();
    ns::Size size = image_->size();
    // An image larger than the view shrinks to fit, keeping its shape.
    const double scale = std::min({1.0, size.width > 0 ? b.size.width / size.width : 1.0,
                                   size.height > 0 ? b.size.height / size.height : 1.0});
    // A 200 by 100 image in a 100 by 100 view has scale 0.5, so it is drawn 100 by 50 at (0, 25).
    size = ns::Size(size.width * scale, size.height * scale);
    const ns::Rect rect(std::round((b.size.width - size.width) / 2), std::round((b.size.height - size.height) / 2),
                        size.width, size.height);
    image_->drawInRect(rect, ns::Rect(), ns::CompositingOperation::SourceOver, alpha_, true,
                       ns::ImageInterpolation::High);
}

std::string KLImageView::dumpSummary() const
{
    std::string summary = KLBaseView::dumpSummary();
    const std::string name = image_ ? image_->name() : std::string();
    summary += std::string(summary.empty() ? "" : " ") + "image=" + (image_ ? (name.empty() ? "unnamed" : name) : "none");
    return summary;
}
