// The messenger callbacks about conversations: the session list and its
// unread counts, starred messages, messages received and confirmed, typing,
// calls placed through chat, history, end-to-end states, recalled and
// edited messages, animated images, the tips that a chat is not possible
// and the application requests (come to the front, open a link).
#include "im_bridge/KLIMMessageSink.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLChatsStarredMessageMgr.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "im_bridge/KXInvitationItemAdapter.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLCallHistoryHelper.h"
#include "settings/KLSettingAccountViewController.h"
#include "settings/KLSettingMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/URLRequest.h"
#include "ns/Workspace.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using ns_kelo_messager::IMCallMessage_s;

std::string text(const Rnx::CStringT<char>& value)
{
    return KXAppAdapterBase::fromCoreString(value);
}

// The non-empty ids of a list, in its order.
template <class List>
std::vector<std::string> nonEmptyIds(const List& ids)
{
    // Works for both the vectors and the sets that the core delivers. The reserved size is an
    // upper bound, since empty ids are skipped; the result can be shorter or empty.
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (const Rnx::CStringT<char>& id : ids) {
        if (!id.empty())
            out.push_back(text(id));
    }
    return out;
}

ns::Array stringArray(const std::vector<std::string>& ids)
{
    ns::Array array;
    array.reserve(ids.size());
    for (const std::string& id : ids)
        array.emplace_back(id);
    return array;
}

// Posts directly on the default center, in contrast to enqueueSoon. Code after a call to this must
// expect that observers may already have acted.
void postNow(const char* name, ns::Dict info = {}, const ns::Object* sender = nullptr)
{
    ns::NotificationCenter::defaultCenter().postNotificationName(name, sender, std::move(info));
}

// Posted on a later pass, in every common mode, each one delivered.
void enqueueSoon(const char* name, ns::Dict info = {})
{
    ns::NotificationQueue::defaultQueue().enqueueNotification(ns::Notification(name, nullptr, std::move(info)),
                                                              ns::NSPostASAP, ns::NSNotificationNoCoalescing,
                                                              ns::NSRunLoopCommonModes);
}

std::string localized(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

KLMessengerAdapter* messengerAdapter()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// The core's time is taken as seconds since 1970 in a double, so fractions of a second survive.
ns::Date dateOf(const Rnx::Time& time)
{
    return ns::Date::dateWithTimeIntervalSince1970(time.ToDoubleT());
}

// The call's entry in the phone's call history.
void addCallHistory(const IMCallMessage_s& call, const std::string& peer, int32_t status)
{
    // The loader or its history helper may be absent; the call is then simply not recorded, and
    // the callers carry on with their chat line.
    KXLoader* loader = KXLoader::sharedInstance();
    KLCallHistoryHelper* history = loader ? loader->callHistoryHelper() : nullptr;
    if (!history)
        return;
    // The meeting number is stored as decimal text. The status is chosen by the caller and can
    // differ from the message type in the call.
    history->addMeetingCallHistory(peer, ns::str::formatv("%lld", call.nMeetingNumber), true, status,
                                   call.nFlag == 0, text(call.strCallID), dateOf(call.time));
}

// One row of the table below: which tip kind it answers, which localized text it shows and how the
// line is displayed.
struct ChatTip {
    uint32_t kind;
    // Looked up through localized() when the tip is shown. If the text holds a placeholder, named
    // must be true, or the placeholder is never filled.
    const char* key;
    bool named;  // the key takes the contact's name
    bool scrollToBottom;
};

// Kinds without a row, such as 6, 7 and 8, produce no tip at all. Kinds 1 and 3 deliberately share
// one text. Each kind may appear only once, because the lookup walks the whole table and would
// keep the last match.
constexpr ChatTip kChatTips[] = {
    {1, "LN_CannotChat_%@'s_RestrictDomain_58117", true, false},
    {2, "LN_CannotChat_SelfRestrictDomain_58117", false, false},
    {3, "LN_CannotChat_%@'s_RestrictDomain_58117", true, false},
    {4, "LN_CannotChat_BlockedBy_%@_62559", true, false},
    {5, "LN_CannotChat_NoContact_58117", false, false},
    {9, "LN_CannotDelete_BlockedBy_%@_62559", true, true},
    {10, "LN_CannotEdit_BlockedBy_%@_62559", true, true},
    {11, "LN_DisableChat_ToolTip_83180", false, false},
};
// Must stay equal to the kind of the edit row above, since OnChatNotAllowed compares against it to
// send an extra notification.
constexpr uint32_t kEditBlockedTipKind = 10;

// These types are stored with the chat lines and compared with the type in incoming calls, so a
// changed value would no longer match what the core sends.
constexpr int32_t kCallLineMissedType = 55;
constexpr int32_t kCallLineIndicationType = 54;
constexpr int32_t kRecallLineType = 80;
constexpr int32_t kChatTipLineType = 88;

} // namespace

