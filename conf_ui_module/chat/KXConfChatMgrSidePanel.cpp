// The chat view and the chat window: the side panel docks the view, the main
// UI manager shows the chat window instead.
#include "chat/KXConfChatMgr.h"

#include "ns/View.h"
#include "ns/Window.h"

namespace {
const ns::Rect kKXConfChatWindowContentRect{0, 0, 320, 500};
// Keeps the conversation the chat shows.
constexpr uint32_t kKXConfChatKeepReceiver = 0xFFFFFFFE;
}

ns::View* KXConfChatMgr::getChatView()
{
    if (!chatView_) {
        chatView_ = ns::make<ns::View>(ns::Rect(0, 0, kKXConfChatWindowContentRect.size.width,
                                                kKXConfChatWindowContentRect.size.height));
        chatView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    }
    return chatView_.get();
}

void KXConfChatMgr::moveViewToSuperView(ns::View* view)
{
    ns::Ref<ns::View> chat = ns::protect(getChatView());
    if (view && chat->superview() == view)
        return;
    chat->removeFromSuperview();
    if (!view)
        return;
    view->addSubview(chat);
    chat->setFrame(view->bounds());
}

ns::Window* KXConfChatMgr::chatWindow()
{
    if (!chatWindow_) {
        chatWindow_ = ns::make<ns::Window>(kKXConfChatWindowContentRect,
                                           ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                               ns::WindowStyleMask::Resizable);
        chatWindow_->setReleasedWhenClosed(false);
    }
    return chatWindow_.get();
}

bool KXConfChatMgr::isChatWindowOpening() const
{
    return chatWindow_ && chatWindow_->isVisible();
}

bool KXConfChatMgr::isChatShowing() const
{
    if (isChatWindowOpening())
        return true;
    // A collapsed section has moved the view out, so a superview outside the
    // chat window means docked and expanded.
    return chatView_ && chatView_->superview() && (!chatWindow_ || chatView_->window() != chatWindow_.get());
}

void KXConfChatMgr::selectChatUser(uint32_t chatId)
{
    if (chatId != kKXConfChatKeepReceiver)
        selectedChatId_ = chatId;
}

void KXConfChatMgr::showChatWindow(uint32_t chatId)
{
    selectChatUser(chatId);
    ns::Window* window = chatWindow();
    moveViewToSuperView(window->contentView());
    window->makeKeyAndOrderFront();
}

void KXConfChatMgr::closeChat()
{
    if (chatWindow_)
        chatWindow_->close();
}

void KXConfChatMgr::cleanup()
{
    if (chatView_)
        chatView_->removeFromSuperview();
    if (auto window = chatWindow_) {
        window->close();
        chatWindow_.reset();
    }
}
