#pragma once
// The common library's string functions: code-page conversion, URL decoding,
// platform text to UTF-8 and 64-bit integer text. Code page 0 is the
// system's narrow code page, which on this platform is UTF-8 like 65001;
// other Windows code-page numbers are converted through ICU.

#include "rnx/CStringT.h"

#include <cstdint>

extern "C" {

// Converts nSrcLen bytes of pSrc (zero-terminated when nSrcLen is negative)
// from code page nSrcCodePage to nDstCodePage, writing at most nDstSize
// bytes to pDst and a terminating zero when room is left. Returns the number
// of bytes written; 0 for empty input, an unknown code page or output that
// would not fit (pDst then holds an empty string when nDstSize > 0).
int rnx_str_convert(int nDstCodePage, char* pDst, int nDstSize, int nSrcCodePage, const char* pSrc,
                    int nSrcLen);

// Percent-decodes the zero-terminated pSrc into pDst, which must hold
// strlen(pSrc) + 1 bytes (decoding never lengthens). A '%' not followed by
// two hex digits is copied as is, and so is "%00", so that decoded text never
// ends early at an embedded zero. '+' is kept: the decoded texts are paths.
// Returns the decoded length; null arguments give 0.
int rnx_urldec(const char* pSrc, char* pDst);

} // extern "C"

// Platform text (UTF-8 here) as well-formed UTF-8: every malformed byte
// becomes U+FFFD. Null gives the empty string.
Rnx::CStringT<char> rnx_nstr_to_utf8(const char* nstr);

namespace Rnx {

// Decimal text of a signed 64-bit value.
CStringT<char> Int64ToString(int64_t value);
// Parses optional surrounding blanks, an optional sign and decimal digits.
// Answers true on success; otherwise false with value set to 0 (unparsable
// or out of range text counts as 0).
bool StringToInt64(const char* text, int64_t& value);
inline bool StringToInt64(const CStringT<char>& text, int64_t& value)
{
    return StringToInt64(text.c_str(), value);
}

} // namespace Rnx
