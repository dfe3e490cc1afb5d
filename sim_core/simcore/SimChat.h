#pragma once
// The simulated messenger's groups and conversations: what IKeloGroup,
// IKeloChatSession and IKeloMessage (with a message's file object) answer.
// SimMessenger keeps them (group(), session()); like contacts they live as
// long as the core, so a pointer handed out stays valid. Every slot call is
// recorded; the data (SimGroupData, SimMessageData) is changed by tests and
// by the "im-set group" and "im-set message" lines without being recorded.
// A conversation keeps its messages hashed by id: a look-up costs the same
// with 10 or 100,000 messages. Main thread only.

#include "core/IKeloChatSession.h"
#include "core/IKeloGroup.h"
#include "core/IKeloMessage.h"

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
    uint64_t flag = 0;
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
    uint64_t serverTime = 0, prevServerTime = 0;
    std::vector<Rnx::CStringT<char>> atList;
    std::optional<uint32_t> audioLength, videoLength;
    // Slot 41: the attachment's size and name.
    std::optional<std::pair<uint32_t, Rnx::CStringT<char>>> file;
    std::optional<FileUploadProgress_s> upload;
    // The file object of slot 33 exists with a transfer state or a shared
    // cloud file record (which slot 45 also fills).
    std::optional<int32_t> transferState;
    int32_t fileType = 0;
    Rnx::CStringT<char> fileOwner;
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
    bool IsPlayed() override;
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
    FileIntegrationInfo_s GetFileIntegrationInfo() override;

private:
    template <class T>
    const T& answer(int slot, const char* name, const T& value);
    SimCore& core_;
};

class SimChatSession final : public IKeloChatSession {
public:
    static constexpr const char* kInterface = "IKeloChatSession";

    SimChatSession(SimCore& core, std::string id);

    Rnx::CStringT<char> id;
    uint32_t lastMatchScore = 0;

    // The message of that id, made (with default data) when new; created
    // says which.
    SimMessage& message(const std::string& messageId, bool* created = nullptr);
    SimMessage* findMessage(const std::string& messageId);
    size_t messageCount() const { return messages_.size(); }

    // --- IKeloChatSession (recorded) ------------------------------------------------
    IKeloMessage* GetMessageByID(const Rnx::CStringT<char>& messageId) override;
    uint32_t GetLastMatchScore() override;

private:
    SimCore& core_;
    std::unordered_map<std::string, std::unique_ptr<SimMessage>> messages_;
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
std::string groupFieldNames();
std::string messageFieldNames();

} // namespace simcore
