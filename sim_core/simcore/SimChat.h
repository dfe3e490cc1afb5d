#pragma once
// The simulated messenger's groups and conversations: what IKeloGroup,
// IKeloChatSession and IKeloMessage (with a message's file object) answer.
// SimMessenger keeps them (group(), session()); like contacts they live as
// long as the core, so a pointer handed out stays valid. Every slot call is
// recorded; the data (SimGroupData, SimSessionData, SimMessageData) is
// changed by tests and by the "im-set group", "im-set session" and "im-set
// message" lines without being recorded.
// A conversation keeps its messages hashed by id: a look-up costs the same
// with 10 or 100,000 messages. Main thread only.

#include "simcore/SimFileContentMgr.h"
#include "core/IKeloChatSession.h"
#include "core/IKeloGroup.h"
#include "core/IKeloGroupMemberReader.h"
#include "core/IKeloMessage.h"
#include "core/IKeloUnsupportMessageService.h"
#include "core/ISCVIMMessage.h"
#include "core/ISCVIMSession.h"
#include "ns/Value.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace simcore {

class SimBuddy;
class SimCore;

// What a group's slots answer.
struct SimGroupData {
    Rnx::CStringT<char> name, owner;
    std::set<Rnx::CStringT<char>> admins;
    // Members in the core's order; the contacts live as long as the core.
    std::vector<SimBuddy*> members;
    bool inGroup = false, namedChannel = false, channel = false;
    // Messenger slots 143 and 144: the member list is hidden from members.
    bool membersHidden = false;
    uint64_t flag = 0;
    // What the member reader's slots 6 and 7 answer.
    int32_t needRead = 0, needSync = 0;
    // The most members the server lets in (0: no limit); an addition
    // beyond it fails with result 40.
    uint32_t memberLimit = 0;
};

class SimGroup final : public IKeloGroup {
public:
    static constexpr const char* kInterface = "IKeloGroup";

    SimGroup(SimCore& core, std::string id);

    Rnx::CStringT<char> id;
    SimGroupData data;

    // --- IKeloGroup (recorded) ---------------------------------------------------
    const Rnx::CStringT<char>& GetGroupID() override;
    const Rnx::CStringT<char>& GetGroupName() override;
    const Rnx::CStringT<char>& GetGroupOwner() override;
    const std::set<Rnx::CStringT<char>>& GetGroupAdmins() override;
    uint32_t GetBuddyCount() override;
    IKeloBuddy* GetBuddyAt(uint32_t index) override;
    bool AmIInGroup() override;
    bool IsNamedChannel() override;
    bool IsChannel() override;
    uint64_t GetGroupFlag() override;

private:
    template <class T>
    const T& answer(int slot, const char* name, const T& value);
    SimCore& core_;
};

// What a message's slots answer. The optional records are what the
// out-parameter slots fill; without one the slot returns 0.
struct SimMessageData {
    Rnx::CStringT<char> guid, receiver, sender, senderName, body, giphyId, localPath, previewPath;
    int32_t type = 0, state = 0, previewState = 0;
    bool pending = false, sendingFailed = false, offline = false, historySync = false, unread = false,
         played = false, atEveryone = false, atMe = false, fileDownloaded = false, previewDownloaded = false,
         fileUploaded = false, e2e = false, sticker = false, supported = true, needTriggerUpdate = false;
    int64_t localTime = 0, editTime = 0, filterType = 0;
    // The state a successful decode gives an encrypted message waiting for
    // its key (slot 231 answering 0); 0 leaves the state as it is.
    int32_t decodedState = 0;
    uint64_t serverTime = 0, prevServerTime = 0;
    std::vector<Rnx::CStringT<char>> atList;
    std::optional<uint32_t> audioLength, videoLength;
    // Slot 41: the attachment's size and name.
    std::optional<std::pair<uint32_t, Rnx::CStringT<char>>> file;
    std::optional<FileUploadProgress_s> upload;
    // The file object of slot 33 exists with a transfer state or a shared
    // cloud file record (which slot 45 also fills).
    std::optional<int32_t> transferState;
    uint64_t transferredSize = 0;
    int32_t fileType = 0;
    Rnx::CStringT<char> fileOwner, webFileId;
    bool screenShot = false;
    std::optional<FileIntegrationInfo_s> integration;
    std::optional<MessageExtension_s> extension;
};

