#include "share/KXConfSharingMainViewController.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/layout/KXConfView.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingContent.h"
#include "video/KLSplitViewOnMainViewController.h"

#include "KCommonUI/KLBackgroundView.h"

#include "ns/View.h"

void KXConfSharingMainViewController::init()
{
    remoteControlMgr_ = ns::make<KLRemoteControlMgr>();
}

void KXConfSharingMainViewController::initWithParentView(ns::View* parent)
{
    init();
    auto root = ns::make<KXConfView>();
    root->initWithController(this);
    // Named, so that scenarios and the window dump tell the share apart.
    root->setIdentifier(kSharingViewID);
    root->setHidden(true);
    setView(root);
    sharingVideo_ = ns::make<ns::View>();
    sharingVideo_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    root->addSubview(sharingVideo_);
    sharingContent_ = ns::make<KXConfSharingContent>();
    sharingContent_->setShareMgr(this);
    sharingContent_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    sharingVideo_->addSubview(sharingContent_);
    if (parent)
        parent->addSubview(root);
    relayoutUI();
}

void KXConfSharingMainViewController::cleanUp()
{
    if (auto* root = dynamic_cast<KXConfView*>(view())) {
        root->removeFromSuperview();
        root->cleanUp();
    }
    if (auto content = std::move(sharingContent_))
        content->cleanUp();
    sharingVideo_.reset();
    KXViewController::cleanUp();
}

void KXConfSharingMainViewController::startSharingView()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    uint32_t userId = 0;
    if (lastSubscribedUserId_ != 0 && helper->isReceivingSharingFromUser(int(lastSubscribedUserId_)))
        userId = lastSubscribedUserId_;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (userId == 0 && registry && registry->shareMgr())
        userId = registry->shareMgr()->getAvaliableViewShareUserId();
    if (userId != 0)
        startSharingViewWithUserId(userId);
}

void KXConfSharingMainViewController::startSharingViewWithUserId(uint32_t userId)
{
    if (userId == shownUserId_)
        return;
    if (shownUserId_ != 0)
        stopSharingView();
    showUser(userId);
}

void KXConfSharingMainViewController::showUser(uint32_t userId)
{
    shownUserId_ = userId;
    updateAttachOrDetachFitWindow();
    if (ns::View* root = view())
        root->setHidden(false);
    relayoutUI();
}

void KXConfSharingMainViewController::stopSharingView()
{
    lastSubscribedUserId_ = shownUserId_;
    shownUserId_ = 0;
    updateAttachOrDetachFitWindow();
    if (ns::View* root = view())
        root->setHidden(true);
}

KLFitBar* KXConfSharingMainViewController::currentFitBar() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLFitBarMgr* bars = registry ? registry->fitbarMgr() : nullptr;
    ns::View* root = view();
    return bars && root ? bars->getFitBar(root->window()) : nullptr;
}

KLFitStatusWindow* KXConfSharingMainViewController::getCurrentFitStatusWindow() const
{
    if (shownUserId_ == 0)
        return nullptr;
    KLFitBar* bar = currentFitBar();
    return bar ? bar->fitWindow() : nullptr;
}

void KXConfSharingMainViewController::updateAttachOrDetachFitWindow()
{
    auto bar = ns::protect(currentFitBar());
    if (!bar)
        return;
    if (shownUserId_ != 0)
        bar->attachStatusWnd();
    else
        bar->detachStatusWnd();
}

std::optional<ns::Rect> KXConfSharingMainViewController::getSharingViewRect() const
{
    ns::View* root = view();
    if (!root)
        return std::nullopt;
    ns::View* parent = root->superview();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLSplitViewOnMainViewController* split = main ? main->sharingVideoSplitViewController() : nullptr;
    if (parent && split && parent == static_cast<ns::View*>(split->sharingViewSuperView()))
        return parent->bounds();
    if (KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr())
        return layout->getSharingViewResizingRect(root->window());
    return std::nullopt;
}

void KXConfSharingMainViewController::adjustSharingViewSize(bool)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->isFullScreen())
        return;
    const std::optional<ns::Rect> rect = getSharingViewRect();
    ns::View* root = view();
    if (root && rect && root->bounds().size != rect->size)
        relayoutUI();
}

void KXConfSharingMainViewController::relayoutUI()
{
    ns::View* root = view();
    if (!root)
        return;
    if (const std::optional<ns::Rect> rect = getSharingViewRect())
        root->setFrame(*rect);
    if (sharingVideo_)
        sharingVideo_->setFrame(ns::Rect(0, 0, root->frame().size.width, root->frame().size.height));
    if (sharingContent_ && sharingVideo_)
        sharingContent_->setFrame(sharingVideo_->bounds());
}

bool KXConfSharingMainViewController::isInRemoteControllingOther() const
{
    const uint32_t userId = getShareViewUserId();
    if (!remoteControlMgr_ || !remoteControlMgr_->amIHasPrivilegeWithShareSourceId(userId))
        return false;
    return KXConfHelper::sharedConfHelper()->isReceivingSharingFromUser(int(userId));
}

void KXConfSharingMainViewController::windowDidMove()
{
    if (KXConfHelper::sharedConfHelper()->canShowThumbnailVideoList())
        relayoutUI();
}