// --- Session list and unread counts -----------------------------------------------------

void KLIMMessageSink::OnChatSessionListUpdated()
{
    if (wrapper_)
        wrapper_->onChatSessionListUpdated();
}

void KLIMMessageSink::OnSessionUnreadCountReset(const Rnx::CStringT<char>& sessionId)
{
    if (!sessionId.empty())
        KLNewCommonAPI::resetUnreadCountBySessionId(text(sessionId));
}

void KLIMMessageSink::OnSessionsMarkUnreadUpdated(const std::set<Rnx::CStringT<char>>& sessionIds)
{
    // The list is refreshed in both cases below, and before any notification goes out.
    if (wrapper_)
        wrapper_->onChatSessionListUpdated();
    // An empty set names no session, so observers get the general notification, queued for later.
    // With ids a and b, the other notification is posted at once with a list of those two.
    if (sessionIds.empty()) {
        enqueueSoon(kIM_ChatsSessionMarkUnreadUpdate);
        return;
    }
    postNow(kIM_ChatSessionUnreadUpdate, {{"sessionIDList", ns::Value(stringArray(nonEmptyIds(sessionIds)))}});
}

void KLIMMessageSink::OnSessionUnreadUpdated(const Rnx::CStringT<char>& sessionId)
{
    // A single session is wrapped in a list of one, so observers of this name read the same key
    // and shape as for a set of sessions.
    if (!sessionId.empty())
        postNow(kIM_ChatSessionUnreadUpdate, {{"sessionIDList", ns::Value(ns::Array{ns::Value(text(sessionId))})}});
}

void KLIMMessageSink::OnSessionListLoaded()
{
    if (!wrapper_)
        return;
    // The last messages are brought up to date before the group list is reported as ready, so
    // whatever reacts to the second call finds the first one done.
    wrapper_->updateChatsListLastMessage();
    wrapper_->onGroupListReady();
}

void KLIMMessageSink::OnJIDUpdated()
{
    if (wrapper_)
        wrapper_->onJIDUpdated();
}

void KLIMMessageSink::OnGroupListReady()
{
    if (wrapper_)
        wrapper_->onGroupListReady();
}

void KLIMMessageSink::OnRecentChatReady()
{
    if (wrapper_)
        wrapper_->onRecentChatReady();
}

void KLIMMessageSink::OnSessionUnreadCountReady(const std::set<Rnx::CStringT<char>>& sessionIds)
{
    // Reported even when the set is empty; the wrapper then receives an empty list.
    if (wrapper_)
        wrapper_->onChatSessionUnreadCountReady(nonEmptyIds(sessionIds));
}

void KLIMMessageSink::OnStarredSessionsUpdated()
{
    postNow(kIM_ChatsUpdateStarredSessions);
}

// --- Starred messages ----------------------------------------------------------------------

void KLIMMessageSink::OnStarMessageDataUpdate()
{
    if (KLChatsStarredMessageMgr* starred = KLChatsStarredMessageMgr::shareInstance())
        starred->onStarMessageDataUpdate();
}

