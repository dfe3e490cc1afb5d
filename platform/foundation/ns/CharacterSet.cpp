/*
 * Builds sets of code points as sorted lists of run boundaries and answers membership by binary
 * search. ICU patterns, literal ranges, UTF-8 strings and the combining operations all yield
 * inclusive first/last pairs, which fromPairs turns into one normal form: sorted runs that neither
 * overlap nor touch. contains relies on that form, and so does the defaulted operator==, since
 * equal sets then hold equal lists. pairs() is the way back, used by inverted and unionWith before
 * they call fromPairs again.
 */
#include "ns/CharacterSet.h"

#include "ns/String.h"

#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace ns {

namespace {

constexpr char32_t kCharsetMaxCodePoint = 0x10FFFF;

// Flattens an ICU set pattern into inclusive pairs, the form fromPairs takes. The pattern literals
// double their backslashes so that ICU's own parser reads the escapes. A pattern that fails to
// parse gives no pairs, and so an empty set.
std::vector<std::pair<char32_t, char32_t>> charsetPairsFromIcu(const char16_t* pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet set(icu::UnicodeString(pattern), status);
    std::vector<std::pair<char32_t, char32_t>> pairs;
    if (U_FAILURE(status))
        return pairs;  // a broken pattern is a programming error caught by the tests
    for (int32_t i = 0; i < set.getRangeCount(); ++i)
        pairs.emplace_back(char32_t(set.getRangeStart(i)), char32_t(set.getRangeEnd(i)));
    return pairs;
}

} // namespace

CharacterSet CharacterSet::fromPairs(std::vector<std::pair<char32_t, char32_t>> pairs)
{
    // Once sorted by first, a new pair can only overlap or touch the latest run, so one pass is
    // enough. The pairs 5-9, 1-3 and 4-4 give the boundaries 1,4, then 1,5, then 1,10: a single
    // run from 1 to 9.
    std::sort(pairs.begin(), pairs.end());
    std::vector<char32_t> starts;
    for (auto [first, last] : pairs) {
        // A reversed pair, or one wholly above U+10FFFF, adds nothing. One that only ends above it
        // is cut back, so last + 1 is at most 0x110000 and cannot overflow.
        if (first > kCharsetMaxCodePoint || first > last)
            continue;
        last = std::min(last, kCharsetMaxCodePoint);
        // Merge with the previous run when this one overlaps or touches it.
        if (!starts.empty() && first <= starts.back()) {
            // max keeps a pair inside the run from shrinking it: after 1-9, the pair 2-3 leaves
            // the boundary at 10.
            starts.back() = std::max(starts.back(), char32_t(last + 1));
            continue;
        }
        starts.push_back(first);
        starts.push_back(last + 1);
    }
    return CharacterSet(std::move(starts));
}

std::vector<std::pair<char32_t, char32_t>> CharacterSet::pairs() const
{
    std::vector<std::pair<char32_t, char32_t>> out;
    // An odd entry is the first code point after its run, hence the - 1. fromPairs adds entries in
    // twos, so none is left over.
    for (size_t i = 0; i + 1 < starts_.size(); i += 2)
        out.emplace_back(starts_[i], starts_[i + 1] - 1);
    return out;
}

const CharacterSet& CharacterSet::whitespace()
{
    static const CharacterSet set = fromPairs(charsetPairsFromIcu(u"[[:Zs:]\\u0009]"));
    return set;
}

const CharacterSet& CharacterSet::whitespaceAndNewline()
{
    static const CharacterSet set = fromPairs(charsetPairsFromIcu(u"[[:Z:]\\u0009-\\u000D\\u0085]"));
    return set;
}

const CharacterSet& CharacterSet::newline()
{
    static const CharacterSet set = fromPairs({{0x0A, 0x0D}, {0x85, 0x85}, {0x2028, 0x2029}});
    return set;
}

const CharacterSet& CharacterSet::decimalDigits()
{
    static const CharacterSet set = fromPairs(charsetPairsFromIcu(u"[:Nd:]"));
    return set;
}

const CharacterSet& CharacterSet::letters()
{
    static const CharacterSet set = fromPairs(charsetPairsFromIcu(u"[[:L:][:M:]]"));
    return set;
}

const CharacterSet& CharacterSet::alphanumerics()
{
    static const CharacterSet set = fromPairs(charsetPairsFromIcu(u"[[:L:][:M:][:N:]]"));
    return set;
}

