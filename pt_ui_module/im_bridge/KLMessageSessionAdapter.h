#pragma once
// KLMessageSessionAdapter: the user-interface handle of one conversation
// (a one-to-one chat, a group or a channel), handed out by the messenger
// adapter. It holds nothing but the conversation's id: every operation
// finds the core conversation again (the module's core, its app interface,
// the messenger, messenger slot 114) and calls one of its slots, so a
// handle stays valid across reconnects and never points at a freed core
// object. Without a core conversation each operation gives its neutral
// result (NO, 0, nil, or nothing) and calls nothing further. Two handles of
// one id are independent objects reaching the same conversation. Strings
// are UTF-8, empty for nil where no optional says otherwise. Main thread
// only.

#include "ns/Date.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IKeloChatSession;
class IKeloMessage;
class IKeloMessenger;
class KLBuddyAdapter;
class KLMessageAdapter;
class KLSessionGroupAdapter;

class KLMessageSessionAdapter : public ns::Object {
public:
    using Messages = std::vector<ns::Ref<KLMessageAdapter>>;

    // The body placeholder of encrypted messages sent again.
    static constexpr const char* kEncryptedPlaceholder = "[This is an encrypted message]";
    // The mention list's word for everyone, and what stands for it in an edit.
    static constexpr const char* kAtEveryone = "##@EVERYONE##";
    static constexpr const char* kAtAllSuffix = ".atall";
    // Page sizes: the default request and its bounds; the older page.
    static constexpr int64_t kPageCount = 20;
    static constexpr int64_t kMaxPageCount = 80;
    static constexpr uint32_t kDistanceWindow = 200;

    // --- Creation -------------------------------------------------------------------
    // A handle of the core conversation's id (slot 0); without a conversation
    // or with an empty id, a handle of no id.
    static ns::Ref<KLMessageSessionAdapter> initWithMessageSession(IKeloChatSession* session);
    // A handle of that id (what initWithMessageSession keeps).
    static ns::Ref<KLMessageSessionAdapter> withSessionID(std::string sessionId);

    // --- Conversation facts -------------------------------------------------------------
    const std::string& getSessionID() const { return m_sID; }
    int32_t getSessionType() const { return m_sType; }
    // The core conversation of the id, found afresh; null when any step is missing.
    IKeloChatSession* getPSession() const;
    static IKeloMessenger* getMessenger();
    bool isGroup() const;
    bool isForceE2EGroup() const;
    bool isRoom() const;
    ns::Ref<KLBuddyAdapter> getSessionBuddy() const;
    ns::Ref<KLSessionGroupAdapter> getSessionGroup() const;
    size_t membersCount() const;
    // A person's name, a group's name or its members' names; nil without
    // a conversation (or a one-to-one one without a peer).
    std::optional<std::string> getSessionTitle() const;
    ns::Ref<KLBuddyAdapter> getBuddyByPhoneNumber(const std::string& number) const;
    // nil for an empty JID or an unknown person; "" for an empty name.
    std::optional<std::string> getSenderNameByJID(const std::string& jid) const;

    // --- Counts and unread state -----------------------------------------------------------
    ns::Ref<KLMessageAdapter> getLastMessage() const;
    ns::Ref<KLMessageAdapter> getLastTextMessage() const;
    uint32_t getMessageCount() const;
    uint32_t getUnreadMessageCount() const;
    uint32_t getUnreadMessageCountBySetting() const;
    void cleanUnreadMessageCount() const;
    bool hasMoreMessages() const;
    // The out value is the core's time when YES, nil when NO.
    bool hasMoreMessagesAtServerSide(std::optional<int64_t>* serverTime) const;
    // The non-empty ids in core order; empty when the core lists none.
    std::vector<std::string> mentionedArray() const;
    bool hasUnreadMessageAtMe() const;
    bool hasUnreadMessageAtAll() const;
    int64_t getReadedMessageTime() const;
    bool contianMoreMessages() const;
    void clearSyncedFlag() const;
    bool hasAnyNewMessagesForReload() const;
    // Marked-unread plus unread messages.
    uint32_t allUnreadCount() const;

    // --- Messages by key (nil for an empty key or an unknown message) -------------------
    ns::Ref<KLMessageAdapter> getMessageByID(const std::string& messageId) const;
    ns::Ref<KLMessageAdapter> getMessageByXMPPGuid(const std::string& guid) const;
    ns::Ref<KLMessageAdapter> getMessageByServerSideTime(uint64_t serverTime) const;
    ns::Ref<KLMessageAdapter> getMessageByIndex(int64_t index) const;

    // --- Single facts of a message by id ---------------------------------------------------
    std::string getMsgSenderJid(const std::string& messageId) const;
    // 100 when there is no such message.
    int32_t getMsgType(const std::string& messageId) const;
    int32_t getMessageTypeByID(const std::string& messageId) const;
    std::optional<ns::Date> getMessageTimeStampByID(const std::string& messageId) const;
    void setMessageAsRead(const std::string& messageId) const;
    void setMessage(const std::string& messageId, bool isRead) const;
    void setMsgAsPlayed(const std::string& messageId) const;

