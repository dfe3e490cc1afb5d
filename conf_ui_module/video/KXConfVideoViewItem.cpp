#include "video/KXConfVideoViewItem.h"

#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "video/KLConfRenderAvatarView.h"
#include "video/KLConfRenderViewInfoTipView.h"
#include "video/KXConfVideoRender.h"

namespace {

constexpr double kInfoViewHeight = 20;

} // namespace

KXConfVideoViewItem::~KXConfVideoViewItem()
{
    // A renderer that outlives its view (a pending delayed call holds it)
    // must not reach the view afterwards.
    if (render_)
        render_->detachView();
}

void KXConfVideoViewItem::init()
{
    isActive_ = false;
    activeChanged_ = false;
    infoView_ = ns::make<KLConfRenderViewInfoTipView>(ns::Rect(0, 0, bounds().size.width, kInfoViewHeight));
    addSubview(infoView_, ns::WindowOrderingMode::Above, nullptr);
    render_ = ns::make<KXConfVideoRender>();
    render_->initWithRenderView(this, initialRenderType());
}

int KXConfVideoViewItem::initialRenderType() const
{
    return KXConfVideoRender::kRenderTypeAttendee;
}

void KXConfVideoViewItem::resetVideoItem()
{
    isActive_ = false;
    activeChanged_ = false;
    infoShowedBefore_ = false;
    clearAllInfos();
    // The name is emptied outright: setUserName ignores an empty one.
    if (avatarView_)
        avatarView_->clearUserName();
    hideAvatarView();
    if (render_)
        render_->resetForRecycleUse();
}

void KXConfVideoViewItem::cleanUp()
{
    if (auto render = render_) {
        render->cleanUp();
        render_.reset();
    }
    if (auto info = infoView_) {
        info->cleanup();
        info->removeFromSuperview();
        infoView_.reset();
    }
    if (auto avatar = avatarView_) {
        avatar->cleanUp();
        avatar->removeFromSuperview();
        avatarView_.reset();
    }
}

void KXConfVideoViewItem::setFrame(ns::Rect frame)
{
    if (frame == this->frame()) {
        if (render_)
            render_->notifySizeInfo(frame);
        return;
    }
    auto protect = ns::protect(this);
    lockVideo();
    ns::VideoSurfaceView::setFrame(frame);
    auto children = subviews();
    for (const auto& child : children)
        child->setFrame(ns::Rect(0, 0, frame.size.width, frame.size.height));
    unlockVideo();
    if (render_)
        render_->onVideoSizeChanged(frame);
    updateInfoView();
}

void KXConfVideoViewItem::lockVideo()
{
    ++lockDepth_;
    auto children = subviews();
    for (const auto& child : children) {
        if (auto* item = dynamic_cast<KXConfVideoViewItem*>(child.get()))
            item->lockVideo();
    }
}

void KXConfVideoViewItem::unlockVideo()
{
    if (lockDepth_ > 0)
        --lockDepth_;
    auto children = subviews();
    for (const auto& child : children) {
        if (auto* item = dynamic_cast<KXConfVideoViewItem*>(child.get()))
            item->unlockVideo();
    }
}

void KXConfVideoViewItem::updateInfoView()
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    const ns::Rect rect = layout ? layout->getVideoViewInfoTipViewRect(this, false) : ns::Rect();
    if (infoView_) {
        infoView_->setFrame(rect);
        infoView_->drawAllInfos();
    }
}

void KXConfVideoViewItem::setShowUserNameAtTop(bool top)
{
    if (render_)
        render_->setShowUserNameAtTop(top);
    updateInfoView();
}

void KXConfVideoViewItem::addInfoItem(ns::Ref<KLConfRenderViewInfoTipItem> item)
{
    if (infoView_)
        infoView_->addInfoItem(std::move(item));
}

void KXConfVideoViewItem::drawAllInfos()
{
    if (infoView_)
        infoView_->drawAllInfos();
}

void KXConfVideoViewItem::clearAllInfos()
{
    if (infoView_)
        infoView_->clearAllInfos();
}

void KXConfVideoViewItem::showAvatarView()
{
    if (!avatarView_) {
        avatarView_ = ns::make<KLConfRenderAvatarView>(bounds());
        avatarView_->init();
    }
    if (avatarView_->superview() != this)
        addSubview(avatarView_);
    avatarView_->setFrame(bounds());
}

void KXConfVideoViewItem::hideAvatarView()
{
    if (avatarView_ && avatarView_->superview())
        avatarView_->removeFromSuperview();
}

void KXConfVideoViewItem::setAvatarViewUserName(const std::string& name)
{
    if (avatarView_)
        avatarView_->setUserName(name);
}

// --- Forwarded to the renderer --------------------------------------------------------

void KXConfVideoViewItem::setRenderType(int type)
{
    if (render_)
        render_->setRenderType(type);
}

void KXConfVideoViewItem::showPreview(bool on)
{
    if (render_)
        render_->showPreview(on);
}

bool KXConfVideoViewItem::isPreviewing() const
{
    return render_ && render_->isPreviewing();
}

void KXConfVideoViewItem::removeUser()
{
    if (render_)
        render_->removeUser();
}

void KXConfVideoViewItem::removeAndCleanUser()
{
    if (render_)
        render_->removeAndCleanUser();
}

void KXConfVideoViewItem::destroyRender()
{
    if (render_)
        render_->destroyRender();
}

void KXConfVideoViewItem::setUserID(uint32_t userId)
{
    if (auto render = render_)
        render->setUserID(userId);
}

uint32_t KXConfVideoViewItem::userID() const
{
    return render_ ? render_->userID() : 0;
}

void KXConfVideoViewItem::updateWithUserId(uint32_t userId)
{
    if (render_)
        render_->updateWithUserId(userId);
}

void KXConfVideoViewItem::updateWithType(int type)
{
    if (render_)
        render_->updateWithType(type);
}

void KXConfVideoViewItem::setMouseHoverd(bool hovered)
{
    if (render_)
        render_->setMouseHoverd(hovered);
}

void KXConfVideoViewItem::updateAspectMode(uint32_t userId)
{
    if (render_)
        render_->updateAspectMode(userId);
}

void KXConfVideoViewItem::forceUpdateVideoItem(uint64_t flags)
{
    if (render_)
        render_->forceUpdateRender(flags);
}

void KXConfVideoViewItem::forceRenderUpdate()
{
    if (render_)
        render_->updateRenderContainer(true);
}

void KXConfVideoViewItem::refreshWaterMark()
{
    if (render_)
        render_->displayWaterMark();
}
