#pragma once
// KLMessageAdapter: the user-interface copy of one chat message, read once
// from the messaging core (updateInfo) and then handed around freely. It
// keeps no pointer to the core's message: whatever needs the core again
// looks the message up afresh by conversation id and message id. It also
// fixes the message-type and message-state vocabulary of the user
// interface, and maps search hits onto message bodies. Strings are UTF-8
// (empty for nil); character offsets count UTF-16 units, as the core
// counts them. Main thread only.

#include "ns/Date.h"
#include "ns/Object.h"
#include "ns/Range.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IKeloMessage;
class IKeloChatSession;
class KLChatSearchMessageInfo;
struct FileIntegrationInfo_s;

// One inline built-in emoji of a message body: the characters [start, end)
// show the emoji of that index.
struct KLMessageEmojiRange {
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t emojiIndex = 0;
};

// The core's extension record of a message, as far as it is read here.
struct KLMessageExtension {
    std::vector<KLMessageEmojiRange> emojiRanges;
};

class KLMessageAdapter : public ns::Object {
public:
    // --- Vocabulary -------------------------------------------------------------------
    static constexpr int32_t kTypeText = 0;
    static constexpr int32_t kTypeFile = 10;
    static constexpr int32_t kTypeRobot = 11;
    static constexpr int32_t kTypeCodeSnippet = 13;
    static constexpr int32_t kTypeSharedCloudFile = 15;
    static constexpr int32_t kTypeOutgoingCall = 55;
    static constexpr int32_t kTypeTimeSeparator = 99;
    static constexpr int32_t kTypeDefault = 100;
    // The state of an encrypted message that has been decrypted.
    static constexpr int32_t kStateDecrypted = 7;

    // --- Creation and refresh ---------------------------------------------------------
    // Zero fields (what initWithMessage and initTimeMessage start from).
    KLMessageAdapter() = default;
    // type 100, time stamp now, supported.
    static ns::Ref<KLMessageAdapter> init();
    // Zero fields, then the copy of the core message (null: zero fields).
    static ns::Ref<KLMessageAdapter> initWithMessage(IKeloMessage* message);
    // A time-separator row (type 99) with that text.
    static ns::Ref<KLMessageAdapter> initTimeMessage(const std::string& description);
    // Copies the core message; a null message changes nothing.
    void updateInfo(IKeloMessage* message);
    // Copies the core's message of sessionID and m_msgID again, when both exist.
    void update();

    // --- Type, state and identity tests -----------------------------------------------
    bool isSystemMessage() const;
    bool isPicMessage() const;
    bool isTypeOfFileMessageWhichCanConvertToTextMessageInSomeCase() const;
    bool isVoiceMessge() const;
    bool isFileMessge() const;
    bool isCodeSnippetMessage() const;
    bool isRobotMessage() const;
    bool isCallMessage() const;
    bool isNotOrderGroupSysmentMessage() const;
    bool isSendOrReceived() const;
    bool isE2EMessageDecoded() const;
    // States 4 to 6 are send errors, 2, 3 and 7 never; file and code-snippet
    // messages also by their file's transfer state.
    bool isSendErrorMessage() const;
    bool isSupportMarkUnread() const;
    // Whether I sent it; cached in senderType once my JID is known.
    bool isSendByme();
    bool isMentioned(const std::string& jid) const;
    bool isFileTransferResumeEnabled() const;

