#include "ns/String.h"
#include "ns/StringSortKey.h"

#include "ns/CharacterSet.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ns::str {

namespace {

bool strIsAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char strAsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string strAsciiLowered(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), strAsciiLower);
    return out;
}

icu::UnicodeString strToIcu(std::string_view utf8)
{
    const std::u16string u = toUtf16(utf8);
    return icu::UnicodeString(u.data(), int32_t(u.size()));
}

std::string strFromIcu(const icu::UnicodeString& u)
{
    return fromUtf16(std::u16string_view(u.getBuffer(), size_t(u.length())));
}

std::u16string strU16(const icu::UnicodeString& u)
{
    return std::u16string(u.getBuffer(), size_t(u.length()));
}

const icu::Normalizer2* strNfd()
{
    static const icu::Normalizer2* nfd = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    return nfd;
}

// The form two texts are matched in: canonical decomposition unless Literal,
// then case folding (and decomposing again, as folding can compose).
icu::UnicodeString strMatchForm(const icu::UnicodeString& text, CompareOptions options)
{
    const icu::Normalizer2* nfd = (options & Literal) ? nullptr : strNfd();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = nfd ? nfd->normalize(text, status) : text;
    if (U_FAILURE(status))
        out = text;
    if (!(options & CaseInsensitive))
        return out;
    out.foldCase(U_FOLD_CASE_DEFAULT);
    if (nfd) {
        status = U_ZERO_ERROR;
        icu::UnicodeString again = nfd->normalize(out, status);
        if (U_SUCCESS(status))
            out = again;
    }
    return out;
}

// A text cut into the smallest pieces that can match on their own (code
// points when Literal, else base characters with their combining marks),
// each in its match form. Matches start and end on piece boundaries.
struct StrSearchText {
    std::u16string key;
    std::vector<size_t> keyBounds;   // piece starts in key, then key.size()
    std::vector<size_t> unitBounds;  // the same pieces' starts in the text, then its length
};

// Pieces are cut and matched on their own: stopping once the key holds
// keyLimit units leaves the pieces made the same.
StrSearchText strSearchText(std::string_view utf8, CompareOptions options, size_t keyLimit = SIZE_MAX)
{
    const std::u16string text = toUtf16(utf8);
    const char16_t* units = text.data();
    const icu::Normalizer2* nfd = (options & Literal) ? nullptr : strNfd();
    const bool fold = options & CaseInsensitive;
    StrSearchText out;
    const int32_t n = int32_t(text.size());
    // Most pieces are one unit: room for a key as long as the text.
    const size_t expected = std::min(text.size(), keyLimit) + 1;
    out.key.reserve(expected);
    out.keyBounds.reserve(expected);
    out.unitBounds.reserve(expected);
    int32_t start = 0;
    while (start < n) {
        out.keyBounds.push_back(out.key.size());
        out.unitBounds.push_back(size_t(start));
        const char16_t first = units[start];
        // An ASCII character is a piece of its own unless a combining mark
        // follows (every ASCII character starts a piece), and its own match
        // form but for case.
        if (first < 0x80 && (!nfd || start + 1 == n || units[start + 1] < 0x80)) {
            out.key += fold && first >= u'A' && first <= u'Z' ? char16_t(first + 32) : first;
            ++start;
        } else {
            int32_t end = start;
            UChar32 c;
            U16_NEXT(units, end, n, c);
            while (end < n) {
                int32_t next = end;
                U16_NEXT(units, next, n, c);
                if (!nfd || nfd->hasBoundaryBefore(c))
                    break;
                end = next;
            }
            if (end - start == 1 && first < 0x80)
                out.key += fold && first >= u'A' && first <= u'Z' ? char16_t(first + 32) : first;
            else  // read in place: the piece is only normalised, never kept
                out.key += strU16(strMatchForm(icu::UnicodeString(false, units + start, end - start), options));
            start = end;
        }
        if (out.key.size() >= keyLimit)
            break;
    }
    out.keyBounds.push_back(out.key.size());
    out.unitBounds.push_back(size_t(start));
    return out;
}