class SimMessage final : public IKeloMessage, public IKeloFileInterface {
public:
    static constexpr const char* kInterface = "IKeloMessage";
    static constexpr const char* kFileInterface = "IKeloFileInterface";

    SimMessage(SimCore& core, std::string sessionId, std::string messageId);

    Rnx::CStringT<char> id, sessionId;
    SimMessageData data;

    // --- IKeloMessage (recorded) ---------------------------------------------------
    const Rnx::CStringT<char>& GetMessageID() override;
    const Rnx::CStringT<char>& GetXMPPGuid() override;
    int32_t GetMessageType() override;
    Rnx::CStringT<char> GetSessionID() override;
    int32_t GetMessageState() override;
    bool IsPending() override;
    bool IsSendingFailed() override;
    bool IsOffline() override;
    bool IsHistorySyncMessage() override;
    bool IsUnread() override;
    void SetAsRead(int32_t read) override;
    bool IsPlayed() override;
    void SetAsPlayed(int32_t played) override;
    const Rnx::CStringT<char>& GetReceiverID() override;
    const Rnx::CStringT<char>& GetSenderID() override;
    const Rnx::CStringT<char>& GetSenderName() override;
    Rnx::Time GetTimeStamp() override;
    uint64_t GetServerSideTime() override;
    uint64_t GetPrevServerSideTime() override;
    int64_t GetEditTime() override;
    const Rnx::CStringT<char>& GetBody() override;
    Rnx::CStringT<char> GetGiphyID() override;
    const std::vector<Rnx::CStringT<char>>& GetAtList() override;
    bool IsAtEveryone() override;
    bool IsAtMe() override;
    IKeloFileInterface* GetFileInterface() override;
    Rnx::CStringT<char> GetLocalFilePath() override;
    Rnx::CStringT<char> GetPicturePreviewPath() override;
    bool IsFileDownloaded() override;
    bool IsPreviewPicDownloaded() override;
    int32_t GetPreviewPicState() override;
    int32_t GetAudioLength(uint32_t& length) override;
    int32_t GetVideoLength(uint32_t& length) override;
    int32_t GetFileSizeAndName(uint32_t& size, Rnx::CStringT<char>& name) override;
    bool IsFileUploaded() override;
    int32_t GetUploadProgress(FileUploadProgress_s& progress) override;
    bool GetFileIntegration(FileIntegrationInfo_s& info) override;
    const MessageExtension_s* GetMessageExtension() override;
    bool IsE2EMessage() override;
    bool IsStickerMessage() override;
    bool IsSupportedMessage() override;
    bool IsNeedTriggerUpdate() override;
    int64_t GetFilterType() override;

    // --- IKeloFileInterface (recorded) ----------------------------------------------
    const Rnx::CStringT<char>& GetOwner() override;
    int32_t GetFileType() override;
    int32_t GetFileTransferState() override;
    // The attachment's name (slot 41's), empty without one.
    const Rnx::CStringT<char>& GetFileName() override;
    int64_t GetFileTime() override;
    uint64_t GetTransferredSize() override;
    const Rnx::CStringT<char>& GetWebFileID() override;
    // The attachment's size (slot 41's), 0 without one.
    uint32_t GetFileSize() override;
    // The message's local copy and preview, and its download flags.
    Rnx::CStringT<char> GetFileLocalPath() override;
    Rnx::CStringT<char> GetFilePreviewPath() override;
    bool GetLocalFileState(bool& downloading, bool& downloaded, bool& previewDownloaded) override;
    // A message's file keeps no shares of its own.
    IKeloShareActionList* GetShareActionList() override { return nullptr; }
    FileIntegrationInfo_s GetFileIntegrationInfo() override;
    bool IsScreenShot() override;
    bool IsDeletePending() override;

private:
    template <class T>
    const T& answer(int slot, const char* name, const T& value);
    SimCore& core_;
};

