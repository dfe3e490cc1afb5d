#include "chats/menu/KLSessionMenuImpl.h"

void KLSessionMenuImpl::tellOwner(bool open)
{
    if (menuWillShowOrClose_) {
        MenuWillShowOrClose handler = menuWillShowOrClose_;
        handler(open);
    }
}

void KLSessionMenuImpl::showMenuForSession(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    currentSessionId_ = sessionId;
    if (open_)
        return;
    open_ = true;
    tellOwner(true);
}

void KLSessionMenuImpl::closeMenu()
{
    if (!open_)
        return;
    open_ = false;
    tellOwner(false);
}

void KLSessionMenuImpl::cleanUp()
{
    menuWillShowOrClose_ = nullptr;
    open_ = false;
    currentSessionId_.clear();
}
