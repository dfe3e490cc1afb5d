#include "im_bridge/KLMessageSessionAdapter.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KLUtil.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloChatSession.h"
#include "core/IKeloMessage.h"
#include "core/IKeloMessenger.h"
#include "rnx/Time.h"

#include <algorithm>

namespace {

using CoreString = Rnx::CStringT<char>;

CoreString core(const std::string& text)
{
    return KXAppAdapterBase::toCoreString(text);
}

std::string sessionText(const CoreString& text)
{
    return KXAppAdapterBase::fromCoreString(text);
}

KLMessengerAdapter* sessionMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// The picture kind of an encrypted picture's preview, by message type.
uint32_t pictureKind(int32_t type)
{
    if (type == 6)
        return 5;
    if (type == 1)
        return 1;
    return 4;
}

} // namespace

// --- Creation ---------------------------------------------------------------------------------

ns::Ref<KLMessageSessionAdapter> KLMessageSessionAdapter::initWithMessageSession(IKeloChatSession* session)
{
    std::string id = session ? sessionText(session->GetSessionID()) : std::string();
    return ns::make<KLMessageSessionAdapter>(std::move(id));
}

ns::Ref<KLMessageSessionAdapter> KLMessageSessionAdapter::withSessionID(std::string sessionId)
{
    return ns::make<KLMessageSessionAdapter>(std::move(sessionId));
}

// --- Finding the core conversation -------------------------------------------------------------

IKeloMessenger* KLMessageSessionAdapter::getMessenger()
{
    return KLMessengerAdapter::getMessenger();
}

IKeloChatSession* KLMessageSessionAdapter::getPSession() const
{
    if (m_sID.empty())
        return nullptr;
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetSessionByID(core(m_sID)) : nullptr;
}

IKeloMessage* KLMessageSessionAdapter::coreMessage(const std::string& messageId) const
{
    if (messageId.empty())
        return nullptr;
    IKeloChatSession* session = getPSession();
    return session ? session->GetMessageByID(core(messageId)) : nullptr;
}

ns::Ref<KLMessageAdapter> KLMessageSessionAdapter::wrapWithSenderName(IKeloMessage* message) const
{
    if (!message)
        return nullptr;
    ns::Ref<KLMessageAdapter> adapter = KLMessageAdapter::initWithMessage(message);
    if (adapter->m_senderName.empty())
        adapter->m_senderName = getSenderNameByJID(adapter->m_senderID).value_or("");
    return adapter;
}

// --- Conversation facts ------------------------------------------------------------------------

bool KLMessageSessionAdapter::isGroup() const
{
    IKeloChatSession* session = getPSession();
    return session && session->IsGroup();
}

bool KLMessageSessionAdapter::isForceE2EGroup() const
{
    if (!isGroup())
        return false;
    ns::Ref<KLSessionGroupAdapter> group = getSessionGroup();
    return group && group->isForceE2E();
}

bool KLMessageSessionAdapter::isRoom() const
{
    if (!isGroup())
        return false;
    ns::Ref<KLSessionGroupAdapter> group = getSessionGroup();
    return group && group->isRoom();
}

ns::Ref<KLBuddyAdapter> KLMessageSessionAdapter::getSessionBuddy() const
{
    IKeloChatSession* session = getPSession();
    IKeloBuddy* peer = session ? session->GetSessionBuddy() : nullptr;
    KLUserModule* users = peer ? KLUserModule::shareInstance() : nullptr;
    return users ? users->getBuddyByKeloBuddy(peer) : nullptr;
}

ns::Ref<KLSessionGroupAdapter> KLMessageSessionAdapter::getSessionGroup() const
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    return channels ? channels->getChannelById(m_sID, false) : nullptr;
}

size_t KLMessageSessionAdapter::membersCount() const
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    ns::Ref<KLSessionGroupAdapter> group = channels ? channels->getChannelById(m_sID, true) : nullptr;
    return group ? group->getBuddyCount() : 0;
}

