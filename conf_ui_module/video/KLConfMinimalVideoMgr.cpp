#include "video/KLConfMinimalVideoMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KXConfVideoViewItem.h"

#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/Window.h"

namespace {

// Non-activating, textured panel.
constexpr uint64_t kMinimalVideoStyle = 384;
constexpr double kMinimalVideoNameInset = 6;

} // namespace

KLConfMinimalVideoMgr::~KLConfMinimalVideoMgr() = default;

void KLConfMinimalVideoMgr::init()
{
    // The top is measured from the screen's height, not its origin.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    ns::Ref<ns::Screen> screen = main ? main->getWindowScreen() : nullptr;
    const double screenHeight = screen ? screen->frame().size.height : 0;
    const ns::Size size = getMinimalVideoSize();
    auto panel = ns::make<ns::Panel>(
        ns::Rect(kScreenInset, screenHeight - kScreenInset - size.height, size.width, size.height),
        kMinimalVideoStyle);
    panel->setLevel(ns::WindowLevel::Floating);
    panel->setReleasedWhenClosed(false);
    panel->orderOut();
    window_ = panel;
    buildContent();
}

void KLConfMinimalVideoMgr::buildContent()
{
    ns::View* content = window_ ? window_->contentView() : nullptr;
    if (!content)
        return;
    const ns::Rect bounds = content->bounds();
    auto video = ns::make<KXConfVideoViewItem>(bounds);
    video->init();
    video->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    content->addSubview(video);
    videoView_ = video;

    auto bar = ns::make<ns::View>(ns::Rect(0, 0, bounds.size.width, kMinibarHeight));
    bar->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    auto name = ns::TextField::labelWithString("");
    name->setFrame(ns::Rect(kMinimalVideoNameInset, 0, bounds.size.width - 2 * kMinimalVideoNameInset, kMinibarHeight));
    bar->addSubview(name);
    bar->setHidden(!minibarAlwaysShowing_);
    content->addSubview(bar);
    minibar_ = bar;
    nameLabel_ = name;
}

void KLConfMinimalVideoMgr::cleanup()
{
    ns::cancelPerforms(this);
    if (auto video = std::move(videoView_))
        video->cleanUp();
    minibar_.reset();
    nameLabel_.reset();
    if (auto window = std::move(window_))
        window->orderOut();
}

void KLConfMinimalVideoMgr::showMinimalVideo()
{
    auto window = window_;
    if (!window)
        return;
    auto protect = ns::protect(this);
    window->makeKeyAndOrderFront();
    activeSpeakerChanged();
}

void KLConfMinimalVideoMgr::hideMinimalVideo()
{
    if (auto window = window_)
        window->orderOut();
    ns::cancelPerforms(this);
    if (auto video = videoView_)
        video->removeAndCleanUser();
}

bool KLConfMinimalVideoMgr::isMinimalVideoShowing() const
{
    return window_ && window_->isVisible();
}

uint32_t KLConfMinimalVideoMgr::shownUserId() const
{
    return videoView_ ? videoView_->userID() : 0;
}

// --- The video shown --------------------------------------------------------------------------

void KLConfMinimalVideoMgr::forceUpdateAllVideos(uint64_t flags)
{
    if (auto video = videoView_; video && isMinimalVideoShowing())
        video->forceUpdateVideoItem(flags);
}

void KLConfMinimalVideoMgr::destroyAllRenders()
{
    if (auto video = videoView_)
        video->destroyRender();
}

void KLConfMinimalVideoMgr::updateVideoWithId(uint32_t userId, int type)
{
    auto video = videoView_;
    if (!video || !isMinimalVideoShowing() || video->userID() == 0)
        return;
    if (KXConfHelper::sharedConfHelper()->isSameUser(int(video->userID()), int(userId)))
        video->updateWithType(type);
}

void KLConfMinimalVideoMgr::updateMinimalVideoUser()
{
    auto video = videoView_;
    if (!video || !isMinimalVideoShowing())
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    uint32_t userId = registry ? uint32_t(registry->activeVideoID()) : 0;
    if (userId == 0)
        userId = uint32_t(helper->getMyUserID());
    if (userId == 0 || helper->isSameUser(int(video->userID()), int(userId)))
        return;
    video->setUserID(userId);
}

void KLConfMinimalVideoMgr::activeSpeakerChanged()
{
    auto protect = ns::protect(this);
    updateMinimalVideoUser();
    const uint32_t shown = shownUserId();
    if (auto name = nameLabel_)
        name->setStringValue(shown ? KXConfHelper::sharedConfHelper()->getUserNameByID(int(shown)) : std::string());
}

void KLConfMinimalVideoMgr::updateVideo()
{
    activeSpeakerChanged();
}

// --- The mini bar ------------------------------------------------------------------------------

void KLConfMinimalVideoMgr::updateMinibarShowing(bool keepShown)
{
    minibarAlwaysShowing_ = keepShown;
    if (auto bar = minibar_)
        bar->setHidden(!keepShown);
}
