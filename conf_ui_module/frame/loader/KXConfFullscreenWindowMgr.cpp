/*
 * Switches the meeting window in and out of full screen by one of two routes, chosen on each
 * toggle by the conference helper. The system route only asks the window to toggle. The own route
 * tells the main UI manager what is about to happen, changes the window, then tells it that the
 * change is done. The title and frame saved on entering are what leaving hands back, so entering
 * has to come first.
 */
#include "frame/loader/KXConfFullscreenWindowMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "ns/Responder.h"
#include "ns/Window.h"

void KXConfFullscreenWindowMgr::toggleFullScreen()
{
    if (KXConfHelper::sharedConfHelper()->useOwnFullScreenMode())
        toggleSnowLeopardFullScreen();
    else
        toggleLionFullScreen();
}

void KXConfFullscreenWindowMgr::toggleLionFullScreen()
{
    // The system's full screen, whose events the window's delegate forwards.
    if (auto window = ns::protect(KXConfUIMgr::sharedMainWindow()))
        window->toggleFullScreen();
}

void KXConfFullscreenWindowMgr::toggleSnowLeopardFullScreen()
{
    auto protect = ns::protect(this);
    auto window = ns::protect(KXConfUIMgr::sharedMainWindow());
    // Taken and held before the switch, since the style and frame changes can cost the window its
    // first responder; it is set again afterwards.
    auto responder = window ? ns::protect(window->firstResponder()) : nullptr;
    // No flag here records the state. The direction comes from the main UI manager, so its state
    // has to follow the will and did events, or the next toggle goes the wrong way.
    if (isInFullscreen())
        exiteSnowLeopardFullScreen();
    else
        enterSnowLeopardFullScreen();
    if (window && responder)
        window->makeFirstResponder(responder.get());
}

bool KXConfFullscreenWindowMgr::isInFullscreen() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isFullScreen();
}

void KXConfFullscreenWindowMgr::enterSnowLeopardFullScreen()
{
    // The will event comes before the frame is saved, so a frame change made while handling it
    // becomes part of what leaving restores.
    windowWillEnterFullScreen();
    updateWindow2Fullscreen();
    windowDidEnterFullScreen();
}

void KXConfFullscreenWindowMgr::exiteSnowLeopardFullScreen()
{
    windowWillExitFullScreen();
    updateWindow2Normal();
    windowDidExitFullScreen();
}

void KXConfFullscreenWindowMgr::windowWillEnterFullScreen()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowWillEnterFullScreen();
}

void KXConfFullscreenWindowMgr::windowDidEnterFullScreen()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowDidEnterFullScreen();
}

void KXConfFullscreenWindowMgr::windowWillExitFullScreen()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowWillExitFullScreen();
}

void KXConfFullscreenWindowMgr::windowDidExitFullScreen()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->windowDidExitFullScreen();
}

void KXConfFullscreenWindowMgr::updateWindow2Fullscreen()
{
    auto window = ns::protect(KXConfUIMgr::sharedMainWindow());
    if (!window)
        return;
    // Must be read before the window changes, because its frame then becomes the whole screen's.
    // Entering twice without leaving would save the full-screen frame.
    savedTitle_ = window->title();
    savedFrame_ = window->frame();
    // Leaving gives the window back without the panel, which the normal
    // layout adds again.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // A frame 1000 wide with a panel of 300 is saved as 700 wide; the origin stays, so only the
    // right edge moves in.
    if (main && main->isSidePanelShow())
        savedFrame_.size.width -= main->getSidePanelWidth();
    window->updateWindow2Fullscreen();
}

void KXConfFullscreenWindowMgr::updateWindow2Normal()
{
    if (auto window = ns::protect(KXConfUIMgr::sharedMainWindow()))
        window->updateWindow2NormalWithTitle(savedTitle_, savedFrame_);
}