std::optional<std::string> KLMessageSessionAdapter::getSessionTitle() const
{
    if (!getPSession())
        return std::nullopt;
    if (!isGroup()) {
        ns::Ref<KLBuddyAdapter> peer = getSessionBuddy();
        return peer ? std::optional(peer->m_screenName) : std::nullopt;
    }
    ns::Ref<KLSessionGroupAdapter> group = getSessionGroup();
    if (!group)
        return std::string();
    if (!group->getGroupName().empty())
        return group->getGroupName();
    std::string names;
    const size_t count = group->getBuddyCount();
    for (size_t i = 0; i < count; ++i) {
        const KLBuddyAdapter* member = group->getBuddyAt(i);
        if (!member || member->m_screenName.empty())
            continue;
        names += member->m_screenName;
        if (i + 1 < count)
            names += ", ";
    }
    return names;
}

ns::Ref<KLBuddyAdapter> KLMessageSessionAdapter::getBuddyByPhoneNumber(const std::string& number) const
{
    if (!getPSession())
        return nullptr;
    if (!isGroup()) {
        ns::Ref<KLBuddyAdapter> peer = getSessionBuddy();
        return peer && peer->m_phoneNumber == number ? peer : nullptr;
    }
    ns::Ref<KLSessionGroupAdapter> group = getSessionGroup();
    if (!group)
        return nullptr;
    for (const ns::Ref<KLBuddyAdapter>& member : group->getBuddies()) {
        if (member && member->m_phoneNumber == number)
            return member;
    }
    return nullptr;
}

std::optional<std::string> KLMessageSessionAdapter::getSenderNameByJID(const std::string& jid) const
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    IKeloBuddy* buddy = messenger ? messenger->GetBuddyByJid(core(jid), false, false) : nullptr;
    if (!buddy)
        return std::nullopt;
    return sessionText(buddy->GetScreenName());
}

// --- Counts and unread state ---------------------------------------------------------------------

ns::Ref<KLMessageAdapter> KLMessageSessionAdapter::getLastMessage() const
{
    IKeloChatSession* session = getPSession();
    IKeloMessage* message = session ? session->GetLastMessage() : nullptr;
    return message ? KLMessageAdapter::initWithMessage(message) : nullptr;
}

ns::Ref<KLMessageAdapter> KLMessageSessionAdapter::getLastTextMessage() const
{
    IKeloChatSession* session = getPSession();
    IKeloMessage* message = session ? session->GetLastTextMessage() : nullptr;
    return message ? KLMessageAdapter::initWithMessage(message) : nullptr;
}

uint32_t KLMessageSessionAdapter::getMessageCount() const
{
    IKeloChatSession* session = getPSession();
    return session ? session->GetMessageCount() : 0;
}

uint32_t KLMessageSessionAdapter::getUnreadMessageCount() const
{
    IKeloChatSession* session = getPSession();
    return session ? session->GetUnreadMessageCount() : 0;
}

uint32_t KLMessageSessionAdapter::getUnreadMessageCountBySetting() const
{
    IKeloChatSession* session = getPSession();
    return session ? session->GetUnreadMessageCountBySetting() : 0;
}

void KLMessageSessionAdapter::cleanUnreadMessageCount() const
{
    if (IKeloChatSession* session = getPSession())
        session->CleanUnreadMessageCount();
}

bool KLMessageSessionAdapter::hasMoreMessages() const
{
    IKeloChatSession* session = getPSession();
    return session && session->HasMoreMessages();
}

bool KLMessageSessionAdapter::hasMoreMessagesAtServerSide(std::optional<int64_t>* serverTime) const
{
    IKeloChatSession* session = getPSession();
    if (!session)
        return false;
    int64_t time = 0;
    const bool more = session->HasMoreMessagesAtServerSide(time);
    if (serverTime)
        *serverTime = more ? std::optional(time) : std::nullopt;
    return more;
}

std::vector<std::string> KLMessageSessionAdapter::mentionedArray() const
{
    std::vector<std::string> ids;
    IKeloChatSession* session = getPSession();
    std::vector<CoreString> found;
    if (!session || session->GetMentionedList(found) != 1)
        return ids;
    for (const CoreString& id : found) {
        if (!id.empty())
            ids.push_back(sessionText(id));
    }
    return ids;
}

