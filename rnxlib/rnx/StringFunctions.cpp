/*
 * Converts text between code pages, decodes URLs, and formats and parses strings for CStringT. The
 * Windows code-page numbers are first turned into ICU converter names, and both the raw-buffer
 * conversion and the wide-text setter depend on that lookup. The wide-text setter builds UTF-8
 * first and passes it through the raw-buffer conversion only when another code page is wanted.
 * Failures are reported by return value or by an emptied result, and no state is kept between
 * calls.
 */
#include "rnx/StringFunctions.h"

#include "rnx/Logging.h"

#include "ns/String.h"

#include <unicode/ucnv.h>

#include <charconv>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// ICU's name for a Windows code-page number; null when ICU does not know it.
// 0 (the system code page) is UTF-8 on this platform.
std::string rnxCodePageName(int codePage)
{
    switch (codePage) {
    case 0:
    case 65001:
        return "UTF-8";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 20127:
        return "US-ASCII";
    case 28591:
        return "ISO-8859-1";
    default:
        break;
    }
    if (codePage < 0)
        return {};
    // Other numbers are tried under two spellings, so 1252 is looked up as "windows-1252" and then
    // as "cp1252". An empty result means neither is known, and callers must check for it.
    for (const char* prefix : {"windows-", "cp"}) {
        std::string name = prefix + std::to_string(codePage);
        // Reset on each pass, because ICU calls do nothing when handed an error code that already
        // holds a failure.
        UErrorCode err = U_ZERO_ERROR;
        if (ucnv_countAliases(name.c_str(), &err) > 0 && U_SUCCESS(err))
            return name;
    }
    return {};
}

bool rnxIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

extern "C" int rnx_str_convert(int nDstCodePage, char* pDst, int nDstSize, int nSrcCodePage,
                               const char* pSrc, int nSrcLen)
{
    if (!pDst || nDstSize <= 0)
        return 0;
    // Cleared before the source is looked at, so each later early return leaves an empty string.
    // For the same reason pSrc and pDst must not overlap.
    pDst[0] = '\0';
    if (!pSrc)
        return 0;
    const size_t length = nSrcLen < 0 ? std::strlen(pSrc) : size_t(nSrcLen);
    if (length == 0)
        return 0;
    const std::string dstName = rnxCodePageName(nDstCodePage);
    const std::string srcName = rnxCodePageName(nSrcCodePage);
    if (dstName.empty() || srcName.empty())
        return 0;
    // Equal names mean a plain byte copy, with no check that the bytes are well formed. A text of
    // exactly nDstSize bytes is accepted but gets no terminating zero, so callers must use the
    // returned length.
    if (dstName == srcName) {
        if (length > size_t(nDstSize))
            return 0;
        std::memcpy(pDst, pSrc, length);
        if (length < size_t(nDstSize))
            pDst[length] = '\0';
        return int(length);
    }
    // ICU takes the source length as a signed 32-bit number.
    if (length > size_t(INT32_MAX))
        return 0;
    UErrorCode err = U_ZERO_ERROR;
    const int32_t written = ucnv_convert(dstName.c_str(), srcName.c_str(), pDst, nDstSize, pSrc,
                                         int32_t(length), &err);
    // When the buffer is too small, ICU reports an error and returns the length it would have
    // needed, so that number must not reach the caller. An exact fit without a terminator is only
    // a warning and passes.
    if (U_FAILURE(err) || written < 0 || written > nDstSize) {
        pDst[0] = '\0';
        return 0;
    }
    return written;
}

