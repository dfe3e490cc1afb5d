#pragma once
// ns::DataDetector: finds links in plain text, as the platform's link data
// detector. A link starts at a word boundary with "http://", "https://",
// "ftp://" or "mailto:" (any case), or is a bare host beginning "www.". It
// runs to the next white space or character that cannot be in a URL, minus
// trailing punctuation (".,;:!?" and quotes, and closing brackets without an
// opening one inside the link). A scheme with nothing after it, a "mailto:"
// without "@" and a "www." not followed by a host name are no link. A bare
// e-mail address ("name@host.tld", the host with a dot and a top-level name
// of two letters or more) is a link too.
//
// Ranges count UTF-16 units of the searched text. The URL of a bare host is
// "http://" followed by the matched text, that of a bare address "mailto:"
// followed by it; otherwise it is the matched text.

#include "ns/Range.h"

#include <string>
#include <string_view>
#include <vector>

namespace ns {

// Checking types, with the platform's bit values.
inline constexpr unsigned long long TextCheckingTypeLink = 1ull << 5;

struct TextCheckingResult {
    unsigned long long resultType = TextCheckingTypeLink;
    Range range;
    std::string url;
};

class DataDetector {
public:
    // A detector for the given types; only links are known, so a detector
    // asked for nothing else finds nothing.
    explicit DataDetector(unsigned long long types = TextCheckingTypeLink) : types_(types) {}

    // Every match in the text, in order, none overlapping.
    std::vector<TextCheckingResult> matchesInString(std::string_view utf8) const;
    // The first match, or a result whose range location is NotFound.
    TextCheckingResult firstMatchInString(std::string_view utf8) const;

private:
    unsigned long long types_;
};

} // namespace ns
