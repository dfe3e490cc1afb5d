#pragma once
// Records the messenger hands its callback object (IKeloMessengerUI) about
// conversations: calls placed through chat, history pages, recalled and
// edited messages, animated images and shared cloud files. The core owns
// them; they live for the call only.

#include "rnx/CStringT.h"
#include "rnx/Time.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <vector>

namespace ns_kelo_messager {

// A meeting call placed through chat (slots 79, 80).
struct IMCallMessage_s {
    Rnx::CStringT<char> strPeerID;
    Rnx::CStringT<char> strSessionID;      // the first session string
    Rnx::CStringT<char> strSecondSession;  // the second session string
    Rnx::CStringT<char> strSessionCandidate;
    int32_t nMsgType = 0;  // 50 to 55
    Rnx::CStringT<char> strCallID;
    Rnx::Time time{0};
    uint64_t nServerSideTime = 0;
    uint64_t nPrevMsgTime = 0;
    int64_t nMeetingNumber = 0;
    int32_t nFlag = 0;  // 0 for an audio-only call
};

// A page of history a request asked for (slot 120).
struct HistoryMessagesResult_s {
    int32_t nResult = 0;
    Rnx::CStringT<char> strRequestID;
    Rnx::CStringT<char> strSessionID;
    bool bFirstPage = false;
    std::vector<Rnx::CStringT<char>> messageIDs;
};

// A message deleted for everyone (slot 130).
struct RecallMessageInfo_s {
    Rnx::CStringT<char> strDeleterID;
    Rnx::CStringT<char> strSenderID;  // who sent the deleted message
    int32_t nKind = 0;
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strXMPPGuid;
    int64_t nTimeMs = 0;
    Rnx::CStringT<char> strMessageID;
    uint64_t nServerSideTime = 0;
    uint64_t nPrevMsgTime = 0;
};

// The outcome of editing a message (slot 131).
struct EditMessageResult_s {
    Rnx::CStringT<char> strOwner;
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strXMPPGuid;
};

// Animated images the image search found (slots 137, 138).
struct GiphyInfoResult_s {
    int32_t nResult = 0;
    Rnx::CStringT<char> strRequestID;
    std::list<Rnx::CStringT<char>> giphyIDs;
};

// One animated image downloaded (slot 139).
struct GiphyDownloadResult_s {
    int32_t nResult = 0;
    Rnx::CStringT<char> strRequestID;
    Rnx::CStringT<char> strLocalPath;
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strGiphyID;
};

// A cloud file picked to share into a conversation (slot 156).
struct FileIntegrationShareInfo_s {
    int32_t nType = 0;
    Rnx::CStringT<char> strFileID;
    Rnx::CStringT<char> strPreviewUrl;
    Rnx::CStringT<char> strDownloadUrl;
    Rnx::CStringT<char> strThumbnailUrl;
    Rnx::CStringT<char> strFileName;
    int64_t nFileSize = 0;
};

// Someone acted on a web file (slot 112): deleted it (any action but 3),
// or edited a code snippet (3). The conversations that carried it, and the
// message of each that carried it.
struct FileActionInfo_s {
    int32_t nAction = 0;
    int64_t nServerSideTime = 0;
    int64_t nPrevMsgTime = 0;
    Rnx::CStringT<char> strFileID;
    Rnx::CStringT<char> strActionOwner;
    Rnx::CStringT<char> strFileName;
    Rnx::CStringT<char> strMessageID;  // the id of the conversation line
    std::set<Rnx::CStringT<char>> sessionIDs;
    uint32_t nFlags = 0;  // bit 1 (2): the file's content was edited
    int64_t nFileSize = 0;
    std::map<Rnx::CStringT<char>, Rnx::CStringT<char>> sessionMessages;
};

// What slot 158 passes beside the address; nothing of it is read.
struct OpenLinkContext_s;

} // namespace ns_kelo_messager
