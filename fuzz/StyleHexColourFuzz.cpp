// Reads colour texts of any bytes as the editor component's colour values:
// a value never passes 0xFFFFFF, equals red + green * 256 + blue * 65536 of
// the three pairs after the first character (a byte that is not a
// hexadecimal digit, or missing, counting as 0), and a well-formed "#RRGGBB"
// reads back to the same digits. Aborts when a check fails.
#include "chats/code_snippet/StyleDefinition.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void colourCheck(bool ok)
{
    if (!ok)
        std::abort();
}

int digitOf(std::string_view text, size_t at)
{
    if (at >= text.size())
        return 0;
    static const char digits[] = "0123456789abcdef";
    char c = text[at];
    if (c >= 'A' && c <= 'F')
        c = char(c - 'A' + 'a');
    const char* found = c == '\0' ? nullptr : std::strchr(digits, c);
    return found ? int(found - digits) : 0;
}

bool isRGB(std::string_view text)
{
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (size_t i = 1; i < 7; ++i) {
        if (!std::strchr("0123456789abcdefABCDEF", text[i]) || text[i] == '\0')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view colour =
        size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
    const std::uint32_t value = HexColourToRgbValue(colour);
    colourCheck(value <= 0xFFFFFF);
    std::uint32_t expected = 0;
    if (!colour.empty()) {
        for (int component = 0; component < 3; ++component) {
            const size_t at = 1 + 2 * size_t(component);
            const int pair = digitOf(colour, at) * 16 + digitOf(colour, at + 1);
            expected |= std::uint32_t(pair) << (8 * component);
        }
    }
    colourCheck(value == expected);
    if (colour.size() >= 2) {
        const int pair = HexPairValue(colour[0], colour[1]);
        colourCheck(pair >= 0 && pair <= 255 && pair == digitOf(colour, 0) * 16 + digitOf(colour, 1));
    }
    if (isRGB(colour)) {
        char written[16];
        std::snprintf(written, sizeof written, "#%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF, value >> 16);
        std::string upper(colour);
        for (char& c : upper) {
            if (c >= 'a' && c <= 'f')
                c = char(c - 'a' + 'A');
        }
        colourCheck(upper == written);
    }
    return 0;
}
