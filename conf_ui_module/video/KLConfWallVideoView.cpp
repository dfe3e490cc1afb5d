/*
 * Draws a gallery cell that is larger than its grid slot and fills the surplus as a border around
 * the video. Construction and setFrame both pass through getWallViewFrameFromOriginal, so callers
 * give the plain slot and must not add the border themselves.
 */
#include "video/KLConfWallVideoView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"

KLConfWallVideoView::~KLConfWallVideoView() = default;

void KLConfWallVideoView::initWithUserID(uint32_t userId)
{
    KLConfBaseVideoView::initWithUserID(userId);
    activeBkImage_ = KXBundleHelper::resBundleImageForResource("wallview_active_border", "png");
}

void KLConfWallVideoView::cleanup()
{
    activeBkImage_.reset();
    KLConfBaseVideoView::cleanup();
}

ns::Rect KLConfWallVideoView::getWallViewFrameFromOriginal(ns::Rect frame)
{
    // An empty slot stays empty; grown, it would become a visible 8 by 8 tile.
    if (frame.size.width < 0.01 || frame.size.height < 0.01)
        return frame;
    // A slot at (100, 50) of 160 by 90 becomes (96, 46) of 168 by 98.
    return ns::Rect(frame.origin.x - kFrameOffset, frame.origin.y - kFrameOffset,
                    frame.size.width + 2 * kFrameOffset, frame.size.height + 2 * kFrameOffset);
}

void KLConfWallVideoView::setFrame(ns::Rect frame)
{
    KLConfBaseVideoView::setFrame(getWallViewFrameFromOriginal(frame));
}

void KLConfWallVideoView::drawRect(ns::Rect)
{
    if (isActiveVideo()) {
        if (activeBkImage_)
            activeBkImage_->drawInRect(bounds(), ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                                       ns::ImageInterpolation::None);
        return;
    }
    ns::Color::deviceWhite(0, 1)->setFill();
    ns::BezierPath::fillRect(bounds());
}
