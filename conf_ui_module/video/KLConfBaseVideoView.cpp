#include "video/KLConfBaseVideoView.h"

#include "frame/loader/KXConfUIMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXConfVideoViewItem.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/Window.h"

#include <algorithm>

KLConfBaseVideoView::~KLConfBaseVideoView() = default;

void KLConfBaseVideoView::initWithUserID(uint32_t userId)
{
    videoItem_ = ns::make<KXConfVideoViewItem>(getVideoRectFromViewFrame(frame()));
    videoItem_->init();
    addSubview(videoItem_, ns::WindowOrderingMode::Below, nullptr);
    if (userId != 0)
        startShowingVideo(userId);
}

void KLConfBaseVideoView::cleanup()
{
    auto protect = ns::protect(this);
    if (auto item = std::move(videoItem_)) {
        item->removeUser();
        item->cleanUp();
    }
    for (const auto& subview : std::vector(subviews()))
        subview->removeFromSuperview();
}

// --- Video --------------------------------------------------------------------------------------

uint32_t KLConfBaseVideoView::userID() const
{
    return videoItem_ ? videoItem_->userID() : 0;
}

void KLConfBaseVideoView::startShowingVideo(uint32_t userId)
{
    if (auto item = videoItem_)
        item->setUserID(userId);
    setNeedsDisplay(true);
}

void KLConfBaseVideoView::stopShowingVideo()
{
    if (auto item = videoItem_)
        item->removeUser();
}

void KLConfBaseVideoView::resetVideoView()
{
    isActiveVideo_ = false;
    isRaiseHandShown_ = false;
    hovered_ = false;
    windowPos_ = ns::Point();
    if (auto item = videoItem_)
        item->resetVideoItem();
}

void KLConfBaseVideoView::refreshRender()
{
    if (auto item = videoItem_)
        item->setUserID(item->userID());
}

void KLConfBaseVideoView::lockVideo()
{
    if (videoItem_)
        videoItem_->lockVideo();
}

void KLConfBaseVideoView::unlockVideo()
{
    if (videoItem_)
        videoItem_->unlockVideo();
}

void KLConfBaseVideoView::setIsActiveVideo(bool active)
{
    if (active == isActiveVideo_)
        return;
    isActiveVideo_ = active;
    setNeedsDisplay(true);
    auto item = videoItem_;
    if (!item)
        return;
    if (item->isActive() != active) {
        item->setActiveChanged(true);
        item->setIsActive(active);
        item->setInfoShowedBefore(false);
    } else {
        item->setActiveChanged(false);
    }
    item->forceRenderUpdate();
}

void KLConfBaseVideoView::forceUpdateVideoView(uint64_t flags)
{
    if (auto item = videoItem_)
        item->forceUpdateVideoItem(flags);
}

void KLConfBaseVideoView::updateWithType(int type)
{
    if (auto item = videoItem_)
        item->updateWithType(type);
}

void KLConfBaseVideoView::destroyRender()
{
    if (auto item = videoItem_)
        item->destroyRender();
}

void KLConfBaseVideoView::updateKubiButtonIfRelayout(bool)
{
    // Flag 4: the participant's marks.
    forceUpdateVideoView(4);
}

// --- Hover, raised hand, mouse ----------------------------------------------------------------------

void KLConfBaseVideoView::showRaiseHandButton()
{
    isRaiseHandShown_ = true;
    setNeedsDisplay(true);
}

void KLConfBaseVideoView::hideRaiseHandButton()
{
    isRaiseHandShown_ = false;
    setNeedsDisplay(true);
}

void KLConfBaseVideoView::mouseDown(ns::Event&)
{
    if (ns::Window* w = window())
        windowPos_ = w->frame().origin;
}

void KLConfBaseVideoView::mouseUp(ns::Event&)
{
}

// --- Geometry -----------------------------------------------------------------------------------------

ns::Rect KLConfBaseVideoView::getVideoRectFromViewFrame(ns::Rect frame) const
{
    const double o = getBaseViewFrameOffset();
    return ns::Rect(o, o, std::max(frame.size.width - 2 * o, 0.0), std::max(frame.size.height - 2 * o, 0.0));
}

void KLConfBaseVideoView::setFrame(ns::Rect frame)
{
    lockVideo();
    ns::View::setFrame(frame);
    unlockVideo();
    if (auto item = videoItem_)
        item->setFrame(getVideoRectFromViewFrame(frame));
}

void KLConfBaseVideoView::relayoutUI()
{
    KXConfVideoThumbnailViewBarController* strip = KXConfUIMgr::sharedThumbnailController();
    KXUserListVideosMgr* videos = strip ? strip->videosMgr() : nullptr;
    KXFloatVideoPanel* panel = videos ? videos->userList() : nullptr;
    ArrowCover cover;
    if (panel && window())
        cover.covered = panel->checkIfCoverVideoByPrevBar(cover.previous, cover.width, cover.vertical,
                                                          convertRectToScreen(bounds()));
    arrowCover_ = cover.covered ? cover : ArrowCover{};
}