void KLIMMessageSink::OnStarMessagesSynced(
    const Rnx::CStringT<char>& requestId, int32_t result,
    const std::map<Rnx::CStringT<char>, std::vector<Rnx::CStringT<char>>>& messages)
{
    if (requestId.empty())
        return;
    ns::Array sessions;
    for (const auto& [sessionId, ids] : messages) {
        // Sessions without messages are left out. The test looks at the raw list, so a session
        // whose ids are all empty strings still gets an entry, with an empty message list.
        if (sessionId.empty() || ids.empty())
            continue;
        sessions.emplace_back(ns::Dict{{"sessionID", ns::Value(text(sessionId))},
                                       {"messages", ns::Value(stringArray(nonEmptyIds(ids)))}});
    }
    // The result is handed over whatever it is, together with the sessions collected, so a failed
    // sync is also answered under its request id.
    if (KLChatsStarredMessageMgr* starred = KLChatsStarredMessageMgr::shareInstance())
        starred->onStarMessagesDataSyncBackWithResult(result, sessions, text(requestId));
}

// --- Managers beside the chat list ---------------------------------------------------------

void KLIMMessageSink::OnRobotCommandsReset()
{
    // Each link from the UI manager to the chat manager may be null. If one is, there is nothing
    // to reset.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr)
        chats->resetRobotCommand();
}

void KLIMMessageSink::reloadSignedInDevices()
{
    // The account page is reached through two managers, each of which can be missing. The chain
    // stops at the first null and the reload is then skipped.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLSettingMgr* settings = ui ? ui->settingMgr() : nullptr;
    if (KLSettingAccountViewController* account = settings ? settings->accountItem() : nullptr)
        account->reloadListWithRefresh(false);
}

// --- Messages ------------------------------------------------------------------------------

void KLIMMessageSink::OnMessageSentConfirm(const Rnx::CStringT<char>& sessionId,
                                           const Rnx::CStringT<char>& messageId, uint32_t result)
{
    // The result is not examined here; failed sends are reported to the wrapper in the same way as
    // successful ones.
    if (wrapper_ && !sessionId.empty() && !messageId.empty())
        wrapper_->onMessageSentConfirm(text(sessionId), text(messageId), result);
}

void KLIMMessageSink::OnMessageReceived(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& senderId,
                                        const Rnx::CStringT<char>& messageId)
{
    // A message is passed on only when session, sender and message are all named; one missing id
    // drops the whole event.
    if (wrapper_ && !sessionId.empty() && !senderId.empty() && !messageId.empty())
        wrapper_->onMessageRecieved(text(sessionId), text(senderId), text(messageId));
}

void KLIMMessageSink::OnInputStateChanged(const Rnx::CStringT<char>& sessionId, uint32_t status)
{
    if (wrapper_ && !sessionId.empty())
        wrapper_->onInputStateChanged(text(sessionId), status);
}

void KLIMMessageSink::OnOutdatedHistoryRemoved(const std::vector<Rnx::CStringT<char>>& sessionIds)
{
    if (wrapper_)
        wrapper_->onOutdatedHistoryRemoved(nonEmptyIds(sessionIds));
}

void KLIMMessageSink::OnMessageEdited(const ns_kelo_messager::EditMessageResult_s& edit, bool result)
{
    // All three ids are needed to find the edited message. The result is no condition: a failed
    // edit is posted with false.
    if (edit.strOwner.empty() || edit.strSessionID.empty() || edit.strXMPPGuid.empty())
        return;
    postNow(kIM_EditMessageResult, {{"owner", ns::Value(text(edit.strOwner))},
                                    {"sessionID", ns::Value(text(edit.strSessionID))},
                                    {"xmppGuid", ns::Value(text(edit.strXMPPGuid))},
                                    {"result", ns::Value(result)}});
}

