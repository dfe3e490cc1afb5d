#pragma once
// What the host sends a module, for the module fixtures: real encoded host
// messages, factories of message cases (encoded, none, raw bytes), and the
// count of a module's "Assert failed" log lines.

#include "rnx/RnxMessage.h"
#include "rnxlib/RnxTestSupport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A real encoded message of class Message with its field set to value.
template <class Message>
std::unique_ptr<Rnx::IRnxMessage> encodeHostMessage(const char* value)
{
    Message message;
    message.SetValue(value);
    return std::unique_ptr<Rnx::IRnxMessage>(message.Flatten(-1));
}

using HostMessageFactory = std::function<std::unique_ptr<Rnx::IRnxMessage>()>;

template <class Message>
HostMessageFactory encodedHostMessage(const char* value = "x")
{
    return [value] { return encodeHostMessage<Message>(value); };
}

inline HostMessageFactory noHostMessage()
{
    return [] { return std::unique_ptr<Rnx::IRnxMessage>(); };
}

inline HostMessageFactory rawHostMessage(std::vector<uint8_t> bytes)
{
    return [bytes] { return std::unique_ptr<Rnx::IRnxMessage>(new Rnx::CRnxMessage(bytes)); };
}

// The module's assertion lines (severity 5 in its log category) with this text.
inline size_t countAssertLines(const rnxtest::LogCapture& log, const std::string& text, const std::string& category)
{
    size_t count = 0;
    for (const auto& line : log.lines()) {
        if (line.message == text && line.category == category && line.severity == 5)
            ++count;
    }
    return count;
}

} // namespace testsupport
