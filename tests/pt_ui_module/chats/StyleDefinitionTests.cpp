// Style definitions of the code editor: definition texts parsed into style
// records over the defaults or over an earlier text, and colours as the
// editor component takes them.
#include "chats/code_snippet/StyleDefinition.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace style_definition_tests {
namespace {

// Checks that definition texts parse into the expected style records, comparing whole records so
// that a change to an attribute the text did not name is caught too. fields ties the thirteen
// members into a tuple of references, SameStyle compares two such tuples and prints a record when
// they differ, and the parsing tests hold a parsed style against one built by hand from the
// defaults. A member left out of fields would go uncompared. The last two tests cover hex colours
// turned into numbers with red in the lowest byte.
auto fields(const StyleDefinition& s)
{
    return std::tie(s.font, s.fractionalSize, s.size, s.fore, s.back, s.weight, s.italics, s.eolFilled,
                    s.underlined, s.caseMode, s.visible, s.changeable, s.attributesSet);
}

// Keeps a reference rather than a copy, so the wrapped style has to outlive the wrapper. The tests
// wrap named local styles inside a single EXPECT_EQ, which satisfies that.
struct SameStyle {
    const StyleDefinition& style;
    bool operator==(const SameStyle& other) const { return fields(style) == fields(other.style); }
    // Failures print the whole record.
    friend void PrintTo(const SameStyle& same, std::ostream* out)
    {
        const StyleDefinition& s = same.style;
        *out << "{font \"" << s.font << "\", size " << s.fractionalSize << "/" << s.size << ", fore \"" << s.fore
             << "\", back \"" << s.back << "\", weight " << s.weight << ", italics " << s.italics << ", eol "
             << s.eolFilled << ", underlined " << s.underlined << ", case " << s.caseMode << ", visible "
             << s.visible << ", changeable " << s.changeable << ", set 0x" << std::hex << s.attributesSet
             << std::dec << "}";
    }
};

TEST(StyleDefinitionTest, Defaults)
{
    // A null pointer and an empty text must both give the plain defaults. The cast is needed
    // because the braced list takes one element type, and a bare nullptr beside a string literal
    // would not compile.
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        const StyleDefinition style(text);
        EXPECT_EQ(style.font, "");
        EXPECT_EQ(style.fractionalSize, 10.0f);
        EXPECT_EQ(style.size, 10);
        EXPECT_EQ(style.fore, "#000000");
        EXPECT_EQ(style.back, "#FFFFFF");
        EXPECT_EQ(style.weight, 400);
        EXPECT_FALSE(style.italics);
        EXPECT_FALSE(style.eolFilled);
        EXPECT_FALSE(style.underlined);
        EXPECT_EQ(style.caseMode, 0);
        EXPECT_TRUE(style.visible);
        EXPECT_TRUE(style.changeable);
        EXPECT_EQ(style.attributesSet, 0u);
    }
}