// Plain byte search, valid when text and needle are both ASCII: every
// character is then one byte, one UTF-16 unit and its own piece.
Range strAsciiRangeOf(std::string_view s, std::string_view needle, CompareOptions options, size_t from, size_t to)
{
    std::string loweredText, loweredNeedle;
    if (options & CaseInsensitive) {
        loweredText = strAsciiLowered(s);
        loweredNeedle = strAsciiLowered(needle);
        s = loweredText;
        needle = loweredNeedle;
    }
    const Range none{NotFound, 0};
    if (needle.size() > to - from)
        return none;
    size_t pos;
    if (options & Backwards) {
        pos = to - needle.size();
        if (!(options & Anchored))
            pos = s.substr(0, to).rfind(needle);
    } else {
        pos = from;
        if (!(options & Anchored))
            pos = s.find(needle, from);
    }
    if (pos == std::string_view::npos || pos < from || pos + needle.size() > to)
        return none;
    if (s.compare(pos, needle.size(), needle) != 0)
        return none;
    return Range{pos, needle.size()};
}

Range strUnicodeRangeOf(std::string_view s, std::string_view needle, CompareOptions options, size_t from, size_t to)
{
    // A needle is often looked for in many texts in turn (a list filtered
    // by what was typed): its key is kept from the last search.
    struct LastNeedle {
        std::string text;
        CompareOptions options{};
        std::u16string key;
        bool made = false;
    };
    thread_local LastNeedle last;
    const auto form = CompareOptions(options & (Literal | CaseInsensitive));
    if (!last.made || last.options != form || last.text != needle) {
        last.key = strSearchText(needle, form).key;
        last.text.assign(needle);
        last.options = form;
        last.made = true;
    }
    const std::u16string& target = last.key;
    // A match at the start ends within the first pieces that hold as many
    // units as the needle's key (every piece adds at least one): a prefix
    // test of a long text reads only its start.
    const bool atStart = (options & Anchored) && !(options & Backwards) && from == 0;
    const StrSearchText text = strSearchText(s, options, atStart ? target.size() : SIZE_MAX);
    const size_t pieces = text.unitBounds.size() - 1;
    // Tries the match starting at piece i; the end unit on success.
    auto matchAt = [&](size_t i) -> size_t {
        const size_t keyStart = text.keyBounds[i];
        if (text.key.compare(keyStart, target.size(), target) != 0)
            return NotFound;
        const auto endIt = std::lower_bound(text.keyBounds.begin(), text.keyBounds.end(), keyStart + target.size());
        if (endIt == text.keyBounds.end() || *endIt != keyStart + target.size())
            return NotFound;
        const size_t endUnit = text.unitBounds[size_t(endIt - text.keyBounds.begin())];
        return endUnit <= to ? endUnit : NotFound;
    };
    const Range none{NotFound, 0};
    const bool backwards = options & Backwards;
    const bool anchored = options & Anchored;
    for (size_t k = 0; k < pieces; ++k) {
        const size_t i = backwards ? pieces - 1 - k : k;
        const size_t startUnit = text.unitBounds[i];
        if (startUnit < from || startUnit >= to)
            continue;
        if (anchored && !backwards && startUnit != from)
            return none;
        const size_t endUnit = matchAt(i);
        if (endUnit == NotFound || (anchored && backwards && endUnit != to))
            continue;
        return Range{startUnit, endUnit - startUnit};
    }
    return none;
}