// What a conversation's slots answer beside its messages.
struct SimSessionData {
    bool group = false;
    // The peer of a one-to-one conversation (a contact, made when new).
    Rnx::CStringT<char> peer;
    uint32_t unread = 0;
    // Unread as the notification settings count them; unread when unset.
    std::optional<uint32_t> unreadBySetting;
    // Server times of the messages marked unread, in the order marked.
    std::vector<int64_t> markedUnread;
    // What slot 66 answers as it hands the times over (the core's 0 need
    // not mean an empty list).
    int32_t markedResult = 1;
    bool moreMessages = false, containMore = false, newForReload = false, atMe = false, atAll = false,
         blocked = false;
    // Slot 11: the oldest server time still on the server, when there is more.
    std::optional<int64_t> moreAtServer;
    std::vector<Rnx::CStringT<char>> mentioned;
    int64_t readTime = 0;
    Rnx::CStringT<char> draft;
    // Milliseconds since 1970; 0 for no draft time.
    int64_t draftTime = 0;
    // Slots 35 and 37: the request id they give, and slot 37's status.
    Rnx::CStringT<char> pageRequest;
    int32_t prePageStatus = 0;
    // Slot 25: fails (0) when cacheFails; gives this dirty time.
    bool cacheFails = false;
    int64_t dirtyTime = 0;
    // Messenger slot 275: this conversation's messages that failed to send.
    std::vector<Rnx::CStringT<char>> sendErrors;
    // Messenger slot 229 writes the state when set; slot 231 answers decode.
    std::optional<int32_t> state;
    int32_t decode = 0;
    Rnx::CStringT<char> folder;
    std::set<int64_t> starred;
    // Messenger slots 163 and 164: the conversation itself is starred.
    bool sessionStarred = false;
};

// A conversation: its messages in the order they arrived (the last is the
// newest), hashed by id. Look-ups by id, a page of the newest and the
// counts cost the same with 10 or 100,000 messages; look-ups by guid or
// server time walk the messages. A deleted message lives on unlisted, so
// a pointer handed out stays valid for the core's life.
class SimChatSession final : public IKeloChatSession {
public:
    static constexpr const char* kInterface = "IKeloChatSession";

    SimChatSession(SimCore& core, std::string id);

    Rnx::CStringT<char> id;
    uint32_t lastMatchScore = 0;
    SimSessionData data;

    // The message of that id, made (with default data, as the newest) when
    // new; created says which.
    SimMessage& message(const std::string& messageId, bool* created = nullptr);
    SimMessage* findMessage(const std::string& messageId);
    // The first listed message of that server time (walks them); null when none.
    SimMessage* messageAtServerTime(uint64_t serverTime);
    size_t messageCount() const { return order_.size(); }
    // The listed messages, oldest first (not recorded).
    const std::vector<SimMessage*>& listedMessages() const { return order_; }
    // The newest listed message; null when none (not recorded).
    const SimMessage* newestMessage() const { return order_.empty() ? nullptr : order_.back(); }
    // Deletes every message (not recorded).
    void clearMessages();
    // Unread plus marked unread, as the messenger's totals count them.
    uint32_t unreadTotal() const { return data.unread; }
    uint32_t markedTotal() const { return uint32_t(data.markedUnread.size()); }