bool KLMessageSessionAdapter::hasUnreadMessageAtMe() const
{
    IKeloChatSession* session = getPSession();
    return session && session->HasUnreadMessageAtMe();
}

bool KLMessageSessionAdapter::hasUnreadMessageAtAll() const
{
    IKeloChatSession* session = getPSession();
    return session && session->HasUnreadMessageAtAll();
}

int64_t KLMessageSessionAdapter::getReadedMessageTime() const
{
    IKeloChatSession* session = getPSession();
    return session ? session->GetReadedMessageTime() : 0;
}

bool KLMessageSessionAdapter::contianMoreMessages() const
{
    IKeloChatSession* session = getPSession();
    return session && session->ContianMoreMessages();
}

void KLMessageSessionAdapter::clearSyncedFlag() const
{
    if (IKeloChatSession* session = getPSession())
        session->ClearSyncedFlag();
}

bool KLMessageSessionAdapter::hasAnyNewMessagesForReload() const
{
    IKeloChatSession* session = getPSession();
    return session && session->HasAnyNewMessagesForReload();
}

uint32_t KLMessageSessionAdapter::allUnreadCount() const
{
    return getMarkedUnreadMsgCount() + getUnreadMessageCount();
}

// --- Messages by key ---------------------------------------------------------------------------

ns::Ref<KLMessageAdapter> KLMessageSessionAdapter::getMessageByID(const std::string& messageId) const
{
    return wrapWithSenderName(coreMessage(messageId));
}

ns::Ref<KLMessageAdapter> KLMessageSessionAdapter::getMessageByXMPPGuid(const std::string& guid) const
{
    IKeloChatSession* session = guid.empty() ? nullptr : getPSession();
    return wrapWithSenderName(session ? session->GetMessageByXMPPGuid(core(guid)) : nullptr);
}

ns::Ref<KLMessageAdapter> KLMessageSessionAdapter::getMessageByServerSideTime(uint64_t serverTime) const
{
    IKeloChatSession* session = getPSession();
    return wrapWithSenderName(session ? session->GetMessageByServerSideTime(serverTime) : nullptr);
}

ns::Ref<KLMessageAdapter> KLMessageSessionAdapter::getMessageByIndex(int64_t index) const
{
    IKeloChatSession* session = index < 0 ? nullptr : getPSession();
    return wrapWithSenderName(session ? session->GetMessageByIndex(uint32_t(index)) : nullptr);
}

// --- Single facts of a message -----------------------------------------------------------------

std::string KLMessageSessionAdapter::getMsgSenderJid(const std::string& messageId) const
{
    IKeloMessage* message = coreMessage(messageId);
    return message ? sessionText(message->GetSenderID()) : std::string();
}

int32_t KLMessageSessionAdapter::getMsgType(const std::string& messageId) const
{
    IKeloMessage* message = coreMessage(messageId);
    return message ? message->GetMessageType() : KLMessageAdapter::kTypeDefault;
}

int32_t KLMessageSessionAdapter::getMessageTypeByID(const std::string& messageId) const
{
    return getMsgType(messageId);
}

std::optional<ns::Date> KLMessageSessionAdapter::getMessageTimeStampByID(const std::string& messageId) const
{
    IKeloMessage* message = coreMessage(messageId);
    if (!message)
        return std::nullopt;
    return ns::Date::dateWithTimeIntervalSince1970(double(Rnx::Time::ToTimeT(message->GetTimeStamp())));
}

void KLMessageSessionAdapter::setMessageAsRead(const std::string& messageId) const
{
    setMessage(messageId, true);
}

void KLMessageSessionAdapter::setMessage(const std::string& messageId, bool isRead) const
{
    if (IKeloMessage* message = coreMessage(messageId))
        message->SetAsRead(isRead ? 1 : 0);
}

