// Feeds arbitrary bytes to the string helpers that read outside text:
// percent-decoding, format strings with their arguments, splitting,
// UTF-16 ranges and conversions. Aborts when an invariant breaks.

#include "ns/CharacterSet.h"
#include "ns/Format.h"
#include "ns/String.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void fuzzCheck(bool ok)
{
    if (!ok)
        std::abort();
}

// Takes two bytes, low byte first, off the front of the view: 0x34 0x12 reads as 0x1234. With
// fewer than two left it returns 0 and takes nothing. 0xFFFF becomes NotFound itself and 0xFFF0
// becomes NotFound - 15.
size_t fuzzReadSize(std::string_view& in)
{
    if (in.size() < 2)
        return 0;
    const size_t n = size_t(static_cast<unsigned char>(in[0])) | size_t(static_cast<unsigned char>(in[1])) << 8;
    in.remove_prefix(2);
    // Values near the end of the range reach the NotFound and overflow paths.
    return n >= 0xFFF0 ? ns::NotFound - (0xFFFF - n) : n;
}

void fuzzEncoding(std::string_view in)
{
    const std::u16string units = ns::str::toUtf16(in);
    // Must hold for malformed bytes too, so both functions have to count them alike.
    fuzzCheck(units.size() == ns::str::utf16Length(in));
    const std::string back = ns::str::fromUtf16(units);
    fuzzCheck(ns::str::isValidUtf8(back));
    if (ns::str::isValidUtf8(in))
        fuzzCheck(back == in);

    // The bytes read as raw UTF-16, lone surrogates and all.
    std::u16string raw(in.size() / 2, u'\0');
    // Copied because the input need not be aligned for 16-bit units. An odd last byte is dropped:
    // 5 bytes give 2 units.
    std::memcpy(raw.data(), in.data(), raw.size() * 2);
    const std::string fromRaw = ns::str::fromUtf16(raw);
    fuzzCheck(ns::str::isValidUtf8(fromRaw));
    // The count survives only if each lone surrogate is replaced by exactly one unit.
    fuzzCheck(ns::str::toUtf16(fromRaw).size() == raw.size());
}

void fuzzPercent(std::string_view in)
{
    const auto decoded = ns::str::percentDecode(in);
    if (decoded) {
        fuzzCheck(ns::str::isValidUtf8(*decoded));
        // Compares decoded texts and not the escaped input, because "%41" and "A" both decode to
        // "A".
        fuzzCheck(ns::str::percentDecode(ns::str::percentEncode(*decoded, ns::CharacterSet())) == decoded);
    }
    const std::string encoded = ns::str::percentEncode(in, ns::CharacterSet::URLQueryAllowed());
    const auto again = ns::str::percentDecode(encoded);
    // Encoding accepts any bytes, but decoding must refuse those that are not valid UTF-8, so an
    // answer comes back exactly when the input was valid.
    fuzzCheck(again.has_value() == ns::str::isValidUtf8(in));
    if (again)
        fuzzCheck(*again == in);
}

void fuzzSplit(std::string_view in)
{
    if (in.empty())
        return;
    // The first byte picks a separator of 1 to 3 bytes: 5 gives 1 + 5 % 3 = 3. The text is what
    // follows the separator and may be empty.
    const size_t sepLength = 1 + static_cast<unsigned char>(in[0]) % 3;
    if (in.size() < 1 + sepLength)
        return;
    const std::string_view separator = in.substr(1, sepLength);
    const std::string_view text = in.substr(1 + sepLength);
    // Holds only if split keeps empty pieces, as between the two commas of "a,,b".
    fuzzCheck(ns::str::join(ns::str::split(text, separator), separator) == text);
    fuzzCheck(ns::str::replaceAll(text, separator, separator) == text);

    const auto byChars = ns::str::split(text, ns::CharacterSet::withCharactersInString(separator));
    size_t kept = 0;
    for (const auto& part : byChars)
        kept += part.size();
    fuzzCheck(kept <= text.size());
    fuzzCheck(ns::str::trimWhitespaceAndNewline(text).size() <= text.size());
}

