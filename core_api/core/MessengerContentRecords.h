#pragma once
// Records the messenger's rich-content slots take and fill (IKeloMessenger.h):
// animated-image requests and information (slots 239 to 243), code-snippet
// edits (slot 251) and the last used bot command (slots 248, 249). Fields
// are in the core's order; strings the modules always send empty are named
// by their place.

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

namespace ns_kelo_messager {

// Slots 239 (search) and 240 (trending): the text searched (empty for the
// trending list), the conversation, how many images.
struct GiphyQueryParam_s {
    Rnx::CStringT<char> strSearchText;
    Rnx::CStringT<char> strSessionID;
    int64_t nCount = 1;
    Rnx::CStringT<char> strReserved;
};

// Slot 242: one image to download; nIsBigPic is 1 for the large rendition.
struct GiphyDownloadParam_s {
    Rnx::CStringT<char> strGiphyID;
    Rnx::CStringT<char> strReserved;
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strUrl;
    int32_t nIsBigPic = 0;
};

// Slot 243: what the core knows of one animated image.
struct GiphyInfo_s {
    Rnx::CStringT<char> strID;
    Rnx::CStringT<char> strWebUrl;
    Rnx::CStringT<char> strLocalPath;
    Rnx::CStringT<char> strUrl;
    uint64_t nPcSize = 0;
    Rnx::CStringT<char> strReserved;
    int64_t nReserved = 0;
    Rnx::CStringT<char> strBigUrl;
    uint64_t nBigPcSize = 0;
    Rnx::CStringT<char> strBigLocalPath;
    std::vector<Rnx::CStringT<char>> tags;
};

// Slot 251: a code snippet's file edited in place. The kind is 1 when only
// its name changed, 3 when its content did.
struct CodeSnippetEditParam_s {
    int64_t nEditKind = 0;
    Rnx::CStringT<char> strLocalPath;
    Rnx::CStringT<char> strWebFileID;
    Rnx::CStringT<char> strFileName;
};

// Slots 248 and 249: the bot command the user sent last.
struct RobotCommandInfo_s {
    Rnx::CStringT<char> strJid;
    Rnx::CStringT<char> strCommand;
    Rnx::CStringT<char> strDescription;
};

// One command a bot offers (contact slot 34); the leading string is the
// core's own.
struct RobotCommand_s {
    Rnx::CStringT<char> strReserved;
    Rnx::CStringT<char> strCommand;
    Rnx::CStringT<char> strDescription;
};

} // namespace ns_kelo_messager
