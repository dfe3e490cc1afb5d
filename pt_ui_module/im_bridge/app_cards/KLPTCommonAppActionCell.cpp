/*
 * Sizes and draws the edit image set into a card's text, and offers it as an action under a
 * localized name.
 */
#include "im_bridge/app_cards/KLPTCommonAppActionCell.h"

#include "im_bridge/app_cards/KLPTCommonAppCellSupport.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Image.h"

#include <cmath>

ns::Size KLPTCommonAppActionCell::cellSize() const
{
    if (!image_)
        return ns::Size(1, 1);
    // The 14 leaves 7 points on each side, matching the 7-point inset used when drawing.
    return ns::Size(image_->size().width + 14, image_->size().height + 2);
}

void KLPTCommonAppActionCell::drawWithFrame(const ns::Rect& frame) const
{
    if (!image_)
        return;
    const ns::Size s = image_->size();
    // With a 16-point image and font size 13, half is 1.5; a frame at y 10 then draws at
    // ceil(11.5) + 3 = 15.
    const float half = (float(s.height) - fontSize) / 2.0f;
    kl_appcell::drawImage(*image_, ns::Rect(std::ceil(frame.origin.x + 7), std::ceil(frame.origin.y + half) + 3,
                                            s.width, s.height));
}

std::vector<ns::TextAttachmentCell::ActionArea> KLPTCommonAppActionCell::actionAreas() const
{
    return {{KXBundleHelper::localizedString("Edit"), ns::Rect()}};
}
