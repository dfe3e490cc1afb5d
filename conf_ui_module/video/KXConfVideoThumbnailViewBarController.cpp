#include "video/KXConfVideoThumbnailViewBarController.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/View.h"
#include "ns/Window.h"

KXConfVideoThumbnailViewBarController::~KXConfVideoThumbnailViewBarController() = default;

void KXConfVideoThumbnailViewBarController::init()
{
    createMgr();
}

void KXConfVideoThumbnailViewBarController::createMgr()
{
    videosMgr_ = ns::make<KXUserListVideosMgr>();
    videosMgr_->createVideos();
    if (ns::View* strip = videosMgr_->userList())
        setView(ns::protect(strip));
}

void KXConfVideoThumbnailViewBarController::cleanUp()
{
    if (auto mgr = std::move(videosMgr_))
        mgr->cleanUp();
    if (ns::View* strip = view())
        strip->removeFromSuperview();
    KXViewController::cleanUp();
}

void KXConfVideoThumbnailViewBarController::relayoutUI()
{
    if (videosMgr_)
        videosMgr_->relayoutUI();
}

void KXConfVideoThumbnailViewBarController::updateVideoUsers()
{
    if (videosMgr_)
        videosMgr_->updateVideoUsers();
}

void KXConfVideoThumbnailViewBarController::toggleNoVideoUsers()
{
    if (videosMgr_)
        videosMgr_->toggleNoVideoUsers();
}

void KXConfVideoThumbnailViewBarController::cleanSelectedUser()
{
    if (videosMgr_)
        videosMgr_->cleanSelectedUser();
}

void KXConfVideoThumbnailViewBarController::cancelPinnedVideo()
{
    if (videosMgr_)
        videosMgr_->cancelPinnedVideo();
}

bool KXConfVideoThumbnailViewBarController::isEmbeddedIn(ns::Window* window) const
{
    ns::View* strip = view();
    if (!strip || !window || strip->frame() == ns::Rect() || strip->isHidden())
        return false;
    return strip->window() == window;
}

bool KXConfVideoThumbnailViewBarController::isEmbed2MainWnd() const
{
    return isEmbeddedIn(KXConfUIMgr::sharedMainWindow());
}

bool KXConfVideoThumbnailViewBarController::isEmbed2AuxWnd() const
{
    // The second-monitor window is not built yet: the strip is never in it.
    return isEmbeddedIn(nullptr);
}

bool KXConfVideoThumbnailViewBarController::isThumbVideoOnMainWindow() const
{
    ns::View* strip = view();
    ns::Window* window = KXConfUIMgr::sharedMainWindow();
    return strip && window && !strip->isHidden() && strip->window() == window;
}

ns::Rect KXConfVideoThumbnailViewBarController::getThumbViewCurrentRect() const
{
    ns::View* strip = view();
    return strip ? strip->frame() : ns::Rect();
}

ns::Rect KXConfVideoThumbnailViewBarController::getLastVideoRectInContentView() const
{
    ns::View* strip = view();
    ns::View* superview = strip ? strip->superview() : nullptr;
    if (!superview)
        return {};
    return superview->convertRectFromView(lastVideoRect_, strip);
}
