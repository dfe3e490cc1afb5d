// Feeds arbitrary text to the meeting chat's link marking of a message
// body (the body's text and its final separator). Whatever the text: every
// mark lies inside the body before the separator, none overlaps the next,
// each carries an http, https or mailto URL and nothing else is marked, the
// text itself is unchanged, and the work grows with the text, not faster
// (the count of marks is bounded by the text's length).
#include "KCommonUI/KLChatTextView.h"

#include "ns/AttributedString.h"
#include "ns/String.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::string schemeOfLink(const std::string& url)
{
    const size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 8192));
    std::u16string body = ns::str::toUtf16(text);
    body.push_back(char16_t(0x2029));
    ns::AttributedString piece(body);
    const std::vector<ns::Range> marked = KLChatTextView::markWebLinks(piece);
    check(piece.utf16() == body);
    check(marked.size() <= body.size());
    size_t previousEnd = 0;
    for (const ns::Range& range : marked) {
        check(range.length > 0);
        check(range.location >= previousEnd);
        check(range.location + range.length <= body.size() - 1);
        previousEnd = range.location + range.length;
        const ns::Value link = piece.attributeAt(ns::LinkAttributeName, range.location);
        check(link.isString());
        const std::string scheme = schemeOfLink(link.stringValue());
        check(scheme == "http" || scheme == "https" || scheme == "mailto");
    }
    // Nothing outside the marks is a link.
    size_t linked = 0;
    piece.enumerateAttribute(ns::LinkAttributeName, ns::Range{0, piece.length()},
                             [&](const ns::Value& value, ns::Range range, bool&) {
                                 if (!value.isNil())
                                     linked += range.length;
                             });
    size_t markedLength = 0;
    for (const ns::Range& range : marked)
        markedLength += range.length;
    check(linked == markedLength);
    return 0;
}
