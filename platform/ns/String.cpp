/*
 * Converts between UTF-8 and UTF-16, measures UTF-8 text in UTF-16 units and prints doubles.
 * Reading UTF-8 goes through one decoder that consumes at least one byte per call, so its callers'
 * loops end on malformed input too.
 */
#include "ns/String.h"

#include <charconv>
#include <cmath>

namespace ns::str {

namespace {

// Decodes one code point at s[i], advancing i; U+FFFD for a malformed byte.
char32_t decodeUtf8At(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    size_t extra = 0;
    char32_t cp = 0;
    // Smallest code point that needs this many bytes; anything lower is an overlong form. C0 80
    // decodes to 0, below 0x80, and is rejected.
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
    // The sequence runs past the end. Only the lead byte is consumed, so a final E2 82 yields two
    // U+FFFD, one for each byte.
    if (i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Skips just the lead byte, so the byte that broke the sequence is read afresh: C3 41
            // gives U+FFFD and then "A".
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

// Expects a code point up to 0x10FFFF. U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp)
{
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

} // namespace

std::u16string toUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: a byte never yields more than one unit, and four-byte sequences yield
    // two.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = decodeUtf8At(utf8, i);
        if (cp >= 0x10000) {
            // For U+1F600 the remainder is 0xF600; its upper bits 0x3D give D83D and its low ten
            // bits 0x200 give DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t u = utf16[i];
        // A high surrogate counts only with a low one right after it, and the pair is consumed
        // together; D83D DE00 becomes U+1F600 again.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Uses the same decoder as toUtf16, so the result equals the size of its output for malformed text
// as well.
size_t utf16Length(std::string_view utf8)
{
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();)
        n += decodeUtf8At(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string fromDouble(double d)
{
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d < 0 ? "-inf" : "inf";
    // Catches negative zero too, which to_chars would write as "-0".
    if (d == 0)
        return "0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

} // namespace ns::str
