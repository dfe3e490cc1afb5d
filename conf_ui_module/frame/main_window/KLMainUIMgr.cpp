#include "frame/main_window/KLMainUIMgr.h"

#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfFullscreenWindowMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfInfoViewController.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Perform.h"

#include <algorithm>

namespace {

// Bridge event telling the main-window module that the meeting window
// enters full screen.
constexpr int kBridgeTypeConfWindow = 8;
constexpr int kBridgeSubTypeEnterFullScreen = 10;

} // namespace

KLMainUIMgr::~KLMainUIMgr() = default;

void KLMainUIMgr::initUI()
{
    fullscreenMgr_ = ns::make<KXConfFullscreenWindowMgr>();
    createConfWindow();
}

void KLMainUIMgr::createConfWindow()
{
    if (confWindow_)
        return;
    auto window = ns::make<KXConfMainWindow>();
    window->initWindow();
    confWindow_ = window;
    window->setMainWindowFirstRunFrame();
    window->orderOut();
}

void KLMainUIMgr::cleanup()
{
    // A full screen planned for the meeting's start must not outlive it.
    ns::cancelPerforms(this);
    if (auto window = confWindow_) {
        window->cleanUp();
        confWindow_.reset();
    }
    if (fullscreenMgr_) {
        fullscreenMgr_->cleanup();
        fullscreenMgr_.reset();
    }
}

void KLMainUIMgr::showMainWindow(bool show)
{
    auto window = confWindow_;
    if (!window)
        return;
    if (show) {
        window->makeKeyAndOrderFront();
        return;
    }
    window->close();
    windowContentType_ = 0;
}

void KLMainUIMgr::onConfReady()
{
    if (confWindow_)
        confWindow_->onConfReady();
}

void KLMainUIMgr::keloMeetingWillLeave()
{
    showMainWindow(false);
}

void KLMainUIMgr::setToolbarController(ns::Ref<KXConfToolbarController> controller)
{
    toolbarController_ = std::move(controller);
}

void KLMainUIMgr::setConfInfoViewController(ns::Ref<KXConfInfoViewController> controller)
{
    confInfoViewController_ = std::move(controller);
}

bool KLMainUIMgr::isShowSharingWithSplitView() const
{
    return false;
}

void KLMainUIMgr::toggleFullScreen()
{
    if (auto helper = fullscreenMgr_)
        helper->toggleFullScreen();
}

void KLMainUIMgr::exitFullScreen()
{
    if (isFullScreen_)
        toggleFullScreen();
}

void KLMainUIMgr::windowWillEnterFullScreen()
{
    if (confWindow_)
        confWindow_->resetWindowLevel();
    if (auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
        data->eventChangedWithType(kBridgeTypeConfWindow, kBridgeSubTypeEnterFullScreen, ns::Value());
}

void KLMainUIMgr::windowDidEnterFullScreen()
{
    auto protect = ns::protect(this);
    isFullScreen_ = true;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry)
        return;
    registry->relayoutUI();
    registry->windowDidEnterFullScreen();
}

void KLMainUIMgr::windowDidExitFullScreen()
{
    auto protect = ns::protect(this);
    isFullScreen_ = false;
    if (confWindow_)
        confWindow_->updateWindowLevel();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry)
        return;
    registry->relayoutUI();
    registry->windowDidExitFullScreen();
}

void KLMainUIMgr::windowDidMove()
{
    auto window = confWindow_;
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (!window || !layout)
        return;
    const ns::Rect f = window->frame();
    const ns::Size m = layout->getMainWindowMinSize(window.get());
    if (!(m.width > f.size.width || m.height > f.size.height))
        return;
    const double width = std::max(f.size.width, m.width);
    const double height = std::max(f.size.height, m.height);
    window->setFrame(ns::Rect(f.origin.x, f.origin.y - (height - f.size.height), width, height), true, true);
}
