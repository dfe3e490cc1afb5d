// The partner URL protocol's escapes: "+" and percent decoding of command
// parameters and the percent encoding of replies. A decoded text is clean
// UTF-8 without control characters and never longer than its input, and
// whatever decodes comes back unchanged through the encoder.
#include "home/KLLyceonURL.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void lyceonDecodeCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool plusIsSpace = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto decoded = lyceonurl::percentDecode(text, plusIsSpace);
    if (decoded) {
        lyceonDecodeCheck(decoded->size() <= text.size());
        for (char c : *decoded)
            lyceonDecodeCheck(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
        const std::string encoded = lyceonurl::percentEncode(*decoded);
        lyceonDecodeCheck(encoded.find_first_of("&=+?# ") == std::string::npos);
        const auto again = lyceonurl::percentDecode(encoded, plusIsSpace);
        lyceonDecodeCheck(again && *again == *decoded);
    }
    // Encoding any bytes gives text a URL may carry, decoding back to them
    // when they were clean.
    const std::string encoded = lyceonurl::percentEncode(text);
    for (char c : encoded)
        lyceonDecodeCheck(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f);
    const auto back = lyceonurl::percentDecode(encoded, true);
    lyceonDecodeCheck(!back || *back == text);
    return 0;
}