// Orders two match forms unit by unit; with numeric, runs of ASCII digits
// compare by value (leading zeros ignored).
template <class Char>
ComparisonResult strCompareForms(std::basic_string_view<Char> a, std::basic_string_view<Char> b, bool numeric)
{
    auto isDigit = [](Char c) { return c >= Char('0') && c <= Char('9'); };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (numeric && isDigit(a[i]) && isDigit(b[j])) {
            while (i < a.size() && a[i] == Char('0') && i + 1 < a.size() && isDigit(a[i + 1]))
                ++i;
            while (j < b.size() && b[j] == Char('0') && j + 1 < b.size() && isDigit(b[j + 1]))
                ++j;
            size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            if (ei - i != ej - j)
                return ei - i < ej - j ? OrderedAscending : OrderedDescending;
            const int c = a.substr(i, ei - i).compare(b.substr(j, ej - j));
            if (c != 0)
                return c < 0 ? OrderedAscending : OrderedDescending;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return std::make_unsigned_t<Char>(a[i]) < std::make_unsigned_t<Char>(b[j]) ? OrderedAscending
                                                                                        : OrderedDescending;
        ++i;
        ++j;
    }
    if (i < a.size())
        return OrderedDescending;
    return j < b.size() ? OrderedAscending : OrderedSame;
}

template <class Fn>
std::string strMapCase(std::string_view s, char (*asciiMap)(char), Fn icuMap)
{
    if (strIsAscii(s)) {
        std::string out(s);
        std::transform(out.begin(), out.end(), out.begin(), asciiMap);
        return out;
    }
    icu::UnicodeString u = strToIcu(s);
    icuMap(u);
    return strFromIcu(u);
}

char strAsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string strTrimmed(std::string_view s, const CharacterSet& set)
{
    size_t firstKept = NotFound;
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        if (!set.contains(decodeUtf8(s, i))) {
            firstKept = at;
            break;
        }
    }
    if (firstKept == NotFound)
        return {};
    // The end is looked for from the back, not by decoding the whole middle.
    // A byte below 0x80 is a code point of its own wherever it stands (no
    // sequence, valid or not, takes it as a continuation byte), so trailing
    // ones are dropped one by one; at the first other byte the code points
    // from the first kept one up to there are decoded as before.
    size_t end = s.size();
    while (end > firstKept && static_cast<unsigned char>(s[end - 1]) < 0x80
           && set.contains(static_cast<unsigned char>(s[end - 1])))
        --end;
    size_t afterLastKept = end;
    if (static_cast<unsigned char>(s[end - 1]) >= 0x80) {
        for (size_t i = firstKept; i < end;) {
            if (!set.contains(decodeUtf8(s, i)))
                afterLastKept = i;
        }
    }
    return std::string(s.substr(firstKept, afterLastKept - firstKept));
}


} // namespace

// --- Encoding --------------------------------------------------------------

char32_t decodeUtf8(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    size_t extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool isValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        // Runs of ASCII, the bulk of ids and addresses, eight bytes a step.
        uint64_t word = 0;
        if (i + sizeof word <= bytes.size() &&
            (std::memcpy(&word, bytes.data() + i, sizeof word), (word & 0x8080808080808080ull) == 0)) {
            i += sizeof word;
            continue;
        }
        const size_t at = i;
        // U+FFFD spelled out is valid; a one-byte step to U+FFFD is an error.
        if (decodeUtf8(bytes, i) == 0xFFFD && i - at == 1)
            return false;
    }
    return true;
}

std::u16string toUtf16(std::string_view utf8)
{
    // No sequence yields more units than it has bytes, so the text is
    // written into one buffer of that size without growing it unit by unit.
    std::u16string out(utf8.size(), u'\0');
    char16_t* units = out.data();
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            units[n++] = char16_t(byte);
            ++i;
            continue;
        }
        char32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units[n++] = char16_t(0xD800 + (cp >> 10));
            units[n++] = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            units[n++] = char16_t(cp);
        }
    }
    out.resize(n);
    if (n < utf8.size() / 2)
        out.shrink_to_fit();  // mostly three-byte text: give the rest back
    return out;
}

std::string fromUtf16(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, u);  // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}

