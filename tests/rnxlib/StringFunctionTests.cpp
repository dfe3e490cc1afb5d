// The library's string functions behind the header helpers.
#include "rnx/StringFunctions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Checks the edge cases of the string helpers: code page conversion, URL decoding, assignment and
// formatting into CStringT, UTF-8 repair and 64-bit integer text. In rnx_str_convert the target
// code page, buffer and capacity come first, then the source code page, text and length. Several
// tests start from filled buffers or non-zero values, so a result the function did not write
// itself shows up.
TEST(RnxStrConvert, CopiesBetweenUtf8CodePagesAndTerminatesWhenRoomIsLeft)
{
    char out[8];
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(rnx_str_convert(0, out, 8, 65001, "abc", 3), 3);
    EXPECT_STREQ(out, "abc");
    // A length of -1 reads up to the terminator, and the returned 5 leaves that terminator out.
    EXPECT_EQ(rnx_str_convert(65001, out, 8, 0, "hello", -1), 5);
    EXPECT_STREQ(out, "hello");
}

TEST(RnxStrConvert, RefusesWhatDoesNotFitAndBadArguments)
{
    char out[4] = {'x', 'x', 'x', 'x'};
    // Seven bytes into room for four yields 0 and an empty string, not a truncated "tool".
    EXPECT_EQ(rnx_str_convert(0, out, 4, 65001, "toolong", 7), 0);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(rnx_str_convert(0, out, 4, 65001, nullptr, 3), 0);
    EXPECT_EQ(rnx_str_convert(0, nullptr, 4, 65001, "a", 1), 0);
    EXPECT_EQ(rnx_str_convert(0, out, 0, 65001, "a", 1), 0);
    EXPECT_EQ(rnx_str_convert(424242, out, 4, 65001, "a", 1), 0);
    // Exactly full: no terminator is written past the end.
    char exact[3] = {'x', 'x', 'x'};
    // A result equal to the capacity means there is no terminator, so the text has to be compared
    // by count.
    EXPECT_EQ(rnx_str_convert(0, exact, 3, 65001, "abc", 3), 3);
    EXPECT_EQ(std::string(exact, 3), "abc");
}

TEST(RnxStrConvert, ConvertsThroughIcuForOtherCodePages)
{
    char out[16];
    // "€" in Windows-1252 is 0x80.
    EXPECT_EQ(rnx_str_convert(65001, out, 16, 1252, "\x80", 1), 3);
    EXPECT_STREQ(out, "\xE2\x82\xAC");
    EXPECT_EQ(rnx_str_convert(1252, out, 16, 65001, "\xE2\x82\xAC", 3), 1);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0x80);
}

TEST(RnxUrlDec, DecodesInPlaceAndNeverLengthens)
{
    // "%2F" shrinks to one byte, while the final "%2" lacks its second hex digit and is copied as
    // it stands: 1 + 1 + 1 + 2 = 5.
    char text[] = "a%2Fb%2";
    EXPECT_EQ(rnx_urldec(text, text), 5);
    EXPECT_STREQ(text, "a/b%2");
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(rnx_urldec(nullptr, out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(rnx_urldec("abc", nullptr), 0);
}

TEST(CStringFormat, NullOrBadFormatClearsAndFails)
{
    Rnx::CStringT<char> s("keep");
    va_list none{};
    EXPECT_EQ(Rnx::_cstring_vfmt(s, nullptr, none), -1);
    EXPECT_EQ(s, "");
}

TEST(CStringSet, CountedWideTextAndUnpairedCodePoints)
{
    Rnx::CStringT<char> s;
    Rnx::_cstring_set(s, 0, L"abcdef", 3);
    EXPECT_EQ(s, "abc");
    // A lone surrogate and the value one past U+10FFFF each become U+FFFD, which is EF BF BD in
    // UTF-8. The second needs a 32-bit wchar_t, since 16 bits would cut it to 0 and end the text.
    const wchar_t bad[] = {L'a', wchar_t(0xD800), wchar_t(0x110000), 0};
    Rnx::_cstring_set(s, 0, bad, -1);
    EXPECT_EQ(s, "a\xEF\xBF\xBD\xEF\xBF\xBD");
    Rnx::_cstring_set(s, 1252, L"\u00e9", -1);
    EXPECT_EQ(s, "\xE9");
    Rnx::_cstring_set(s, 0, nullptr, -1);
    EXPECT_EQ(s, "");
}

TEST(NstrToUtf8, ReplacesMalformedBytes)
{
    EXPECT_EQ(rnx_nstr_to_utf8("vanity-\xC3\xA9"), "vanity-\xC3\xA9");
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(rnx_nstr_to_utf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(rnx_nstr_to_utf8(nullptr), "");
}

TEST(Int64Text, FormatsAndParsesTheWholeRange)
{
    EXPECT_EQ(Rnx::Int64ToString(0), "0");
    EXPECT_EQ(Rnx::Int64ToString(-42), "-42");
    // The magnitude of INT64_MIN does not fit in int64_t, so negating before formatting would
    // overflow.
    EXPECT_EQ(Rnx::Int64ToString(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(Rnx::Int64ToString(INT64_MAX), "9223372036854775807");
}

struct ParseCase {
    const char* text;
    bool ok;
    int64_t value;
};

TEST(Int64Text, ParsingFailsToZeroOnAnythingButAWholeNumber)
{
    const ParseCase cases[] = {
        {"42", true, 42},
        {" -7 ", true, -7},
        {"+5", true, 5},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0},
        {"12abc", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"+-1", false, 0},
        {"0x10", false, 0},
        {nullptr, false, 0},
    };
    for (const auto& c : cases) {
        // Starting at 99 proves that a failed parse stores 0 and does not merely leave the value
        // alone.
        int64_t value = 99;
        EXPECT_EQ(Rnx::StringToInt64(c.text, value), c.ok) << (c.text ? c.text : "(null)");
        EXPECT_EQ(value, c.value) << (c.text ? c.text : "(null)");
    }
}

} // namespace
