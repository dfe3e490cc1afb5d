#pragma once
// KLSessionMenuImpl: the context menu of one chat session or one contact,
// one instance per owner (the chat list, the session information panel,
// the contacts, channel and search views). The owner gives it an open/close
// handler, which hears YES when the menu opens and NO when it closes, and
// sends closeMenu and cleanUp before releasing it. Main thread only.
//
// Least form: the menu's items and their actions join with the session
// context menu. showSession shows only the close item (when offered and the
// session is not starred), which removes the session's recent-chats row;
// showMenuForSession only marks the menu open and tells the owner.

#include "KCommonUI/KLHMenu.h"

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <functional>
#include <string>

namespace ns {
class View;
} // namespace ns

class KLSessionMenuImpl : public ns::Object, public KLHMenuDelegate {
public:
    // The close item's tag.
    static constexpr int64_t kCloseItemTag = 1;

    using MenuWillShowOrClose = std::function<void(bool open)>;

    bool isSession() const { return isSession_; }
    void setIsSession(bool isSession) { isSession_ = isSession; }
    void setMenuWillShowOrClose(MenuWillShowOrClose handler) { menuWillShowOrClose_ = std::move(handler); }
    bool hasMenuWillShowOrClose() const { return static_cast<bool>(menuWillShowOrClose_); }

    // Opens the menu of a session; nothing for an empty id.
    void showMenuForSession(const std::string& sessionId);
    // Pops the session's menu up at the point of the view (its top-left
    // corner there); nothing for a null view, an empty id or no items.
    void showSession(const std::string& sessionId, ns::View* view, ns::Point localPoint,
                     bool hasCloseSessionMenuItem);
    // The menu, made on first read with this object as its delegate.
    KLHMenu* sessionMenu();
    ns::View* postionView() const { return postionView_.lock().get(); }
    // The close item's action: the session leaves the recent chats.
    void onRemoveSession(ns::Object* sender);

    // KLHMenuDelegate: the owner hears of the opening and the closing.
    void menuWillShow(KLHMenu* menu) override;
    void menuWillClose(KLHMenu* menu) override;
    bool isMenuOpen() const { return open_; }
    const std::string& currentSessionId() const { return currentSessionId_; }
    // Closes the menu when it is open, telling the owner.
    void closeMenu();
    void cleanUp();

private:
    void tellOwner(bool open);

    ns::Ref<KLHMenu> sessionMenu_;
    ns::Weak<ns::View> postionView_;
    bool isSession_ = false;
    bool open_ = false;
    std::string currentSessionId_;
    MenuWillShowOrClose menuWillShowOrClose_;
};
