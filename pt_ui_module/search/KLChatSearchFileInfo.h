#pragma once
// KLChatSearchFileInfo: one file a search found, before it is resolved to a
// file object: its web file id, the key as the core returns it, and where
// the key matched (each match: the core's match kind, 1 for the file's
// name; the text it matched in; ranges of that text). Ranges of a local hit
// are still UTF-8 byte offsets. A plain value object; main thread only.

#include "ns/Object.h"
#include "ns/Range.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns_kelo_messager {
struct FileMatchInfoResult_s;
}

class KLChatSearchFileInfo : public ns::Object {
public:
    // Copies the core's record; nothing of it is kept.
    void initWithFileMatchInfo(const ns_kelo_messager::FileMatchInfoResult_s& match);

    std::string webID;
    std::string key;
    struct Match {
        int32_t type = 0;
        std::string content;
        std::vector<ns::Range> positions;
    };
    // Nil (nullopt) when the record had no match items; items without
    // content or a valid range are left out.
    std::optional<std::vector<Match>> matchInfo;
    bool isLocalSearch = false;

    void setIsLocalSearch(bool local) { isLocalSearch = local; }
};
