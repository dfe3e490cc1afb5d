#include "StringExtensions.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

class StringExtensionsTest : public testsupport::ProcessStateTest {
protected:
    void TearDown() override { KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp); ProcessStateTest::TearDown(); }
};

TEST_F(StringExtensionsTest, FormatMeetingNumberGroupsByLength)
{
    struct Case {
        const char* text;
        bool stelwick;
        const char* expected;
    };
    const Case cases[] = {
        {"", false, "000-000-000"},
        {"12345678", false, "000-000-000"},
        {"123456789012", false, "000-000-000"},
        {"123456789", false, "123-456-789"},
        {"1234567890", false, "123-456-7890"},
        {"12345678901", false, "123-4567-8901"},
        {"12345678901", true, "1234-567-8901"},
        {"1234567890", true, "123-456-7890"},
        {"abcdefghi", false, "abc-def-ghi"},
        // Length counts UTF-16 units, not bytes.
        {"ééééééééé", false, "ééé-ééé-ééé"},
    };
    for (const auto& c : cases) {
        KLProductBuildMgr::setEdition(c.stelwick ? KLProductBuildMgr::Edition::Stelwick
                                                 : KLProductBuildMgr::Edition::KeloApp);
        EXPECT_EQ(ext::formatMeetingNumber(c.text), c.expected) << c.text << " " << c.stelwick;
    }
}

TEST_F(StringExtensionsTest, UrlEncodingEscapesAllButLettersDigitsAndUnreserved)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a&b c", "a%26b%20c"},
        {"AZaz09", "AZaz09"},
        {"-._~", "-._~"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"é", "%C3%A9"},
        {"<\">", "%3C%22%3E"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ext::stringByUrlEncoding(in), out) << in;
}

TEST_F(StringExtensionsTest, EllipsisCutsToTheGivenLength)
{
    const std::string twentyFive = "abcdefghijklmnopqrstuvwxy";
    const std::string twenty = twentyFive.substr(0, 20);
    EXPECT_EQ(ext::formatByEllipsis(twentyFive, 20), twentyFive.substr(0, 17) + "...");
    EXPECT_EQ(ext::formatByEllipsis(twentyFive)->size(), 20u);
    EXPECT_EQ(ext::formatByEllipsis(twenty, 20), twenty);
    EXPECT_EQ(ext::formatByEllipsis(std::nullopt), std::nullopt);
    EXPECT_EQ(ext::formatByEllipsis(std::string("abcdef"), 5), "ab...");
    // A length too small to hold the dots still gives the dots, never a crash.
    EXPECT_EQ(ext::formatByEllipsis(std::string("abcdef"), -4), "...");
    EXPECT_EQ(ext::formatByEllipsis(std::string("ééééé"), 4), "é...");
}

TEST_F(StringExtensionsTest, EllipsisCutsOnlyBetweenWholeCharacters)
{
    // Counted in UTF-16 units; the cut moves back to the last whole
    // character, so a pair or a base with its marks is kept or dropped whole.
    const std::string smile = "\xF0\x9F\x98\x80";     // U+1F600: two units
    const std::string eAcute = "e\xCC\x81";            // e + U+0301
    const std::string flag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";  // two regional indicators: four units
    struct Case {
        std::string text;
        int32_t length;
        std::string expected;
    };
    const Case cases[] = {
        // Cut point (length - 3) inside the pair: the pair is left out.
        {"ab" + smile + "cdef", 6, "ab..."},
        // Cut point just after the pair: kept whole.
        {"ab" + smile + "cdef", 7, "ab" + smile + "..."},
        // Between "e" and its accent: both left out.
        {"abc" + eAcute + "xyzw", 7, "abc..."},
        {"abc" + eAcute + "xyzw", 8, "abc" + eAcute + "..."},
        // Inside a flag of two pairs.
        {"a" + flag + "bcdef", 6, "a..."},
        // A first character longer than the room leaves only the dots.
        {smile + "abcd", 4, "..."},
        // Short names stay whole, pairs counted as two units.
        {smile + smile, 4, smile + smile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ext::formatByEllipsis(c.text, c.length), c.expected) << c.text << " " << c.length;
    // A twenty-unit budget on a name of emoji: never more than twenty units.
    std::string emoji;
    for (int i = 0; i < 12; ++i)
        emoji += smile;
    EXPECT_EQ(ext::formatByEllipsis(emoji), emoji.substr(0, 8 * 4) + "...");
}

TEST_F(StringExtensionsTest, CaseInsensitiveEqualityAndBlankness)
{
    EXPECT_FALSE(ext::isEqualToStringIgnoreCase("", std::nullopt));
    EXPECT_FALSE(ext::isEqualToStringIgnoreCase("a", std::nullopt));
    EXPECT_TRUE(ext::isEqualToStringIgnoreCase("", std::string()));
    EXPECT_TRUE(ext::isEqualToStringIgnoreCase("HeLLo", std::string("hello")));
    EXPECT_TRUE(ext::isEqualToStringIgnoreCase("ÉCOLE", std::string("école")));
    EXPECT_FALSE(ext::isEqualToStringIgnoreCase("hello", std::string("hell")));

    const std::pair<const char*, bool> blanks[] = {
        {"", true}, {"   ", true}, {" \t\n\r ", true}, {"\u3000", true}, {" a ", false},
    };
    for (const auto& [text, blank] : blanks)
        EXPECT_EQ(ext::isEmptyOrSpacesOnly(text), blank) << text;
    EXPECT_EQ(ext::trimWhitespaceAndNewline("\n  a b \t\n"), "a b");
}

TEST_F(StringExtensionsTest, MatchUrlAnswersTheFirstLink)
{
    EXPECT_EQ(ext::matchUrl(""), std::nullopt);
    EXPECT_EQ(ext::matchUrl("no link"), std::nullopt);
    EXPECT_EQ(ext::matchUrl("join at https://x.com/j/123 or www.y.com"), "https://x.com/j/123");
    EXPECT_EQ(ext::matchUrl("www.y.com"), "http://www.y.com");
}

TEST_F(StringExtensionsTest, Utf8RangesBecomeUtf16Ranges)
{
    using R = ns::Range;
    struct Case {
        std::string text;
        std::vector<R> in;
        std::optional<std::vector<R>> out;
    };
    const Case cases[] = {
        {"", {{0, 1}}, std::nullopt},
        {"abc", {}, std::nullopt},
        // A two-byte character then a digit: byte range (2, 1) is the digit.
        {"é1", {{2, 1}}, std::vector<R>{{1, 1}}},
        // Cutting into the multi-byte character leaves that piece at length 0.
        {"é1", {{1, 2}}, std::vector<R>{{0, 0}}},
        {"é1", {{0, 1}}, std::vector<R>{{0, 0}}},
        // Past the end is skipped; exactly to the end is kept.
        {"é1", {{2, 2}, {0, 3}}, std::vector<R>{{0, 2}}},
        {"ab", {{SIZE_MAX, 2}, {1, SIZE_MAX}}, std::vector<R>{}},
        // A four-byte character is two UTF-16 units.
        {"😀x", {{4, 1}, {0, 4}}, std::vector<R>{{2, 1}, {0, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ext::transUTF8RangesToNSStringRanges(c.text, c.in), c.out) << c.text;
}

} // namespace