    // --- IKeloChatSession (recorded) ------------------------------------------------
    const Rnx::CStringT<char>& GetSessionID() override;
    bool IsGroup() override;
    IKeloBuddy* GetSessionBuddy() override;
    IKeloMessage* GetLastMessage() override;
    IKeloMessage* GetLastTextMessage() override;
    uint32_t GetMessageCount() override;
    uint32_t GetUnreadMessageCount() override;
    uint32_t GetUnreadMessageCountBySetting() override;
    void CleanUnreadMessageCount() override;
    bool HasMoreMessages() override;
    bool HasMoreMessagesAtServerSide(int64_t& serverTime) override;
    int32_t GetMentionedList(std::vector<Rnx::CStringT<char>>& ids) override;
    bool HasUnreadMessageAtMe() override;
    bool HasUnreadMessageAtAll() override;
    IKeloMessage* GetMessageByServerSideTime(uint64_t serverTime) override;
    // From the newest (index 0) back.
    int32_t GetMessagesFromCache(std::vector<IKeloMessage*>& messages, uint32_t first, uint32_t count,
                                 int32_t reserved, int64_t& dirtyTime) override;
    void CheckAutoDownloadForMessage(const Rnx::CStringT<char>& messageId) override;
    int64_t GetReadedMessageTime() override;
    // The resends, downloads, revokes, edits and stars below succeed for a
    // message the conversation holds.
    bool ResendPendingMessage(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& placeholder) override;
    bool ResendPendingGiphyMessage(const Rnx::CStringT<char>& messageId) override;
    bool ResendPendingE2EImageMessage(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& placeholder,
                                      const E2EImagePreview_s& preview) override;
    // Recorded; NO for an unknown message. Content the web serves under the
    // message's web file id (im-set web-content ID FILE) is written to the
    // path at once and becomes the message's local file.
    bool DownloadFileForMessage(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& path) override;
    void SetInputStatus(uint32_t status) override;
    bool RevokeMessageByXMPPGuid(const Rnx::CStringT<char>& guid, int32_t reserved) override;
    // The message of the guid takes the new body and mentions.
    bool EditMessage(const EditMessageInfo_s& edit) override;
    // The newest count ids, oldest first.
    bool GetNewestMessagesPage(std::vector<Rnx::CStringT<char>>& ids, Rnx::CStringT<char>& requestId, int32_t& inOut,
                               uint32_t count) override;
    // Up to count ids before the message, oldest first.
    bool GetPrePageMessages(const Rnx::CStringT<char>& messageId, std::vector<Rnx::CStringT<char>>& ids,
                            Rnx::CStringT<char>& requestId, int32_t& status, uint32_t count) override;
    // An empty id deletes the whole history.
    bool DeleteMessage(const Rnx::CStringT<char>& messageId) override;
    bool DeleteLocalMessage(const Rnx::CStringT<char>& messageId, int32_t localOnly) override;
    // Oldest first.
    IKeloMessage* GetMessageByIndex(uint32_t index) override;
    IKeloMessage* GetMessageByID(const Rnx::CStringT<char>& messageId) override;
    IKeloMessage* GetMessageByXMPPGuid(const Rnx::CStringT<char>& guid) override;
    IKeloMessage* GetMessageByServerTime(int64_t serverTime, int32_t exact) override;
    bool ContianMoreMessages() override;
    void ClearSyncedFlag() override;
    bool HasAnyNewMessagesForReload() override;
    void SetDraft(const Rnx::CStringT<char>& text) override;
    void GetDraft(Rnx::CStringT<char>& text) override;
    void SetDraftTime(const Rnx::Time& time) override;
    void GetDraftTime(Rnx::Time& time) override;
    // A new text message from me with that body.
    int32_t SendAddonMessage(const Rnx::CStringT<char>& text, Rnx::CStringT<char>& messageId,
                             const Rnx::CStringT<char>& jid) override;
    // Mark-unread answers whether anything changed.
    bool MarkMessageAsUnread(const Rnx::CStringT<char>& messageId) override;
    bool UnmarkUnreadMessage(const Rnx::CStringT<char>& messageId) override;
    bool UnmarkUnreadMessageBySvrTime(const int64_t* serverTime) override;
    bool ClearAllMarkedUnreadMessage() override;
    // In the order marked; 1.
    int32_t GetMarkedUnreadMessages(std::vector<int64_t>& serverTimes) override;
    bool IsMessageMarkUnread(const Rnx::CStringT<char>& messageId) override;
    // 1 while any message is marked unread.
    int32_t HasUnreadMark() override;
    bool SearchMarkUnreadMessageCtx(int64_t timeStamp, int32_t direction, uint32_t maxNumber,
                                    Rnx::CStringT<char>& requestId) override;
    void CancelMessagesRequest(const Rnx::CStringT<char>& requestId) override;
    bool StarMessage(int64_t serverTime) override;
    bool UnstarMessage(int64_t serverTime) override;
    uint32_t GetLastMatchScore() override;

private:
    void record(int slot, const char* name, ns::Array arguments = {});
    SimMessage* byGuid(const std::string& guid);
    SimMessage* markTarget(const std::string& key);
    void unlist(SimMessage& message);

    SimCore& core_;
    std::unordered_map<std::string, std::unique_ptr<SimMessage>> messages_;
    // The listed messages, oldest first, and each one's position in it.
    std::vector<SimMessage*> order_;
    // guid -> message id, rebuilt from order_ when a look-up misses (guids
    // change as tests set messages), so that a look-up by guid costs O(1).
    std::unordered_map<std::string, std::string> guidIndex_;
    // Server time -> id of the first listed message with it, rebuilt the
    // same way, so that a look-up by server time costs O(1).
    std::unordered_map<uint64_t, std::string> serverTimeIndex_;
    std::unordered_map<const SimMessage*, size_t> positions_;
    std::vector<std::unique_ptr<SimMessage>> deleted_;
    uint32_t requests_ = 0;
};

// The channel member reader (app interface slot 28): what slots 6 and 7
// answer comes from the group's data; slots 3 and 5 record the read.
class SimGroupMemberReader final : public IKeloGroupMemberReader {
public:
    static constexpr const char* kInterface = "IKeloGroupMemberReader";
    explicit SimGroupMemberReader(SimCore& core) : core_(core) {}