void KLMessageSessionAdapter::setMsgAsPlayed(const std::string& messageId) const
{
    if (IKeloMessage* message = coreMessage(messageId))
        message->SetAsPlayed(1);
}

// --- Pages ------------------------------------------------------------------------------------

KLMessageSessionAdapter::Messages KLMessageSessionAdapter::messagesOfIds(IKeloChatSession& session,
                                                                         const std::vector<std::string>& ids,
                                                                         bool skipSendErrors) const
{
    Messages messages;
    messages.reserve(ids.size());
    for (const std::string& id : ids) {
        if (id.empty())
            continue;
        ns::Ref<KLMessageAdapter> message = wrapWithSenderName(session.GetMessageByID(core(id)));
        if (message && !(skipSendErrors && message->isSendErrorMessage()))
            messages.push_back(std::move(message));
    }
    return messages;
}

std::optional<KLMessageSessionAdapter::Messages>
KLMessageSessionAdapter::getNewestMessagesPageWithRequestID(std::string* requestId) const
{
    return getNewestMessagesPageWithRequestID(requestId, kPageCount);
}

std::optional<KLMessageSessionAdapter::Messages>
KLMessageSessionAdapter::getNewestMessagesPageWithRequestID(std::string* requestId, int64_t requestCount) const
{
    IKeloChatSession* session = getPSession();
    if (!session)
        return std::nullopt;
    int64_t count = requestCount;
    if (session->GetUnreadMessageCount() != 0)
        count *= 2;
    count = std::clamp<int64_t>(count, kPageCount, kMaxPageCount);
    std::vector<CoreString> found;
    CoreString request;
    int32_t inOut = 1;
    session->GetNewestMessagesPage(found, request, inOut, uint32_t(count));
    if (!request.empty() && requestId)
        *requestId = sessionText(request);
    std::vector<std::string> ids;
    ids.reserve(found.size());
    for (const CoreString& id : found)
        ids.push_back(sessionText(id));
    // Send errors are loaded on their own (getSendErrorMessagesWithJid).
    return messagesOfIds(*session, ids, true);
}

std::optional<KLMessageSessionAdapter::Messages>
KLMessageSessionAdapter::getPrePageWithMessageID(const std::string& messageId, std::string* requestId) const
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getPSession();
    if (!session)
        return std::nullopt;
    std::vector<CoreString> found;
    CoreString request;
    int32_t status = -1;
    session->GetPrePageMessages(core(messageId), found, request, status, uint32_t(kPageCount));
    if (status == 0 && !request.empty() && requestId)
        *requestId = sessionText(request);
    std::vector<std::string> ids;
    for (const CoreString& id : found)
        ids.push_back(sessionText(id));
    return messagesOfIds(*session, ids, false);
}

void KLMessageSessionAdapter::cancelMessagesRequest(const std::string& requestId) const
{
    IKeloChatSession* session = requestId.empty() ? nullptr : getPSession();
    if (session)
        session->CancelMessagesRequest(core(requestId));
}

std::optional<KLMessageSessionAdapter::Messages>
KLMessageSessionAdapter::getMessages(int64_t count, std::optional<int64_t>* dirtyTime) const
{
    IKeloChatSession* session = getPSession();
    if (!session)
        return std::nullopt;
    std::vector<IKeloMessage*> found;
    int64_t dirty = 0;
    const int32_t read = session->GetMessagesFromCache(found, 0, uint32_t(std::max<int64_t>(count, 0)), 0, dirty);
    if (dirtyTime)
        *dirtyTime = dirty;
    if (read == 0 || found.empty())
        return std::nullopt;
    Messages messages;
    for (IKeloMessage* message : found) {
        if (message)
            messages.push_back(KLMessageAdapter::initWithMessage(message));
    }
    return messages;
}

