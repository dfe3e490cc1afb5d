// Feeds arbitrary text to the one e-mail check every caller uses (the
// sign-in window's button, the deep links, the alternative hosts). An
// accepted address is at most 254 bytes, has exactly one "@" with something
// on both sides, no white space, control character or quote, and a domain of
// non-empty dot-separated labels that do not start or end with "-", the last
// of at least two letters. Checking is linear: any input returns.
#include "KCommonUI/KLUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void emailCheck(bool ok)
{
    if (!ok)
        std::abort();
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!KLUtil::isValidEmail(text))
        return 0;
    emailCheck(text.size() <= 254);
    const size_t at = text.find('@');
    emailCheck(at != std::string::npos && at > 0 && text.find('@', at + 1) == std::string::npos);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        emailCheck(byte > 0x20 && byte != 0x7F && c != '"');
    }
    const std::string domain = text.substr(at + 1);
    emailCheck(!domain.empty());
    size_t start = 0;
    std::string last;
    for (;;) {
        const size_t dot = domain.find('.', start);
        const std::string label = domain.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        emailCheck(!label.empty() && label.front() != '-' && label.back() != '-');
        last = label;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    emailCheck(last.size() >= 2);
    for (const char c : last)
        emailCheck(isLetter(c));
    return 0;
}