    // --- Pages (nil without a conversation) -------------------------------------------------
    // The newest page of 20; a request id the core made replaces *requestId.
    std::optional<Messages> getNewestMessagesPageWithRequestID(std::string* requestId) const;
    // Doubled when unread, then held to 20..80; send errors left out.
    std::optional<Messages> getNewestMessagesPageWithRequestID(std::string* requestId, int64_t requestCount) const;
    // The 20 before a message, send errors included.
    std::optional<Messages> getPrePageWithMessageID(const std::string& messageId, std::string* requestId) const;
    void cancelMessagesRequest(const std::string& requestId) const;
    // From the core's cache: the newest count; nil when it gives none.
    std::optional<Messages> getMessages(int64_t count, std::optional<int64_t>* dirtyTime) const;
    // From an index, each marked read; the unread count is cleared.
    std::optional<Messages> getMessagesFrom(int64_t first, int64_t count, std::optional<int64_t>* dirtyTime) const;
    // How many positions apart the two messages are among the newest 200; 0
    // when either is not there.
    uint64_t distanceOldMessage(const KLMessageAdapter* oldMessage, const KLMessageAdapter* newMessage) const;

    // --- Actions on messages --------------------------------------------------------------
    bool deleteMessage(const std::string& messageId) const;
    bool deleteLocalMessage(const std::string& messageId) const;
    bool revokeMessageByXMPPGuid(const std::string& guid) const;
    void checkAutoDownloadForMessage(const std::string& messageId) const;
    // The path is not used: the core picks it.
    bool downloadFileForMessage(const std::string& messageId, const std::string& filePath) const;
    bool downloadCodeFileForMessage(const std::string& messageId, const std::string& filePath) const;
    bool resendPendingMessage(const std::string& messageId) const;
    bool resendPendingGiphyMessage(const std::string& messageId) const;
    bool resendPendingE2EImageMessage(const std::string& messageId, int32_t type,
                                      const std::vector<uint8_t>* previewData) const;
    // An encrypted picture (1, 5) again with the preview its local file
    // makes; an encrypted video (6) without one.
    bool resendPendingE2EImageMessageFromFile(const std::string& messageId, int32_t type,
                                              const std::string& localPath) const;
    // An edit of {"guid", "body", "atList", "emojiInfo"}.
    bool editMessage(const ns::Dict& info) const;
    // The new message's id; empty when none was sent.
    std::string sendAddonMessage(const std::string& text, const std::string& jid) const;
    void setInputStatus(uint64_t status) const;
    bool starMessage(int64_t serverTime) const;
    bool unstarMessage(int64_t serverTime) const;

    // --- Mark-unread ----------------------------------------------------------------------
    bool markMessageAsUnread(const std::string& messageId) const;
    bool unmarkUnreadMessage(const std::string& messageId) const;
    bool unmarkUnreadMessageBySvrTime(int64_t serverTime) const;
    bool isMessageMarkUnread(const std::string& messageId) const;
    bool clearAllMarkedUnreadMessage() const;
    uint32_t getMarkedUnreadMsgCount() const;
    // Server times, newest first (equal times in the core's order); nil
    // when the core read none, empty when it failed.
    std::optional<std::vector<int64_t>> getMarkUnreadMessageArray() const;
    bool searchMarkUnreadMessageCtx(std::string* requestId, int64_t timeStamp, int64_t maxNumber) const;

    // --- Drafts ---------------------------------------------------------------------------
    void saveMessageDraft(const std::string& text) const;
    // An empty draft clears its time; text without a time keeps the old one.
    void saveMessageDraft(const std::string& text, double time) const;
    std::string getmessageDraft() const;
    std::optional<ns::Date> getmessageDraftTime() const;

    // --- Send errors ------------------------------------------------------------------------
    // The messages of that conversation id that failed to send.
    std::optional<Messages> getSendErrorMessagesWithJid(const std::string& jid) const;

    // --- Notifications of the conversation (no core conversation needed) -------------------
    bool receiveNotificationOn() const;
    bool setReceiveNotification(bool on) const;
    bool ableToSetNotification() const;

    // A handle of that id; made with ns::make.
    explicit KLMessageSessionAdapter(std::string sessionId) : m_sID(std::move(sessionId)) {}

private:
    // A message adapter of the core message, its sender's name completed.
    ns::Ref<KLMessageAdapter> wrapWithSenderName(IKeloMessage* message) const;
    IKeloMessage* coreMessage(const std::string& messageId) const;
    Messages messagesOfIds(IKeloChatSession& session, const std::vector<std::string>& ids,
                           bool skipSendErrors) const;

    std::string m_sID;
    int32_t m_sType = 0;
};
