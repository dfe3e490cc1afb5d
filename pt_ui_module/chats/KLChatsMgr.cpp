#include "chats/KLChatsMgr.h"

#include "chats/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/View.h"
#include "ns/Window.h"

#include "frame/PTModuleTrace.h"

KLChatsMgr::KLChatsMgr()
{
    pttrace::record("new KLChatsMgr");
}

KLChatsMgr::~KLChatsMgr()
{
    pttrace::record("delete KLChatsMgr");
}

void KLChatsMgr::onDidLogin()
{
    pttrace::record("KLChatsMgr.onDidLogin");
    ++didLogins_;
}

void KLChatsMgr::cleanUp()
{
    pttrace::record("KLChatsMgr.cleanUp");
    sessionCtrls_.clear();
    KLViewMgr::cleanUp();
}

void KLChatsMgr::changedDarkLightMode()
{
    ++darkLightChanges_;
}

void KLChatsMgr::openSessionWithId(const std::string& sessionId, const std::string& email)
{
    requestedSession_ = {sessionId, email};
}

bool KLChatsMgr::tryActiveSingleChatWindow(const std::string& sessionId)
{
    if (!undocked_.count(sessionId))
        return false;
    lastActivated_ = sessionId;
    return true;
}

uint64_t KLChatsMgr::unreadCountInSingleChatWindows(uint64_t& total) const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    uint64_t counted = 0;
    for (const std::string& sessionId : undocked_) {
        // A handle finds its conversation afresh on every call.
        ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId) : nullptr;
        if (!session)
            continue;
        counted += uint64_t(session->getUnreadMessageCountBySetting()) + session->getMarkedUnreadMsgCount();
        total += session->allUnreadCount();
    }
    return counted;
}

bool KLChatsMgr::isViewVisible()
{
    if (!isViewLoaded())
        return false;
    ns::View* content = view();
    ns::Window* window = content->window();
    return window && window->isVisible() && !content->isHiddenOrHasHiddenAncestor();
}

void KLChatsMgr::setUndockedSession(const std::string& sessionId, bool undocked)
{
    if (undocked)
        undocked_.insert(sessionId);
    else
        undocked_.erase(sessionId);
}

void KLChatsMgr::onSystemMessageReceived(KLMessageAdapter* message, bool scrollToBottom)
{
    if (message)
        systemMessages_.emplace_back(message->getMessageID(), scrollToBottom);
}

void KLChatsMgr::onConnectReturn(int32_t result)
{
    pttrace::record("KLChatsMgr.onConnectReturn(" + std::to_string(result) + ")");
}

KLChatsSessionViewCtrl* KLChatsMgr::getSessionCtrlByID(const std::string& sessionId) const
{
    if (sessionId.empty())
        return nullptr;
    const auto found = sessionCtrls_.find(sessionId);
    return found == sessionCtrls_.end() ? nullptr : found->second.get();
}

KLChatsSessionViewCtrl* KLChatsMgr::openSessionCtrl(const std::string& sessionId)
{
    if (sessionId.empty())
        return nullptr;
    auto& ctrl = sessionCtrls_[sessionId];
    if (!ctrl)
        ctrl = ns::make<KLChatsSessionViewCtrl>(sessionId);
    return ctrl.get();
}

void KLChatsMgr::closeSessionCtrl(const std::string& sessionId)
{
    sessionCtrls_.erase(sessionId);
}