extern "C" int rnx_urldec(const char* pSrc, char* pDst)
{
    if (!pDst)
        return 0;
    if (!pSrc) {
        pDst[0] = '\0';
        return 0;
    }
    // out never gets ahead of i, since an escape reads three bytes and writes one: "a%20b" becomes
    // "a b" and returns 3.
    size_t out = 0;
    size_t i = 0;
    while (pSrc[i]) {
        // pSrc[i + 2] is read only once pSrc[i + 1] is a hex digit, so never
        // past the terminating zero.
        if (pSrc[i] == '%' && ns::str::hexDigitValue(pSrc[i + 1]) >= 0 && ns::str::hexDigitValue(pSrc[i + 2]) >= 0) {
            const int value = ns::str::hexDigitValue(pSrc[i + 1]) * 16 + ns::str::hexDigitValue(pSrc[i + 2]);
            // For "%00" control falls through to the plain copy below, which takes the '%' now and
            // the two zeros on the next passes.
            if (value != 0) {
                pDst[out++] = char(value);
                i += 3;
                continue;
            }
        }
        pDst[out++] = pSrc[i++];
    }
    pDst[out] = '\0';
    return int(out);
}

Rnx::CStringT<char> rnx_nstr_to_utf8(const char* nstr)
{
    if (!nstr)
        return {};
    // The round trip through UTF-16 is what replaces the malformed bytes.
    return Rnx::CStringT<char>(ns::str::fromUtf16(ns::str::toUtf16(nstr)));
}

namespace Rnx {

int _cstring_vfmt(CStringT<char>& str, const char* format, va_list args)
{
    if (!format) {
        str.erase();
        return -1;
    }
    // Formatting takes two passes, one to measure and one to write. A va_list can be walked only
    // once, so the measuring pass uses a copy.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        str.erase();
        return -1;
    }
    // Formatted apart from str: an argument may be str's own text.
    std::string text(size_t(length) + 1, '\0');
    // vsnprintf also writes a terminating zero, hence the extra byte above; the resize below drops
    // it again.
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(length));
    str = std::move(text);
    return length;
}

void _cstring_set(CStringT<char>& str, int nCodePage, const wchar_t* text, int nLen)
{
    if (!text) {
        str.erase();
        return;
    }
    const size_t count = nLen < 0 ? std::wcslen(text) : size_t(nLen);
    std::string utf8;
    utf8.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t cp = char32_t(text[i]);
        // Where wchar_t is 16 bits wide, a surrogate pair is joined into one code point: D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Where it is wider, each element is already a
        // whole code point.
        if constexpr (sizeof(wchar_t) == 2) {
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count) {
                const char32_t low = char32_t(text[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        ns::str::appendUtf8(utf8, cp);
    }
    const std::string name = rnxCodePageName(nCodePage);
    if (name == "UTF-8") {
        str = std::move(utf8);
        return;
    }
    // Keeps the buffer size computed below, four times the length plus 4, within an int.
    if (utf8.size() > size_t(INT32_MAX / 4 - 4)) {
        str.erase();
        return;
    }
    std::string converted(utf8.size() * 4 + 4, '\0');
    const int written = rnx_str_convert(nCodePage, converted.data(), int(converted.size()), 65001,
                                        utf8.data(), int(utf8.size()));
    // A failed conversion returns 0, so str ends up empty rather than keeping its old text.
    converted.resize(size_t(written));
    str = std::move(converted);
}

void _cstring_assert(const char* expression)
{
    if (logging::GetMinLogLevel() > logging::LOG_FATAL)
        return;
    logging::LogMessage("CStringT.h", __LINE__, logging::LOG_FATAL)
        << "Assert failed: " << expression << ". ";
}

CStringT<char> Int64ToString(int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters. to_chars adds no terminating
    // zero, so the length is passed on explicitly.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return CStringT<char>(buffer, size_t(result.ptr - buffer));
}

bool StringToInt64(const char* text, int64_t& value)
{
    value = 0;
    if (!text)
        return false;
    std::string_view s(text);
    while (!s.empty() && rnxIsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && rnxIsBlank(s.back()))
        s.remove_suffix(1);
    // from_chars accepts '-' but not '+', so the plus is removed here. The check after it stops
    // "+-5" from being read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-')
            return false;
    }
    if (s.empty())
        return false;
    int64_t parsed = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // The whole text must be used up, so "12a" fails, as does a number outside the 64-bit range.
    if (result.ec != std::errc() || result.ptr != s.data() + s.size())
        return false;
    value = parsed;
    return true;
}

} // namespace Rnx