void KLIMMessageSink::OnFileIntegrationShareSelected(const Rnx::CStringT<char>& sessionId,
                                                     const ns_kelo_messager::FileIntegrationShareInfo_s& info)
{
    if (!wrapper_ || sessionId.empty())
        return;
    // Only the session id is checked. Any file field may be empty, so the receiver has to test the
    // address or name it wants to use.
    wrapper_->onFileIntegrationShareSelected(text(sessionId),
                                             {{"_type", ns::Value(int64_t(info.nType))},
                                              {"_integration_file_ID", ns::Value(text(info.strFileID))},
                                              {"_preview_url", ns::Value(text(info.strPreviewUrl))},
                                              {"_download_url", ns::Value(text(info.strDownloadUrl))},
                                              {"_thumbnail_url", ns::Value(text(info.strThumbnailUrl))},
                                              {"_file_name", ns::Value(text(info.strFileName))},
                                              {"_file_size", ns::Value(info.nFileSize)}});
}

// --- End-to-end encryption -----------------------------------------------------------------

void KLIMMessageSink::OnE2ESessionStateUpdate(const Rnx::CStringT<char>& sessionId, int64_t, uint32_t state)
{
    if (wrapper_ && !sessionId.empty())
        wrapper_->onE2ESessionStateUpdate(text(sessionId), state);
}

void KLIMMessageSink::OnE2EMessageStateUpdate(const Rnx::CStringT<char>& sessionId,
                                              const Rnx::CStringT<char>& messageId, uint32_t state)
{
    // The wrapper takes the message id first and the session id second, the reverse of this
    // callback. Both are strings, so the compiler would not notice a swap.
    if (wrapper_ && !sessionId.empty() && !messageId.empty())
        wrapper_->onE2EMessageStateUpdate(text(messageId), text(sessionId), state);
}

void KLIMMessageSink::OnE2EKeyBindingFailed(const Rnx::CStringT<char>& sessionId,
                                            const std::vector<Rnx::CStringT<char>>& messageIds)
{
    if (sessionId.empty() || messageIds.empty())
        return;
    // Empty ids are removed after the check above, so the array can still be empty if the core
    // sent nothing but empty strings.
    postNow(kIM_E2EKeyBindingFailed, {{"sessionID", ns::Value(text(sessionId))},
                                      {"array", ns::Value(stringArray(nonEmptyIds(messageIds)))}});
}

// --- Calls ---------------------------------------------------------------------------------

void KLIMMessageSink::OnCallMessageReceived(const IMCallMessage_s& call)
{
    // The peer and the call id identify the line and the history entry. The two session ids are
    // not required and may be empty below.
    if (call.strPeerID.empty() || call.strCallID.empty())
        return;
    const std::string peer = text(call.strPeerID);
    const std::string callId = text(call.strCallID);
    const std::string firstSession = text(call.strSessionID);
    const std::string secondSession = text(call.strSecondSession);
    // The history status depends on whether the call names a session. A call of type 51 without
    // strSessionID is recorded with 51; the same call with one is recorded with 55.
    addCallHistory(call, peer, firstSession.empty() ? call.nMsgType : kCallLineMissedType);

    KLMessengerAdapter* messenger = messengerAdapter();
    // Without a messenger the peer counts as an ordinary contact, so the wrapper is still told
    // about the call.
    const bool roomSystem = messenger && messenger->isKeloRoomContact(peer);
    // Calls with a room system and types 51 to 53 start out as read. From an ordinary contact,
    // type 52 is read while 54 and 55 are unread.
    const bool read = roomSystem || (call.nMsgType >= 51 && call.nMsgType <= 53);
    if (messenger)
        messenger->insertSystemMessage(firstSession, callId, peer, callId, dateOf(call.time), call.nMsgType, read,
                                       call.nServerSideTime, call.nPrevMsgTime);
    // The chat line is handed to the messenger first, so the wrapper hears of the message only
    // after that. Calls with a room system are not announced.
    if (!roomSystem && wrapper_)
        wrapper_->onMessageRecieved(secondSession, peer, callId);
    // Independent of the messenger, the wrapper and the kind of peer: each call of this type that
    // passed the first check is posted.
    if (call.nMsgType == kCallLineIndicationType)
        postNow(kIM_IndicationCallActionNotification, {{"meetingNumber", ns::Value(call.nMeetingNumber)}});
}

