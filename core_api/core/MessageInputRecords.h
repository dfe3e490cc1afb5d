#pragma once
// The records of messenger slots 232 and 244 (sending a message): the
// message-input record the core reads by position and the message-output
// record it writes. Every field starts at its default, so a record made
// here carries nothing uninitialised to the core; the core reads the
// fields it knows of by position, which the assertions below keep in order.

#include "rnx/CStringT.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One entry of the record's list of string triples, which the module never fills.
struct MessageInputTriple_s {
    Rnx::CStringT<char> strFirst;
    Rnx::CStringT<char> strSecond;
    Rnx::CStringT<char> strThird;
};

struct MessageInput_s {
    // 0 text; the file's type; 12 animated image; 13 code snippet; 15
    // cloud-file share.
    int32_t nMessageType = 0;
    // 1 when the message is to be encrypted end to end.
    int32_t nIsE2E = 0;
    // 1 for the encryption key invitation.
    int32_t nIsE2EInvitation = 0;
    int32_t nReserved12 = 0;
    // 1 when the conversation is the user's own (My Notes).
    int32_t nToMyself = 0;
    // The receiving contact's JID or the group's.
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strBody;
    // "[This is an encrypted message]" for an encrypted message.
    Rnx::CStringT<char> strE2EPlaceholder;
    // The mentioned JIDs.
    std::vector<Rnx::CStringT<char>> atList;
    std::vector<MessageInputTriple_s> reserved96;
    // The composer's opaque custom-emoji object; the core owns it once sent.
    void* pExtension = nullptr;
    Rnx::CStringT<char> strLocalFilePath;
    int32_t nReserved144 = 0;
    // 1 when the mentions named everyone.
    int32_t nAtAll = 0;
    int32_t nReserved152 = 0;
    Rnx::CStringT<char> strReserved160;
    Rnx::CStringT<char> strReserved176;
    Rnx::CStringT<char> strReserved192;
    // Never filled, but cleared like the rest: the core must not read
    // whatever the stack held.
    uint64_t nReserved208 = 0;
    Rnx::CStringT<char> strReserved216;
    Rnx::CStringT<char> strReserved232;
    Rnx::CStringT<char> strReserved248;
    Rnx::CStringT<char> strReserved264;
    int32_t nReserved280 = 0;
    // The caller's preview bytes (not owned) and their size.
    const uint8_t* pPreviewBuffer = nullptr;
    uint32_t nPreviewBufferSize = 0;
    // Starts at 1; set to 1 again when a preview is attached.
    int32_t nPreviewMarker = 1;
    // A cloud-file share's file.
    int32_t nShareFileType = 0;
    Rnx::CStringT<char> strShareFileID;
    Rnx::CStringT<char> strSharePreviewURL;
    Rnx::CStringT<char> strShareDownloadURL;
    Rnx::CStringT<char> strShareThumbnailURL;
    Rnx::CStringT<char> strShareFileName;
    int32_t nShareFileSize = 0;
    Rnx::CStringT<char> strGiphyID;
    // 1 when the file is a screenshot.
    int32_t nIsScreenShot = 0;
};

// The core puts the new message's identifier in the second string.
struct MessageOutput_s {
    Rnx::CStringT<char> strFirst;
    Rnx::CStringT<char> strMessageID;
    Rnx::CStringT<char> strThird;
    Rnx::CStringT<char> strFourth;
};

// The strings make the record non-standard-layout for the language, but it
// has no virtual functions or bases, and both compilers lay it out in
// declaration order: offsetof is what checks that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace messageinput_layout {
// The fields in the order the core reads them; each starts after the one before.
#define MESSAGE_INPUT_AFTER(a, b) static_assert(offsetof(MessageInput_s, a) < offsetof(MessageInput_s, b), #b " follows " #a)
static_assert(offsetof(MessageInput_s, nMessageType) == 0);
static_assert(offsetof(MessageInput_s, nIsE2E) == 4);
static_assert(offsetof(MessageInput_s, nIsE2EInvitation) == 8);
static_assert(offsetof(MessageInput_s, nReserved12) == 12);
static_assert(offsetof(MessageInput_s, nToMyself) == 16);
static_assert(offsetof(MessageInput_s, strSessionID) == 24);
MESSAGE_INPUT_AFTER(strSessionID, strBody);
MESSAGE_INPUT_AFTER(strBody, strE2EPlaceholder);
MESSAGE_INPUT_AFTER(strE2EPlaceholder, atList);
MESSAGE_INPUT_AFTER(atList, reserved96);
MESSAGE_INPUT_AFTER(reserved96, pExtension);
MESSAGE_INPUT_AFTER(pExtension, strLocalFilePath);
MESSAGE_INPUT_AFTER(strLocalFilePath, nReserved144);
static_assert(offsetof(MessageInput_s, nAtAll) == offsetof(MessageInput_s, nReserved144) + 4);
static_assert(offsetof(MessageInput_s, nReserved152) == offsetof(MessageInput_s, nAtAll) + 4);
MESSAGE_INPUT_AFTER(nReserved152, strReserved160);
MESSAGE_INPUT_AFTER(strReserved160, strReserved176);
MESSAGE_INPUT_AFTER(strReserved176, strReserved192);
MESSAGE_INPUT_AFTER(strReserved192, nReserved208);
MESSAGE_INPUT_AFTER(nReserved208, strReserved216);
MESSAGE_INPUT_AFTER(strReserved216, strReserved232);
MESSAGE_INPUT_AFTER(strReserved232, strReserved248);
MESSAGE_INPUT_AFTER(strReserved248, strReserved264);
MESSAGE_INPUT_AFTER(strReserved264, nReserved280);
MESSAGE_INPUT_AFTER(nReserved280, pPreviewBuffer);
static_assert(offsetof(MessageInput_s, nPreviewBufferSize) == offsetof(MessageInput_s, pPreviewBuffer) + 8);
static_assert(offsetof(MessageInput_s, nPreviewMarker) == offsetof(MessageInput_s, pPreviewBuffer) + 12);
static_assert(offsetof(MessageInput_s, nShareFileType) == offsetof(MessageInput_s, pPreviewBuffer) + 16);
MESSAGE_INPUT_AFTER(nShareFileType, strShareFileID);
MESSAGE_INPUT_AFTER(strShareFileID, strSharePreviewURL);
MESSAGE_INPUT_AFTER(strSharePreviewURL, strShareDownloadURL);
MESSAGE_INPUT_AFTER(strShareDownloadURL, strShareThumbnailURL);
MESSAGE_INPUT_AFTER(strShareThumbnailURL, strShareFileName);
MESSAGE_INPUT_AFTER(strShareFileName, nShareFileSize);
MESSAGE_INPUT_AFTER(nShareFileSize, strGiphyID);
MESSAGE_INPUT_AFTER(strGiphyID, nIsScreenShot);
static_assert(sizeof(MessageInput_s) == offsetof(MessageInput_s, nIsScreenShot) + 8, "the record ends 4 bytes after the screenshot flag");
#undef MESSAGE_INPUT_AFTER

static_assert(offsetof(MessageOutput_s, strMessageID) == sizeof(Rnx::CStringT<char>));
static_assert(sizeof(MessageOutput_s) == 4 * sizeof(Rnx::CStringT<char>));
} // namespace messageinput_layout
#pragma GCC diagnostic pop
