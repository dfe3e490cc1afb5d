#pragma once
// KLChatSearchMessageInfo: one message search hit, as the search results
// list shows it: the snippet (content), the ranges to highlight in it, and
// how the snippet was cut from the message (cutType: 0 not cut, 1 cut at
// the front with cutPrefix put before it, 2 cut at the end with cutSuffix
// put after it, 3 both). A plain value object; main thread only.

#include "ns/Object.h"
#include "ns/Range.h"

#include <cstdint>
#include <string>
#include <vector>

class KLChatSearchMessageInfo : public ns::Object {
public:
    static constexpr int64_t kCutNone = 0;
    static constexpr int64_t kCutFront = 1;
    static constexpr int64_t kCutEnd = 2;
    static constexpr int64_t kCutBoth = 3;

    std::string sessionID;
    std::string msgID;
    std::string content;
    // Ranges of content, in UTF-16 units.
    std::vector<ns::Range> positionArray;
    int64_t cutType = kCutNone;
    std::string cutPrefix;
    std::string cutSuffix;

    void setCutPrefix(std::string prefix) { cutPrefix = std::move(prefix); }
    void setCutSuffix(std::string suffix) { cutSuffix = std::move(suffix); }
};
