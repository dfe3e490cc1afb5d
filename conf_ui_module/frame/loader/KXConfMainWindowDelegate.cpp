/*
 * Turns the meeting window's events into calls on the managers that react to them. Each manager is
 * looked up when the event arrives, so one that is missing is skipped and the others are still
 * told. The relayout flag, which the window clears around its own style and frame changes, holds
 * back the minimum size and the resize work, while the caption viewer keeps following the window.
 * Closing is decided here too, by asking whether leaving is already allowed.
 */
#include "frame/loader/KXConfMainWindowDelegate.h"

#include "alerts/KXAlertManager.h"
#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "share/KLShareMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "ns/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

KLShareMgr* mainWindowDelegateShareMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->shareMgr() : nullptr;
}

// The caption viewer sits beside the meeting window and follows it.
void mainWindowDelegateUpdateCaptions()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto captions = ns::protect(registry ? registry->closedCaptionMgr() : nullptr))
        captions->updateCCRecvWndPosition();
}

} // namespace

KXConfMainWindow* KXConfMainWindowDelegate::selfWindow() const
{
    // The cast is sound because setSelfWindow accepts only this window type. The locked reference
    // ends with the return, so the raw pointer keeps nothing alive; it is null after cleanUp or
    // once the window is gone.
    return static_cast<KXConfMainWindow*>(selfWindow_.lock().get());
}

void KXConfMainWindowDelegate::setSelfWindow(KXConfMainWindow* window)
{
    if (!window) {
        selfWindow_.reset();
        return;
    }
    // Weak because the window owns this delegate; a strong reference back would keep both alive
    // for good.
    selfWindow_ = window->weak_from_this();
}

bool KXConfMainWindowDelegate::windowShouldClose(ns::Window*)
{
    // Closing is the leave action's; until it runs the window stays and the
    // user is asked.
    auto loader = ns::protect(KXConfUILoader::sharedInstance());
    // Without a loader the leave window's controller answers directly, and no prompt is shown from
    // here.
    if (!loader)
        return KXLeaveConfConfirmWindowController::sharedLeaveWindow()->canLeaveConferenceNow();
    if (loader->canLeaveConferencNow())
        return true;
    // Inside a breakout room the choice is the room's or the meeting's.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    KXAlertManager* alerts = registry ? registry->alertManager() : nullptr;
    // In a breakout room without an alert manager nothing is shown, and the window still stays
    // open.
    if (breakout && breakout->isBOSession()) {
        if (alerts)
            ns::protect(alerts)->showLeaveBOAlert();
    } else {
        loader->showLeaveConfConfirmWindow();
    }
    // No result of the prompt is read here, so this close is refused whatever the user picks. A
    // later close succeeds once canLeaveConferencNow answers true.
    return false;
}

ns::Size KXConfMainWindowDelegate::windowWillResize(ns::Window* window, ns::Size proposed)
{
    // While the window changes its own frame the size passes through untouched, without the
    // minimum and without telling the managers.
    if (!shouldRelayoutOnResize_)
        return proposed;
    auto protect = ns::protect(this);
    if (KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr()) {
        const ns::Size min = layout->getMainWindowMinSize(window);
        // Width and height are raised separately: with a minimum of 650 x 510, a proposed 600 x
        // 700 becomes 650 x 700. The managers below get the corrected size, the same one that is
        // returned.
        proposed.width = std::max(proposed.width, min.width);
        proposed.height = std::max(proposed.height, min.height);
    }
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowWillResize(proposed);
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->windowWillResize(window, proposed);
    return proposed;
}

void KXConfMainWindowDelegate::windowDidResize(ns::Window*)
{
    auto protect = ns::protect(this);
    // Done before the flag is tested, so the captions follow the window even during its own
    // full-screen change.
    mainWindowDelegateUpdateCaptions();
    if (!shouldRelayoutOnResize_)
        return;
    if (auto share = ns::protect(mainWindowDelegateShareMgr()))
        share->updateIsManualExitMaxWinowFlagByWindow(selfWindow());
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowDidResize();
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->windowDidResize();
}

void KXConfMainWindowDelegate::windowWillMove(ns::Window*)
{
    auto protect = ns::protect(this);
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowWillMove();
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->windowWillMove();
}

void KXConfMainWindowDelegate::windowDidMove(ns::Window*)
{
    // The relayout flag is read after the main UI manager has run. If that call tears the window
    // down, its reference to this delegate goes too, so the delegate holds itself until the end.
    auto protect = ns::protect(this);
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowDidMove();
    // Here the flag holds back only the thumbnail strip; the main UI manager and the captions hear
    // of every move.
    if (shouldRelayoutOnResize_) {
        if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
            strip->windowDidMove();
    }
    mainWindowDelegateUpdateCaptions();
}

void KXConfMainWindowDelegate::windowDidBecomeKey(ns::Window*)
{
    // The share manager is given the stored window, not the event's, and so gets null after
    // cleanUp.
    if (auto share = ns::protect(mainWindowDelegateShareMgr()))
        share->windowDidBecomeKey(selfWindow());
}

void KXConfMainWindowDelegate::windowDidResignKey(ns::Window*)
{
    if (auto share = ns::protect(mainWindowDelegateShareMgr()))
        share->windowDidResignKey(selfWindow());
}

ns::Size KXConfMainWindowDelegate::windowWillUseFullScreenContentSize(ns::Window*, ns::Size proposed)
{
    // One bad side replaces the whole size: an infinite width with a height of 900 on a 1920 x
    // 1080 main screen gives 1920 x 1080. Without a screen the result is zero.
    if (std::isfinite(proposed.width) && std::isfinite(proposed.height))
        return proposed;
    auto screen = ns::Screen::mainScreen();
    return screen ? screen->frame().size : ns::Size();
}

void KXConfMainWindowDelegate::windowWillEnterFullScreen(ns::Window*)
{
    // KXConfFullscreenWindowMgr calls these same four main UI manager methods for the module's own
    // full screen, so the manager sees one sequence of events for both kinds.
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
