#pragma once
// KLChatsSingleWindowCtrl: a window of its own for one chat session, moved
// out of the Chats tab ("docked out"). It owns the session's controller
// while the session lives there; the tab controller keeps the list of these
// windows, finds sessions in them and closes them at sign-out.
//
// Least form: the window's layout, title, size memory, merge back and
// unread badge join with the single-chat windows; it holds the session's
// controller and an ordinary window that shows the controller's view.

#include "ns/Object.h"

#include <string>

class KLChatsSessionViewCtrl;
namespace ns {
class Window;
}

class KLChatsSingleWindowCtrl : public ns::Object {
public:
    explicit KLChatsSingleWindowCtrl(ns::Ref<KLChatsSessionViewCtrl> sessionViewCtrl);
    ~KLChatsSingleWindowCtrl() override;

    KLChatsSessionViewCtrl* sessionViewCtrl() const { return sessionViewCtrl_.get(); }
    // The session id of its controller; empty without one.
    std::string sessionID() const;
    ns::Window* window() const { return window_.get(); }
    // Puts the window on screen in front.
    void showWindow();
    void close();
    // Hands the controller back (merging the session into the tab); the
    // window keeps none.
    ns::Ref<KLChatsSessionViewCtrl> takeSessionViewCtrl();
    // Lets go of the window and the controller (cleaned up when allowed).
    void cleanUp();

private:
    ns::Ref<KLChatsSessionViewCtrl> sessionViewCtrl_;
    ns::Ref<ns::Window> window_;
};
