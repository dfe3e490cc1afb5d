/*
 * String helpers for the modules, built on the ns text functions. Lengths and cut positions are
 * counted in UTF-16 units, while the strings themselves are UTF-8. Input that cannot be handled
 * gives an empty optional, a fixed placeholder or a skipped entry, depending on the function.
 */
#include "StringExtensions.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "ns/CharacterSet.h"
#include "ns/DataDetector.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"

#include <string_view>

namespace ext {

std::string trimWhitespaceAndNewline(std::string_view s)
{
    return ns::str::trimWhitespaceAndNewline(s);
}

std::string stringByUrlEncoding(std::string_view s)
{
    // The set leaves out '/', '?' and '&', so the result suits a single URL component and not a
    // whole URL.
    static const ns::CharacterSet unescaped = ns::CharacterSet::withCharactersInString(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    return ns::str::percentEncode(s, unescaped);
}

std::optional<std::string> matchUrl(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    const ns::TextCheckingResult match = ns::DataDetector(ns::TextCheckingTypeLink).firstMatchInString(s);
    if (match.range.location == ns::NotFound)
        return std::nullopt;
    return match.url;
}

std::string formatMeetingNumber(std::string_view s)
{
    // Only the length is checked, not that the characters are digits. Nine are grouped 3-3-3 and
    // ten 3-3-4; eleven become 4-3-4 in the Stelwick build and 3-4-4 otherwise, as in
    // "123-4567-8901".
    const size_t length = ns::str::utf16Length(s);
    size_t first = 3;
    size_t second = 3;
    switch (length) {
    case 9:
        break;
    case 10:
        break;
    case 11:
        if (KLProductBuildMgr::isBuildForStelwick())
            first = 4;
        else
            second = 4;
        break;
    default:
        return "000-000-000";
    }
    return ns::str::substring(s, {0, first}) + "-" + ns::str::substring(s, {first, second}) + "-" +
           ns::str::substringFrom(s, first + second);
}

bool isEqualToStringIgnoreCase(std::string_view s, const std::optional<std::string>& other)
{
    // A missing string equals nothing, not even an empty one.
    if (!other)
        return false;
    return ns::str::lowercase(s) == ns::str::lowercase(*other);
}

bool isEmptyOrSpacesOnly(std::string_view s)
{
    return s.empty() || trimWhitespaceAndNewline(s).empty();
}

std::optional<std::vector<ns::Range>> transUTF8RangesToNSStringRanges(std::string_view s,
                                                                     const std::vector<ns::Range>& utf8Ranges)
{
    if (s.empty() || utf8Ranges.empty())
        return std::nullopt;
    // A piece that is not whole UTF-8 does not decode, and so has no length.
    auto decodedLength = [](std::string_view bytes) -> size_t {
        return ns::str::isValidUtf8(bytes) ? ns::str::utf16Length(bytes) : 0;
    };
    const size_t n = s.size();
    std::vector<ns::Range> converted;
    for (const ns::Range& r : utf8Ranges) {
        // Written as a subtraction so that a huge length cannot overflow the sum. Ranges outside
        // the text are dropped, so the result may be shorter than the input and its indexes need
        // not match.
        if (r.location > n || r.length > n - r.location)
            continue;
        converted.push_back({decodedLength(s.substr(0, r.location)), decodedLength(s.substr(r.location, r.length))});
    }
    return converted;
}

std::optional<std::string> formatByEllipsis(const std::optional<std::string>& s, int32_t length)
{
    if (!s)
        return std::nullopt;
    // The limit includes the three dots, so it is never below 3. With a limit of 10, up to 7 units
    // of text are kept; with 3, a longer text becomes just "...".
    const size_t limit = length < 3 ? 3 : size_t(length);
    if (ns::str::utf16Length(*s) <= limit)
        return s;
    // Cut at the last character boundary that fits: a name never ends in
    // half an emoji or a letter without its accent.
    const std::u16string units = ns::str::toUtf16(*s);
    const size_t keep = limit - 3;
    size_t cut = 0;
    // The next > cut test ends the loop if the boundary search stops advancing.
    for (size_t next = 0; (next = ns::text_boundary::nextCharacter(units, cut)) <= keep && next > cut;)
        cut = next;
    return ns::str::fromUtf16(std::u16string_view(units).substr(0, cut)) + "...";
}

} // namespace ext
