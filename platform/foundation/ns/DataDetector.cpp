#include "ns/DataDetector.h"

#include "ns/String.h"

#include <array>

namespace ns {
namespace datadetector_detail {

bool isAsciiAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

char16_t lowerAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

bool startsWithAt(const std::u16string& text, size_t at, std::u16string_view prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[at + i]) != prefix[i])
            return false;
    }
    return true;
}

// Characters that end a link: white space, controls and the ones RFC 3986
// never allows in a URL.
bool endsLink(char16_t c)
{
    if (c <= 0x20 || c == 0x7F || c == 0x85 || c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0x3000)
        return true;
    switch (c) {
    case u'<': case u'>': case u'"': case u'{': case u'}': case u'|': case u'\\': case u'^': case u'`':
        return true;
    default:
        return false;
    }
}

// Trims trailing punctuation and closers without a matching opener.
size_t trimLinkEnd(const std::u16string& text, size_t begin, size_t end)
{
    while (end > begin) {
        const char16_t c = text[end - 1];
        if (c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?' || c == u'\'') {
            --end;
            continue;
        }
        if (c == u')' || c == u']') {
            const char16_t open = c == u')' ? u'(' : u'[';
            long depth = 0;
            for (size_t i = begin; i < end; ++i) {
                if (text[i] == open)
                    ++depth;
                else if (text[i] == c)
                    --depth;
            }
            if (depth < 0) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

} // namespace datadetector_detail

std::vector<TextCheckingResult> DataDetector::matchesInString(std::string_view utf8) const
{
    namespace dd = datadetector_detail;
    std::vector<TextCheckingResult> results;
    if (!(types_ & TextCheckingTypeLink))
        return results;
    const std::u16string text = str::toUtf16(utf8);
    static constexpr std::array<std::u16string_view, 5> kPrefixes = {u"https://", u"http://", u"ftp://",
                                                                     u"mailto:", u"www."};
    size_t i = 0;
    while (i < text.size()) {
        if (i > 0 && (dd::isAsciiAlnum(text[i - 1]) || text[i - 1] == u'.' || text[i - 1] == u'/')) {
            ++i;
            continue;
        }
        std::u16string_view prefix;
        for (auto p : kPrefixes) {
            if (dd::startsWithAt(text, i, p)) {
                prefix = p;
                break;
            }
        }
        if (prefix.empty()) {
            ++i;
            continue;
        }
        size_t end = i + prefix.size();
        while (end < text.size() && !dd::endsLink(text[end]))
            ++end;
        end = dd::trimLinkEnd(text, i + prefix.size(), end);
        const std::u16string_view body(text.data() + i + prefix.size(), end - i - prefix.size());
        bool valid = !body.empty();
        if (valid && prefix == u"mailto:")
            valid = body.find(u'@') != std::u16string_view::npos && body.front() != u'@';
        if (valid && prefix == u"www.")
            valid = dd::isAsciiAlnum(body.front()) || body.front() > 0x7F;
        if (!valid) {
            i += prefix.size();
            continue;
        }
        TextCheckingResult result;
        result.range = Range{i, end - i};
        const std::string matched = str::fromUtf16(std::u16string_view(text.data() + i, end - i));
        result.url = prefix == u"www." ? "http://" + matched : matched;
        results.push_back(std::move(result));
        i = end;
    }
    return results;
}

TextCheckingResult DataDetector::firstMatchInString(std::string_view utf8) const
{
    auto all = matchesInString(utf8);
    if (all.empty()) {
        TextCheckingResult none;
        none.range = Range{NotFound, 0};
        return none;
    }
    return all.front();
}

} // namespace ns
