#include "frame/loader/KXConfFullscreenWindowMgr.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "ns/Window.h"

void KXConfFullscreenWindowMgr::toggleFullScreen()
{
    // The module's own borderless full screen is not used on this system:
    // the system's full screen, whose events the window's delegate forwards.
    if (ns::Window* window = KXConfUIMgr::sharedMainWindow()) {
        auto protect = ns::protect(window);
        window->toggleFullScreen();
    }
}

bool KXConfFullscreenWindowMgr::isInFullscreen() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isFullScreen();
}