    void ReadMembers(const Rnx::CStringT<char>& groupId) override;
    void SyncMembers(const Rnx::CStringT<char>& groupId) override;
    int32_t NeedReadMembers(const Rnx::CStringT<char>& groupId) override;
    int32_t NeedSyncMembers(const Rnx::CStringT<char>& groupId) override;
    // Slot 2: recorded; the callback object is kept (null: none).
    void RegisterUISink(ns_kelo_messager::AsynReadGroupMemberUICallback* sink) override;
    ns_kelo_messager::AsynReadGroupMemberUICallback* uiSink() const { return sink_; }

private:
    SimCore& core_;
    ns_kelo_messager::AsynReadGroupMemberUICallback* sink_ = nullptr;
};

// The service for messages this client cannot show (app interface slot
// 30): a request for a message the conversation holds gets a new request id.
class SimUnsupportMessageService final : public IKeloUnsupportMessageService {
public:
    static constexpr const char* kInterface = "IKeloUnsupportMessageService";
    explicit SimUnsupportMessageService(SimCore& core) : core_(core) {}

    bool SearchUnsupportMessage(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& serverTime,
                                Rnx::CStringT<char>& requestId) override;
    // Slot 3: recorded; the callback object is kept (null: none).
    void RegisterUISink(ns_unsupport_message::UnsupportMessageUICallBack* sink) override;
    ns_unsupport_message::UnsupportMessageUICallBack* uiSink() const { return sink_; }

private:
    SimCore& core_;
    uint32_t requests_ = 0;
    ns_unsupport_message::UnsupportMessageUICallBack* sink_ = nullptr;
};

// The older instant-message session record and its messages, as the core
// keeps them; the session's calls are recorded, its data set by tests.
class SimIMRecord final : public ISCVIMMessage {
public:
    Rnx::CStringT<char> from, to, text;
    int64_t time = 0;
    int32_t type = 0;
    bool unread = false, offline = false;

    Rnx::CStringT<char> GetFromScreenName() override { return from; }
    Rnx::CStringT<char> GetToScreenName() override { return to; }
    Rnx::CStringT<char> GetMessage() override { return text; }
    int64_t GetMessageTime() override { return time; }
    int32_t GetMessageType() override { return type; }
    void SetUnread(bool value) override { unread = value; }
    void SetFromScreenName(const char* name) override { from = name; }
    void SetToScreenName(const char* name) override { to = name; }
    void SetMessage(const char* value) override { text = value; }
    void SetMessageTime(int64_t seconds) override { time = seconds; }
    void SetMessageType(int32_t value) override { type = value; }
    int32_t IsOfflineMessage() override { return offline ? 1 : 0; }
};

class SimIMSession final : public ISCVIMSession {
public:
    static constexpr const char* kInterface = "ISCVIMSession";
    explicit SimIMSession(SimCore& core) : core_(core) {}

    Rnx::CStringT<char> name;
    std::vector<std::unique_ptr<SimIMRecord>> messages;

    Rnx::CStringT<char> GetSessionName() override;
    int32_t GetMessageCount() override;
    ISCVIMMessage* GetMessageAt(uint32_t index) override;
    // The messages not read yet.
    int32_t GetUnreadMessageCount() override;

private:
    SimCore& core_;
};

// The "im-set group" and "im-set message" fields: each checks every
// FIELD=VALUE pair before it changes anything; false with a reason for a
// bad one. Member JIDs name contacts, made when new.
bool checkGroupFields(const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error);
bool checkMessageFields(const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error);
bool setGroupFields(SimCore& core, SimGroup& group, const std::vector<std::pair<std::string, std::string>>& pairs,
                    std::string& error);
bool setMessageFields(SimMessage& message, const std::vector<std::pair<std::string, std::string>>& pairs,
                      std::string& error);
// A relative "local-path" is a file beside the scenario (the core's file
// folder), as cards and web contents are.
void resolveMessageLocalPath(const SimCore& core, std::vector<std::pair<std::string, std::string>>& pairs);
// "im-set session ID FIELD=VALUE...": a peer names a contact, made when new.
bool checkSessionFields(const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error);
bool setSessionFields(SimCore& core, SimChatSession& session,
                      const std::vector<std::pair<std::string, std::string>>& pairs, std::string& error);
std::string groupFieldNames();
std::string messageFieldNames();
std::string sessionFieldNames();

} // namespace simcore
