/*
 * Scales an icon to fit a 16-point box without changing its proportions, and takes up a single
 * point when there is no image.
 */
#include "im_bridge/app_cards/KLPTCommonAppImageCell.h"

#include "im_bridge/app_cards/KLPTCommonAppCellSupport.h"

#include "ns/Image.h"

#include <cmath>

ns::Size KLPTCommonAppImageCell::cellSize() const
{
    return image_ ? ns::Size(16, 16) : ns::Size(1, 1);
}

void KLPTCommonAppImageCell::drawWithFrame(const ns::Rect& frame) const
{
    if (!image_)
        return;
    const double iw = image_->size().width, ih = image_->size().height;
    if (iw < 1 || ih < 1)
        return;
    const double top = std::ceil(frame.origin.y) + 1;
    if (iw >= ih) {
        kl_appcell::drawImage(*image_, ns::Rect(std::ceil(frame.origin.x), top, 16, 16 * ih / iw));
        return;
    }
    // A 10 x 20 image becomes 8 wide and 16 high, moved 4 points in.
    const double width = 16 * iw / ih;
    kl_appcell::drawImage(*image_, ns::Rect(std::ceil(frame.origin.x + (16 - width) / 2), top, width, 16));
}
