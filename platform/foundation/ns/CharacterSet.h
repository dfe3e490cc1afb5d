#pragma once
// ns::CharacterSet is the design's NSCharacterSet: an immutable set of
// Unicode code points (U+0000 to U+10FFFF), cheap to copy.
//
// The standard sets have the frameworks' members: the character classes
// follow the Unicode general categories of the ICU data in use, the URL sets
// the ASCII characters RFC 3986 allows unescaped in each part of a URL.
// Standard sets are built once, on first use, and may be shared across
// threads.

#include "ns/Range.h"

#include <string_view>
#include <utility>
#include <vector>

namespace ns {

class CharacterSet {
public:
    // The empty set.
    CharacterSet() = default;

    // --- Standard sets ---
    static const CharacterSet& whitespace();            // Zs and tab
    static const CharacterSet& whitespaceAndNewline();  // Z*, tab, U+000A-U+000D, U+0085
    static const CharacterSet& newline();               // U+000A-U+000D, U+0085, U+2028, U+2029
    static const CharacterSet& decimalDigits();         // Nd
    static const CharacterSet& letters();               // L*, M*
    static const CharacterSet& alphanumerics();         // L*, M*, N*
    static const CharacterSet& punctuation();           // P*
    static const CharacterSet& uppercaseLetters();      // Lu, Lt
    static const CharacterSet& lowercaseLetters();      // Ll
    static const CharacterSet& URLQueryAllowed();
    static const CharacterSet& URLPathAllowed();
    static const CharacterSet& URLHostAllowed();
    static const CharacterSet& URLFragmentAllowed();
    static const CharacterSet& URLUserAllowed();
    static const CharacterSet& URLPasswordAllowed();

    // --- Custom sets ---
    // Every character of a UTF-8 string (malformed bytes add U+FFFD).
    static CharacterSet withCharactersInString(std::string_view utf8);
    // The code points location ..< location + length, clipped to U+10FFFF.
    static CharacterSet withRange(Range codePoints);

    // --- Queries and combinations ---
    bool contains(char32_t codePoint) const;
    bool isEmpty() const { return starts_.empty(); }
    // Every code point up to U+10FFFF that is not in this set.
    CharacterSet inverted() const;
    CharacterSet unionWith(const CharacterSet& other) const;

    bool operator==(const CharacterSet&) const = default;

private:
    explicit CharacterSet(std::vector<char32_t> starts) : starts_(std::move(starts)) {}
    // Builds the set from inclusive [first, last] pairs in any order.
    static CharacterSet fromPairs(std::vector<std::pair<char32_t, char32_t>> pairs);
    std::vector<std::pair<char32_t, char32_t>> pairs() const;

    // Inversion list: sorted code points where membership flips, starting
    // outside the set; even positions begin runs of members.
    std::vector<char32_t> starts_;
};

} // namespace ns
