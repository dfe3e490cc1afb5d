#include "video/KLThumbnailVideoView.h"

#include "frame/helpers/KXConfHelper.h"
#include "video/KXConfVideoViewItem.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<ns::Ref<KLThumbnailVideoView>>& thumbnailVideoViewPool()
{
    static std::vector<ns::Ref<KLThumbnailVideoView>> pool;
    return pool;
}

} // namespace

KLThumbnailVideoView::~KLThumbnailVideoView() = default;

void KLThumbnailVideoView::initWithUserID(uint32_t userId)
{
    videoItem_ = ns::make<KXConfVideoViewItem>(getVideoRectFromViewFrame(bounds()));
    videoItem_->init();
    addSubview(videoItem_);
    if (userId != 0)
        startShowingVideo(userId);
}

// --- Pool ---------------------------------------------------------------------------------------

ns::Ref<KLThumbnailVideoView> KLThumbnailVideoView::getNewVideoView()
{
    auto& pool = thumbnailVideoViewPool();
    if (!pool.empty()) {
        ns::Ref<KLThumbnailVideoView> view = pool.front();
        pool.erase(pool.begin());
        view->resetVideoView();
        return view;
    }
    auto view = ns::make<KLThumbnailVideoView>(ns::Rect(0, 0, 16, 9));
    view->initWithUserID(0);
    return view;
}

void KLThumbnailVideoView::recyclingVideoView(const ns::Ref<KLThumbnailVideoView>& view)
{
    if (!view)
        return;
    auto protect = view;
    view->stopShowingVideo();
    view->resetVideoView();
    auto& pool = thumbnailVideoViewPool();
    if (std::find(pool.begin(), pool.end(), view) == pool.end())
        pool.push_back(view);
    view->removeFromSuperview();
}

void KLThumbnailVideoView::cleanUpVideoViewPool()
{
    auto pooled = std::move(thumbnailVideoViewPool());
    thumbnailVideoViewPool().clear();
    for (const auto& view : pooled)
        view->cleanup();
}

size_t KLThumbnailVideoView::videoViewPoolCount()
{
    return thumbnailVideoViewPool().size();
}

// --- Video --------------------------------------------------------------------------------------

uint32_t KLThumbnailVideoView::userID() const
{
    return videoItem_ ? videoItem_->userID() : 0;
}

void KLThumbnailVideoView::startShowingVideo(uint32_t userId)
{
    if (auto item = videoItem_)
        item->setUserID(userId);
    setNeedsDisplay(true);
}

void KLThumbnailVideoView::stopShowingVideo()
{
    if (auto item = videoItem_)
        item->removeUser();
}

void KLThumbnailVideoView::resetVideoView()
{
    isActiveVideo_ = false;
    isRaiseHandShown_ = false;
    if (auto item = videoItem_)
        item->resetVideoItem();
}

void KLThumbnailVideoView::refreshRender()
{
    if (auto item = videoItem_)
        item->setUserID(item->userID());
}

void KLThumbnailVideoView::lockVideo()
{
    if (videoItem_)
        videoItem_->lockVideo();
}

void KLThumbnailVideoView::unlockVideo()
{
    if (videoItem_)
        videoItem_->unlockVideo();
}

void KLThumbnailVideoView::setIsActiveVideo(bool active)
{
    if (active == isActiveVideo_)
        return;
    isActiveVideo_ = active;
    if (auto item = videoItem_) {
        item->setIsActive(active);
        item->setActiveChanged(true);
        item->forceRenderUpdate();
    }
    setNeedsDisplay(true);
}

void KLThumbnailVideoView::forceUpdateVideoView(uint64_t flags)
{
    if (auto item = videoItem_)
        item->forceUpdateVideoItem(flags);
}

void KLThumbnailVideoView::updateWithType(int type)
{
    if (auto item = videoItem_)
        item->updateWithType(type);
}

void KLThumbnailVideoView::destroyRender()
{
    if (auto item = videoItem_)
        item->destroyRender();
}

void KLThumbnailVideoView::updateKubiButtonIfRelayout(bool)
{
    // Flag 4: the participant's marks.
    forceUpdateVideoView(4);
}

void KLThumbnailVideoView::cleanup()
{
    if (auto item = std::move(videoItem_)) {
        item->removeUser();
        item->cleanUp();
        item->removeFromSuperview();
    }
    removeFromSuperview();
}

void KLThumbnailVideoView::showRaiseHandButton()
{
    isRaiseHandShown_ = true;
    setNeedsDisplay(true);
}

void KLThumbnailVideoView::hideRaiseHandButton()
{
    isRaiseHandShown_ = false;
    setNeedsDisplay(true);
}

// --- Geometry and drawing -------------------------------------------------------------------------

int KLThumbnailVideoView::getBaseViewFrameOffset()
{
    return KXConfHelper::sharedConfHelper()->isFloatingVideoMode() ? kFloatingFrameOffset : kWindowedFrameOffset;
}

ns::Rect KLThumbnailVideoView::getVideoRectFromViewFrame(ns::Rect frame) const
{
    const double o = getBaseViewFrameOffset();
    return ns::Rect(o, o, std::max(frame.size.width - 2 * o, 0.0), std::max(frame.size.height - 2 * o, 0.0));
}

void KLThumbnailVideoView::setFrame(ns::Rect frame)
{
    ns::View::setFrame(frame);
    if (auto item = videoItem_)
        item->setFrame(getVideoRectFromViewFrame(frame));
}

void KLThumbnailVideoView::drawRect(ns::Rect)
{
    const bool floating = KXConfHelper::sharedConfHelper()->isFloatingVideoMode();
    if (isActiveVideo_) {
        ns::Ref<ns::Image> border = KXBundleHelper::resBundleImageForResource("wallview_active_border", "png");
        if (border)
            border->drawInRect(floating ? bounds() : ns::insetRect(bounds(), 1.5, 1.5));
        return;
    }
    if (floating)
        return;
    // A 2-point white ring 2 points inside the edge.
    const ns::Rect ring = ns::insetRect(bounds(), 2, 2);
    ns::Color::deviceWhite(1, 1)->setFill();
    ns::BezierPath::fillRect(ring);
    ns::Color::deviceWhite(0, 1)->setFill();
    ns::BezierPath::fillRect(ns::insetRect(ring, 2, 2));
}