const CharacterSet& CharacterSet::punctuation()
{
    static const CharacterSet set = fromPairs(charsetPairsFromIcu(u"[:P:]"));
    return set;
}

const CharacterSet& CharacterSet::uppercaseLetters()
{
    static const CharacterSet set = fromPairs(charsetPairsFromIcu(u"[[:Lu:][:Lt:]]"));
    return set;
}

const CharacterSet& CharacterSet::lowercaseLetters()
{
    static const CharacterSet set = fromPairs(charsetPairsFromIcu(u"[:Ll:]"));
    return set;
}

// The URL sets: letters, digits and "-._~" (RFC 3986 unreserved) plus the
// delimiters each part may carry unescaped.
const CharacterSet& CharacterSet::URLQueryAllowed()
{
    // Neither % nor # is in this or the other URL sets, so a caller that escapes every non-member
    // also escapes the % of text already encoded.
    static const CharacterSet set = withCharactersInString(
        "!$&'()*+,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~");
    return set;
}

const CharacterSet& CharacterSet::URLPathAllowed()
{
    static const CharacterSet set = withCharactersInString(
        "!$&'()*+,-./0123456789:=@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~");
    return set;
}

const CharacterSet& CharacterSet::URLHostAllowed()
{
    // The square brackets let an IPv6 literal through; / and @ stay out because they delimit the
    // host.
    static const CharacterSet set = withCharactersInString(
        "!$&'()*+,-.0123456789:;=ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_abcdefghijklmnopqrstuvwxyz~");
    return set;
}

const CharacterSet& CharacterSet::URLFragmentAllowed()
{
    static const CharacterSet set = withCharactersInString(
        "!$&'()*+,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~");
    return set;
}

const CharacterSet& CharacterSet::URLUserAllowed()
{
    // The colon is left out because it separates the user from the password.
    static const CharacterSet set = withCharactersInString(
        "!$&'()*+,-.0123456789;=ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~");
    return set;
}

const CharacterSet& CharacterSet::URLPasswordAllowed()
{
    static const CharacterSet set = withCharactersInString(
        "!$&'()*+,-.0123456789;=ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~");
    return set;
}

CharacterSet CharacterSet::withCharactersInString(std::string_view utf8)
{
    std::vector<std::pair<char32_t, char32_t>> pairs;
    for (size_t i = 0; i < utf8.size();) {
        // decodeUtf8 moves i past the character it read; the loop has no other step. Repeated
        // characters merge in fromPairs.
        const char32_t c = str::decodeUtf8(utf8, i);
        pairs.emplace_back(c, c);
    }
    return fromPairs(std::move(pairs));
}

CharacterSet CharacterSet::withRange(Range codePoints)
{
    if (codePoints.length == 0 || codePoints.location > kCharsetMaxCodePoint)
        return CharacterSet();
    // Clipped while still a size_t, before narrowing: location 0x10FFF0 with length 0x100 would
    // end at 0x1100EF and is cut to 0x10FFFF.
    const size_t last = std::min<size_t>(maxRange(codePoints) - 1, kCharsetMaxCodePoint);
    return fromPairs({{char32_t(codePoints.location), char32_t(last)}});
}

bool CharacterSet::contains(char32_t codePoint) const
{
    if (codePoint > kCharsetMaxCodePoint)
        return false;
    // Counts the boundaries at or below the code point; an odd count means a run has begun and not
    // ended. With boundaries 0x0A and 0x0E, 0x0D counts 1 and is a member, 0x0E counts 2 and is
    // not.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), codePoint);
    return (it - starts_.begin()) % 2 == 1;
}

CharacterSet CharacterSet::inverted() const
{
    std::vector<std::pair<char32_t, char32_t>> gaps;
    // next is the lowest code point not yet accounted for. For A-Z the gaps are 0-0x40 and
    // 0x5B-0x10FFFF; an empty set gives the whole range. A run ending at U+10FFFF leaves next at
    // 0x110000, so no last gap is added.
    char32_t next = 0;
    for (auto [first, last] : pairs()) {
        if (first > next)
            gaps.emplace_back(next, first - 1);
        next = last + 1;
    }
    if (next <= kCharsetMaxCodePoint)
        gaps.emplace_back(next, kCharsetMaxCodePoint);
    return fromPairs(std::move(gaps));
}

CharacterSet CharacterSet::unionWith(const CharacterSet& other) const
{
    auto all = pairs();
    auto more = other.pairs();
    all.insert(all.end(), more.begin(), more.end());
    return fromPairs(std::move(all));
}

} // namespace ns
