/*
 * Receives the second window's events and passes them to the second-window manager, the share
 * manager, the share bar and the video strip. Each receiver is looked up when the event arrives,
 * and one that is absent is skipped without stopping the others. The window itself is known only
 * through a weak reference, set by setSelfWindow, so this object never keeps its owner alive. Only
 * closing and resizing return an answer to the window system.
 */
#include "frame/second_window/KLMeetingAuxWindowDelegate.h"

#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLMeetingAuxWindow.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLShareMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include <algorithm>

namespace {

ns::Ref<KLAuxUIMgr> auxWindowDelegateMgr()
{
    // Returns an owning reference, so the manager survives the call even if the registry lets go
    // of it meanwhile.
    return ns::protect(KXConfUIMgr::sharedAuxUIMgr());
}

ns::Ref<KLShareMgr> auxWindowDelegateShareMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return ns::protect(registry ? registry->shareMgr() : nullptr);
}

// The received-share bar of the window follows it as it moves or resizes.
void updateFitBarPosition(ns::Window* window)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLFitBarMgr* bars = registry ? registry->fitbarMgr() : nullptr;
    // No registry, bar manager, window or bar for that window: each case ends in null and nothing
    // moves.
    if (auto bar = ns::protect(bars && window ? bars->getFitBar(window) : nullptr))
        bar->updatePositionByParentWnd();
}

} // namespace

KLMeetingAuxWindow* KLMeetingAuxWindowDelegate::selfWindow() const
{
    // The cast holds because setSelfWindow stores nothing but this window type. The lock ends on
    // return, so a caller that runs other code must protect the pointer itself.
    return static_cast<KLMeetingAuxWindow*>(selfWindow_.lock().get());
}

void KLMeetingAuxWindowDelegate::setSelfWindow(KLMeetingAuxWindow* window)
{
    if (!window) {
        selfWindow_.reset();
        return;
    }
    selfWindow_ = window->weak_from_this();
}

bool KLMeetingAuxWindowDelegate::windowShouldClose(ns::Window*)
{
    auto window = ns::protect(selfWindow());
    // With the window already gone there is nobody to ask, and the close is allowed.
    return !window || window->windowShouldClose();
}

void KLMeetingAuxWindowDelegate::windowWillEnterFullScreen(ns::Window*)
{
    if (auto aux = auxWindowDelegateMgr())
        aux->windowWillEnterFullScreen();
}

void KLMeetingAuxWindowDelegate::windowDidEnterFullScreen(ns::Window*)
{
    if (auto aux = auxWindowDelegateMgr())
        aux->windowDidEnterFullScreen();
}

void KLMeetingAuxWindowDelegate::windowWillExitFullScreen(ns::Window*)
{
    if (auto aux = auxWindowDelegateMgr())
        aux->windowWillExitFullScreen();
}

void KLMeetingAuxWindowDelegate::windowDidExitFullScreen(ns::Window*)
{
    if (auto aux = auxWindowDelegateMgr())
        aux->windowDidExitFullScreen();
}

void KLMeetingAuxWindowDelegate::windowDidMove(ns::Window*)
{
    // The window owns this delegate, and selfWindow() is read again after the manager has run, so
    // the delegate must outlive that call.
    auto protect = ns::protect(this);
    if (auto aux = auxWindowDelegateMgr())
        aux->windowDidMove();
    updateFitBarPosition(selfWindow());
}

ns::Size KLMeetingAuxWindowDelegate::windowWillResize(ns::Window* window, ns::Size proposed)
{
    auto protect = ns::protect(this);
    if (KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr()) {
        const ns::Size min = layout->getAuxWindowMinSize(window);
        // Each side is raised on its own: with a minimum of 400 x 300, a proposed 350 x 500
        // becomes 400 x 500.
        proposed.width = std::max(proposed.width, min.width);
        proposed.height = std::max(proposed.height, min.height);
    }
    // The manager is given the corrected size, the same one returned to the window system.
    if (auto aux = auxWindowDelegateMgr())
        aux->windowWillResize(proposed);
    return proposed;
}

void KLMeetingAuxWindowDelegate::windowDidResize(ns::Window*)
{
    auto protect = ns::protect(this);
    // The bar and the share manager's flag are brought up to date before the manager and the strip
    // handle the new size.
    updateFitBarPosition(selfWindow());
    if (auto share = auxWindowDelegateShareMgr())
        share->updateIsManualExitMaxWinowFlagByWindow(selfWindow());
    if (auto aux = auxWindowDelegateMgr())
        aux->windowDidResize();
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->windowDidResize();
}

void KLMeetingAuxWindowDelegate::windowDidBecomeKey(ns::Window*)
{
    if (auto share = auxWindowDelegateShareMgr())
        share->windowDidBecomeKey(selfWindow());
}

void KLMeetingAuxWindowDelegate::windowDidResignKey(ns::Window*)
{
    if (auto share = auxWindowDelegateShareMgr())
        share->windowDidResignKey(selfWindow());
}

void KLMeetingAuxWindowDelegate::windowWillMiniaturize(ns::Window*)
{
    if (auto aux = auxWindowDelegateMgr())
        aux->windowWillMiniaturize();
}

void KLMeetingAuxWindowDelegate::windowDidDeminiaturize(ns::Window*)
{
    auto protect = ns::protect(this);
    // The main manager is told first, although it is the second window that came back from the
    // Dock.
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowDidDeminiaturize();
    if (auto aux = auxWindowDelegateMgr())
        aux->windowDidDeminiaturize();
}
