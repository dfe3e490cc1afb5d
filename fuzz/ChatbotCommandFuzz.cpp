// Parses random chatbot action strings as the message view does before it
// runs an action. Whatever the text, a description names a known command
// with a body taken from the text; a web request's address is the body or
// its scheme, host and path; and the quoted text is a piece of its string.
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

namespace keys = KLNewCommonAPIKeys;

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (const auto body = KLNewCommonAPI::getBodyMessageFromString(text)) {
        check(text.find(*body) != std::string::npos);
        check(body->size() + 2 <= text.size());
    }

    const auto description = KLNewCommonAPI::commonAppCommandInfoFromString(text);
    if (!description)
        return 0;
    const ns::Dict& d = *description;
    const int64_t type = d.at(keys::kType).toInt64();
    const int64_t command = d.at(keys::kCommandType).toInt64();
    const std::string& body = d.at(keys::kBodyMessage).stringValue();
    check(!body.empty() && text.find(body) != std::string::npos);
    check(text.find('(') != std::string::npos && text.rfind(')') > text.find('('));
    if (command == 2) {
        check(type == 3 && text.find("sendHttpMsg") != std::string::npos);
        const std::string& url = d.at(keys::kUrl).stringValue();
        if (d.count(keys::kPara)) {
            check(d.size() == 6 && d.at(keys::kIsPost).toBool() && d.at(keys::kPara).isArray());
            check(ns::str::contains(url, "://") && url.find('?') == std::string::npos);
        } else {
            check(d.size() == 5 && url == body);
        }
    } else {
        check(command == 0 || command == 1);
        check(type == 1 || type == 2);
        check(d.size() == 4 && d.at(keys::kIsPost).toBool());
        check(text.find(command == 0 ? "sendMsg" : "copyMsg") != std::string::npos);
    }
    return 0;
}
