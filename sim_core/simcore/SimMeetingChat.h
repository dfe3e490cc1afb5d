#pragma once
// SimMeetingChat: the simulated meeting core's in-meeting chat (the
// messenger's chat is SimChat's). It keeps the meeting's messages in arrival
// order, each with its id, sender, receiver, type, text, time, file facts and
// transfer status, and the webinar attendees chatted with. SimRnxConfMgrAPI
// owns it, answers its chat slots (135 to 159, 242) from it and records
// them; the answer table wins over the model, which is how a scenario makes
// the core refuse a send ("answer IRnxConfMgrAPI 0 143 no").
//
// A send or upload the core takes becomes a message of my own that comes
// back to the meeting module through its callback slot 29 on the next pass
// of the run loop, as a real core reports it after the network took it.
// The scenario lines (installMeetingChatEvents) add messages from others and
// play the file callbacks (slots 29 to 33). Main thread only.

#include "core/ChatMessageRecords.h"
#include "core/IKeloChatInWebinar.h"
#include "core/IRnxChatMessageItem.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace simcore {

class SimCore;

// The core's file states the model moves through.
inline constexpr int32_t kSimChatFileSending = 1;
inline constexpr int32_t kSimChatFileSent = 2;
inline constexpr int32_t kSimChatFileSendFailed = 3;
inline constexpr int32_t kSimChatFilePaused = 4;
inline constexpr int32_t kSimChatFileCancelled = 5;
inline constexpr int32_t kSimChatFileReceiveFailed = 11;
inline constexpr int32_t kSimChatFileReceiving = 12;
inline constexpr int32_t kSimChatFileReceived = 13;

struct SimMeetingChatMessage {
    std::string id;
    std::string text;
    bool selfSend = false;
    int32_t type = 0;
    int32_t senderId = 0;
    int32_t receiverId = 0;
    std::string senderJid;
    std::string receiverJid;
    std::string senderName;
    std::string receiverName;
    int64_t time = 0;
    bool notification = false;
    bool isFile = false;
    bool isDownloadFile = false;
    std::string fileUrl;
    std::string fileName;
    uint32_t fileSize = 0;
    std::string localPath;
    // False: the core cannot read the transfer status (item slot 18).
    bool hasStatus = true;
    ChatFileTransferStatus status;
    bool downloaded = false;
    bool uploaded = false;
    bool shareFile = false;
    ShareFileInMeetingChatParam_s shareParam;
    std::string publicLink;
    std::string fileId;
};

// The item the core hands out for one message (slot 137); valid until the
// next lookup, as the core's own.
class SimChatMessageItem final : public IRnxChatMessageItem {
public:
    void bind(const SimMeetingChatMessage* message) { message_ = message; }

    Rnx::CStringT<char> GetMessageID() override { return message_->id; }
    Rnx::CStringT<char> GetContent() override { return message_->text; }
    int IsSelfSend() override { return message_->selfSend ? 1 : 0; }
    int32_t GetMessageType() override { return message_->type; }
    int32_t GetSenderID() override { return message_->senderId; }
    int32_t GetReceiverID() override { return message_->receiverId; }
    Rnx::CStringT<char> GetSenderJID() override { return message_->senderJid; }
    Rnx::CStringT<char> GetReceiverJID() override { return message_->receiverJid; }
    Rnx::CStringT<char> GetSenderName() override { return message_->senderName; }
    Rnx::CStringT<char> GetReceiverName() override { return message_->receiverName; }
    int64_t GetTime() override { return message_->time; }
    int IsFileMessage() override { return message_->isFile ? 1 : 0; }
    int IsDownloadFile() override { return message_->isDownloadFile ? 1 : 0; }
    Rnx::CStringT<char> GetFileURL() override { return message_->fileUrl; }
    Rnx::CStringT<char> GetFileName() override { return message_->fileName; }
    uint32_t GetFileSize() override { return message_->fileSize; }
    Rnx::CStringT<char> GetLocalFilePath() override { return message_->localPath; }
    bool GetFileTransferStatus(ChatFileTransferStatus& status) override;
    int IsDownloaded() override { return message_->downloaded ? 1 : 0; }
    int IsUploaded() override { return message_->uploaded ? 1 : 0; }
    int IsShareFile() override { return message_->shareFile ? 1 : 0; }
    void GetShareFileParam(ShareFileInMeetingChatParam_s& param) override { param = message_->shareParam; }
    Rnx::CStringT<char> GetPublicDownloadLink() override { return message_->publicLink; }
    Rnx::CStringT<char> GetFileID() override { return message_->fileId; }

private:
    const SimMeetingChatMessage* message_ = nullptr;
};

