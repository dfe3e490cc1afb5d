/*
 * Builds the video area's root view and the video manager, and keeps the neighbouring regions in
 * step with the thumbnail list. Both observed notifications take one path: the list's state is
 * compared with the one last applied, the active, share and strip controllers are told only on a
 * change, and the display strategy is informed afterwards. initUI comes first, since it makes the
 * manager and the view, and cleanUp takes them down again.
 */
#include "video/KXConfVideoMainViewController.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainView.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"

KXConfVideoMainViewController::~KXConfVideoMainViewController()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KXConfVideoMainViewController::initUI()
{
    isFullSizeVideo_ = kSizeUndecided;
    videoMgr_ = ns::make<KXConfVideoMgr>();
    videoMgr_->init();
    createView();
    auto& center = ns::NotificationCenter::defaultCenter();
    auto changed = [this](const ns::Notification&) { updateWhenUserVideoStatusChanged(); };
    center.addObserver(this, kNotiUserLeft, nullptr, changed);
    center.addObserver(this, kNotiMainWindowLayoutChanged, nullptr, changed);
}

void KXConfVideoMainViewController::createView()
{
    auto root = ns::make<KXConfVideoMainView>(ns::Rect(0, 0, 160, 90));
    root->initWithController(this);
    root->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    setView(root);
    // Not in a window yet: the real frame comes with the first relayout.
    if (KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr())
        root->setFrame(layout->getMainViewResizingRect(root->window()));
}

void KXConfVideoMainViewController::updateWhenUserVideoStatusChanged()
{
    auto protect = ns::protect(this);
    // The count is taken before the contents are updated, so it describes the meeting as it was
    // when the notification came.
    const int others = KXConfHelper::sharedConfHelper()->getVideoUserListCountWithoutMyself();
    updateMainViewContents();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMeetingDisplayStrategyProtocol* strategy = registry ? registry->displayStyle() : nullptr;
    if (!strategy)
        return;
    strategy->onConfUserUpdated();
    // The strategy may have gone with the registry meanwhile.
    strategy = KXConfUIMgr::sharedUIMgr() ? KXConfUIMgr::sharedUIMgr()->displayStyle() : nullptr;
    if (strategy && others >= 1)
        strategy->onOtherUserJoined();
}

void KXConfVideoMainViewController::updateMainViewContents()
{
    const bool thumbnails = KXConfHelper::sharedConfHelper()->canShowThumbnailVideoList();
    // For example, with 2 stored and the list now hidden, the last test holds and the state
    // becomes 1. A further notification with the list still hidden matches none of the tests and
    // returns below.
    const bool changes = isFullSizeVideo_ == kSizeUndecided || (isFullSizeVideo_ == kSizeFullWindow && thumbnails) ||
                         (isFullSizeVideo_ == kSizeWithThumbnails && !thumbnails);
    if (!changes)
        return;
    // Stored before the controllers are called, so a nested call of this method finds nothing
    // changed and returns.
    isFullSizeVideo_ = thumbnails ? kSizeWithThumbnails : kSizeFullWindow;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto active = ns::protect(main ? main->activeVideoController() : nullptr))
        active->adjustVideoSize(!thumbnails);
    if (auto sharing = ns::protect(main ? main->sharingViewController() : nullptr))
        sharing->adjustSharingViewSize(!thumbnails);
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->updateVideoListStatus();
}

void KXConfVideoMainViewController::relayoutUI()
{
    ns::View* root = view();
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (root && layout)
        root->setFrame(layout->getMainViewResizingRect(root->window()));
    // The caption viewer sits against the video area.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto captions = ns::protect(registry ? registry->closedCaptionMgr() : nullptr))
        captions->updateCCRecvWndPosition();
}

void KXConfVideoMainViewController::cleanUp()
{
    // The observers go first, because their callbacks use this object and must not run while its
    // parts are being taken down.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // The local reference keeps the manager alive until the block ends, after the member has been
    // emptied. On a second cleanUp the member is null and the block is skipped.
    if (auto manager = videoMgr_) {
        manager->cleanUp();
        videoMgr_.reset();
    }
    if (auto* root = dynamic_cast<KXConfView*>(view()))
        root->cleanUp();
    KXViewController::cleanUp();
}
