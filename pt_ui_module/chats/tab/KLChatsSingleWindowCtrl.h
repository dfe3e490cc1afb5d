#pragma once
// KLChatsSingleWindowCtrl: the window controller of one docked-out chat
// session. Its window comes from the window description "singleChatWindow"
// and shows the session's controller (KLChatsSessionViewCtrl), which the
// window controller owns while the session lives there. The Chats tab
// controller (KLChatsMgr) makes one per docked-out session, keeps them in
// sigleChatWindows and drops them on merge, on close and at sign-out;
// main thread only.
//
// Closing: a close the program asks for (close) posts nothing; any other
// close of the window (its close button) posts
// "kIM_SingleChatSessionWillClose" with {"SessionID": the session id},
// which the Chats tab controller answers by dropping the window and giving
// the session its row back. cleanUp hands nothing back: a session view
// still in the window keeps its draft and is cleaned up with it; one the
// tab took back is only let go.

#include "ns/Object.h"
#include "ns/Window.h"

#include <string>

class KLChatsSessionViewCtrl;
namespace ns {
class ViewAnimation;
}

class KLChatsSingleWindowCtrl : public ns::Object, public ns::WindowDelegate {
public:
    // The window description the window is built from.
    static constexpr const char* kWindowNibName = "singleChatWindow";
    // What the description leaves to us: the window's first content size
    // and the least it may be resized to.
    static constexpr double kInitialContentSize = 640;
    static constexpr double kMinContentWidth = 400;
    static constexpr double kMinContentHeight = 300;

    // --- Lifecycle ------------------------------------------------------------------------
    // initWithViewController: the session's view fills the window's content
    // view and the title is set. Nil for a nil session controller, or when
    // the window description builds no window.
    static ns::Ref<KLChatsSingleWindowCtrl> initWithViewController(ns::Ref<KLChatsSessionViewCtrl> sessionViewCtrl);
    KLChatsSingleWindowCtrl() = default;
    // A window still on screen goes with its controller.
    ~KLChatsSingleWindowCtrl() override;
    // updateWndTitle.
    void initChatInfo();
    // Stops observing. A session view still
    // directly in the window's content view saves its draft, leaves the
    // window and its controller is cleaned up; in every case the session
    // controller is released.
    void cleanUp();

    // --- Content ---------------------------------------------------------------------------
    // The title becomes the session's name (its message list's
    // sessionName); an empty name leaves it unchanged.
    void updateWndTitle();
    KLChatsSessionViewCtrl* sessionViewCtrl() const { return sessionViewCtrl_.get(); }
    void setSessionViewCtrl(ns::Ref<KLChatsSessionViewCtrl> ctrl) { sessionViewCtrl_ = std::move(ctrl); }
    // The session controller's id; empty without one.
    std::string sessionID() const;
    bool isPostCloseNotification() const { return isPostCloseNotification_; }

    // --- Window ---------------------------------------------------------------------------
    ns::Window* window() const { return window_.get(); }
    // The description's outlet: it becomes the window's delegate.
    void setWindow(ns::Ref<ns::Window> window);
    // Key and in front.
    void showWindow(ns::Object* sender = nullptr);
    // A close the program asks for: no "kIM_SingleChatSessionWillClose".
    void close();
    // The animation moving the window onto the main window's content pane
    // while the session merges back; a newer one stops it. It runs to its
    // end even when the window goes first (the window lands where it was
    // going, out of sight).
    void setMergeAnimation(ns::Ref<ns::ViewAnimation> animation);
    ns::ViewAnimation* mergeAnimation() const { return mergeAnimation_.get(); }

    // --- Window delegate ---------------------------------------------------------------------
    // Posts "kIM_SingleChatSessionWillClose" unless the program closed it.
    void windowWillClose(ns::Window* window) override;

private:
    bool isPostCloseNotification_ = false;
    ns::Ref<KLChatsSessionViewCtrl> sessionViewCtrl_;
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::ViewAnimation> mergeAnimation_;
};
