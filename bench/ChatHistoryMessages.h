#pragma once
// A busy chat's history for the message-list benchmarks: message i of a
// one-to-one chat with a peer, fifty a day from a fixed start, as the list
// holds it (ids "m<i>", XMPP guids "g<i>").

#include "im_bridge/KLMessageAdapter.h"

#include "ns/Date.h"

#include <cstdint>
#include <string>

namespace chatbench {

inline constexpr int64_t kHistoryStart = 1600000000000;  // ms
inline constexpr int64_t kHistorySpacingMs = 86400000 / 50;

inline std::string messageId(size_t i)
{
    return "m" + std::to_string(i);
}

inline std::string messageGuid(size_t i)
{
    return "g" + std::to_string(i);
}

inline int64_t messageTime(size_t i)
{
    return kHistoryStart + int64_t(i) * kHistorySpacingMs;
}

// A supported text message from the peer, in the peer's chat.
inline ns::Ref<KLMessageAdapter> makeMessage(size_t i, const std::string& peer)
{
    auto message = ns::make<KLMessageAdapter>();
    message->m_msgID = messageId(i);
    message->m_XMPPGuid = messageGuid(i);
    message->m_msgType = KLMessageAdapter::kTypeText;
    message->m_isSupportedMessage = true;
    message->m_senderID = peer;
    message->sessionID = peer;
    message->svrSideTime = uint64_t(messageTime(i));
    message->internalTimeValue = messageTime(i);
    message->m_timeStamp = ns::Date::dateWithTimeIntervalSince1970(double(messageTime(i) / 1000));
    return message;
}

} // namespace chatbench
