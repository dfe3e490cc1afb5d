/*
 * Keeps the expanded flag and its arrow image in step, and draws and names the arrow.
 */
#include "im_bridge/app_cards/KLPTCommonAppExpandCell.h"

#include "im_bridge/app_cards/KLPTCommonAppCellSupport.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Image.h"

#include <cmath>

void KLPTCommonAppExpandCell::setIsExpanded(bool expanded)
{
    isExpanded_ = expanded;
    image_ = kl_appcell::resourceImage(expanded ? "bot_expanded" : "bot_collaped");
}

void KLPTCommonAppExpandCell::drawWithFrame(const ns::Rect& frame) const
{
    // The image is first set by setIsExpanded; until then the cell takes up its space but draws
    // nothing.
    if (!image_)
        return;
    const ns::Size s = image_->size();
    // The 4-point drop is added after rounding: y 10.2 becomes 11, then 15.
    kl_appcell::drawImage(*image_, ns::Rect(std::ceil(frame.origin.x), std::ceil(frame.origin.y) + 4, s.width, s.height));
}

std::vector<ns::TextAttachmentCell::ActionArea> KLPTCommonAppExpandCell::actionAreas() const
{
    return {{KXBundleHelper::localizedString(isExpanded_ ? "Collapse" : "Expand"), ns::Rect()}};
}