    // --- Getters that forward to the fields -------------------------------------------
    const std::string& getMessageID() const { return m_msgID; }
    int32_t getMessageType() const { return m_msgType; }
    int32_t getMessageState() const { return m_msgState; }
    bool isPendingMessage() const { return m_isPending; }
    bool isUnread() const { return m_isUnread; }
    const std::string& getReceiverID() const { return m_receiverID; }
    const std::string& getSenderID() const { return m_senderID; }
    const std::string& getSenderName() const { return m_senderName; }
    const std::string& getGroupID() const { return sessionID; }
    const std::optional<ns::Date>& getTime() const { return m_timeStamp; }
    const std::string& getBody() const { return m_msgBody; }
    const std::string& getLocalFilePath() const { return m_localFilePath; }
    const std::string& getPicturePreviewPath() const { return m_picturePreviewPath; }
    bool isFileDownloaded() const { return m_isFileDownloaded; }
    uint64_t getAudioLength() const { return m_audioLength; }
    uint64_t getVideoLength() const { return m_videoLength; }
    const std::string& getTimeStampDescription() const { return m_timeDescription; }
    const std::string& getFileName() const { return m_fileName; }
    uint64_t getFileSize() const { return m_fileSize; }
    bool isPlayed() const { return m_isPlayed; }
    int32_t fileIntegrationType() const { return fileIntegrationType_; }

    // --- Reaching the core again (nothing when the conversation, a message id
    // or the message is missing) ---------------------------------------------------------
    std::optional<KLMessageExtension> messageExtention() const;
    // Fills the caller's record; the core's flag.
    bool getFileIntegrationDetailWithFileIntegrations(FileIntegrationInfo_s* info) const;

    // --- Class methods -----------------------------------------------------------------
    // The ranges of a search hit inside the full message body, in the hit's
    // order; nullopt when the hit cannot be placed. Every range lies inside
    // the body.
    static std::optional<std::vector<ns::Range>> getMessageHighlightPosWithInfo(const KLChatSearchMessageInfo* info);
    // The body as the message type shows it; nullopt keeps the previous one.
    static std::optional<std::string> bodyForType(int32_t type, const std::string& coreBody);
    static bool isPicPreviewDownloadingWithSessionID(const std::string& sessionID, const std::string& msgID);

    // --- Fields ------------------------------------------------------------------------
    std::string m_msgID;
    int32_t m_msgType = 0;
    int32_t m_msgState = 0;
    bool m_isPending = false;
    bool m_isSendingFailed = false;
    bool m_isUnread = false;
    bool m_isOffline = false;
    std::string m_receiverID;
    std::string m_senderID;
    std::string m_senderName;
    std::optional<ns::Date> m_timeStamp;
    // Nil when never edited.
    std::optional<ns::Date> editTime;
    std::string m_msgBody;
    std::string m_localFilePath;
    std::string m_picturePreviewPath;
    std::string m_XMPPGuid;
    bool m_isFileDownloaded = false;
    bool m_isPreviewPicDownloaded = false;
    uint64_t m_audioLength = 0;
    uint64_t m_videoLength = 0;
    std::string m_fileName;
    uint64_t m_fileSize = 0;
    std::string m_timeDescription;
    bool m_isPlayed = false;
    bool m_isFileUploaded = false;
    uint64_t m_uploadPercentage = 0;
    uint64_t m_uplaodBitsPerSecond = 0;
    uint64_t m_uploadTransferredSize = 0;
    int64_t m_uploadErrorID = 0;
    bool m_sendRightNow = false;
    bool m_atEveryone = false;
    bool m_atMe = false;
    bool m_isHistorySyncMessage = false;
    // Nil when the core lists nobody.
    std::optional<std::vector<std::string>> m_atList;
    bool m_isSupportedMessage = false;
    bool isStickerMessage = false;
    bool isE2EMessage = false;
    bool isTimeout = false;
    uint64_t svrSideTime = 0;
    uint64_t prevMsgSvrSideTime = 0;
    int64_t filterType = 0;
    std::string m_giphyID;
    bool isNeedTriggerUpdate = false;
    int64_t internalTimeValue = 0;
    // 0 not yet known, 1 sent by me, 2 sent by someone else.
    uint64_t senderType = 0;
    std::string sessionID;
    uint64_t fileMessageWhichShouldConvertToTextMessage = 0;

private:
    // The core's message of sessionID and m_msgID; null when missing.
    IKeloMessage* coreMessage() const;

    int32_t fileIntegrationType_ = 0;
};
