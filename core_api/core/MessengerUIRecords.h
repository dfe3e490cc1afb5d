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

// One contact group whose members the core reloaded (slot 16). Of the
// three lists only the second (the members) is read.
struct BuddyGroupReload_s {
    Rnx::CStringT<char> strGroupID;
    std::vector<Rnx::CStringT<char>> firstList;
    std::vector<Rnx::CStringT<char>> memberList;
    std::vector<Rnx::CStringT<char>> thirdList;
};

// The outcome of a custom contact group operation (slot 148). A move
// (action 6) names its group in strTargetGroupID and the group the members
// left in strSourceGroupID. The first maximum goes with result 41, the
// second with result 40.
struct CustomGroupCallback_s {
    int32_t nActionType = 0;
    Rnx::CStringT<char> strGroupID;
    Rnx::CStringT<char> strRequestID;
    int32_t nResult = 0;
    std::vector<Rnx::CStringT<char>> memberIDs;
    int64_t nMaxCountFor41 = 0;
    int64_t nMaxCountFor40 = 0;
    Rnx::CStringT<char> strSourceGroupID;
    Rnx::CStringT<char> strTargetGroupID;
};

// A person's profile the core fetched (slot 136).
struct UserProfileResult_s {
    int32_t nResult = 0;
    Rnx::CStringT<char> strPeerJID;
    Rnx::CStringT<char> strName;
    Rnx::CStringT<char> strPhone;
    Rnx::CStringT<char> strCountryCode;
    Rnx::CStringT<char> strEmail;
    int64_t nPersonalMeetingNumber = 0;
    Rnx::CStringT<char> strPersonalLink;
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

// One member named in a group event: its JID and its name.
struct GroupMember_s {
    Rnx::CStringT<char> strJID;
    Rnx::CStringT<char> strName;
};

// A group operation (slots 38, 39, 43, 44, 47), fields in the core's order:
// the result, who acted, the group, its new name (slot 39), the members
// (added, removed or made administrators), the time, the members not
// allowed to join (slots 38, 43), the request and message ids, the
// server-side and previous-message times and the maximum member count.
struct GroupOperation_s {
    int32_t nResult = 0;
    Rnx::CStringT<char> strActorID;
    Rnx::CStringT<char> strActorName;
    Rnx::CStringT<char> strGroupID;
    Rnx::CStringT<char> strNewName;
    std::vector<GroupMember_s> members;
    Rnx::Time time{0};
    std::vector<GroupMember_s> notAllowed;
    Rnx::CStringT<char> strRequestID;
    Rnx::CStringT<char> strMessageID;
    uint64_t nServerSideTime = 0;
    uint64_t nPrevMsgTime = 0;
    uint32_t nMaxCount = 0;
};

// A group changed (slot 41): who acted, the group, the line's message id,
// the new name, the request id, the times, the option bits and whether the
// name changed.
struct GroupModify_s {
    Rnx::CStringT<char> strActorID;
    Rnx::CStringT<char> strActorName;
    Rnx::CStringT<char> strGroupID;
    Rnx::CStringT<char> strMessageID;
    Rnx::CStringT<char> strNewName;
    Rnx::CStringT<char> strRequestID;
    Rnx::Time time{0};
    uint64_t nServerSideTime = 0;
    uint64_t nPrevMsgTime = 0;
    int64_t nFlag = 0;
    bool bNameChanged = false;
};

} // namespace ns_kelo_messager
