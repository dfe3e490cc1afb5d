// The invitation's mail link from fuzzed subjects and bodies: besides not
// crashing, a link is made exactly when both texts are valid UTF-8, it
// holds nothing a URL may not carry, and taking it apart gives the subject
// and the body back.
#include "home/KXHangoutScriptObject.h"

#include "FuzzBytes.h"

#include "KCommonUI/KLExtensions.h"
#include "ns/String.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// Fuzzed text with the characters a URL treats specially mixed in.
std::string text(fuzzbytes::FuzzBytes& in)
{
    static const char* const kSpecial[] = {"&", "=", "?", "#", "%", " ", "\r\n", "+", "%26", "\xc3\xa9", "\xff"};
    std::string out;
    const size_t parts = in.byte() % 6;
    for (size_t i = 0; i < parts; ++i)
        out += (in.byte() & 1) ? in.text() : kSpecial[in.pick(std::size(kSpecial))];
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const std::string subject = text(in);
    const std::string body = text(in);

    const std::optional<std::string> encoded = kl_string::stringByUrlEncoding(subject);
    check(encoded.has_value() == ns::str::isValidUtf8(subject));
    if (encoded) {
        for (unsigned char c : *encoded)
            check(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%');
        check(ns::str::percentDecode(*encoded) == subject);
    }

    const std::optional<std::string> url = KXHangoutScriptObject::mailtoURL(subject, body);
    check(url.has_value() == (ns::str::isValidUtf8(subject) && ns::str::isValidUtf8(body)));
    if (!url)
        return 0;
    const std::string prefix = "mailto:?subject=";
    check(url->starts_with(prefix));
    const size_t split = url->find("&body=");
    check(split != std::string::npos && url->find('&', split + 1) == std::string::npos);
    check(ns::str::percentDecode(url->substr(prefix.size(), split - prefix.size())) == subject);
    check(ns::str::percentDecode(url->substr(split + 6)) == body);
    return 0;
}
