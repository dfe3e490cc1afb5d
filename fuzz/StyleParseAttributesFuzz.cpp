// Parses style-definition texts of any bytes, a second text over a first as
// the editor lays a language's styles over the common ones: parsing ends,
// sets no bit beyond the eleven attributes, the second text changes exactly
// the attributes it names (to what it gives when parsed alone) and keeps the
// others, the bits are those of both texts, and the whole size is the
// fractional size truncated. Input: the two texts, a line break between.
// Aborts when a check fails.
#include "chats/code_snippet/StyleDefinition.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void styleCheck(bool ok)
{
    if (!ok)
        std::abort();
}

bool sameAttribute(const StyleDefinition& a, const StyleDefinition& b, std::uint32_t bit)
{
    switch (bit) {
    case StyleDefinition::sdFont: return a.font == b.font;
    case StyleDefinition::sdSize: return a.fractionalSize == b.fractionalSize && a.size == b.size;
    case StyleDefinition::sdFore: return a.fore == b.fore;
    case StyleDefinition::sdBack: return a.back == b.back;
    case StyleDefinition::sdWeight: return a.weight == b.weight;
    case StyleDefinition::sdItalics: return a.italics == b.italics;
    case StyleDefinition::sdEOLFilled: return a.eolFilled == b.eolFilled;
    case StyleDefinition::sdUnderlined: return a.underlined == b.underlined;
    case StyleDefinition::sdCaseForce: return a.caseMode == b.caseMode;
    case StyleDefinition::sdVisible: return a.visible == b.visible;
    case StyleDefinition::sdChangeable: return a.changeable == b.changeable;
    default: return false;
    }
}

void checkSize(const StyleDefinition& style)
{
    styleCheck(!std::isnan(style.fractionalSize) && !std::isinf(style.fractionalSize));
    if (std::fabs(style.fractionalSize) < 2147483520.0f)
        styleCheck(style.size == static_cast<std::int32_t>(style.fractionalSize));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    // As C strings, the way the definitions come out of the property store.
    const std::string first = input.substr(0, cut).c_str();
    const std::string second = cut == std::string::npos ? std::string() : input.substr(cut + 1).c_str();

    const StyleDefinition base(first.c_str());
    const StyleDefinition alone(second.c_str());
    StyleDefinition layered = base;
    layered.ParseAttributes(second.c_str());

    constexpr std::uint32_t allAttributes = 0x7FF;
    styleCheck((base.attributesSet & ~allAttributes) == 0 && (alone.attributesSet & ~allAttributes) == 0);
    styleCheck(layered.attributesSet == (base.attributesSet | alone.attributesSet));
    for (std::uint32_t bit = 1; bit <= StyleDefinition::sdChangeable; bit <<= 1) {
        const StyleDefinition& from = (alone.attributesSet & bit) ? alone : base;
        styleCheck(sameAttribute(layered, from, bit));
    }
    checkSize(base);
    checkSize(layered);
    return 0;
}
