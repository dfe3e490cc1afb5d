#pragma once
// KLSessionMenuImpl: the context menu of one chat session or one contact,
// one instance per owner (the chat list, the session information panel,
// the contacts, channel and search views). The owner gives it an open/close
// handler, which hears YES when the menu opens and NO when it closes, and
// sends closeMenu and cleanUp before releasing it. Main thread only.
//
// Least form: the menu's items and their actions join with the session
// context menu; showing one only marks it open and tells the owner.

#include "ns/Object.h"

#include <functional>
#include <string>

class KLSessionMenuImpl : public ns::Object {
public:
    using MenuWillShowOrClose = std::function<void(bool open)>;

    bool isSession() const { return isSession_; }
    void setIsSession(bool isSession) { isSession_ = isSession; }
    void setMenuWillShowOrClose(MenuWillShowOrClose handler) { menuWillShowOrClose_ = std::move(handler); }
    bool hasMenuWillShowOrClose() const { return static_cast<bool>(menuWillShowOrClose_); }

    // Opens the menu of a session; nothing for an empty id.
    void showMenuForSession(const std::string& sessionId);
    bool isMenuOpen() const { return open_; }
    const std::string& currentSessionId() const { return currentSessionId_; }
    // Closes the menu when it is open, telling the owner.
    void closeMenu();
    void cleanUp();

private:
    void tellOwner(bool open);

    bool isSession_ = false;
    bool open_ = false;
    std::string currentSessionId_;
    MenuWillShowOrClose menuWillShowOrClose_;
};
