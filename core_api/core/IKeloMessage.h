#pragma once
// IKeloMessage: one chat message of a core conversation (IKeloChatSession),
// with the records it hands out. Pointers to it belong to the core: read
// during the call, never kept. Texts are UTF-8, empty when unknown. The
// out-parameter slots return non-zero when they filled their output. One
// slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"
#include "rnx/Time.h"

#include <cstdint>
#include <vector>

// A shared cloud file's record (file object slot 41, message slot 45).
struct FileIntegrationInfo_s {
    int32_t nType = 0;  // the provider
    Rnx::CStringT<char> strFileID;
    Rnx::CStringT<char> strFileName;
    Rnx::CStringT<char> strPreviewUrl;
    Rnx::CStringT<char> strDownloadUrl;
    Rnx::CStringT<char> strThumbnailUrl;
    uint32_t nFileSize = 0;
};

// Upload progress of a message's attachment (message slot 43).
struct FileUploadProgress_s {
    uint32_t nReserved = 0;
    uint32_t nPercentage = 0;
    uint32_t nBitsPerSecond = 0;
    uint32_t nTransferredSize = 0;
    uint32_t nErrorID = 0;
};

// One inline built-in emoji of a message body: the UTF-16 units
// [nStart, nEnd) show the emoji of that index.
struct MessageEmojiRange_s {
    uint32_t nStart = 0;
    uint32_t nEnd = 0;
    uint32_t nEmojiIndex = 0;
};

// The extension record of a message (message slot 46): what the message
// view needs beyond the body.
struct MessageExtension_s {
    std::vector<MessageEmojiRange_s> emojiRanges;
};

// One share of a web file into a conversation, as the core records it.
class IKeloShareAction {
public:
    // Slot 0: when it was shared, milliseconds since 1970.
    virtual int64_t GetShareTime() = 0;
    // Slot 1: where it went: a conversation id or a JID.
    virtual const Rnx::CStringT<char>& GetSharee() = 0;
    // Slot 2: the shared file's web file id.
    virtual const Rnx::CStringT<char>& GetWebFileID() = 0;

protected:
    ~IKeloShareAction() = default;
};

// The shares of a web file (file slot 27), in the core's order. Its
// records belong to the file and are only read during the caller's call.
class IKeloShareActionList {
public:
    // Slot 0: how many shares the file has; slot 1: their records.
    virtual int32_t GetCount() = 0;
    virtual std::vector<IKeloShareAction*> GetShareActions() = 0;

protected:
    ~IKeloShareActionList() = default;
};

// The file object of a message (message slot 33).
class IKeloFileInterface {
public:
    CV_RESERVED_SLOTS_10()
    CV_RESERVED_SLOT(10)
    CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14)
    CV_RESERVED_SLOT(15)
    CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    // Slot 18: the owner's JID.
    virtual const Rnx::CStringT<char>& GetOwner() = 0;
    // Slots 19 and 20: the file's kind and its transfer state (2 and 18:
    // the transfer failed).
    virtual int32_t GetFileType() = 0;
    virtual int32_t GetFileTransferState() = 0;
    // Slot 21: the file's name as its owner gave it.
    virtual const Rnx::CStringT<char>& GetFileName() = 0;
    // Slot 22: the file's time, milliseconds since 1970.
    virtual int64_t GetFileTime() = 0;
    // Slot 23: the bytes transferred so far (uploaded or downloaded).
    virtual uint64_t GetTransferredSize() = 0;
    // Slot 24: the web file id, the file's identity on the server.
    virtual const Rnx::CStringT<char>& GetWebFileID() = 0;
    // Slot 25: the file's size in bytes.
    virtual uint32_t GetFileSize() = 0;
    // Slot 26: where the file's local copy is; empty without one.
    virtual Rnx::CStringT<char> GetFileLocalPath() = 0;
    // Slot 27: the file's shares; null when the core keeps none for it.
    virtual IKeloShareActionList* GetShareActionList() = 0;
    // Slot 28: where the file's downloaded preview picture is; empty without one.
    virtual Rnx::CStringT<char> GetFilePreviewPath() = 0;
    // Slot 29: the file's local record: whether it is downloading, whether
    // its copy and its preview are downloaded; false when the core keeps
    // no local record of the file (the answers are then left as they were).
    virtual bool GetLocalFileState(bool& downloading, bool& downloaded, bool& previewDownloaded) = 0;
    CV_RESERVED_SLOTS_10(3)
    CV_RESERVED_SLOT(40)
    // Slot 41: the shared cloud file's record.
    virtual FileIntegrationInfo_s GetFileIntegrationInfo() = 0;
    // Slot 42: the file is a screenshot.
    virtual bool IsScreenShot() = 0;
    // Slot 43: a deletion of the file was asked for and the server has not
    // confirmed it yet.
    virtual bool IsDeletePending() = 0;

protected:
    ~IKeloFileInterface() = default;
};

