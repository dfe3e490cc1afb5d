#include "im_bridge/app_cards/KLPTCommonAppActionCell.h"

#include "ns/Image.h"

ns::Size KLPTCommonAppActionCell::cellSize() const
{
    return image_ ? image_->size() : ns::Size{};
}

void KLPTCommonAppActionCell::drawWithFrame(const ns::Rect& frame) const
{
    if (image_)
        image_->drawInRect(frame);
}
