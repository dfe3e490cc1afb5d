/*
 * Turns a style's definition text into field values, and colour texts into numbers.
 * ParseAttributes cuts the text at commas and gives each piece to applyAttribute, which finds its
 * keyword in kAttributeRules, runs that rule's setter and adds its bit to attributesSet. Parsing
 * writes over fields and never clears a bit, so a second text parsed into the same object lies on
 * top of the first. The hexadecimal functions at the end work on colour text alone and share no
 * state with the parser.
 */
#include "chats/code_snippet/StyleDefinition.h"

#include "chats/code_snippet/PropSetFile.h"

#include "ns/String.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

// File-local helpers, in a namespace of their own since unity builds
// join this file with its neighbours.
namespace style_definition {
namespace {

// A size as a decimal number: blanks and a "+" allowed before it, anything
// after it ignored. What does not parse, or lies beyond a float, is 0; the
// largest float stands for anything larger.
float decimalValue(std::string_view text)
{
    // std::from_chars skips no blanks and takes no "+", so both are stepped over by hand.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    // The "+" of "+-5" is left in place, so the parse fails and gives 0 instead of reading -5.
    if (i < text.size() && text[i] == '+' && (i + 1 == text.size() || text[i + 1] != '-'))
        ++i;
    double value = 0;
    const auto [stopped, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)stopped;
    // "1e999" is beyond a double, reports an error and gives 0; "1e300" fits a double and is cut
    // to FLT_MAX below.
    if (error != std::errc() || std::isnan(value))
        return 0.0f;
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

// Toward zero, held to the int32 range.
std::int32_t truncatedSize(float value)
{
    // As a float this constant is 2147483648, so >= stops each value whose cast would overflow.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// One attribute keyword and what it does; valued keywords are ignored
// without a value.
struct AttributeRule {
    const char* name;
    std::uint32_t bit;
    // Decides what a keyword without a colon does: "fore" is ignored, while "fore:" has a value,
    // the empty text, and clears the colour.
    bool needsValue;
    void (*apply)(StyleDefinition& style, std::string_view value);
};

// Opposite keywords share a bit: "notbold" marks the weight as set although 400 is also the
// default. In "font" a "|" stands for a comma, which would end the attribute: "font:A|B" stores
// "A,B".
constexpr AttributeRule kAttributeRules[] = {
    {"italics", StyleDefinition::sdItalics, false, [](StyleDefinition& s, std::string_view) { s.italics = true; }},
    {"notitalics", StyleDefinition::sdItalics, false, [](StyleDefinition& s, std::string_view) { s.italics = false; }},
    {"bold", StyleDefinition::sdWeight, false, [](StyleDefinition& s, std::string_view) { s.weight = 700; }},
    {"notbold", StyleDefinition::sdWeight, false, [](StyleDefinition& s, std::string_view) { s.weight = 400; }},
    {"weight", StyleDefinition::sdWeight, true,
     [](StyleDefinition& s, std::string_view v) { s.weight = PropSetFile::LeadingInteger(v); }},
    {"font", StyleDefinition::sdFont, true,
     [](StyleDefinition& s, std::string_view v) { s.font = ns::str::replaceAll(v, "|", ","); }},
    {"fore", StyleDefinition::sdFore, true, [](StyleDefinition& s, std::string_view v) { s.fore = std::string(v); }},
    {"back", StyleDefinition::sdBack, true, [](StyleDefinition& s, std::string_view v) { s.back = std::string(v); }},
    {"size", StyleDefinition::sdSize, true,
     [](StyleDefinition& s, std::string_view v) {
         s.fractionalSize = decimalValue(v);
         // "size:11.5" keeps 11.5 in fractionalSize and 11 in size.
         s.size = truncatedSize(s.fractionalSize);
     }},
    {"eolfilled", StyleDefinition::sdEOLFilled, false,
     [](StyleDefinition& s, std::string_view) { s.eolFilled = true; }},
    {"noteolfilled", StyleDefinition::sdEOLFilled, false,
     [](StyleDefinition& s, std::string_view) { s.eolFilled = false; }},
    {"underlined", StyleDefinition::sdUnderlined, false,
     [](StyleDefinition& s, std::string_view) { s.underlined = true; }},
    {"notunderlined", StyleDefinition::sdUnderlined, false,
     [](StyleDefinition& s, std::string_view) { s.underlined = false; }},
    {"case", StyleDefinition::sdCaseForce, false,
     [](StyleDefinition& s, std::string_view v) {
         // Only a lower-case first letter counts; "case" alone or "case:U" selects caseMixed and
         // still sets the bit.
         s.caseMode = v.starts_with('u')   ? StyleDefinition::caseUpper
                      : v.starts_with('l') ? StyleDefinition::caseLower
                                           : StyleDefinition::caseMixed;
     }},
    {"visible", StyleDefinition::sdVisible, false, [](StyleDefinition& s, std::string_view) { s.visible = true; }},
    {"notvisible", StyleDefinition::sdVisible, false, [](StyleDefinition& s, std::string_view) { s.visible = false; }},
    {"changeable", StyleDefinition::sdChangeable, false,
     [](StyleDefinition& s, std::string_view) { s.changeable = true; }},
    {"notchangeable", StyleDefinition::sdChangeable, false,
     [](StyleDefinition& s, std::string_view) { s.changeable = false; }},
};

// The keyword must match exactly, blanks included: in "bold, italics" the second piece is "
// italics" and is ignored.
void applyAttribute(StyleDefinition& style, std::string_view piece)
{
    const std::size_t colon = piece.find(':');
    const std::string_view name = piece.substr(0, colon);
    const bool hasValue = colon != std::string_view::npos;
    const std::string_view value = hasValue ? piece.substr(colon + 1) : std::string_view();
    for (const AttributeRule& rule : kAttributeRules) {
        if (name != rule.name)
            continue;
        if (rule.needsValue && !hasValue)
            return;
        rule.apply(style, value);
        // Set even when the value was unreadable: "size:x" stores 0 and counts as named.
        style.attributesSet |= rule.bit;
        return;
    }
}

int hexValue(char c)
{
    const int value = ns::str::hexDigitValue(c);
    return value < 0 ? 0 : value;
}

} // namespace
} // namespace style_definition

StyleDefinition::StyleDefinition(const char* definition)
{
    ParseAttributes(definition);
}

void StyleDefinition::ParseAttributes(const char* definition)
{
    if (!definition)
        return;
    std::string_view rest(definition);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        style_definition::applyAttribute(*this, rest.substr(0, comma));
        // A text without a further comma was the last piece; "bold," ends through the loop
        // condition instead.
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
}

StyleDefinition StyleDefinition::Empty()
{
    // Only fields whose defaults are not already empty, zero or false need resetting below.
    StyleDefinition empty;
    empty.fractionalSize = 0.0f;
    empty.size = 0;
    empty.fore.clear();
    empty.back.clear();
    empty.weight = 0;
    empty.visible = false;
    empty.changeable = false;
    return empty;
}

int HexPairValue(char high, char low)
{
    // "F" and "F" give 15 * 16 + 15 = 255.
    return style_definition::hexValue(high) * 16 + style_definition::hexValue(low);
}

std::uint32_t HexColourToRgbValue(std::string_view colour)
{
    if (colour.empty())
        return 0;
    // Reads past the end as '0', so "#12" gives red 18 and no green or blue.
    const auto at = [&](std::size_t i) { return i < colour.size() ? colour[i] : '0'; };
    const auto red = std::uint32_t(HexPairValue(at(1), at(2)));
    const auto green = std::uint32_t(HexPairValue(at(3), at(4)));
    const auto blue = std::uint32_t(HexPairValue(at(5), at(6)));
    // "#FF8000" gives 255 + 128 * 256 + 0 = 33023.
    return red + green * 256u + blue * 65536u;
}
