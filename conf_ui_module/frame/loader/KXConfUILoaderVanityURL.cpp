// KXConfUILoader: the choice of the host's personal meeting link.
#include "frame/loader/KXConfUILoader.h"

#include "alerts/KLVanityURLSelectWindowController.h"

#include "ns/Screen.h"
#include "ns/Window.h"

void KXConfUILoader::onVanityURLSelect()
{
    auto protect = ns::protect(this);
    hideWaitingUIBeforeMeeting();
    showVanityURLSelectWindow();
}

void KXConfUILoader::showVanityURLSelectWindow()
{
    auto protect = ns::protect(this);
    if (!vanityURLSelectWindowController_) {
        auto controller = ns::make<KLVanityURLSelectWindowController>();
        controller->init();
        vanityURLSelectWindowController_ = controller;
    }
    auto controller = vanityURLSelectWindowController_;
    controller->resetVanityURLs();
    ns::Window* window = controller->window();
    if (!window)
        return;
    if (auto screen = ns::Screen::mainScreen()) {
        const ns::Rect s = screen->frame();
        ns::Rect f = window->frame();
        f.origin.x = s.origin.x + (s.size.width - f.size.width) / 2;
        f.origin.y = s.origin.y + (s.size.height - f.size.height) / 2;
        window->setFrame(f, false);
    }
    window->makeKeyAndOrderFront();
}
