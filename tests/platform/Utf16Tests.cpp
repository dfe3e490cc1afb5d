#include "ns/String.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf16Test, CountsUnitsAndRoundTrips)
{
    struct Case {
        std::string utf8;
        size_t units;
    };
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"caf\xC3\xA9", 4}, {"\xE4\xBD\xA0\xE5\xA5\xBD", 2},
        {"\xF0\x9F\x98\x80", 2},  // one emoji is a surrogate pair
        {"a\xF0\x9F\x98\x80" "b\xE4\xBD\xA0", 5},
        {"\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0\xE5\xA5\xBD", 4},  // far fewer units than bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(ns::str::utf16Length(c.utf8), c.units);
        EXPECT_EQ(ns::str::toUtf16(c.utf8).size(), c.units);
        EXPECT_EQ(ns::str::fromUtf16(ns::str::toUtf16(c.utf8)), c.utf8);
    }
}

TEST(Utf16Test, MalformedInputBecomesReplacementCharacters)
{
    EXPECT_EQ(ns::str::toUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(ns::str::toUtf16("\xE4\xBD"), u"\uFFFD\uFFFD");  // truncated sequence
    EXPECT_EQ(ns::str::toUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(ns::str::fromUtf16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Utf16Test, ValidatesAndEncodesCodePoints)
{
    EXPECT_TRUE(ns::str::isValidUtf8(""));
    EXPECT_TRUE(ns::str::isValidUtf8("a\xC3\xA9\xEF\xBF\xBD\xF0\x9F\x98\x80"));  // U+FFFD itself is fine
    EXPECT_FALSE(ns::str::isValidUtf8("\xC3"));
    EXPECT_FALSE(ns::str::isValidUtf8("\xED\xA0\x80"));  // an encoded surrogate
    EXPECT_FALSE(ns::str::isValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
    // Long ASCII runs with one sequence at every place around the eight-byte
    // steps: a bad byte is found wherever it sits, a good one passes.
    for (size_t at = 0; at < 20; ++at) {
        SCOPED_TRACE(at);
        std::string text(19, 'a');
        EXPECT_FALSE(ns::str::isValidUtf8(std::string(text).insert(at, "\xC3")));
        EXPECT_FALSE(ns::str::isValidUtf8(std::string(text).insert(at, "\x80")));
        EXPECT_TRUE(ns::str::isValidUtf8(std::string(text).insert(at, "\xC3\xA9")));
        EXPECT_TRUE(ns::str::isValidUtf8(std::string(text).insert(at, "\xF0\x9F\x98\x80")));
    }

    std::string out;
    for (char32_t c : {char32_t(0x41), char32_t(0xE9), char32_t(0x1F600), char32_t(0xD800), char32_t(0x110000)})
        ns::str::appendUtf8(out, c);
    EXPECT_EQ(out, "A\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");

    size_t i = 0;
    EXPECT_EQ(ns::str::decodeUtf8("\xF0\x9F\x98\x80!", i), char32_t(0x1F600));
    EXPECT_EQ(i, 4u);
}

} // namespace
