/*
 * Reacts to window and mouse events while a share is viewed in the main or the auxiliary meeting
 * window. Key-window and first-responder changes meet in keyWindowStatusChangedWithWindow, which
 * finds the controller showing the share and hands its source to syncWithShareSourceId, where the
 * core is told whether the remotely controlled view has focus. Mouse moves over a viewing window
 * bring up its fit bar's status window. A separate check raises a flag once a viewing window no
 * longer fills its screen's visible area.
 */
#include "share/KLShareMgr.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfToolbarController.h"

#include "core/IRnxShareAPI.h"
#include "ns/Event.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

void KLShareMgr::windowDidBecomeKey(ns::Window* window)
{
    keyWindowStatusChangedWithWindow(window, true);
}

void KLShareMgr::windowDidResignKey(ns::Window* window)
{
    keyWindowStatusChangedWithWindow(window, false);
}

void KLShareMgr::updateIsManualExitMaxWinowFlagByWindow(ns::Window* window)
{
    // The flag is only raised here, never lowered, so once it is set there is nothing left to
    // test. initObjects lowers it.
    if (!window || isManualExitMaxWindow_)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool showsShare = (window == KXConfUIMgr::sharedMainWindow() && helper->isReceivingSharing2MainWnd()) ||
                            (window == KXConfUIMgr::sharedAuxWindow() && helper->isReceivingSharing2AuxWnd());
    if (!showsShare)
        return;
    auto screen = window->screen();
    // The frames must match exactly: with a visible area of 1440 by 875, a window of 1440 by 874
    // raises the flag. A window on no screen raises it too.
    if (!screen || window->frame() != screen->visibleFrame())
        setIsManualExitMaxWindow(true);
}

void KLShareMgr::viewDidBecomeFirstResponderWithShareSourceId(uint32_t, ns::Window* window)
{
    // The id passed in is ignored; the source is read from the controller that owns the window's
    // share view.
    keyWindowStatusChangedWithWindow(window, true);
}

void KLShareMgr::keyWindowStatusChangedWithWindow(ns::Window* window, bool isKeyWindow)
{
    if (!window || !KXConfHelper::sharedConfHelper()->isReceivingSharing())
        return;
    KXConfSharingMainViewController* controller = nullptr;
    if (KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr(); aux && window == aux->auxWindow())
        controller = aux->viewSharingController();
    else if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr(); main && window == main->confWindow())
        controller = main->sharingViewController();
    ns::View* view = controller ? controller->view() : nullptr;
    // The controller's view may be absent or placed in another window, and then this window's key
    // state says nothing about the share.
    if (!view || view->window() != window)
        return;
    syncWithShareSourceId(controller->getShareViewUserId(), controller->sharingVideo(), isKeyWindow);
}

void KLShareMgr::syncWithShareSourceId(uint32_t sourceId, ns::View* renderView, bool isFocused)
{
    KLRemoteControlMgr* remote = getRemoteControlMgr();
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!remote || !share)
        return;
    if (!remote->amIHasPrivilegeWithShareSourceId(sourceId) || !remote->amIControllingShareSource(sourceId))
        return;
    share->SyncRemoteControlFocus(renderView, isFocused ? 1 : 0);
}

void KLShareMgr::receiveEvent(ns::Event& event)
{
    if (event.type() != ns::EventType::MouseMoved)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const ns::Point point = event.locationOnScreen();
    ns::Window* window = nullptr;
    ns::Window* mainWindow = KXConfUIMgr::sharedMainWindow();
    ns::Window* auxWindow = KXConfUIMgr::sharedAuxWindow();
    // The main window is tried first and wins where the two overlap. If it holds the pointer but
    // shows no share, the auxiliary window still gets its turn.
    if (mainWindow && ns::pointInRect(point, mainWindow->frame()) && helper->isReceivingSharing2MainWnd())
        window = mainWindow;
    else if (auxWindow && ns::pointInRect(point, auxWindow->frame()) && helper->isReceivingSharing2AuxWnd())
        window = auxWindow;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLFitBarMgr* bars = registry ? registry->fitbarMgr() : nullptr;
    auto bar = ns::protect(window && bars ? bars->getFitBar(window) : nullptr);
    if (!bar || bar->isStatusWndVisible())
        return;
    // A status window that follows the toolbar stays hidden with it.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (bar->isStatusWndSyncWithToolbar() && toolbar && toolbar->isToolbarHidden())
        return;
    bar->showStatusWnd();
}
