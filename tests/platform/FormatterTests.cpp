// Number formatters, and formatters on text fields: what the field shows,
// what it stores, and how typing is rewritten or refused while editing.
#include "ControlFixture.h"

#include "ns/Formatter.h"
#include "ns/NumberFormatter.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextView.h"

#include <cmath>

namespace {

using control_fixture::ControlTest;
using ns::NumberFormatterStyle;
using ns::Rect;

TEST(NumberFormatterTest, FormatsByStyleLocaleAndDigits)
{
    struct Case {
        NumberFormatterStyle style;
        const char* locale;
        double number;
        const char* text;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Without a style there is no
    // grouping and no fraction; Percent multiplies by 100; and the locale decides which marks
    // group and which split off the fraction.
    const Case cases[] = {
        {NumberFormatterStyle::None, "en_US", 1234567, "1234567"},
        {NumberFormatterStyle::None, "en_US", 2.5, "2"},  // half-even to a whole number
        {NumberFormatterStyle::None, "en_US", 3.5, "4"},
        {NumberFormatterStyle::Decimal, "en_US", 1234567.891, "1,234,567.891"},
        {NumberFormatterStyle::Decimal, "de_DE", 1234567.5, "1.234.567,5"},
        {NumberFormatterStyle::Decimal, "en_US", -0.25, "-0.25"},
        {NumberFormatterStyle::Percent, "en_US", 0.42, "42%"},
        {NumberFormatterStyle::SpellOut, "en_US", 42, "forty-two"},
    };
    for (const auto& c : cases) {
        // A new formatter for each row keeps settings of one style out of the next.
        ns::NumberFormatter formatter;
        formatter.setLocale(ns::Locale(c.locale));
        formatter.setNumberStyle(c.style);
        EXPECT_EQ(formatter.stringFromNumber(c.number), c.text) << c.locale << " " << c.number;
    }

    ns::NumberFormatter digits;
    digits.setLocale(ns::Locale("en_US"));
    digits.setNumberStyle(NumberFormatterStyle::Decimal);
    digits.setGroupingSize(4);
    digits.setMinimumFractionDigits(2);
    digits.setMaximumFractionDigits(2);
    // With groups of four and exactly two decimals, .006 rounds up to .01 and the eight digits
    // split as 1234 and 5678.
    EXPECT_EQ(digits.stringFromNumber(12345678.006), "1234,5678.01");
    digits.setUsesGroupingSeparator(false);
    EXPECT_FALSE(digits.usesGroupingSeparator());
    // The minimum of two decimals applies to integers as well, so ".00" is added.
    EXPECT_EQ(digits.stringFromNumber(int64_t(12345678)), "12345678.00");
    // A style set again drops what was set for the previous one.
    digits.setNumberStyle(NumberFormatterStyle::Decimal);
    EXPECT_TRUE(digits.usesGroupingSeparator());
    // The group size is three again and the two forced decimals are gone. Set the style first and
    // the details after it, or the details are lost.
    EXPECT_EQ(digits.stringFromNumber(1234.5), "1,234.5");
    EXPECT_EQ(digits.decimalSeparator(), ".");
    EXPECT_EQ(digits.groupingSeparator(), ",");
}

TEST(NumberFormatterTest, ParsesWholeTextsOnlyAndKeepsLargeIntegersExact)
{
    ns::NumberFormatter formatter;  // no style, as a default formatter
    formatter.setLocale(ns::Locale("en_US"));
    struct Case {
        const char* text;
        ns::Value number;  // nil: not a number
    };
    // Spaces around the number are allowed, but what lies between them must be read to the end, so
    // "12abc" and "1 2" give nil and not a leading number. 9007199254740993 is 2 to the 53rd plus
    // 1, which a double would round to an even neighbour.
    const Case cases[] = {
        {"42", ns::Value(42)},
        {"  -7 ", ns::Value(-7)},
        {"98765432109", ns::Value(98765432109ll)},
        {"9007199254740993", ns::Value(9007199254740993ll)},  // beyond a double's exact integers
        {"2.5", ns::Value(2.5)},
        {"", ns::Value()},
        {"   ", ns::Value()},
        {"12abc", ns::Value()},
        {"abc", ns::Value()},
        {"1,234", ns::Value()},  // no grouping without a style
        {"1 2", ns::Value()},
    };
    for (const auto& c : cases) {
        const ns::Value got = formatter.numberFromString(c.text);
        // The type is compared as well as the value, so an integer that came back as a
        // floating-point number is caught.
        EXPECT_EQ(got.type(), c.number.type()) << "\"" << c.text << "\" gave " << got.description();
        EXPECT_EQ(got, c.number) << c.text;
    }
    formatter.setNumberStyle(NumberFormatterStyle::Decimal);
    // The same kind of text gave nil above; the Decimal style is what lets the grouping mark
    // through.
    EXPECT_EQ(formatter.numberFromString("1,234.5"), ns::Value(1234.5));
    formatter.setAllowsFloats(false);
    // With floats off, a fraction is refused outright and not rounded to an integer.
    EXPECT_TRUE(formatter.numberFromString("1.5").isNil());
    EXPECT_EQ(formatter.numberFromString("3"), ns::Value(3));
}

TEST(NumberFormatterTest, ObjectValuesRespectTheBoundsAndTheEmptyTextIsNil)
{
    ns::NumberFormatter formatter;
    formatter.setLocale(ns::Locale("en_US"));
    formatter.setMinimum(1);
    formatter.setMaximum(50);
    struct Case {
        const char* text;
        bool ok;
        ns::Value value;
        const char* reason;
    };
    // Both bounds are inclusive, as 50 shows. Empty text succeeds with nil, so the minimum of 1 is
    // not applied to it.
    const Case cases[] = {
        {"7", true, ns::Value(7), ""},
        {"50", true, ns::Value(50), ""},
        {"", true, ns::Value(), ""},
        {"0", false, {}, "minimum"},
        {"51", false, {}, "maximum"},
        {"seven", false, {}, "not a number"},
    };
    for (const auto& c : cases) {
        // Starting from a string that no row expects shows that a success really writes the value,
        // above all for empty text, where a nil left from the start would pass unnoticed.
        ns::Value value(std::string("untouched"));
        std::string error;
        EXPECT_EQ(formatter.getObjectValue(value, c.text, &error), c.ok) << c.text;
        // Failures are matched by a word from the message, so its wording can change around that
        // word.
        if (c.ok)
            EXPECT_EQ(value, c.value) << c.text;
        else
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value(12)), "12");
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value("12")), "12");
    // No text at all differs from empty text: a string that is not a number cannot be shown by
    // this formatter, while nil is shown as "".
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value("twelve")), std::nullopt);
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value()), "");
}