class IKeloMessage {
public:
    // Slot 0: the message id; slot 1: the server-side (XMPP) id.
    virtual const Rnx::CStringT<char>& GetMessageID() = 0;
    virtual const Rnx::CStringT<char>& GetXMPPGuid() = 0;
    // Slot 2: the message type; slot 3: the conversation's id.
    virtual int32_t GetMessageType() = 0;
    virtual Rnx::CStringT<char> GetSessionID() = 0;
    // Slot 4: the send or receive state.
    virtual int32_t GetMessageState() = 0;
    CV_RESERVED_SLOT(5)
    // Slots 6 to 9: pending, sending failed, offline, came with a history sync.
    virtual bool IsPending() = 0;
    virtual bool IsSendingFailed() = 0;
    virtual bool IsOffline() = 0;
    virtual bool IsHistorySyncMessage() = 0;
    CV_RESERVED_SLOT(10)
    // Slot 11: unread.
    virtual bool IsUnread() = 0;
    // Slot 12: marks the message read (1) or unread (0).
    virtual void SetAsRead(int32_t read) = 0;
    // Slot 13: a voice message was played.
    virtual bool IsPlayed() = 0;
    // Slot 14: marks a voice message played (1).
    virtual void SetAsPlayed(int32_t played) = 0;
    // Slots 15 to 17: receiver, sender and the sender's display name.
    virtual const Rnx::CStringT<char>& GetReceiverID() = 0;
    virtual const Rnx::CStringT<char>& GetSenderID() = 0;
    virtual const Rnx::CStringT<char>& GetSenderName() = 0;
    CV_RESERVED_SLOT(18)
    // Slot 19: the local time; slots 20 and 21: the server time of the
    // message and of the one before it (ms); slot 22: the edit time (ms, 0
    // when never edited).
    virtual Rnx::Time GetTimeStamp() = 0;
    virtual uint64_t GetServerSideTime() = 0;
    virtual uint64_t GetPrevServerSideTime() = 0;
    virtual int64_t GetEditTime() = 0;
    // Slot 23: the body; slot 24: the animated-image service's id.
    virtual const Rnx::CStringT<char>& GetBody() = 0;
    virtual Rnx::CStringT<char> GetGiphyID() = 0;
    // Slot 25: the JIDs mentioned in the message.
    virtual const std::vector<Rnx::CStringT<char>>& GetAtList() = 0;
    CV_RESERVED_SLOT(26)
    // Slots 27 and 28: mentions everyone, mentions me.
    virtual bool IsAtEveryone() = 0;
    virtual bool IsAtMe() = 0;
    CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOT(30)
    CV_RESERVED_SLOT(31)
    CV_RESERVED_SLOT(32)
    // Slot 33: the message's file object; null when it has none.
    virtual IKeloFileInterface* GetFileInterface() = 0;
    // Slots 34 and 35: local paths of the attachment and its preview.
    virtual Rnx::CStringT<char> GetLocalFilePath() = 0;
    virtual Rnx::CStringT<char> GetPicturePreviewPath() = 0;
    // Slots 36 and 37: the attachment, the preview picture downloaded.
    virtual bool IsFileDownloaded() = 0;
    virtual bool IsPreviewPicDownloaded() = 0;
    // Slot 38: the preview picture's state (1: downloading).
    virtual int32_t GetPreviewPicState() = 0;
    // Slots 39 and 40: voice and video lengths.
    virtual int32_t GetAudioLength(uint32_t& length) = 0;
    virtual int32_t GetVideoLength(uint32_t& length) = 0;
    // Slot 41: the attachment's size and name.
    virtual int32_t GetFileSizeAndName(uint32_t& size, Rnx::CStringT<char>& name) = 0;
    // Slot 42: the attachment's upload finished; slot 43: its progress.
    virtual bool IsFileUploaded() = 0;
    virtual int32_t GetUploadProgress(FileUploadProgress_s& progress) = 0;
    CV_RESERVED_SLOT(44)
    // Slot 45: fills the caller's shared cloud file record.
    virtual bool GetFileIntegration(FileIntegrationInfo_s& info) = 0;
    // Slot 46: the extension record; null when the message has none.
    virtual const MessageExtension_s* GetMessageExtension() = 0;
    // Slot 47: end-to-end encrypted.
    virtual bool IsE2EMessage() = 0;
    CV_RESERVED_SLOT(48)
    CV_RESERVED_SLOT(49)
    CV_RESERVED_SLOT(50)
    // Slot 51: a sticker.
    virtual bool IsStickerMessage() = 0;
    CV_RESERVED_SLOT(52)
    CV_RESERVED_SLOT(53)
    // Slot 54: this client can render the message; slot 55: the view
    // should refresh it.
    virtual bool IsSupportedMessage() = 0;
    virtual bool IsNeedTriggerUpdate() = 0;
    CV_RESERVED_SLOT(56)
    CV_RESERVED_SLOT(57)
    // Slot 58: the core's filter class of the message.
    virtual int64_t GetFilterType() = 0;

protected:
    ~IKeloMessage() = default;
};
