#include "frame/loader/KXConfMainWindowDelegate.h"

#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include <algorithm>

KXConfMainWindow* KXConfMainWindowDelegate::selfWindow() const
{
    return static_cast<KXConfMainWindow*>(selfWindow_.lock().get());
}

void KXConfMainWindowDelegate::setSelfWindow(KXConfMainWindow* window)
{
    if (!window) {
        selfWindow_.reset();
        return;
    }
    selfWindow_ = window->weak_from_this();
}

bool KXConfMainWindowDelegate::windowShouldClose(ns::Window*)
{
    // Closing is the leave action's; until it runs the window stays and the
    // user is asked.
    auto loader = ns::protect(KXConfUILoader::sharedInstance());
    if (!loader)
        return KXLeaveConfConfirmWindowController::sharedLeaveWindow()->canLeaveConferenceNow();
    if (loader->canLeaveConferencNow())
        return true;
    loader->showLeaveConfConfirmWindow();
    return false;
}

ns::Size KXConfMainWindowDelegate::windowWillResize(ns::Window* window, ns::Size proposed)
{
    if (!shouldRelayoutOnResize_)
        return proposed;
    if (KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr()) {
        const ns::Size min = layout->getMainWindowMinSize(window);
        proposed.width = std::max(proposed.width, min.width);
        proposed.height = std::max(proposed.height, min.height);
    }
    return proposed;
}

void KXConfMainWindowDelegate::windowDidResize(ns::Window*)
{
    if (!shouldRelayoutOnResize_)
        return;
    auto protect = ns::protect(this);
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        main->windowDidResize();
    if (KXConfVideoThumbnailViewBarController* strip = KXConfUIMgr::sharedThumbnailController())
        strip->windowDidResize();
}

void KXConfMainWindowDelegate::windowDidMove(ns::Window*)
{
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        main->windowDidMove();
}

void KXConfMainWindowDelegate::windowWillEnterFullScreen(ns::Window*)
{
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        main->windowWillEnterFullScreen();
}

void KXConfMainWindowDelegate::windowDidEnterFullScreen(ns::Window*)
{
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        main->windowDidEnterFullScreen();
}

void KXConfMainWindowDelegate::windowWillExitFullScreen(ns::Window*)
{
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        main->windowWillExitFullScreen();
}

void KXConfMainWindowDelegate::windowDidExitFullScreen(ns::Window*)
{
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        main->windowDidExitFullScreen();
}

void KXConfMainWindowDelegate::windowWillMiniaturize(ns::Window*)
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowWillMiniaturize();
}

void KXConfMainWindowDelegate::windowDidDeminiaturize(ns::Window*)
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowDidDeminiaturize();
}

void KXConfMainWindowDelegate::windowDidChangeScreen(ns::Window*)
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowScreenDidChanged();
}