// Digits only, at most six, shown as "123-456"; the caret stays after the
// digit it followed. Answers true with its rewrite, as grouping formatters
// do; a change that leaves the digits as they were is refused.
class GroupedDigitsFormatter : public ns::Formatter {
public:
    // Digits past the sixth are dropped without any error, so "12345678" gives "123456". Because
    // it ignores the hyphen too, it can be run on its own grouped output.
    static std::string digitsOf(const std::string& text)
    {
        std::string out;
        for (char c : text)
            if (c >= '0' && c <= '9' && out.size() < 6)
                out += c;
        return out;
    }
    // The hyphen comes only with the fourth digit: "123" stays as it is, "1234" becomes "123-4".
    // Expects bare digits, as a hyphen in the input would be counted as one.
    static std::string grouped(const std::string& digits)
    {
        return digits.size() <= 3 ? digits : digits.substr(0, 3) + "-" + digits.substr(3);
    }
    std::optional<std::string> stringForObjectValue(const ns::Value& value) const override
    {
        if (!value.isString())
            return std::nullopt;
        return grouped(digitsOf(value.stringValue()));
    }
    // Stores the bare digits, so "123-456" on screen is "123456" as a value. It accepts any text,
    // and text without digits gives an empty string.
    bool getObjectValue(ns::Value& value, const std::string& text, std::string*) const override
    {
        value = ns::Value(digitsOf(text));
        return true;
    }
    // Both partial and selection are read as the proposed text and caret, then overwritten with
    // the rewrite. The caret must therefore be worked out from the proposal before partial is
    // replaced.
    bool isPartialStringValid(std::string& partial, ns::Range& selection, const std::string& original,
                              ns::Range, std::string*) const override
    {
        // Counts calls, refused ones included, so a test can tell that the formatter was
        // consulted. It is mutable because this method is const.
        ++asked;
        // This must come before the rewrite, which would drop the letters and leave nothing to
        // refuse. On refusal partial and selection are left as proposed.
        if (refuseLetters && partial.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
            return false;
        // Digits before the caret in the proposal place the caret again.
        const size_t before = digitsOf(partial.substr(0, std::min(selection.location, partial.size()))).size();
        const std::string digits = digitsOf(partial);
        partial = grouped(digits);
        size_t caret = 0;
        // Walks the new text until it has passed as many digits as stood before the caret. With
        // four of them, "123-4" is walked to its end, caret 5. With three, the walk stops at 3, in
        // front of the hyphen.
        for (size_t seen = 0; caret < partial.size() && seen < before; ++caret)
            if (partial[caret] != '-')
                ++seen;
        selection = ns::Range{caret, 0};
        (void)original;
        return true;
    }
    bool refuseLetters = false;
    mutable int asked = 0;
};

class FormattedFieldTest : public ControlTest {
protected:
    // The base class goes first, since the field is added to what it sets up. The sound log is
    // cleared last, so a test sees only the sounds it causes itself.
    void SetUp() override
    {
        ControlTest::SetUp();
        field = add(ns::make<ns::TextField>(), Rect(10, 250, 200, 22));
        formatter = ns::make<GroupedDigitsFormatter>();
        field->setFormatter(formatter);
        ns::SoundLog::clear();
    }
    ns::TextView* editor() const { return window->fieldEditor(false, nullptr); }
    // Needs a field editor to exist, so click a field before calling this.
    ns::Range selection() const { return editor()->selectedRange(); }