std::optional<KLMessageSessionAdapter::Messages>
KLMessageSessionAdapter::getMessagesFrom(int64_t first, int64_t count, std::optional<int64_t>* dirtyTime) const
{
    IKeloChatSession* session = getPSession();
    if (!session)
        return std::nullopt;
    std::vector<IKeloMessage*> found;
    int64_t dirty = 0;
    const int32_t read = session->GetMessagesFromCache(found, uint32_t(std::max<int64_t>(first, 0)),
                                                       uint32_t(std::max<int64_t>(count, 0)), 0, dirty);
    if (read == 0 || found.empty()) {
        if (dirtyTime)
            dirtyTime->reset();
        return std::nullopt;
    }
    if (dirtyTime && dirty != 0)
        *dirtyTime = dirty;
    session->CleanUnreadMessageCount();
    Messages messages;
    for (IKeloMessage* message : found) {
        if (!message)
            continue;
        message->SetAsRead(1);
        messages.push_back(KLMessageAdapter::initWithMessage(message));
    }
    return messages;
}

uint64_t KLMessageSessionAdapter::distanceOldMessage(const KLMessageAdapter* oldMessage,
                                                     const KLMessageAdapter* newMessage) const
{
    IKeloChatSession* session = oldMessage && newMessage ? getPSession() : nullptr;
    if (!session)
        return 0;
    std::vector<IKeloMessage*> found;
    int64_t dirty = 0;
    if (session->GetMessagesFromCache(found, 0, kDistanceWindow, 0, dirty) == 0)
        return 0;
    std::optional<size_t> oldAt, newAt;
    for (size_t i = 0; i < found.size() && !(oldAt && newAt); ++i) {
        if (!found[i])
            continue;
        const uint64_t time = found[i]->GetServerSideTime();
        if (time == oldMessage->svrSideTime) {
            if (!oldAt)
                oldAt = i;
        } else if (time == newMessage->svrSideTime && !newAt) {
            newAt = i;
        }
    }
    if (!oldAt || !newAt)
        return 0;
    return *oldAt > *newAt ? *oldAt - *newAt : *newAt - *oldAt;
}

// --- Actions on messages ------------------------------------------------------------------------

bool KLMessageSessionAdapter::deleteMessage(const std::string& messageId) const
{
    IKeloChatSession* session = getPSession();
    return session && session->DeleteMessage(core(messageId));
}

bool KLMessageSessionAdapter::deleteLocalMessage(const std::string& messageId) const
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getPSession();
    return session && session->DeleteLocalMessage(core(messageId), 1);
}

bool KLMessageSessionAdapter::revokeMessageByXMPPGuid(const std::string& guid) const
{
    IKeloChatSession* session = guid.empty() ? nullptr : getPSession();
    return session && session->RevokeMessageByXMPPGuid(core(guid), 0);
}

void KLMessageSessionAdapter::checkAutoDownloadForMessage(const std::string& messageId) const
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getPSession();
    if (session)
        session->CheckAutoDownloadForMessage(core(messageId));
}

bool KLMessageSessionAdapter::downloadFileForMessage(const std::string& messageId, const std::string&) const
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getPSession();
    return session && session->DownloadFileForMessage(core(messageId), CoreString());
}

bool KLMessageSessionAdapter::downloadCodeFileForMessage(const std::string& messageId,
                                                         const std::string& filePath) const
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getPSession();
    return session && session->DownloadFileForMessage(core(messageId), core(filePath));
}

bool KLMessageSessionAdapter::resendPendingMessage(const std::string& messageId) const
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getPSession();
    return session && session->ResendPendingMessage(core(messageId), CoreString(kEncryptedPlaceholder));
}

bool KLMessageSessionAdapter::resendPendingGiphyMessage(const std::string& messageId) const
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getPSession();
    return session && session->ResendPendingGiphyMessage(core(messageId));
}

bool KLMessageSessionAdapter::resendPendingE2EImageMessage(const std::string& messageId, int32_t type,
                                                           const std::vector<uint8_t>* previewData) const
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getPSession();
    if (!session)
        return false;
    E2EImagePreview_s preview;
    if (previewData && !previewData->empty()) {
        preview.pData = previewData->data();
        preview.nLength = uint32_t(previewData->size());
    }
    preview.nPictureKind = pictureKind(type);
    return session->ResendPendingE2EImageMessage(core(messageId), CoreString(kEncryptedPlaceholder), preview);
}

