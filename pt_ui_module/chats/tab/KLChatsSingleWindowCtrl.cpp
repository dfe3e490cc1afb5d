#include "chats/tab/KLChatsSingleWindowCtrl.h"

#include "chats/message_view/KLChatsSessionViewCtrl.h"

#include "ns/View.h"
#include "ns/Window.h"

KLChatsSingleWindowCtrl::KLChatsSingleWindowCtrl(ns::Ref<KLChatsSessionViewCtrl> sessionViewCtrl)
    : sessionViewCtrl_(std::move(sessionViewCtrl))
{
    window_ = ns::make<ns::Window>(ns::Rect{{0, 0}, {520, 501}}, ns::WindowStyleMask::Titled |
                                                                     ns::WindowStyleMask::Closable |
                                                                     ns::WindowStyleMask::Resizable);
    window_->setReleasedWhenClosed(false);
    if (sessionViewCtrl_ && sessionViewCtrl_->view())
        window_->setContentView(ns::protect(sessionViewCtrl_->view()));
}

KLChatsSingleWindowCtrl::~KLChatsSingleWindowCtrl()
{
    cleanUp();
}

std::string KLChatsSingleWindowCtrl::sessionID() const
{
    return sessionViewCtrl_ ? sessionViewCtrl_->sessionID() : std::string();
}

void KLChatsSingleWindowCtrl::showWindow()
{
    if (window_)
        window_->makeKeyAndOrderFront();
}

void KLChatsSingleWindowCtrl::close()
{
    if (window_)
        window_->close();
}

ns::Ref<KLChatsSessionViewCtrl> KLChatsSingleWindowCtrl::takeSessionViewCtrl()
{
    if (window_)
        window_->setContentView(ns::make<ns::View>());
    return std::move(sessionViewCtrl_);
}

void KLChatsSingleWindowCtrl::cleanUp()
{
    if (window_) {
        window_->close();
        window_.reset();
    }
    if (sessionViewCtrl_) {
        sessionViewCtrl_->cleanUp();
        sessionViewCtrl_.reset();
    }
}
