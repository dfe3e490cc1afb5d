#pragma once
// KLMessageAdapter: the user-interface copy of one chat message, read once
// from the messaging core and then handed around freely. Strings are UTF-8;
// character offsets in the extension record count UTF-16 units, as the
// core counts them.
//
// So far the fields that system notifications read; reading them from the
// core joins with the messenger bridge.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One inline built-in emoji of a message body: the characters [start, end)
// show the emoji of that index.
struct KLMessageEmojiRange {
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t emojiIndex = 0;
};

// The core's extension record of a message, as far as it is read here.
struct KLMessageExtension {
    std::vector<KLMessageEmojiRange> emojiRanges;
};

class KLMessageAdapter : public ns::Object {
public:
    // The state of an encrypted message that has been decrypted.
    static constexpr int64_t kStateDecrypted = 7;

    std::string m_msgID;
    std::string sessionID;
    std::string m_senderID;
    std::string m_senderName;
    std::string m_msgBody;
    int64_t m_msgType = 0;
    int64_t m_msgState = 0;
    bool m_isSupportedMessage = true;
    bool isE2EMessage = false;
    // Nil when the message has none.
    std::optional<KLMessageExtension> messageExtention;
};
