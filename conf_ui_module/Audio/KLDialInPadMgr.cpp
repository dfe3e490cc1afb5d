/*
 * Passes keypad requests on to a single window controller made in the constructor. Once cleanUp
 * has run the pointer is empty, and the calls do nothing.
 */
#include "Audio/KLDialInPadMgr.h"

#include "Audio/KLDialInPadWindowController.h"

#include "ns/Window.h"

KLDialInPadMgr::KLDialInPadMgr() : dialPadWindowController_(ns::make<KLDialInPadWindowController>()) {}

KLDialInPadMgr::~KLDialInPadMgr()
{
    cleanUp();
}

void KLDialInPadMgr::resetDialNameWithId(uint32_t userId)
{
    if (auto controller = ns::protect(dialPadWindowController_.get()))
        controller->resetDialNameWithId(userId);
}

bool KLDialInPadMgr::isVisible() const
{
    return dialPadWindowController_ && dialPadWindowController_->isWindowVisible();
}

void KLDialInPadMgr::showDialInPadWindow()
{
    if (auto controller = ns::protect(dialPadWindowController_.get()))
        controller->showWindow();
}

void KLDialInPadMgr::closeDialInPadWindow()
{
    // Also avoids window() below, which would build a window merely to close it.
    if (!isVisible())
        return;
    auto controller = ns::protect(dialPadWindowController_.get());
    controller->window()->close();
}

void KLDialInPadMgr::userLeftById(uint32_t userId)
{
    if (auto controller = ns::protect(dialPadWindowController_.get()))
        controller->userLeft(userId);
}

void KLDialInPadMgr::cleanUp()
{
    // The move empties the member first, so the destructor's cleanUp after an earlier one finds
    // nothing to do.
    if (auto controller = std::move(dialPadWindowController_))
        controller->cleanUp();
}
