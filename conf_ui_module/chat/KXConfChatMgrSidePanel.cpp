// The chat view and the chat window, which the window controller owns: the
// side panel docks the view, the main UI manager shows the own window
// instead, and the receiver shown is chosen here.
#include "chat/KXConfChatMgr.h"

#include "chat/KXChatInMeeting.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"

#include "ns/View.h"
#include "ns/Window.h"

namespace {

constexpr int kKXChatSelectEveryone = 0;
constexpr int kKXChatSelectAllPanelists = 1;

} // namespace

ns::View* KXConfChatMgr::getChatView()
{
    auto controller = chatInMeetingWindowController_;
    return controller ? controller->chatView() : nullptr;
}

ns::Window* KXConfChatMgr::chatWindow()
{
    auto controller = chatInMeetingWindowController_;
    return controller ? controller->window() : nullptr;
}

void KXConfChatMgr::moveViewToSuperView(ns::View* view)
{
    ns::Ref<ns::View> chat = ns::protect(getChatView());
    if (!chat || chat->superview() == view)
        return;
    chat->removeFromSuperview();
    if (view) {
        view->addSubview(chat);
        chat->setFrame(view->bounds());
    }
    // The more menu depends on where the chat view is.
    if (auto controller = chatInMeetingWindowController_)
        controller->updateMoreButton();
}

bool KXConfChatMgr::isChatWindowOpening() const
{
    ns::Window* window = chatInMeetingWindowController_ ? chatInMeetingWindowController_->existingWindow() : nullptr;
    return window && window->isVisible();
}

bool KXConfChatMgr::isChatShowing() const
{
    if (isChatWindowOpening())
        return true;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLSidePanelMgr* side = main ? main->sidePanelMgr() : nullptr;
    return side && side->isChatViewInSidePanel() && !side->isChatViewCollapsed();
}

void KXConfChatMgr::setCanChangeSplitView(bool can)
{
    if (auto controller = chatInMeetingWindowController_)
        controller->setCannotChangeSplitView(!can);
}

bool KXConfChatMgr::cannotChangeSplitView() const
{
    return chatInMeetingWindowController_ && chatInMeetingWindowController_->cannotChangeSplitView();
}

void KXConfChatMgr::selectChatUser(uint32_t chatId)
{
    selectReceiver(kxChatIdFromUnsigned(chatId));
}

void KXConfChatMgr::selectReceiver(int receiverId)
{
    auto protect = ns::protect(this);
    if (receiverId == kKXChatReceiverDefault) {
        const KXChatInMeeting* last = chats_.empty() ? nullptr : chats_.back().get();
        if (unread_ > 0 && last && last->messageType == kKXChatMessageTypePrivate && last->sendID != -1)
            receiverId = last->sendID;
        else
            receiverId = KXConfHelper::sharedConfHelper()->isWebinar() ? kKXChatSelectAllPanelists
                                                                       : kKXChatSelectEveryone;
    }
    auto controller = chatInMeetingWindowController_;
    if (!controller)
        return;
    controller->updateUserList();
    if (receiverId == kKXChatReceiverKeep || !controller->needSelectedUser())
        return;
    if (!controller->selectFriendById(receiverId, std::string(), true))
        controller->selectFriendById(kKXChatSelectEveryone, std::string(), true);
}

uint32_t KXConfChatMgr::selectedChatId() const
{
    return chatInMeetingWindowController_ ? uint32_t(chatInMeetingWindowController_->selectedReceiverId()) : 0;
}

void KXConfChatMgr::showChatWindow(uint32_t chatId)
{
    auto protect = ns::protect(this);
    selectChatUser(chatId);
    if (auto controller = chatInMeetingWindowController_)
        controller->showChat();
}

void KXConfChatMgr::closeChat()
{
    if (auto controller = chatInMeetingWindowController_)
        controller->closeWindow();
}

void KXConfChatMgr::setChatWindowPosition(ns::Point origin)
{
    if (ns::Window* window = chatWindow())
        window->setFrameOrigin(origin);
}
