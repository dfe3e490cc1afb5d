#pragma once
// String helpers of the design's NSString: text is UTF-8 in std::string,
// while lengths, indexes and ranges count UTF-16 units where the design counts
// characters.
//
// Every helper accepts any bytes. Malformed UTF-8 reads as U+FFFD, one per bad
// byte, wherever a character has to be looked at; helpers that only cut or
// copy (trim, split, replaceAll, percentEncode) keep the bytes they do not
// touch as they were. Indexes and ranges past the end are clamped, never an
// error: nothing here has undefined behaviour for any input.

#include "ns/Range.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {
class CharacterSet;
}

namespace ns::str {

// Hash for maps keyed by std::string that are searched with a string_view or
// a C string too (with std::equal_to<>), sparing a copy of the key per search.
struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

// --- Encoding -------------------------------------------------------------

// UTF-8 <-> UTF-16. Malformed UTF-8 sequences become U+FFFD, one per bad
// byte; unpaired surrogates become U+FFFD on the way back.
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);
// Length in UTF-16 units, the length the design's character counts mean.
size_t utf16Length(std::string_view utf8);

// Decodes the code point at utf8[i] and moves i past it; a malformed byte is
// U+FFFD and i moves by one. i must be below utf8.size().
char32_t decodeUtf8(std::string_view utf8, size_t& i);
// Appends a code point; surrogates and values past U+10FFFF append U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);
bool isValidUtf8(std::string_view bytes);

// The value of a hexadecimal digit, or -1 for any other character.
int hexDigitValue(char c);

// Shortest decimal text that reads back to the same double ("1", "2.5").
std::string fromDouble(double d);

// --- UTF-16 indexed access -------------------------------------------------

// The UTF-16 unit at index; 0 when index is past the end.
char16_t characterAt(std::string_view s, size_t index);
// The units of r, clamped to the string. A cut through a surrogate pair
// keeps the cut half as U+FFFD, so the result is always valid UTF-8.
std::string substring(std::string_view s, Range r);
std::string substringFrom(std::string_view s, size_t index);
std::string substringTo(std::string_view s, size_t index);

// --- Searching and comparing -----------------------------------------------

// Options of searches and comparisons, with the frameworks' bit values.
// Without Literal, canonically equivalent texts match ("e" + U+0301 finds
// U+00E9) and a match never splits a base letter from its combining marks.
// CaseInsensitive uses Unicode full case folding ("STRASSE" matches
// "straße"). Numeric compares runs of ASCII digits by value ("file2" <
// "file10"); it only affects compare().
enum CompareOptions : unsigned {
    NoOptions = 0,
    CaseInsensitive = 1,
    Literal = 2,
    Backwards = 4,
    Anchored = 8,
    Numeric = 64,
};
constexpr CompareOptions operator|(CompareOptions a, CompareOptions b)
{
    return CompareOptions(unsigned(a) | unsigned(b));
}

// Range of the first (Backwards: last) match of needle, in UTF-16 units, or
// {NotFound, 0}; an empty needle is never found. Anchored matches only at
// the start (Backwards: the end) of the searched part. The variant with
// `within` looks only inside that part of s (clamped), answering ranges of s.
Range rangeOf(std::string_view s, std::string_view needle, CompareOptions options = NoOptions);
Range rangeOf(std::string_view s, std::string_view needle, CompareOptions options, Range within);

// As the frameworks answer, an empty prefix, suffix or needle gives false.
bool hasPrefix(std::string_view s, std::string_view prefix, CompareOptions options = NoOptions);
bool hasSuffix(std::string_view s, std::string_view suffix, CompareOptions options = NoOptions);
bool contains(std::string_view s, std::string_view needle, CompareOptions options = NoOptions);
inline bool hasPrefixCaseInsensitive(std::string_view s, std::string_view prefix)
{
    return hasPrefix(s, prefix, CaseInsensitive);
}
inline bool hasSuffixCaseInsensitive(std::string_view s, std::string_view suffix)
{
    return hasSuffix(s, suffix, CaseInsensitive);
}
inline bool containsCaseInsensitive(std::string_view s, std::string_view needle)
{
    return contains(s, needle, CaseInsensitive);
}

// Orders by UTF-16 units (of the canonical decomposition without Literal, of
// the case folding with CaseInsensitive). Backwards and Anchored are ignored.
// Always a strict weak ordering, fit for sorting.
ComparisonResult compare(std::string_view a, std::string_view b, CompareOptions options = NoOptions);
ComparisonResult caseInsensitiveCompare(std::string_view a, std::string_view b);

// --- Case ------------------------------------------------------------------

// Unicode case mappings, independent of the user's language.
std::string lowercase(std::string_view s);
std::string uppercase(std::string_view s);
// The first letter of every word in title case and the rest in lower case;
// words are separated by whitespace and newlines.
std::string capitalized(std::string_view s);

// --- Trimming, splitting, joining ------------------------------------------

std::string trimWhitespaceAndNewline(std::string_view s);
std::string trimWhitespace(std::string_view s);
// Drops leading and trailing characters that are members of the set.
std::string trim(std::string_view s, const CharacterSet& set);

// Pieces between occurrences of the separator (matched byte for byte):
// "" gives {""}, separators at either end or next to each other give empty
// pieces, and an empty separator gives {s}.
std::vector<std::string> split(std::string_view s, std::string_view separator);
// Pieces between characters of the set, with the same empty-piece rules.
std::vector<std::string> split(std::string_view s, const CharacterSet& separators);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Every non-overlapping occurrence, left to right; an empty target changes
// nothing.
std::string replaceAll(std::string_view s, std::string_view target, std::string_view replacement);

// --- Percent-encoding ------------------------------------------------------

// Every byte of a character outside the allowed set, or outside 7-bit ASCII
// (even when the set has it), becomes %XX (upper-case hex); a malformed byte
// is never allowed and so is encoded too.
std::string percentEncode(std::string_view s, const CharacterSet& allowed);
// Undoes %XX escapes; nullopt when a '%' is not followed by two hex digits or
// when the result is not valid UTF-8.
std::optional<std::string> percentDecode(std::string_view s);

} // namespace ns::str