TEST(StyleDefinitionTest, Attributes)
{
    using Change = std::function<void(StyleDefinition&)>;
    // change turns a default style into the expected one, and bits is the attributesSet mask the
    // text should leave.
    struct Case {
        const char* text;
        Change change;
        std::uint32_t bits;
    };
    // Naming an attribute sets its bit even where the value stays at its default: notbold keeps
    // weight 400 and still sets 0x10. Attributes that need a value set nothing without a colon,
    // but a bare case does count. Numbers are read from the leading part, so 650x gives 650 and
    // heavy gives 0. The whole size drops the fraction towards zero (-3.7 gives -3) and is clamped
    // at the integer limits. Names match by exact case and spacing, unknown ones are skipped, and
    // of two settings the later wins.
    const std::vector<Case> cases = {
        {"fore:#102030,bold", [](StyleDefinition& s) { s.fore = "#102030"; s.weight = 700; }, 0x14},
        {"italics", [](StyleDefinition& s) { s.italics = true; }, 0x20},
        {"notitalics", [](StyleDefinition&) {}, 0x20},
        {"bold", [](StyleDefinition& s) { s.weight = 700; }, 0x10},
        {"bold:no", [](StyleDefinition& s) { s.weight = 700; }, 0x10},
        {"notbold", [](StyleDefinition&) {}, 0x10},
        {"weight:600", [](StyleDefinition& s) { s.weight = 600; }, 0x10},
        {"weight:650x", [](StyleDefinition& s) { s.weight = 650; }, 0x10},
        {"weight:heavy", [](StyleDefinition& s) { s.weight = 0; }, 0x10},
        {"weight", [](StyleDefinition&) {}, 0},
        {"font:Menlo", [](StyleDefinition& s) { s.font = "Menlo"; }, 0x1},
        {"font:Menlo|Monaco|Courier New", [](StyleDefinition& s) { s.font = "Menlo,Monaco,Courier New"; }, 0x1},
        {"font:a:b", [](StyleDefinition& s) { s.font = "a:b"; }, 0x1},
        {"font", [](StyleDefinition&) {}, 0},
        {"fore:#FF0000", [](StyleDefinition& s) { s.fore = "#FF0000"; }, 0x4},
        {"fore:", [](StyleDefinition& s) { s.fore = ""; }, 0x4},
        {"fore:red", [](StyleDefinition& s) { s.fore = "red"; }, 0x4},
        {"back:#ABCDEF", [](StyleDefinition& s) { s.back = "#ABCDEF"; }, 0x8},
        {"back", [](StyleDefinition&) {}, 0},
        {"size:10.5", [](StyleDefinition& s) { s.fractionalSize = 10.5f; s.size = 10; }, 0x2},
        {"size:12", [](StyleDefinition& s) { s.fractionalSize = 12.0f; s.size = 12; }, 0x2},
        {"size:-3.7", [](StyleDefinition& s) { s.fractionalSize = -3.7f; s.size = -3; }, 0x2},
        {"size: +9.25pt", [](StyleDefinition& s) { s.fractionalSize = 9.25f; s.size = 9; }, 0x2},
        {"size:big", [](StyleDefinition& s) { s.fractionalSize = 0.0f; s.size = 0; }, 0x2},
        {"size:nan", [](StyleDefinition& s) { s.fractionalSize = 0.0f; s.size = 0; }, 0x2},
        {"size:1e40", [](StyleDefinition& s) { s.fractionalSize = FLT_MAX; s.size = INT32_MAX; }, 0x2},
        {"size:-1e40", [](StyleDefinition& s) { s.fractionalSize = -FLT_MAX; s.size = INT32_MIN; }, 0x2},
        {"size", [](StyleDefinition&) {}, 0},
        {"eolfilled", [](StyleDefinition& s) { s.eolFilled = true; }, 0x40},
        {"noteolfilled", [](StyleDefinition&) {}, 0x40},
        {"underlined", [](StyleDefinition& s) { s.underlined = true; }, 0x80},
        {"notunderlined", [](StyleDefinition&) {}, 0x80},
        {"case", [](StyleDefinition&) {}, 0x100},
        {"case:upper", [](StyleDefinition& s) { s.caseMode = 1; }, 0x100},
        {"case:lower", [](StyleDefinition& s) { s.caseMode = 2; }, 0x100},
        {"case:mixed", [](StyleDefinition&) {}, 0x100},
        {"case:Upper", [](StyleDefinition&) {}, 0x100},
        {"visible", [](StyleDefinition&) {}, 0x200},
        {"notvisible", [](StyleDefinition& s) { s.visible = false; }, 0x200},
        {"changeable", [](StyleDefinition&) {}, 0x400},
        {"notchangeable", [](StyleDefinition& s) { s.changeable = false; }, 0x400},
        {"Bold", [](StyleDefinition&) {}, 0},
        {"Fore:#FF0000", [](StyleDefinition&) {}, 0},
        {" bold", [](StyleDefinition&) {}, 0},
        {"shiny,bold", [](StyleDefinition& s) { s.weight = 700; }, 0x10},
        {",,bold,,", [](StyleDefinition& s) { s.weight = 700; }, 0x10},
        {"bold,notbold", [](StyleDefinition&) {}, 0x10},
        {"fore:#111111,fore:#222222", [](StyleDefinition& s) { s.fore = "#222222"; }, 0x4},
        {"font:Menlo,size:11,italics,back:#000000,fore:#FFFFFF,eolfilled",
         [](StyleDefinition& s) {
             // The mask 0x6F is 0x1 font, 0x2 size, 0x4 fore, 0x8 back, 0x20 italics and 0x40
             // eolFilled. Weight is not named, so 0x10 stays clear.
             s.font = "Menlo"; s.fractionalSize = 11.0f; s.size = 11; s.italics = true; s.back = "#000000";
             s.fore = "#FFFFFF"; s.eolFilled = true;
         },
         0x6F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StyleDefinition expected;
        c.change(expected);
        // The changes touch only the visible attributes, so the mask has to be put in separately
        // before the comparison.
        expected.attributesSet = c.bits;
        const StyleDefinition parsed(c.text);
        EXPECT_EQ(SameStyle{parsed}, SameStyle{expected});
    }
}

TEST(StyleDefinitionTest, LaterTextChangesOnlyWhatItNames)
{
    // The first text sets 0x1, 0x4, 0x10 and 0x2, together 0x17. The second adds 0x8 for back,
    // names weight again and has one unknown word, so the mask ends at 0x1F.
    StyleDefinition style("font:Menlo,fore:#111111,bold,size:12");
    style.ParseAttributes("back:#222222,notbold,shiny");
    // Weight is not set here because notbold takes the earlier 700 back to the default 400, while
    // its bit stays set.
    StyleDefinition expected;
    expected.font = "Menlo";
    expected.fore = "#111111";
    expected.back = "#222222";
    expected.fractionalSize = 12.0f;
    expected.size = 12;
    expected.attributesSet = 0x1 | 0x2 | 0x4 | 0x8 | 0x10;
    EXPECT_EQ(SameStyle{style}, SameStyle{expected});

    // This has to be a real copy, since SameStyle only refers to its style and would otherwise
    // compare the record with itself.
    const StyleDefinition before = style;
    style.ParseAttributes(nullptr);
    style.ParseAttributes("");
    EXPECT_EQ(SameStyle{style}, SameStyle{before});
}

TEST(StyleDefinitionTest, EmptyDefinitionNamesNothing)
{
    // Unlike a style made from an empty text, this one has no size, weight or colours and is
    // neither visible nor changeable.
    const StyleDefinition empty = StyleDefinition::Empty();
    EXPECT_EQ(empty.font, "");
    EXPECT_EQ(empty.fore, "");
    EXPECT_EQ(empty.back, "");
    EXPECT_EQ(empty.fractionalSize, 0.0f);
    EXPECT_EQ(empty.size, 0);
    EXPECT_EQ(empty.weight, 0);
    EXPECT_EQ(empty.caseMode, 0);
    EXPECT_FALSE(empty.italics || empty.eolFilled || empty.underlined || empty.visible || empty.changeable);
    EXPECT_EQ(empty.attributesSet, 0u);
}

TEST(StyleDefinitionTest, HexColourToRgbValue)
{
    struct Case {
        const char* colour;
        std::uint32_t value;
    };
    // The first character is skipped whatever it is, then up to three pairs are read as red, green
    // and blue. A missing or invalid digit counts as 0 in its own place, so #1 gives 0x10 and
    // #1G2030 keeps red at 0x10. For red, the r is skipped and ed becomes the red byte 0xED.
    // Digits after the sixth are ignored.
    const std::vector<Case> cases = {
        {"#102030", 0x302010},  {"#FFFFFF", 0xFFFFFF}, {"#ffffff", 0xFFFFFF}, {"#AbCdEf", 0xEFCDAB},
        {"", 0},                {"#", 0},              {"#1", 0x10},          {"#1020", 0x2010},
        {"#GG2030", 0x302000},  {"#1G2030", 0x302010}, {"x102030", 0x302010}, {"#10203040", 0x302010},
        {"red", 0x0000ED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(HexColourToRgbValue(c.colour), c.value);
    }
}

TEST(StyleDefinitionTest, HexPairValue)
{
    struct Case {
        char high;
        char low;
        int value;
    };
    // The value is high times 16 plus low, with either letter case: a and B give 10 * 16 + 11 =
    // 171. An invalid digit counts as 0 without spoiling the other, so g1 is 1 and 1z is 16.
    const std::vector<Case> cases = {
        {'0', '0', 0}, {'F', 'F', 255}, {'f', 'f', 255}, {'a', 'B', 171}, {'g', '1', 1}, {'1', 'z', 16}, {'#', '#', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string({c.high, c.low}));
        EXPECT_EQ(HexPairValue(c.high, c.low), c.value);
    }
}

} // namespace
} // namespace style_definition_tests
