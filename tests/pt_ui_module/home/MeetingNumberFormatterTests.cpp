// The meeting number formatter: grouping, the caret after an edit as the
// field editor asks it, and the object values.
#include "home/KXMeetingNumberFormatter.h"

#include "ns/Value.h"

#include <gtest/gtest.h>

namespace {

TEST(KXMeetingNumberFormatterTest, DigitsAreGroupedAndCutAtEleven)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},           {"12", "12"},           {"123", "123"},
        {"1234", "123-4"},  {"123456", "123-456"},  {"1234567", "123-456-7"},
        {"1234567890", "123-456-7890"},             {"12345678901", "123-4567-8901"},
        {"123456789012", "123-4567-8901"},
    };
    for (const auto& [digits, shown] : cases)
        EXPECT_EQ(KXMeetingNumberFormatter::parseString(digits), shown) << digits;
}

TEST(KXMeetingNumberFormatterTest, ValuesAreTheDigitsAndOnlyNonEmptyStringsShow)
{
    KXMeetingNumberFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value("12a3-4")), "123-4");
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value(int64_t{1234})), std::nullopt);
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value("")), std::nullopt);
    ns::Value value;
    EXPECT_TRUE(formatter.getObjectValue(value, "123-45 x6", nullptr));
    EXPECT_EQ(value.toString(), "123456");
    EXPECT_TRUE(formatter.getObjectValue(value, "", nullptr));
    EXPECT_EQ(value.toString(), "");
}

// Each edit as the field editor proposes it: the text before and its
// selection, the text after and its caret; then what the formatter makes.
TEST(KXMeetingNumberFormatterTest, TheCaretStaysAfterTheDigitItFollowed)
{
    struct Case {
        const char* what;
        const char* original;
        ns::Range originalSelection;
        const char* proposed;
        size_t proposedCaret;
        const char* shown;
        size_t caret;
    };
    const Case cases[] = {
        {"a fourth digit typed at the end", "123", {3, 0}, "1234", 4, "123-4", 5},
        {"backspace over the hyphen", "123-45", {4, 0}, "12345", 3, "123-45", 2},
        {"a selected digit replaced", "123-45", {1, 1}, "193-45", 2, "193-45", 2},
        {"a digit typed in the middle", "123-45", {2, 0}, "1293-45", 3, "129-345", 3},
        {"a twelfth digit dropped", "123-4567-8901", {13, 0}, "123-4567-89012", 14, "123-4567-8901", 13},
        {"letters typed vanish", "123", {3, 0}, "123a", 4, "123", 3},
        {"a paste with separators", "", {0, 0}, "12a3-4", 6, "123-4", 5},
        {"everything cleared", "123-4", {0, 5}, "", 0, "", 0},
        {"the first digit deleted", "123-4", {1, 0}, "23-4", 0, "234", 0},
    };
    KXMeetingNumberFormatter formatter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.proposed;
        ns::Range selection{c.proposedCaret, 0};
        EXPECT_TRUE(formatter.isPartialStringValid(text, selection, c.original, c.originalSelection, nullptr));
        EXPECT_EQ(text, c.shown);
        EXPECT_EQ(selection.location, c.caret);
    }
}

TEST(KXMeetingNumberFormatterTest, TheCaretRuleCountsDigitsNotSeparators)
{
    EXPECT_EQ(KXMeetingNumberFormatter::formattedNewLocationFromOldFormatted("123-456", "123-456", 4, 0), 3u);
    EXPECT_EQ(KXMeetingNumberFormatter::formattedNewLocationFromOldFormatted("123", "123-4", 3, 1), 5u);
    // More digits asked for than the text has: the end.
    EXPECT_EQ(KXMeetingNumberFormatter::formattedNewLocationFromOldFormatted("123", "12", 3, 5), 2u);
    // A deletion past the start: the start.
    EXPECT_EQ(KXMeetingNumberFormatter::formattedNewLocationFromOldFormatted("12", "", 1, -3), 0u);
}

} // namespace
