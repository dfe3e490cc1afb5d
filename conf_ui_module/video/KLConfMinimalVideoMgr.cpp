#include "video/KLConfMinimalVideoMgr.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/Window.h"

namespace {

// Non-activating, textured panel.
constexpr uint64_t kMinimalVideoStyle = 384;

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
}

void KLConfMinimalVideoMgr::cleanup()
{
    ns::cancelPerforms(this);
    if (auto window = std::move(window_))
        window->orderOut();
}

void KLConfMinimalVideoMgr::showMinimalVideo()
{
    if (auto window = window_)
        window->makeKeyAndOrderFront();
}

void KLConfMinimalVideoMgr::hideMinimalVideo()
{
    if (auto window = window_)
        window->orderOut();
    ns::cancelPerforms(this);
}

bool KLConfMinimalVideoMgr::isMinimalVideoShowing() const
{
    return window_ && window_->isVisible();
}
