#include "share/KLShareMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"

#include "ns/Screen.h"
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
    if (!window || isManualExitMaxWindow_)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool showsShare = (window == KXConfUIMgr::sharedMainWindow() && helper->isReceivingSharing2MainWnd()) ||
                            (window == KXConfUIMgr::sharedAuxWindow() && helper->isReceivingSharing2AuxWnd());
    if (!showsShare)
        return;
    auto screen = window->screen();
    if (!screen || window->frame() != screen->visibleFrame())
        setIsManualExitMaxWindow(true);
}