size_t utf16Length(std::string_view utf8)
{
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();)
        n += decodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string fromDouble(double d)
{
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d < 0 ? "-inf" : "inf";
    if (d == 0)
        return "0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

// --- UTF-16 indexed access -------------------------------------------------

char16_t characterAt(std::string_view s, size_t index)
{
    size_t unit = 0;
    for (size_t i = 0; i < s.size();) {
        char32_t cp = decodeUtf8(s, i);
        if (cp < 0x10000) {
            if (unit == index)
                return char16_t(cp);
            ++unit;
            continue;
        }
        cp -= 0x10000;
        if (unit == index)
            return char16_t(0xD800 + (cp >> 10));
        if (unit + 1 == index)
            return char16_t(0xDC00 + (cp & 0x3FF));
        unit += 2;
    }
    return 0;
}

std::string substring(std::string_view s, Range r)
{
    if (strIsAscii(s)) {
        if (r.location >= s.size())
            return {};
        return std::string(s.substr(r.location, r.length));
    }
    const std::u16string u = toUtf16(s);
    if (r.location >= u.size())
        return {};
    return fromUtf16(std::u16string_view(u).substr(r.location, r.length));
}

std::string substringFrom(std::string_view s, size_t index) { return substring(s, Range{index, NotFound}); }

std::string substringTo(std::string_view s, size_t index) { return substring(s, Range{0, index}); }

// --- Searching and comparing -----------------------------------------------

Range rangeOf(std::string_view s, std::string_view needle, CompareOptions options)
{
    return rangeOf(s, needle, options, Range{0, NotFound});
}

Range rangeOf(std::string_view s, std::string_view needle, CompareOptions options, Range within)
{
    if (needle.empty() || s.empty())
        return Range{NotFound, 0};
    if (strIsAscii(s) && strIsAscii(needle)) {
        const size_t from = std::min(within.location, s.size());
        const size_t to = std::min(maxRange(within), s.size());
        return strAsciiRangeOf(s, needle, options, from, to);
    }
    const size_t length = utf16Length(s);
    const size_t from = std::min(within.location, length);
    const size_t to = std::min(maxRange(within), length);
    return strUnicodeRangeOf(s, needle, options, from, to);
}

bool hasPrefix(std::string_view s, std::string_view prefix, CompareOptions options)
{
    return rangeOf(s, prefix, CompareOptions((options | Anchored) & ~Backwards)).location != NotFound;
}

bool hasSuffix(std::string_view s, std::string_view suffix, CompareOptions options)
{
    return rangeOf(s, suffix, options | Anchored | Backwards).location != NotFound;
}

bool contains(std::string_view s, std::string_view needle, CompareOptions options)
{
    return rangeOf(s, needle, CompareOptions(options & ~Anchored)).location != NotFound;
}

ComparisonResult compare(std::string_view a, std::string_view b, CompareOptions options)
{
    const bool numeric = options & Numeric;
    if (strIsAscii(a) && strIsAscii(b)) {
        if (!(options & CaseInsensitive))
            return strCompareForms(a, b, numeric);
        const std::string la = strAsciiLowered(a), lb = strAsciiLowered(b);
        return strCompareForms(std::string_view(la), std::string_view(lb), numeric);
    }
    const std::u16string fa = strU16(strMatchForm(strToIcu(a), options));
    const std::u16string fb = strU16(strMatchForm(strToIcu(b), options));
    return strCompareForms(std::u16string_view(fa), std::u16string_view(fb), numeric);
}

ComparisonResult caseInsensitiveCompare(std::string_view a, std::string_view b)
{
    return compare(a, b, CaseInsensitive);
}

std::u16string caseInsensitiveSortKey(std::string_view s)
{
    // ASCII text is its own decomposition and folds to lower case, so its
    // key is the lowered bytes widened, as compare() orders it.
    if (strIsAscii(s)) {
        std::u16string key(s.size(), u'\0');
        std::transform(s.begin(), s.end(), key.begin(), [](char c) { return char16_t(strAsciiLower(c)); });
        return key;
    }
    return strU16(strMatchForm(strToIcu(s), CaseInsensitive));
}

// --- Case ------------------------------------------------------------------

std::string lowercase(std::string_view s)
{
    return strMapCase(s, strAsciiLower, [](icu::UnicodeString& u) { u.toLower(icu::Locale::getRoot()); });
}

std::string uppercase(std::string_view s)
{
    return strMapCase(s, strAsciiUpper, [](icu::UnicodeString& u) { u.toUpper(icu::Locale::getRoot()); });
}

std::string capitalized(std::string_view s)
{
    const CharacterSet& blanks = CharacterSet::whitespaceAndNewline();
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // Copy the separators, then title-case the word that follows.
        size_t wordStart = i;
        while (wordStart < s.size()) {
            size_t next = wordStart;
            if (!blanks.contains(decodeUtf8(s, next)))
                break;
            wordStart = next;
        }
        out.append(s.substr(i, wordStart - i));
        size_t wordEnd = wordStart;
        while (wordEnd < s.size()) {
            size_t next = wordEnd;
            if (blanks.contains(decodeUtf8(s, next)))
                break;
            wordEnd = next;
        }
        if (wordEnd > wordStart) {
            icu::UnicodeString word = strToIcu(s.substr(wordStart, wordEnd - wordStart));
            word.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_WHOLE_STRING);
            out += strFromIcu(word);
        }
        i = wordEnd;
    }
    return out;
}

