#pragma once
// KLChatSearchMessageInfo: one message search hit, as the search results
// list shows it: the snippet (content), the ranges to highlight in it, and
// how the snippet was cut from the message (cutType: 0 not cut, 1 cut at
// the front with cutPrefix put before it, 2 cut at the end with cutSuffix
// put after it, 3 both). A plain value object; main thread only.

#include "ns/Date.h"
#include "ns/Object.h"
#include "ns/Range.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns_kelo_messager {
struct MessageSearchResult_s;
}

class KLChatSearchMessageInfo : public ns::Object {
public:
    static constexpr int64_t kCutNone = 0;
    static constexpr int64_t kCutFront = 1;
    static constexpr int64_t kCutEnd = 2;
    static constexpr int64_t kCutBoth = 3;

    // Copy a hit of the core's server search (line breaks leave the
    // content; positions count UTF-16 units as given) or of its local
    // search (content kept; positions converted from UTF-8 bytes).
    void initWithMessageSearchResult(const ns_kelo_messager::MessageSearchResult_s& hit);
    void initWithLocalMessageSearchResult(const ns_kelo_messager::MessageSearchResult_s& hit);

    std::string sessionID;
    std::string msgID;
    std::string senderID;
    std::string senderName;
    std::string key;
    std::string content;
    // Ranges of content, in UTF-16 units.
    std::vector<ns::Range> positionArray;
    int64_t cutType = kCutNone;
    std::string cutPrefix;
    std::string cutSuffix;
    // Send time in milliseconds, and as a date in whole seconds.
    uint64_t sendTime = 0;
    std::optional<ns::Date> date;
    // The server time (ms) of a message a jump goes to; 0 for search hits.
    uint64_t searchedSvrSideTime = 0;
    bool localSearchMessage = false;

    bool isLocalSearchMessage() const { return localSearchMessage; }
    // Equal to another hit of the same message id; a hit without one equals
    // only itself.
    bool isEqual(const ns::Object* other) const override;
    size_t hash() const override;
    void setCutPrefix(std::string prefix) { cutPrefix = std::move(prefix); }
    void setCutSuffix(std::string suffix) { cutSuffix = std::move(suffix); }
};