bool KLMessageSessionAdapter::resendPendingE2EImageMessageFromFile(const std::string& messageId, int32_t type,
                                                                   const std::string& localPath) const
{
    if (type == 6)
        return resendPendingE2EImageMessage(messageId, type, nullptr);
    const std::vector<uint8_t> preview = KLUtil::getPicPreviewDateWithPath(localPath);
    return resendPendingE2EImageMessage(messageId, type, &preview);
}

bool KLMessageSessionAdapter::editMessage(const ns::Dict& info) const
{
    const std::string guid = ns::valueFor(info, "guid").toString();
    IKeloChatSession* session = guid.empty() ? nullptr : getPSession();
    if (!session)
        return false;
    EditMessageInfo_s edit;
    edit.strGuid = core(guid);
    edit.strBody = core(ns::valueFor(info, "body").toString());
    // The composer boxes its emoji data's address as a number.
    const uint64_t emoji = ns::valueFor(info, "emojiInfo").toUInt64();
    edit.pEmojiInfo = emoji ? reinterpret_cast<void*>(uintptr_t(emoji)) : nullptr;
    bool everyone = false;
    for (const ns::Value& entry : ns::valueFor(info, "atList").arrayValue()) {
        const std::string jid = entry.toString();
        if (jid.empty())
            continue;
        if (jid == kAtEveryone) {
            everyone = true;
            continue;
        }
        edit.atList.push_back(core(jid));
    }
    if (everyone) {
        edit.nAtAll = 1;
        edit.atList.push_back(core(m_sID + kAtAllSuffix));
    }
    edit.strSessionID = core(m_sID);
    return session->EditMessage(edit);
}

std::string KLMessageSessionAdapter::sendAddonMessage(const std::string& addonText, const std::string& jid) const
{
    IKeloChatSession* session = addonText.empty() ? nullptr : getPSession();
    if (!session)
        return std::string();
    CoreString messageId;
    if (session->SendAddonMessage(core(addonText), messageId, core(jid)) == 0)
        return std::string();
    return sessionText(messageId);
}

void KLMessageSessionAdapter::setInputStatus(uint64_t status) const
{
    if (IKeloChatSession* session = getPSession())
        session->SetInputStatus(uint32_t(status));
}

bool KLMessageSessionAdapter::starMessage(int64_t serverTime) const
{
    IKeloChatSession* session = getPSession();
    return session && session->StarMessage(serverTime);
}

bool KLMessageSessionAdapter::unstarMessage(int64_t serverTime) const
{
    IKeloChatSession* session = getPSession();
    return session && session->UnstarMessage(serverTime);
}

// --- Mark-unread ----------------------------------------------------------------------------------

bool KLMessageSessionAdapter::markMessageAsUnread(const std::string& messageId) const
{
    IKeloChatSession* session = getPSession();
    return session && session->MarkMessageAsUnread(core(messageId));
}

bool KLMessageSessionAdapter::unmarkUnreadMessage(const std::string& messageId) const
{
    IKeloChatSession* session = getPSession();
    return session && session->UnmarkUnreadMessage(core(messageId));
}

bool KLMessageSessionAdapter::unmarkUnreadMessageBySvrTime(int64_t serverTime) const
{
    IKeloChatSession* session = getPSession();
    return session && session->UnmarkUnreadMessageBySvrTime(&serverTime);
}

bool KLMessageSessionAdapter::isMessageMarkUnread(const std::string& messageId) const
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getPSession();
    return session && session->IsMessageMarkUnread(core(messageId));
}

bool KLMessageSessionAdapter::clearAllMarkedUnreadMessage() const
{
    IKeloChatSession* session = getPSession();
    return session && session->ClearAllMarkedUnreadMessage();
}

uint32_t KLMessageSessionAdapter::getMarkedUnreadMsgCount() const
{
    IKeloChatSession* session = getPSession();
    std::vector<int64_t> times;
    if (!session || session->GetMarkedUnreadMessages(times) == 0)
        return 0;
    return uint32_t(times.size());
}

