/*
 * Collects marks and paints them in order, so a later one covers an earlier where they overlap.
 * Adding or clearing changes only the list; drawAllInfos must follow for it to show.
 */
#include "video/KLConfRenderViewInfoTipView.h"

#include "video/KLConfRenderViewInfoTipItem.h"

#include "ns/GraphicsContext.h"
#include "ns/Image.h"

void KLConfRenderViewInfoTipView::addInfoItem(ns::Ref<KLConfRenderViewInfoTipItem> item)
{
    if (item)
        infoContents_.push_back(std::move(item));
}

void KLConfRenderViewInfoTipView::drawAllInfos()
{
    setNeedsDisplay(true);
}

void KLConfRenderViewInfoTipView::clearAllInfos()
{
    infoContents_.clear();
}

void KLConfRenderViewInfoTipView::drawRect(ns::Rect)
{
    for (const auto& item : infoContents_) {
        // An item without a picture is skipped.
        if (ns::Image* image = item->image())
            image->drawInRect(item->rect(), ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                              ns::ImageInterpolation::None);
    }
}