void fuzzRanges(std::string_view in)
{
    // Braces fix the order of the two reads, location first. Both shorten the view, so the length
    // below is that of the remaining text.
    const ns::Range range{fuzzReadSize(in), fuzzReadSize(in)};
    const size_t length = ns::str::utf16Length(in);
    const std::string part = ns::str::substring(in, range);
    fuzzCheck(ns::str::isValidUtf8(part));
    // Subtracts instead of adding location and length, which could wrap around: with 10 units,
    // location 7 and length NotFound, 3 are expected.
    const size_t expected = range.location >= length ? 0 : std::min(range.length, length - range.location);
    fuzzCheck(ns::str::utf16Length(part) == expected);
    fuzzCheck(ns::str::isValidUtf8(ns::str::substringFrom(in, range.location)));
    fuzzCheck(ns::str::isValidUtf8(ns::str::substringTo(in, range.length)));
    (void)ns::str::characterAt(in, range.location);

    // Search a short needle taken from the front, within the range.
    const size_t needleLength = std::min<size_t>(in.size(), 4);
    const std::string_view needle = in.substr(0, needleLength);
    const std::string_view text = in.substr(needleLength);
    const auto options = ns::str::CompareOptions(range.location & 0x4F);
    const ns::Range found = ns::str::rangeOf(text, needle, options, range);
    if (found.location != ns::NotFound) {
        fuzzCheck(ns::maxRange(found) <= ns::str::utf16Length(text));
        // Only a literal search that minds case must return the needle itself; other options may
        // match text that is spelled differently.
        if (!(options & (ns::str::CaseInsensitive)) && (options & ns::str::Literal) && ns::str::isValidUtf8(text)
            && ns::str::isValidUtf8(needle))
            fuzzCheck(ns::str::substring(text, found) == needle);
    }
    const auto order = ns::str::compare(needle, text, options);
    // Swapping the two sides must turn the order around, and equal stays equal.
    fuzzCheck(ns::str::compare(text, needle, options) == ns::ComparisonResult(-int(order)));
    fuzzCheck(ns::str::isValidUtf8(ns::str::capitalized(text)));
}

void fuzzFormat(std::string_view in)
{
    // The format, then up to six arguments, separated by 0x1F; each
    // argument's first byte picks its kind.
    const auto pieces = ns::str::split(in, "\x1F");
    ns::Array args;
    for (size_t k = 1; k < pieces.size() && k <= 6; ++k) {
        const std::string& p = pieces[k];
        // An empty piece has no kind byte and becomes an empty value.
        const int kind = p.empty() ? 0 : static_cast<unsigned char>(p[0]) % 5;
        const std::string body = p.empty() ? std::string() : p.substr(1);
        int64_t bits = 0;
        // At most eight bytes are copied and the rest stay zero. The same bits then serve as the
        // double, so infinities and NaN occur.
        std::memcpy(&bits, body.data(), std::min(body.size(), sizeof bits));
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        switch (kind) {
        case 0: args.emplace_back(); break;
        case 1: args.emplace_back(body); break;
        case 2: args.emplace_back(bits); break;
        case 3: args.emplace_back(d); break;
        default: args.emplace_back(ns::Array{body, bits}); break;
        }
    }
    const std::string& fmt = pieces[0];
    const std::string out = ns::str::format(fmt, args);
    if (fmt.find('%') == std::string::npos)
        fuzzCheck(out == fmt);
    // Each conversion writes at most about 1000 units plus its argument's text.
    size_t argText = 0;
    for (const auto& a : args)
        argText += a.description().size() + 8;
    // A format of 2 bytes with one argument described in 5 may give at most 2 * (1400 + 13) = 2826
    // bytes; an empty format must give nothing.
    fuzzCheck(out.size() <= fmt.size() * (1400 + argText));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    // Each function gets its own copy of the view, so the bytes fuzzRanges takes off are still
    // there for fuzzFormat.
    fuzzEncoding(in);
    fuzzPercent(in);
    fuzzSplit(in);
    fuzzRanges(in);
    fuzzFormat(in);
    return 0;
}
