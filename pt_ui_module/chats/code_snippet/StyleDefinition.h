#pragma once
// StyleDefinition: the look of one code-editor style, parsed from a
// definition text of the property store such as "fore:#FF0000,bold,size:11".
// A plain value, copied freely; attributesSet tells which attributes the
// texts parsed into it named, so that a language's text can be laid over a
// common one and the exporters can tell a styled style from an unstyled one.
// Nothing fails: unknown attributes are ignored, unreadable numbers count
// as 0, colours are kept as written.

#include <cstdint>
#include <string>
#include <string_view>

class StyleDefinition {
public:
    // Bits of attributesSet.
    enum Attribute : std::uint32_t {
        sdNone = 0x0,
        sdFont = 0x1,
        sdSize = 0x2,
        sdFore = 0x4,
        sdBack = 0x8,
        sdWeight = 0x10,
        sdItalics = 0x20,
        sdEOLFilled = 0x40,
        sdUnderlined = 0x80,
        sdCaseForce = 0x100,
        sdVisible = 0x200,
        sdChangeable = 0x400,
    };
    // caseMode values.
    enum CaseMode : std::int32_t { caseMixed = 0, caseUpper = 1, caseLower = 2 };

    std::string font;
    float fractionalSize = 10.0f;
    std::int32_t size = 10;
    std::string fore = "#000000";
    std::string back = "#FFFFFF";
    std::int32_t weight = 400;
    bool italics = false;
    bool eolFilled = false;
    bool underlined = false;
    std::int32_t caseMode = caseMixed;
    bool visible = true;
    bool changeable = true;
    std::uint32_t attributesSet = sdNone;

    // The defaults, then the attributes of definition (null or "" gives the
    // defaults with no attribute set).
    explicit StyleDefinition(const char* definition = nullptr);

    // Applies the attributes a definition text names, left to right; the
    // others keep their values. Null or "" changes nothing.
    void ParseAttributes(const char* definition);

    // The definition of no style at all: empty texts, every number 0,
    // nothing shown as set; what an editor without a view answers.
    static StyleDefinition Empty();
};

// The 0 to 255 value of two hexadecimal characters; any other character
// counts as 0.
int HexPairValue(char high, char low);
// A "#RRGGBB" colour as red + green * 256 + blue * 65536, the order the
// editor component takes; "" gives 0. The first character is skipped
// whatever it is; missing and non-hexadecimal characters count as 0.
std::uint32_t HexColourToRgbValue(std::string_view colour);