void KLIMMessageSink::OnCallMessageUpdated(const IMCallMessage_s& call)
{
    // Of all updates, only the change to type 55 matters here; updates with another type leave the
    // history and the chat untouched.
    if (call.strCallID.empty() || call.nMsgType != kCallLineMissedType)
        return;
    const std::string callId = text(call.strCallID);
    const std::string firstSession = text(call.strSessionID);
    addCallHistory(call, text(call.strPeerID), kCallLineMissedType);
    // The line goes in under the same call id as the one from OnCallMessageReceived, but as read
    // and with the session id in the place of the peer. The wrapper is not notified.
    if (KLMessengerAdapter* messenger = messengerAdapter())
        messenger->insertSystemMessage(firstSession, callId, firstSession, callId, dateOf(call.time),
                                       kCallLineMissedType, true, call.nServerSideTime, call.nPrevMsgTime);
}

void KLIMMessageSink::OnCallInvitationReceived(const Rnx::CStringT<char>& sessionId,
                                               const Rnx::CStringT<char>& senderId, const InvitationItem& item)
{
    if (!wrapper_ || sessionId.empty() || senderId.empty())
        return;
    // The item comes by reference, so the pointer given to the adapter is never null.
    wrapper_->onCallReceived(text(sessionId), text(senderId), KXInvitationItemAdapter::adapterWithInvitationItem(&item));
}

// --- History -------------------------------------------------------------------------------

void KLIMMessageSink::OnHistoryRequestComplete(const Rnx::CStringT<char>& requestId,
                                               const Rnx::CStringT<char>& sessionId, int32_t errorCode,
                                               int32_t count)
{
    // The wrapper expects the count before the error code, the reverse of this callback. Both are
    // int32_t, so a mix-up would compile without complaint.
    if (wrapper_ && !requestId.empty() && !sessionId.empty())
        wrapper_->onHistoryReqComplete(text(requestId), text(sessionId), count, errorCode);
}

void KLIMMessageSink::OnHistoryMessagesBack(const ns_kelo_messager::HistoryMessagesResult_s& result)
{
    // The messenger is needed to turn ids into message objects. Without it, or without either id,
    // nothing is posted.
    KLMessengerAdapter* messenger = messengerAdapter();
    if (!messenger || result.strSessionID.empty() || result.strRequestID.empty())
        return;
    const std::string sessionId = text(result.strSessionID);
    ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId);
    if (!session)
        return;
    ns::Array messages;
    for (const std::string& id : nonEmptyIds(result.messageIDs)) {
        // Messages the session does not find, or that have no id of their own, are left out. If 20
        // ids arrive and 3 are unknown, the array holds 17, so its length is no measure of the
        // page size.
        ns::Ref<KLMessageAdapter> message = session->getMessageByID(id);
        if (message && !message->m_msgID.empty())
            messages.emplace_back(message);
    }
    // Posted for failures too, with the code under result. The shape key marks this payload as a
    // page, for observers that must know which form they received.
    postNow(kIM_SyncHistoryMessages_back, {{"sessionID", ns::Value(sessionId)},
                                           {"array", ns::Value(std::move(messages))},
                                           {"isFirst", ns::Value(result.bFirstPage)},
                                           {"requestID", ns::Value(text(result.strRequestID))},
                                           {"result", ns::Value(int64_t(result.nResult))},
                                           {kIM_SyncHistoryShapeKey, ns::Value(kIM_SyncHistoryShapePage)}});
}

// --- Recalled messages ---------------------------------------------------------------------

