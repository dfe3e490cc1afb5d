#pragma once
// String helpers of the design's NSString: text is UTF-8 in std::string,
// while lengths and ranges count UTF-16 units where the design counts
// characters.

#include <string>
#include <string_view>

namespace ns::str {

// UTF-8 <-> UTF-16. Malformed UTF-8 sequences become U+FFFD, one per bad
// byte; unpaired surrogates become U+FFFD on the way back.
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);
// Length in UTF-16 units, the length the design's character counts mean.
size_t utf16Length(std::string_view utf8);

// Shortest decimal text that reads back to the same double ("1", "2.5").
std::string fromDouble(double d);

} // namespace ns::str
