#pragma once
// Records of the core's search manager (ISearchMgr.h) and of the
// messenger's context and jump requests (IKeloMessenger.h slots 130, 131),
// and the answers the search callbacks carry (IKeloMessengerUI.h slots 166
// to 170). Fields are in the core's order; the core reads them by
// position.

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

namespace ns_kelo_messager {

// One recent search term (search manager slots 12 to 14): the kind of
// term as the caller gives it, the text and when (seconds since 1970).
struct RecentSearchItem_s {
    uint32_t type = 0;
    Rnx::CStringT<char> key;
    int64_t time = 0;
};

// Limits a server message search to one conversation: kind 1 a channel or
// group chat (flag 0, channel id), kind 2 a one-to-one chat (flag 1,
// contact id).
struct SearchSessionFilter_s {
    int32_t kind = 0;
    int32_t flag = 0;
    Rnx::CStringT<char> contactId;
    Rnx::CStringT<char> channelId;
};

// A server message search (search manager slot 2). The paging values come
// back with every page (MessageSearchRecord_s) and go out with the next.
struct MessageSearchParam_s {
    Rnx::CStringT<char> key;
    int32_t count = 0;
    int32_t value = 1;
    std::vector<SearchSessionFilter_s> sessionFilters;
    Rnx::CStringT<char> senderJid;
    int64_t searchTime = 0;
    int64_t lastRecordTime = 0;
    int32_t scope = 0;
};

// A server file search (slot 6); the conversation kind is 0 for a channel
// (or when no conversation is given), 1 for a one-to-one chat.
struct FileSearchParam_s {
    Rnx::CStringT<char> channelId;
    Rnx::CStringT<char> contactId;
    Rnx::CStringT<char> key;
    int32_t count = 0;
    int32_t value = 1;
    int32_t imageOnly = 0;
    int32_t sessionKind = 0;
    int32_t value2 = 1;
    Rnx::CStringT<char> senderJid;
};

// A search of the local store (slot 9 messages, slot 10 files; only files
// read the image flag).
struct LocalSearchParam_s {
    Rnx::CStringT<char> key;
    int32_t count = 1024;
    int32_t value = 0;
    Rnx::CStringT<char> sessionId;
    Rnx::CStringT<char> senderJid;
    int32_t imageOnly = 0;
};

// The page of messages around a time (messenger slot 131): direction 3
// backwards, 2 forwards.
struct JumpToMessageParam_s {
    int32_t direction = 0;
    Rnx::CStringT<char> sessionId;
    int64_t timeStamp = 0;
    int64_t reserved1 = 0;
    int32_t maxCount = 0;
    int64_t reserved2 = 0;
};

// A highlighted part of a text: start and end (exclusive).
struct HighlightPosItem_s {
    int32_t start = 0;
    int32_t end = 0;
};

// One message a search found. Local hits count positions in UTF-8 bytes.
struct MessageSearchResult_s {
    Rnx::CStringT<char> messageId;
    Rnx::CStringT<char> sessionId;
    Rnx::CStringT<char> senderJid;
    Rnx::CStringT<char> senderName;
    int64_t sendTime = 0;  // milliseconds since 1970
    Rnx::CStringT<char> key;
    Rnx::CStringT<char> content;
    std::vector<HighlightPosItem_s> positions;
    int32_t reserved = 0;
    int32_t cutType = 0;
};

// A page of message hits with its paging values.
struct MessageSearchRecord_s {
    std::vector<MessageSearchResult_s> hits;
    Rnx::CStringT<char> cutPrefix;
    Rnx::CStringT<char> cutSuffix;
    int64_t searchTime = 0;
    int64_t lastRecordTime = 0;
    int32_t hasMore = 0;
    int32_t scope = 0;
};

// Where a key matched in a file (kind 1: its name).
struct FileMatchedInfoItem_s {
    int32_t kind = 0;
    std::vector<HighlightPosItem_s> positions;
    Rnx::CStringT<char> content;
    int32_t reserved = 0;
};

// One file a search found.
struct FileMatchInfoResult_s {
    Rnx::CStringT<char> webFileId;
    Rnx::CStringT<char> key;
    std::vector<FileMatchedInfoItem_s> items;
};

} // namespace ns_kelo_messager