std::optional<std::vector<int64_t>> KLMessageSessionAdapter::getMarkUnreadMessageArray() const
{
    IKeloChatSession* session = getPSession();
    if (!session)
        return std::nullopt;
    std::vector<int64_t> times;
    // The core's 0 is no failure of the list: what it handed over is kept.
    if (session->GetMarkedUnreadMessages(times) != 0 && times.empty())
        return std::nullopt;
    // Stable: equal times keep the core's order, so the list never reorders.
    std::stable_sort(times.begin(), times.end(), std::greater<>());
    return times;
}

bool KLMessageSessionAdapter::searchMarkUnreadMessageCtx(std::string* requestId, int64_t timeStamp,
                                                         int64_t maxNumber) const
{
    IKeloChatSession* session = getPSession();
    if (!session)
        return false;
    CoreString request;
    const bool sent = session->SearchMarkUnreadMessageCtx(timeStamp, 1, uint32_t(maxNumber), request);
    if (!request.empty() && requestId)
        *requestId = sessionText(request);
    return sent;
}

// --- Drafts ----------------------------------------------------------------------------------------

void KLMessageSessionAdapter::saveMessageDraft(const std::string& draft) const
{
    saveMessageDraft(draft, 0);
}

void KLMessageSessionAdapter::saveMessageDraft(const std::string& draft, double time) const
{
    IKeloChatSession* session = getPSession();
    if (!session)
        return;
    session->SetDraft(core(draft));
    const bool empty = KLUtil::isEmptyString(draft);
    if (time < 0.0000001 && !empty)
        return;
    session->SetDraftTime(empty ? Rnx::Time(0) : Rnx::Time::FromDoubleT(time));
}

std::string KLMessageSessionAdapter::getmessageDraft() const
{
    IKeloChatSession* session = getPSession();
    if (!session)
        return std::string();
    CoreString draft;
    session->GetDraft(draft);
    return sessionText(draft);
}

std::optional<ns::Date> KLMessageSessionAdapter::getmessageDraftTime() const
{
    IKeloChatSession* session = getPSession();
    if (!session)
        return std::nullopt;
    Rnx::Time time(0);
    session->GetDraftTime(time);
    if (time.GetValue() == 0)
        return std::nullopt;
    return ns::Date::dateWithTimeIntervalSince1970(double(Rnx::Time::ToTimeT(time)));
}

// --- Send errors ------------------------------------------------------------------------------------

std::optional<KLMessageSessionAdapter::Messages>
KLMessageSessionAdapter::getSendErrorMessagesWithJid(const std::string& jid) const
{
    IKeloMessenger* messenger = KLUtil::isEmptyString(jid) ? nullptr : getMessenger();
    if (!messenger)
        return std::nullopt;
    std::map<CoreString, std::vector<CoreString>> errors;
    if (!messenger->GetSendErrorMessages(errors, 0) || errors.empty())
        return std::nullopt;
    // The argument, not this conversation's id, selects the entry.
    const auto entry = errors.find(core(jid));
    if (entry == errors.end() || entry->second.empty())
        return std::nullopt;
    Messages messages;
    for (const CoreString& id : entry->second) {
        if (ns::Ref<KLMessageAdapter> message = getMessageByID(sessionText(id)))
            messages.push_back(std::move(message));
    }
    return messages;
}

// --- Notifications of the conversation --------------------------------------------------------

bool KLMessageSessionAdapter::receiveNotificationOn() const
{
    KLMessengerAdapter* messenger = sessionMessenger();
    return !(messenger && messenger->blackListIsSessionBlocked(m_sID));
}

bool KLMessageSessionAdapter::setReceiveNotification(bool on) const
{
    KLMessengerAdapter* messenger = sessionMessenger();
    return messenger && messenger->blackListSetSessionBlocked(m_sID, !on);
}

bool KLMessageSessionAdapter::ableToSetNotification() const
{
    KLMessengerAdapter* messenger = sessionMessenger();
    return messenger && messenger->isConnectionGood();
}
