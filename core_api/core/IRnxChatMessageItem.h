#pragma once
// One in-meeting chat message as the meeting core hands it out
// (IRnxConfMgrAPI slot 137). The core owns the item and its texts; they are
// valid only during the main-thread call in progress, so callers copy what
// they need at once.

#include "core/ChatMessageRecords.h"
#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>

class IRnxChatMessageItem {
public:
    // Slot 0: the message id, the key of every later lookup.
    virtual Rnx::CStringT<char> GetMessageID() = 0;
    // Slot 1: the text; empty for a file.
    virtual Rnx::CStringT<char> GetContent() = 0;
    // Slot 2: sent by this client's user.
    virtual int IsSelfSend() = 0;
    // Slot 3: 0 to everyone, 1 to all panelists, 2 to one user and all
    // panelists, 3 private.
    virtual int32_t GetMessageType() = 0;
    CV_RESERVED_SLOT(4)
    // Slots 5, 6: sender and receiver ids (receiver 0 everyone, 1 all
    // panelists).
    virtual int32_t GetSenderID() = 0;
    virtual int32_t GetReceiverID() = 0;
    // Slots 7, 8: the messaging addresses; webinar attendees are known by them.
    virtual Rnx::CStringT<char> GetSenderJID() = 0;
    virtual Rnx::CStringT<char> GetReceiverJID() = 0;
    // Slots 9, 10: display names.
    virtual Rnx::CStringT<char> GetSenderName() = 0;
    virtual Rnx::CStringT<char> GetReceiverName() = 0;
    // Slot 11: seconds since 1970.
    virtual int64_t GetTime() = 0;
    // Slot 12: a file message; slot 13 the core's download-file flag.
    virtual int IsFileMessage() = 0;
    virtual int IsDownloadFile() = 0;
    // Slots 14, 15, 16, 17: the file's address, name, size in bytes and local path.
    virtual Rnx::CStringT<char> GetFileURL() = 0;
    virtual Rnx::CStringT<char> GetFileName() = 0;
    virtual uint32_t GetFileSize() = 0;
    virtual Rnx::CStringT<char> GetLocalFilePath() = 0;
    // Slot 18: fills the transfer status; false when the core has none.
    virtual bool GetFileTransferStatus(ChatFileTransferStatus& status) = 0;
    // Slots 19, 20: the transfer finished in that direction.
    virtual int IsDownloaded() = 0;
    virtual int IsUploaded() = 0;
    CV_RESERVED_SLOT(21)
    // Slot 22: a cloud-storage file shared into chat; slot 23 fills its record.
    virtual int IsShareFile() = 0;
    virtual void GetShareFileParam(ShareFileInMeetingChatParam_s& param) = 0;
    // Slot 24: the file's public download link; slot 25 its file id.
    virtual Rnx::CStringT<char> GetPublicDownloadLink() = 0;
    virtual Rnx::CStringT<char> GetFileID() = 0;

protected:
    ~IRnxChatMessageItem() = default;
};