void KLIMMessageSink::OnMessageRecalled(const ns_kelo_messager::RecallMessageInfo_s& recall, int32_t flag)
{
    if (recall.strSessionID.empty() || recall.strXMPPGuid.empty())
        return;
    const std::string sessionId = text(recall.strSessionID);
    const std::string deleter = text(recall.strDeleterID);
    // Comes before the checks on flag, session and deleter, so observers learn of each recall that
    // names its session and message, even when no line is added to the chat.
    postNow(kIM_RecallMessage, {{"sessionID", ns::Value(sessionId)},
                                {"owner", ns::Value(deleter)},
                                {"xmppGuid", ns::Value(text(recall.strXMPPGuid))},
                                {"result", ns::Value(int64_t(flag))}});
    KLMessengerAdapter* messenger = messengerAdapter();
    // A flag of 0 ends the work here: the notification has gone out with that value, and the chat
    // gets no line.
    if (flag == 0 || !messenger)
        return;
    ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId);
    if (!session)
        return;
    const std::string me = messenger->getMySelfJID();
    // An unknown own id must not match an empty deleter id, hence the test for empty before the
    // comparison.
    const bool byMe = !me.empty() && deleter == me;
    // When somebody else deleted the message and the kind is 0 or 2, the chat list is refreshed
    // but no line is written. My own deletions skip this whatever their kind.
    if (!byMe && (recall.nKind == 0 || recall.nKind == 2)) {
        if (wrapper_)
            wrapper_->onChatSessionListUpdated();
        return;
    }
    std::string body;
    if (byMe) {
        body = localized("LN_Delete_Message_Label_19886");
    } else {
        const bool sentByMe = !me.empty() && text(recall.strSenderID) == me;
        ns::Ref<KLSessionGroupAdapter> group = session->getSessionGroup();
        // A one-to-one chat may have no group, so the pointer is tested first; being admin counts
        // only when the group is a room.
        const bool channelAdmin = group && group->isRoom() && group->amIAdmin();
        if (!sentByMe && !channelAdmin) {
            if (wrapper_)
                wrapper_->onChatSessionListUpdated();
            return;
        }
        KLUserModule* users = KLUserModule::shareInstance();
        ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(deleter) : nullptr;
        // The text needs a name for the deleter. The screen name is preferred and the email is the
        // fallback; with neither, no line is shown.
        if (!buddy || (buddy->m_screenName.empty() && buddy->m_email.empty()))
            return;
        body = ns::str::formatv(localized("LN_@_Delete_Message_Label_19886"),
                                buddy->m_screenName.empty() ? buddy->m_email : buddy->m_screenName);
    }
    // My notes never show who deleted what.
    if (sessionId == me || !wrapper_)
        return;
    const bool isGroup = session->isGroup();
    KLIMMsgSinkWrapper::SystemLine line;
    // Exactly one of groupSessionId and buddyId is filled, depending on the kind of chat; the
    // other stays empty.
    line.groupSessionId = isGroup ? sessionId : std::string();
    line.buddyId = isGroup ? std::string() : sessionId;
    line.messageId = text(recall.strMessageID);
    line.body = body;
    // The recall time is in milliseconds while the date wants seconds: 1700000000000 becomes
    // 1700000000.
    line.time = ns::Date::dateWithTimeIntervalSince1970(double(recall.nTimeMs / 1000));
    line.messageType = kRecallLineType;
    line.isRead = true;
    line.serverSideTime = recall.nServerSideTime;
    line.prevMessageTime = recall.nPrevMsgTime;
    // Unlike the date above, this field keeps the milliseconds as they came.
    line.shownServerSideTime = uint64_t(recall.nTimeMs);
    line.senderId = deleter;
    wrapper_->insertSystemMessage(line);
}

// --- Animated images -----------------------------------------------------------------------

void KLIMMessageSink::OnGiphyInfoGot(const ns_kelo_messager::GiphyInfoResult_s& result)
{
    // Success needs all three: a result of 0, at least one id and a request id. A result of 0 with
    // an empty id list takes the second form below, with _result 0 and a size of 0.
    if (result.nResult == 0 && !result.giphyIDs.empty() && !result.strRequestID.empty()) {
        if (!messengerAdapter())
            return;
        // This form has no _result key and the other has no id list, though both use the same
        // name. Observers have to check which keys are present.
        postNow(kIM_GiphyInfoGot, {{"_giphy_id_list", ns::Value(stringArray(nonEmptyIds(result.giphyIDs)))},
                                   {"_req_id", ns::Value(text(result.strRequestID))}});
        return;
    }
    postNow(kIM_GiphyInfoGot, {{"_result", ns::Value(int64_t(result.nResult))},
                               {"_req_id", ns::Value(text(result.strRequestID))},
                               {"_giphy_id_list_size", ns::Value(int64_t(result.giphyIDs.size()))}});
}

