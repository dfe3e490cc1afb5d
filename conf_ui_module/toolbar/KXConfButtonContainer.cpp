#include "toolbar/KXConfButtonContainer.h"

#include "recording/KLLiveStreamView.h"

#include "ns/Event.h"

#include <utility>

void KXConfButtonContainer::initWithToolbarController(KXConfToolbarController* controller)
{
    controller_ = controller;
}

void KXConfButtonContainer::receiveEvent(ns::Event& event)
{
    using T = ns::EventType;
    const T type = event.type();
    if (type != T::LeftMouseDown && type != T::RightMouseDown && type != T::OtherMouseDown)
        return;
    auto protect = ns::protect(this);
    if (noVideoUserMenu_ && noVideoUserMenu_->isShowing() && !noVideoUserMenu_->isMouseOnMenu())
        closeMenu();
    auto* live = dynamic_cast<KLLiveStreamView*>(viewWithTag(kLiveStreamViewTag));
    KLMenu* channels = live ? live->liveStreamMenu() : nullptr;
    if (channels && channels->isShowing() && !channels->isMouseOnMenu())
        live->closeLiveSteamMenu();
}

void KXConfButtonContainer::closeMenu()
{
    auto closing = std::exchange(noVideoUserMenu_, nullptr);
    if (!closing)
        return;
    closing->closeAllMenu();
    closing->setMenuDelegate(nullptr);
}

void KXConfButtonContainer::requestCloseMenu(KLMenu* menu)
{
    if (menu && menu == noVideoUserMenu_.get())
        closeMenu();
}
