// The wrapper's part of the conversation callbacks: the unread refresh's
// debounce and the forwards to the chats manager.
#include "im_bridge/KLIMMsgSinkWrapper.h"

#include "chats/KLChatsMgr.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KXInvitationItemAdapter.h"

#include "ns/NotificationCenter.h"
#include "ns/Perform.h"

namespace {

// The chats manager of the loader's UI manager; null while nobody is
// signed in.
KLChatsMgr* chatsMgr()
{
    // Fetched for each callback instead of being stored, so no pointer to an earlier manager is
    // kept.
    KXLoader* loader = KXLoader::sharedInstance();
    KLPTUIMgr* ui = loader ? loader->ptUIMgr() : nullptr;
    return ui ? ui->chatsMgr() : nullptr;
}

} // namespace

void KLIMMsgSinkWrapper::onChatSessionListUpdated()
{
    // Removing the pending perform first makes a run of updates end in one recount, a full delay
    // after the last. Three updates within one delay give one recount, not three. Target and key
    // must match those of the perform below.
    ns::cancelPerforms(this, kUnreadRefreshPerform);
    // The pending perform keeps the wrapper; cleanup cancels it.
    ns::perform(this, kUnreadRefreshPerform, kUnreadRefreshDelay, [this] { doUpdatedSessionUnreadCount(); });
}

void KLIMMsgSinkWrapper::doUpdatedSessionUnreadCount()
{
    // The empty dictionary passes no details along; the refresh is requested without naming a
    // session.
    KLNewCommonAPI::updateUnreadCountWithUserInfo({});
}

void KLIMMsgSinkWrapper::onGroupListReady()
{
    // This and the plain forwards below do nothing when there is no chats manager, and the event
    // is not kept for a later one.
    if (KLChatsMgr* chats = chatsMgr())
        chats->onGroupListReady();
}

void KLIMMsgSinkWrapper::onRecentChatReady()
{
    if (KLChatsMgr* chats = chatsMgr())
        chats->onRecentChatReady();
}

void KLIMMsgSinkWrapper::onChatSessionUnreadCountReady(const std::vector<std::string>& sessionIds)
{
    if (KLChatsMgr* chats = chatsMgr())
        chats->onChatSessionUnreadCountReady(sessionIds);
}

// The session id comes first here, while onFTSend in the same wrapper takes the message id first.
// Both are strings, so the compiler cannot catch a mix-up.
void KLIMMsgSinkWrapper::onMessageSentConfirm(const std::string& sessionId, const std::string& messageId,
                                              uint32_t result)
{
    if (KLChatsMgr* chats = chatsMgr())
        chats->onMessageSentConfirm(sessionId, messageId, result);
}

void KLIMMsgSinkWrapper::onMessageRecieved(const std::string& sessionId, const std::string& senderId,
                                           const std::string& messageId)
{
    if (KLChatsMgr* chats = chatsMgr())
        chats->onMessageRecieved(sessionId, senderId, messageId);
}

// Here the message id leads and the session id follows, the reverse of the two callbacks above.
void KLIMMsgSinkWrapper::onE2EMessageStateUpdate(const std::string& messageId, const std::string& sessionId,
                                                 uint32_t state)
{
    if (KLChatsMgr* chats = chatsMgr())
        chats->onE2EMessageStateUpdate(messageId, sessionId, state);
}

void KLIMMsgSinkWrapper::onE2ESessionStateUpdate(const std::string& sessionId, uint32_t state)
{
    if (KLChatsMgr* chats = chatsMgr())
        chats->onE2ESessionStateUpdate(sessionId, state);
}

void KLIMMsgSinkWrapper::onOutdatedHistoryRemoved(const std::vector<std::string>& sessionIds)
{
    if (KLChatsMgr* chats = chatsMgr())
        chats->onOutdatedHistoryRemoved(sessionIds);
}

void KLIMMsgSinkWrapper::onFileIntegrationShareSelected(const std::string& sessionId, const ns::Dict& param)
{
    if (KLChatsMgr* chats = chatsMgr())
        chats->onFileIntegrationShareSelected(sessionId, param);
}

void KLIMMsgSinkWrapper::onInputStateChanged(const std::string& sessionId, uint32_t status)
{
    // Goes through UIMgr() and chatMgr() instead of the helper used by the other forwards. Before
    // merging the two paths, check that they lead to the same manager.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr)
        chats->inputStatusChangedWithSessionId(sessionId, status);
}

// Only the invitation item is passed on; the two strings are unnamed because nothing here reads
// them.
void KLIMMsgSinkWrapper::onCallReceived(const std::string&, const std::string&,
                                        const ns::Ref<KXInvitationItemAdapter>& invitationItem)
{
    KXPTSinkEventHandler::notify(kNoti_IMCmd_Invitation, ns::Value(invitationItem));
}

void KLIMMsgSinkWrapper::onHistoryReqComplete(const std::string& requestId, const std::string& sessionId,
                                              int32_t count, int32_t errCode)
{
    // Both ids are required, so a completion that cannot be matched to a request and a session is
    // not announced.
    if (sessionId.empty() || requestId.empty())
        return;
    // Failures are posted the same way as successes, so observers must read errorCode before using
    // the count. Both numbers are widened with their sign, so -1 stays -1. The shape entry marks
    // this as the form that carries a count.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIM_SyncHistoryMessages_back, this,
        ns::Dict{{"requestID", ns::Value(requestId)},
                 {"sessionID", ns::Value(sessionId)},
                 {"count", ns::Value(int64_t(count))},
                 {"errorCode", ns::Value(int64_t(errCode))},
                 {kIM_SyncHistoryShapeKey, ns::Value(kIM_SyncHistoryShapeCount)}});
}