class SimMeetingChat {
public:
    explicit SimMeetingChat(SimCore& core);
    ~SimMeetingChat();

    // --- The model ---------------------------------------------------------------
    // Adds a message (an id "chat-N" when it has none; sender and receiver
    // names and JIDs from the meeting's participants and webinar attendees
    // when empty) and answers it. Attendees among sender and receiver join
    // the attendees chatted with.
    SimMeetingChatMessage& add(SimMeetingChatMessage message);
    SimMeetingChatMessage* message(const std::string& id);
    const std::deque<SimMeetingChatMessage>& messages() const { return messages_; }
    // The attendees chatted with, by user id, in the order they first chatted.
    const std::vector<uint32_t>& chattedAttendees() const { return chattedAttendees_; }
    // A webinar attendee joins them as a chat with him would make him.
    void addChattedAttendee(uint32_t userId) { noteAttendee(int32_t(userId), false); }
    // The module hears of the message (callback slot 29); false with the
    // reason when the words do not fit. Nothing when no module listens.
    bool announce(const std::string& id, std::string& error);

    // --- What the interface slots do (the answer table is asked first) ------------
    IRnxChatMessageItem* item(const std::string& id);
    // A text of mine to the receiver: added and announced on the next pass.
    void sendText(const std::string& text, int32_t receiverId, int32_t type, const std::string& receiverJid);
    // A file of mine: added as sending; the core's result code.
    int32_t upload(const std::string& path, int32_t receiverId);
    int32_t download(const std::string& messageId, const std::string& path);
    // Pause (157), resume (158), cancel (159): false for a message that is
    // not a file.
    bool fileCommand(int slot, const std::string& messageId);
    void shareFile(const ShareFileInMeetingChatParam_s& file, int32_t receiverId, int32_t type);
    // Slot 160: a received file gets its public link, answered through
    // callback slot 33 on the next pass (result 0, or 1 for no such file).
    void requestPublicLink(const std::string& messageId);
    // Slot 146: the messages as lines of text in "meeting_saved_chat.txt"
    // of the folder (made when missing); false when it cannot be written.
    bool saveChat(const std::string& folder) const;
    // Where the core keeps recordings and saved chats when nothing else is
    // set: "Recordings" in the data directory.
    static std::string defaultRecordFolder();

private:
    void announceLater(const std::string& id);
    // A participant's or webinar attendee's; empty for a group receiver.
    std::string nameOf(int32_t userId, bool group) const;
    std::string jidOf(int32_t userId, bool group) const;
    void noteAttendee(int32_t userId, bool group);

    SimCore& core_;
    std::deque<SimMeetingChatMessage> messages_;
    std::unordered_map<std::string, size_t> indexById_;
    std::vector<uint32_t> chattedAttendees_;
    SimChatMessageItem item_;
    uint64_t nextId_ = 0;
    // Announcements queued on the run loop run only while the model lives.
    std::shared_ptr<SimMeetingChat*> alive_;
};

// The webinar chat interface (IRnxConfMgrAPI slot 84) over the model.
class SimChatInWebinar final : public IKeloChatInWebinar {
public:
    static constexpr const char* kInterface = "IKeloChatInWebinar";
    SimChatInWebinar(SimCore& core, SimMeetingChat& chat) : core_(core), chat_(chat) {}

    int32_t GetChattedAttendeeCount() override;
    void GetChattedAttendees(std::vector<IKeloQAAttendee*>& attendees) override;
    uint32_t GetUserIDByJID(const Rnx::CStringT<char>& jid) override;
    Rnx::CStringT<char> GetAttendeeName(uint32_t userId) override;

private:
    SimCore& core_;
    SimMeetingChat& chat_;
};

// The scenario lines of the meeting chat:
//   chat FROM TO TYPE TEXT...          a message (callback slot 29)
//   chat-file FROM TO TYPE NAME SIZE   a file message (slot 29)
//   chat-sent ID RESULT                a file of mine sent (slot 30)
//   chat-progress ID RATIO SIZE SPEED  a file's progress (slot 31)
//   chat-state ID STATE                a file's state changed (slot 32)
//   chat-link ID RESULT                a download link's answer (slot 33)
void installMeetingChatEvents(SimCore& core);
std::vector<std::string> meetingChatEventUsage();

} // namespace simcore
