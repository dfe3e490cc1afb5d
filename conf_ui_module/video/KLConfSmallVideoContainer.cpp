/*
 * Runs the one video item of the minimal window. initWithSink must come first: it builds the item
 * and subscribes to audio-status notifications. From then on isShowingActiveVideo_ gates which
 * user the item gets, while locking, render and status calls are passed straight on to the item.
 * Status calls for one user reach the item only if it is showing that user. After cleanup there is
 * no item and no sink, so the forwarding methods do nothing.
 */
#include "video/KLConfSmallVideoContainer.h"

#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KXConfVideoMgr.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"

namespace {

constexpr int kSmallVideoRenderType = 2;

} // namespace

void KLConfSmallVideoContainer::initWithSink(KLMinimalVideoMgrProtocol* sink)
{
    videoMgrSink_ = sink;
    isShowingActiveVideo_ = false;
    auto item = ns::make<KLConfMinimalVideoItem>(getVideoRectFromViewFrame(frame()));
    item->init();
    item->setRenderType(kSmallVideoRenderType);
    item->setShowUserNameAtTop(true);
    addSubview(item);
    videoItem_ = item;
    // The handler captures a bare this, so the observer must be gone before the container is;
    // cleanup removes it.
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kNotiUserAudioStatus, nullptr, [this](const ns::Notification& n) { onAudioStatusChanged(n); });
}

ns::Rect KLConfSmallVideoContainer::getVideoRectFromViewFrame(ns::Rect frame)
{
    // The item lives in the container's own coordinates, so the origin is dropped: a frame at (50,
    // 20) of 320 by 180 gives (0, 0, 320, 180).
    return ns::Rect(0, 0, frame.size.width, frame.size.height);
}

void KLConfSmallVideoContainer::setFrame(ns::Rect frame)
{
    KLTrackingView::setFrame(frame);
    auto item = videoItem_;
    if (!item)
        return;
    // The item's frame changes only between lock and unlock; keep the two calls paired.
    item->lockVideo();
    item->setFrame(getVideoRectFromViewFrame(frame));
    item->unlockVideo();
}

void KLConfSmallVideoContainer::setHovered(bool hovered)
{
    // The sink is called below and may let go of this container, which is still used afterwards.
    auto protect = ns::protect(this);
    KLTrackingView::setHovered(hovered);
    if (auto item = videoItem_)
        item->setMouseHoverd(hovered);
    updateMinibar(hovered);
    setNeedsDisplay(true);
}

void KLConfSmallVideoContainer::updateMinibar(bool hovered)
{
    if (videoMgrSink_)
        videoMgrSink_->mouseHovered(hovered);
}

void KLConfSmallVideoContainer::showMinimalVideo()
{
    if (!superview() || isShowingActiveVideo_)
        return;
    if (isHidden())
        setHidden(false);
    // Must be set before the next call, which returns at once while the flag is false.
    isShowingActiveVideo_ = true;
    updateMinimalVideoUser();
}

void KLConfSmallVideoContainer::hideMinimalVideo()
{
    if (!isShowingActiveVideo_)
        return;
    if (auto item = videoItem_)
        item->removeUser();
    isShowingActiveVideo_ = false;
    if (!isHidden())
        setHidden(true);
}

void KLConfSmallVideoContainer::updateMinimalVideoUser()
{
    auto item = videoItem_;
    if (!item || !isShowingActiveVideo_)
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* videos = registry ? registry->confVideoMgr() : nullptr;
    // Without a registry or a video manager the item gets user 0.
    item->setUserID(videos ? uint32_t(videos->activeVideoID()) : 0);
}

void KLConfSmallVideoContainer::lockVideo()
{
    if (auto item = videoItem_)
        item->lockVideo();
}

void KLConfSmallVideoContainer::unlockVideo()
{
    if (auto item = videoItem_)
        item->unlockVideo();
}

void KLConfSmallVideoContainer::destroyRender()
{
    if (auto item = videoItem_)
        item->destroyRender();
}

void KLConfSmallVideoContainer::forceUpdateAllVideos(uint64_t flags)
{
    if (auto item = videoItem_)
        item->forceUpdateVideoItem(flags);
}

void KLConfSmallVideoContainer::onAudioStatusChanged(const ns::Notification& notification)
{
    updateImageOnVideo(uint32_t(KXConfEventHandler::parseNotifyInt(notification)));
}

void KLConfSmallVideoContainer::updateAudioTypeStatus(uint32_t userId)
{
    updateImageOnVideo(userId);
}

void KLConfSmallVideoContainer::updateImageOnVideo(uint32_t userId)
{
    auto item = videoItem_;
    if (item && KXConfHelper::sharedConfHelper()->isSameUser(int(userId), int(item->userID())))
        item->updateWithUserId(userId);
}

void KLConfSmallVideoContainer::updateVideoWithId(uint32_t userId, int type)
{
    auto item = videoItem_;
    if (item && KXConfHelper::sharedConfHelper()->isSameUser(int(userID()), int(userId)))
        item->updateWithType(type);
}

uint32_t KLConfSmallVideoContainer::userID() const
{
    return videoItem_ ? videoItem_->userID() : 0;
}

void KLConfSmallVideoContainer::cleanup()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    KLTrackingView::cleanUp();
    videoMgrSink_ = nullptr;
    // Moving the reference out empties the member first, so a call arriving during the teardown
    // finds no item, and a second cleanup skips this block.
    if (auto item = std::move(videoItem_)) {
        item->removeUser();
        item->cleanUp();
        item->removeFromSuperview();
    }
}
