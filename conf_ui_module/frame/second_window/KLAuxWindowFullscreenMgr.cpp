/*
 * Looks up the second window afresh on each call, so no pointer can go stale, and prefers system
 * full screen to zooming; before the meeting is ready, or without a KLMeetingAuxWindow, it does
 * nothing.
 */
#include "frame/second_window/KLAuxWindowFullscreenMgr.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLMeetingAuxWindow.h"

void KLAuxWindowFullscreenMgr::toggleFullScreen()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry || !registry->isConfReady())
        return;
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    auto window = ns::protect(dynamic_cast<KLMeetingAuxWindow*>(aux ? aux->auxWindow() : nullptr));
    if (!window)
        return;
    if (window->enableEnterFullScreen()) {
        window->toggleFullScreen();
        return;
    }
    if (window->isZoomable())
        window->zoom();
}
