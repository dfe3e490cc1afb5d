#pragma once
// Records the meeting core fills or reads for the in-meeting chat: a file's
// transfer status (IRnxChatMessageItem slot 18) and a cloud-storage file
// shared into chat (IRnxChatMessageItem slot 23, IRnxConfMgrAPI slot 242,
// IRnxConfUIAPI slot 78). One declaration for the modules and the
// simulated core.

#include "rnx/CStringT.h"

#include <cstdint>

// The transfer state of a file message, in the core's field order. The
// caller zeroes it before asking.
struct ChatFileTransferStatus {
    int32_t fileState = 0;
    uint32_t percentage = 0;
    uint32_t bitsPerSecond = 0;
    uint32_t transferredSize = 0;
    int32_t error = 0;
};

// A cloud-storage file shared into the meeting chat: seven UTF-8 texts, all
// empty in a new record, copied field by field.
struct ShareFileInMeetingChatParam_s {
    Rnx::CStringT<char> previewUrl;
    Rnx::CStringT<char> downloadUrl;
    Rnx::CStringT<char> fileName;
    Rnx::CStringT<char> thumbnailUrl;
    // A decimal number of bytes, as text.
    Rnx::CStringT<char> fileSize;
    Rnx::CStringT<char> fileId;
    Rnx::CStringT<char> type;
};
