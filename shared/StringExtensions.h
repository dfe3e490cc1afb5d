#pragma once
// String helpers both plug-in modules call as if the platform had them,
// with the same behaviour in each. Strings are UTF-8; lengths, ranges and
// character counts are UTF-16 units, as the platform counts them. A null
// string of the platform is std::nullopt here. Every helper takes any bytes.

#include "ns/Range.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ext {

// The string without leading and trailing white space and newlines.
std::string trimWhitespaceAndNewline(std::string_view s);
// Percent-encoded for use inside a URL: every byte but ASCII letters,
// digits and "-._~" becomes %XX, reserved characters included.
std::string stringByUrlEncoding(std::string_view s);
// The URL of the first link found in the text; nullopt for empty text or
// when there is none.
std::optional<std::string> matchUrl(std::string_view s);
// "123-456-789" style: 9 units as 3-3-3, 10 as 3-3-4, 11 as 3-4-4 (4-3-4 in
// the Stelwick edition); any other length gives "000-000-000".
std::string formatMeetingNumber(std::string_view s);
// False for nullopt; otherwise whether the lower-case forms are equal.
bool isEqualToStringIgnoreCase(std::string_view s, const std::optional<std::string>& other);
bool isEmptyOrSpacesOnly(std::string_view s);
// Converts ranges of UTF-8 byte offsets in s to UTF-16 ranges, in order.
// Ranges that pass the end are skipped; a piece that cuts a multi-byte
// character cannot be decoded and counts as length 0. Nullopt when s or
// the list is empty.
std::optional<std::vector<ns::Range>> transUTF8RangesToNSStringRanges(std::string_view s,
                                                                     const std::vector<ns::Range>& utf8Ranges);

inline constexpr int32_t kDefaultEllipsisLength = 20;
// Nullopt for nullopt; s when it has at most `length` units; otherwise its
// first whole characters that fit in length - 3 units and "...": a
// surrogate pair or a letter with its combining marks is kept whole or
// left out, so the result may be shorter than `length`. Lengths below 3 are
// taken as 3.
std::optional<std::string> formatByEllipsis(const std::optional<std::string>& s,
                                            int32_t length = kDefaultEllipsisLength);

} // namespace ext
