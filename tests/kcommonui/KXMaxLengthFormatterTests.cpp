// The length-limited field formatter: a text over the limit is cut at the
// last whole character that fits, never inside an emoji or an accented
// letter; the format-string filter keeps the share-screen formats.
#include "KCommonUI/KLFormatterFilter.h"
#include "KCommonUI/KXMaxLengthFormatter.h"

#include "ns/String.h"

#include <gtest/gtest.h>

namespace {

TEST(KXMaxLengthFormatterTest, ACutFallsOnCharacterBoundaries)
{
    KXMaxLengthFormatter formatter(4);
    const std::pair<std::string, std::string> cases[] = {
        {"abcd", "abcd"},
        {"abcde", "abcd"},
        {"abc\xF0\x9F\x98\x80", "abc"},              // an emoji of two UTF-16 units does not fit in one
        {"ab\xF0\x9F\x98\x80", "ab\xF0\x9F\x98\x80"},  // it fits in two
        {"abce\xCC\x81", "abc"},                     // e and its combining accent stay together
    };
    for (const auto& [typed, kept] : cases) {
        std::string text = typed;
        ns::Range selection{ns::str::utf16Length(typed), 0};
        EXPECT_TRUE(formatter.isPartialStringValid(text, selection, "", {0, 0}, nullptr));
        EXPECT_EQ(text, kept) << typed;
        EXPECT_LE(selection.location, ns::str::utf16Length(text));
    }
}

TEST(KLFormatterFilterTest, AllowedCharactersFillTheFormatAndSeparatorsAreRedone)
{
    KLFormatterFilter filter;
    filter.setFormatString("###-###-####", "1234567890");
    EXPECT_EQ(filter.formattedStringFromString("845123456"), "845-123-456");
    EXPECT_EQ(filter.formattedStringFromString("8-4a5 1"), "845-1");
    EXPECT_EQ(filter.formattedStringFromString("123456789012"), "123-456-7890");
    EXPECT_EQ(filter.formattedStringFromString("123"), "123");
    EXPECT_TRUE(filter.isConfirmedToFormat("845-1"));
    EXPECT_FALSE(filter.isConfirmedToFormat("8451"));
    // The caret follows the character it was after.
    std::string text = "8451";
    ns::Range selection{4, 0};
    EXPECT_TRUE(filter.isPartialStringValid(text, selection, "845", {3, 0}, nullptr));
    EXPECT_EQ(text, "845-1");
    EXPECT_EQ(selection.location, 5u);
}

TEST(KLFormatterFilterTest, SetStringTakesTextInTheFormatAndKeepsTheFormattedFormOfOtherText)
{
    KLFormatterFilter filter;
    filter.setFormatString("###-###-###", "1234567890");
    EXPECT_TRUE(filter.setString("845-123"));
    EXPECT_EQ(filter.currentString(), "845-123");
    EXPECT_TRUE(filter.setString(""));
    EXPECT_FALSE(filter.setString("845123x4"));
    EXPECT_EQ(filter.currentString(), "845-123-4");
}

TEST(KLFormatterFilterTest, FormattedTextReadsBackAsItselfWhenASeparatorIsAlsoAllowed)
{
    struct Case {
        const char* format;
        const char* allowed;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"##/##", "0123456789/", "1234", "12/34"},
        {"##/##", "0123456789/", "12/34", "12/34"},
        {"##/##", "0123456789/", "1/", "1/"},
        {"##/##", "0123456789/", "1//2", "1//2"},
        {"##/##", "0123456789/", "12/", "12"},
        {"#--#", "0123456789-", "1-2", "1--2"},
        {"#-#", "0123456789", "1-", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        KLFormatterFilter filter;
        filter.setFormatString(c.format, c.allowed);
        const std::string shown = filter.formattedStringFromString(c.typed);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(filter.formattedStringFromString(shown), shown);
        EXPECT_TRUE(filter.isConfirmedToFormat(shown));
    }
}

} // namespace