// --- Trimming, splitting, joining ------------------------------------------

std::string trimWhitespaceAndNewline(std::string_view s)
{
    return strTrimmed(s, CharacterSet::whitespaceAndNewline());
}

std::string trimWhitespace(std::string_view s) { return strTrimmed(s, CharacterSet::whitespace()); }

std::string trim(std::string_view s, const CharacterSet& set) { return strTrimmed(s, set); }

std::vector<std::string> split(std::string_view s, std::string_view separator)
{
    if (separator.empty())
        return {std::string(s)};
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = s.find(separator); at != std::string_view::npos; at = s.find(separator, start)) {
        parts.emplace_back(s.substr(start, at - start));
        start = at + separator.size();
    }
    parts.emplace_back(s.substr(start));
    return parts;
}

std::vector<std::string> split(std::string_view s, const CharacterSet& separators)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        if (separators.contains(decodeUtf8(s, i))) {
            parts.emplace_back(s.substr(start, at - start));
            start = i;
        }
    }
    parts.emplace_back(s.substr(start));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0)
            out += separator;
        out += parts[k];
    }
    return out;
}

std::string replaceAll(std::string_view s, std::string_view target, std::string_view replacement)
{
    if (target.empty())
        return std::string(s);
    std::string out;
    size_t start = 0;
    for (size_t at = s.find(target); at != std::string_view::npos; at = s.find(target, start)) {
        out.append(s.substr(start, at - start));
        out.append(replacement);
        start = at + target.size();
    }
    out.append(s.substr(start));
    return out;
}

// --- Percent-encoding ------------------------------------------------------

std::string percentEncode(std::string_view s, const CharacterSet& allowed)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        const char32_t cp = decodeUtf8(s, i);
        const bool malformed = cp == 0xFFFD && i - at == 1;
        // Only 7-bit ASCII may stay raw, whatever the set allows.
        if (!malformed && cp < 0x80 && allowed.contains(cp)) {
            out.append(s.substr(at, i - at));
            continue;
        }
        for (size_t k = at; k < i; ++k) {
            const auto byte = static_cast<unsigned char>(s[k]);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (s.size() - i < 3)
            return std::nullopt;
        const int hi = hexDigitValue(s[i + 1]);
        const int lo = hexDigitValue(s[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}

} // namespace ns::str