void KLIMMessageSink::OnGiphyDownloaded(const ns_kelo_messager::GiphyDownloadResult_s& result)
{
    // Nothing is filtered here: failures are posted as well, and the path or ids may be empty.
    // Observers should read _result before using the path.
    postNow(kIM_GiphyDownloaded, {{"_result", ns::Value(int64_t(result.nResult))},
                                  {"_session_id", ns::Value(text(result.strSessionID))},
                                  {"_giphy_id", ns::Value(text(result.strGiphyID))},
                                  {"_req_id", ns::Value(text(result.strRequestID))},
                                  {"_local_path", ns::Value(text(result.strLocalPath))}});
}

// --- Tips that a chat is not possible ------------------------------------------------------

void KLIMMessageSink::OnChatNotAllowed(const Rnx::CStringT<char>& jid, uint32_t kind)
{
    if (jid.empty())
        return;
    // Points into the constant table, so it stays valid for the rest of the method; null means
    // that the kind has no tip.
    const ChatTip* tip = nullptr;
    for (const ChatTip& row : kChatTips) {
        if (row.kind == kind)
            tip = &row;
    }
    if (!tip)
        return;
    const std::string buddyJid = text(jid);
    std::string body = localized(tip->key);
    if (tip->named) {
        KLUserModule* users = KLUserModule::shareInstance();
        ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(buddyJid) : nullptr;
        // If the contact is unknown or has no screen name, the JID itself fills the placeholder,
        // so the sentence is never left without a subject.
        body = ns::str::formatv(body, buddy && !buddy->m_screenName.empty() ? buddy->m_screenName : buddyJid);
    }
    // Queued before the wrapper is tested, so a blocked edit is announced even if no line can be
    // added to the chat.
    if (kind == kEditBlockedTipKind)
        enqueueSoon(kIM_EditMsgBlockedByContact, {{"buddyJid", ns::Value(buddyJid)}});
    if (!wrapper_)
        return;
    // Only buddyId is set, not a group session, so the line belongs to the chat with that contact.
    KLIMMsgSinkWrapper::SystemLine line;
    line.buddyId = buddyJid;
    line.body = body;
    line.messageType = kChatTipLineType;
    line.isRead = true;
    // The callback brings no time of its own, so the moment of arrival is shown.
    line.shownTime = ns::Date::now();
    line.scrollToBottom = tip->scrollToBottom;
    wrapper_->insertSystemMessage(line);
}

// --- Requests to the application -----------------------------------------------------------

void KLIMMessageSink::OnBringToFront(const Rnx::CStringT<char>&)
{
    ns::Application& app = ns::Application::shared();
    // The application is brought forward only if it is inactive and also has no key window; with
    // either one present, the request changes nothing.
    if (!app.isActive() && !app.keyWindow())
        app.activateIgnoringOtherApps(true);
}

void KLIMMessageSink::OnOpenLink(const Rnx::CStringT<char>& id, const ns_kelo_messager::OpenLinkContext_s*,
                                 const Rnx::CStringT<char>& address, int32_t flag)
{
    // A flag other than 0 stops the request, and so does a missing id, although the id is not used
    // afterwards.
    if (flag != 0 || address.empty() || id.empty())
        return;
    const std::string url = text(address);
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    // Text that does not parse as a URL is ignored, and so is any scheme but https, for example
    // http, file or mailto. This keeps a link from chat from starting other handlers on the
    // system.
    if (!parts || parts->scheme != "https")
        return;
    // The converted text is opened as it was received; the parsed parts serve only for the check
    // above.
    ns::Workspace::shared().openURL(url);
}