    ns::Ref<ns::TextField> field;
    // Kept here as well as in the field, so a test can turn on refusal or read the count after
    // handing it over.
    ns::Ref<GroupedDigitsFormatter> formatter;
};

TEST_F(FormattedFieldTest, TypingIsRewrittenWithTheCaretAfterTheSameDigit)
{
    field->setObjectValue(ns::Value("12"));
    EXPECT_EQ(field->stringValue(), "12");
    click(*field);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->formatter(), formatter.get());
    // Puts the caret at the end, so the result does not depend on what the click selected.
    editor()->setSelectedRange(ns::Range{2, 0});
    type("34");
    EXPECT_EQ(editor()->string(), "123-4");
    // The fourth digit brings in the hyphen, so the caret is at 5 and not at 4, still right after
    // the "4".
    EXPECT_EQ(selection(), (ns::Range{5, 0}));
    // Letters and extra digits vanish.
    type("x5678");
    // The x is dropped, 5 and 6 fill the six places, and 7 and 8 have no room.
    EXPECT_EQ(editor()->string(), "123-456");
    // Backspace over the hyphen: the rewrite puts it back, the caret after
    // the third digit.
    editor()->setSelectedRange(ns::Range{4, 0});
    pressDelete();
    // Deleting the hyphen proposes "123456" with the caret at 3. Its digits are unchanged, so the
    // grouped text is the same and only the caret moves.
    EXPECT_EQ(editor()->string(), "123-456");
    EXPECT_EQ(selection(), (ns::Range{3, 0}));
    EXPECT_EQ(field->objectValue(), ns::Value("123456")) << "read through the formatter while editing";

    pressReturn();
    // After Return the cell holds the bare digits, while the field goes on showing the grouped
    // text.
    EXPECT_EQ(field->cell()->objectValue(), ns::Value("123456"));
    EXPECT_EQ(field->stringValue(), "123-456");
    // A rewrite is not a refusal, so dropping letters and extra digits makes no sound.
    EXPECT_TRUE(ns::SoundLog::entries().empty());
}

TEST_F(FormattedFieldTest, ARefusedChangeBeepsAndLeavesTheTextAsItWas)
{
    formatter->refuseLetters = true;
    click(*field);
    type("12");
    // Typing "12" has already consulted the formatter, so the next check looks at the increase and
    // not at the total.
    const int asked = formatter->asked;
    type("q");
    EXPECT_EQ(formatter->asked, asked + 1);
    EXPECT_EQ(editor()->string(), "12");
    // The caret stays too, and the refused letter gives exactly one beep.
    EXPECT_EQ(selection(), (ns::Range{2, 0}));
    ASSERT_EQ(ns::SoundLog::entries().size(), 1u);
    EXPECT_EQ(ns::SoundLog::entries()[0], "beep");

    // Once editing ends the editor edits other fields without the formatter.
    pressReturn();
    auto plain = add(ns::make<ns::TextField>(), Rect(10, 200, 200, 22));
    click(*plain);
    ASSERT_NE(editor(), nullptr);
    // refuseLetters is still on, so a formatter left on the editor would refuse the "q" typed
    // next.
    EXPECT_EQ(editor()->formatter(), nullptr);
    type("q");
    EXPECT_EQ(plain->stringValue(), "q");
}

TEST_F(FormattedFieldTest, ANumberFieldKeepsTextItCannotReadWithoutLosingIt)
{
    auto number = ns::make<ns::NumberFormatter>();
    number->setLocale(ns::Locale("en_US"));
    number->setNumberStyle(NumberFormatterStyle::Decimal);
    // Takes the place of the digits formatter from SetUp, so this test exercises only the number
    // formatter.
    field->setFormatter(number);
    field->setObjectValue(ns::Value(1234.5));
    EXPECT_EQ(field->stringValue(), "1,234.5");
    EXPECT_TRUE(field->cell()->hasValidObjectValue());

    field->setStringValue("2,000");
    // Text set on the field is parsed by the formatter, grouping mark included, so the object
    // value is a number and not the string.
    EXPECT_EQ(field->objectValue(), ns::Value(2000));
    field->setStringValue("lots");
    // Text that cannot be parsed is kept and shown as it was given; only the validity flag tells
    // that no number stands behind it.
    EXPECT_EQ(field->stringValue(), "lots");
    EXPECT_FALSE(field->cell()->hasValidObjectValue());
    field->setIntegerValue(5);
    // Setting a number replaces the unreadable text and makes the value valid again.
    EXPECT_TRUE(field->cell()->hasValidObjectValue());
    EXPECT_EQ(field->stringValue(), "5");
}

} // namespace
