// Feeds arbitrary text to the link marking of message text and its two
// siblings. Whatever the text: the marks lie inside it and never overlap,
// each web link carries a URL, each phone number 7 to 15 digits (and a
// leading "+" at most), the HTTP list names only http and https links, and
// a colour is made exactly from six hexadecimal digits (after one "#").
#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4096));
    auto text = ns::make<ns::AttributedString>(input);
    KLUtil::parseURLs(*text);
    const size_t length = text->length();
    std::vector<ns::Range> links;
    std::vector<ns::Range> phones;
    text->enumerateAttribute(ns::LinkAttributeName, ns::Range{0, length}, [&](const ns::Value& value, ns::Range range, bool&) {
        if (value.isNil())
            return;
        check(value.isString() && !value.stringValue().empty());
        check(range.end() <= length);
        links.push_back(range);
    });
    text->enumerateAttribute(kPhoneNumberAttributeName, ns::Range{0, length},
                             [&](const ns::Value& value, ns::Range range, bool&) {
                                 if (value.isNil())
                                     return;
                                 std::string digits = value.stringValue();
                                 if (!digits.empty() && digits[0] == '+')
                                     digits.erase(0, 1);
                                 check(digits.size() >= 7 && digits.size() <= 15);
                                 for (char c : digits)
                                     check(std::isdigit(static_cast<unsigned char>(c)));
                                 check(range.end() <= length);
                                 phones.push_back(range);
                             });
    for (const ns::Range& link : links)
        for (const ns::Range& phone : phones)
            check(link.end() <= phone.location || phone.end() <= link.location);
    text->enumerateAttribute(kKLLinkAttributeName, ns::Range{0, length}, [&](const ns::Value& value, ns::Range, bool&) {
        if (!value.isNil())
            check(KLUtil::isMeetingLink(value.stringValue()));
    });

    for (const std::string& url : KLUtil::parseHTTPURLs(input)) {
        std::string head = url.substr(0, 8);
        for (char& c : head)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        check(head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0);
    }

    std::string hex = input.substr(0, 8);
    const bool hash = !hex.empty() && hex[0] == '#';
    const std::string digits = hash ? hex.substr(1) : hex;
    bool valid = digits.size() == 6;
    for (char c : digits)
        valid = valid && std::isxdigit(static_cast<unsigned char>(c));
    check(bool(colorWithRGBString(hex)) == valid);
    return 0;
}
