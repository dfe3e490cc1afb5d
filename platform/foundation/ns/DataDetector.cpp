/*
 * Finds web links, mailto links and bare mail addresses in text with one left-to-right scan.
 * matchesInString converts the UTF-8 input to UTF-16, so ranges count UTF-16 units, not bytes. At
 * each position it tries the known prefixes first and takes characters until endsLink, then
 * trimLinkEnd gives back sentence punctuation; without a prefix it tries emailEnd. After a match
 * the scan resumes at its end, so results are in text order and do not overlap.
 */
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

// Only the text is folded to lower case, so prefix must be lower case already. at must not exceed
// text.size(), or the subtraction wraps.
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
    // Other non-ASCII characters do not end a link, so international host names and paths stay
    // whole.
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
    // Each pass drops one character and looks again, since a closer may hide more punctuation. For
    // "x_(y))." the dot goes, then one bracket because two closers face one opener; "x_(y)" is
    // balanced and stays. begin lies after the prefix, which is therefore never trimmed.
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

bool isLocalPartCharacter(char16_t c)
{
    return isAsciiAlnum(c) || c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-';
}

// The end of a bare address "local@host.tld" starting at `begin`, or 0 when
// there is none: a local part that neither starts nor ends with a dot, and
// host labels of letters, digits and inner hyphens, at least two of them,
// the last of two letters or more. A dot after the host ends the sentence.
size_t emailEnd(const std::u16string& text, size_t begin)
{
    size_t at = begin;
    while (at < text.size() && isLocalPartCharacter(text[at]))
        ++at;
    // The order of the tests matters: the first two guard the reads of text[at] and text[at - 1].
    // Returning 0 can mean "none" because a real end is always greater than begin.
    if (at == begin || at >= text.size() || text[at] != u'@' || text[begin] == u'.' || text[at - 1] == u'.')
        return 0;
    size_t end = at + 1;
    size_t labels = 0;
    size_t lastLabelLetters = 0;
    bool lastLabelAllLetters = false;
    while (true) {
        const size_t labelStart = end;
        bool allLetters = true;
        while (end < text.size() && (isAsciiAlnum(text[end]) || text[end] == u'-')) {
            if (!((text[end] >= u'a' && text[end] <= u'z') || (text[end] >= u'A' && text[end] <= u'Z')))
                allLetters = false;
            ++end;
        }
        // The empty-label test comes first, as labelStart may be the end of the text. It also
        // rejects "a@" and "a@.com".
        if (end == labelStart || text[labelStart] == u'-' || text[end - 1] == u'-')
            return 0;
        ++labels;
        lastLabelLetters = end - labelStart;
        lastLabelAllLetters = allLetters;
        // Another label only when a label character follows the dot.
        if (end + 1 < text.size() && text[end] == u'.' && isAsciiAlnum(text[end + 1])) {
            ++end;
            continue;
        }
        break;
    }
    if (labels < 2 || !lastLabelAllLetters || lastLabelLetters < 2)
        return 0;
    // "a@b.co@c" is no address.
    if (end < text.size() && (text[end] == u'@' || (isLocalPartCharacter(text[end]) && text[end] != u'.')))
        return 0;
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
            // An address is tried only at the start of its local part; otherwise a rejected one
            // would be tried again from its second character and match in part.
            const bool addressMayStart = i == 0 || (!dd::isLocalPartCharacter(text[i - 1]) && text[i - 1] != u'@');
            // Leading dots are punctuation, not part of the address.
            size_t start = i;
            while (addressMayStart && start < text.size() && text[start] == u'.')
                ++start;
            // start may have reached the end of the text; emailEnd then finds an empty local part
            // and returns 0.
            if (const size_t end = addressMayStart ? dd::emailEnd(text, start) : 0) {
                TextCheckingResult result;
                result.range = Range{start, end - start};
                result.url = "mailto:" + str::fromUtf16(std::u16string_view(text.data() + start, end - start));
                results.push_back(std::move(result));
                i = end;
                continue;
            }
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
            // Moves past the prefix only, so the text after it is still scanned.
            i += prefix.size();
            continue;
        }
        TextCheckingResult result;
        result.range = Range{i, end - i};
        const std::string matched = str::fromUtf16(std::u16string_view(text.data() + i, end - i));
        // The added scheme is in url only; range still covers just the characters in the text.
        // Letter case is kept as written, also in the scheme.
        result.url = prefix == u"www." ? "http://" + matched : matched;
        results.push_back(std::move(result));
        i = end;
    }
    return results;
}

TextCheckingResult DataDetector::firstMatchInString(std::string_view utf8) const
{
    // Scans the whole text even though one result is used, so it costs as much as matchesInString.
    auto all = matchesInString(utf8);
    if (all.empty()) {
        // No match is told by a location of NotFound, which callers must check before using the
        // range.
        TextCheckingResult none;
        none.range = Range{NotFound, 0};
        return none;
    }
    return all.front();
}

} // namespace ns
