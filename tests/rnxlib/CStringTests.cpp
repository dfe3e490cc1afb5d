// The header-level string layer: CStringT<char> and its converting subclasses.
#include "RnxTestSupport.h"

#include "rnx/A2Rnx.h"
#include "rnx/CFileName.h"
#include "rnx/CStringT.h"

#include <type_traits>

namespace {

using Rnx::CStringT;
using Str = CStringT<char>;
using FromUtf8 = Rnx::A2Rnx<0, 65001>;
using ToUtf8 = Rnx::A2Rnx<65001, 0>;
using Utf8To1252 = Rnx::A2Rnx<1252, 65001>;
using From1252 = Rnx::A2Rnx<65001, 1252>;

// The size checks pin the layout: one extra pointer for the virtual table, and no data members of
// their own in CStringT or the subclasses named here. A field added to one of them stops this file
// from compiling.
TEST(CStringT, IsAStdStringWithOnlyAVirtualDestructorAdded)
{
    static_assert(std::is_base_of_v<std::string, Str>);
    static_assert(std::has_virtual_destructor_v<Str>);
    static_assert(sizeof(Str) == sizeof(std::string) + sizeof(void*));
    static_assert(sizeof(Rnx::A2Rnx<0, 65001>) == sizeof(Str));
    static_assert(sizeof(Rnx::URL2A) == sizeof(Str));
    static_assert(sizeof(Rnx::CFileName) == sizeof(Str));
}

TEST(CStringT, NullConstructsAndAssignsEmpty)
{
    const char* none = nullptr;
    EXPECT_EQ(Str(none), "");
    Str s("abc");
    s = none;
    EXPECT_TRUE(s.IsEmpty());
    Str t("abc");
    // A bare nullptr has no character type, so this line also needs the assignment overloads to
    // accept it without ambiguity, although both narrow and wide pointers can be assigned.
    t = nullptr;
    EXPECT_EQ(t, "");
}

TEST(CStringT, AppendAndConcatenateSkipNullAndEmpty)
{
    Str s("ab");
    s += "";
    // The cast gives the null a narrow type, so that it reaches the same overload as a C string
    // would.
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(s, "ab");
    s += "c";
    EXPECT_EQ(s, "abc");

    const Str joined = s + "de";
    EXPECT_EQ(joined, "abcde");
    EXPECT_EQ(s + static_cast<const char*>(nullptr), "abc");
    const Str both = s + Str("xy");
    EXPECT_EQ(both, "abcxy");
    // Adding to a std::string gives a std::string, so these two checks hold the result to Str.
    // Without that, a sum would lose IsEmpty, Mid and the other added methods.
    static_assert(std::is_same_v<decltype(s + "x"), Str>);
    static_assert(std::is_same_v<decltype(s + s), Str>);
}

// Both results are compared exactly with -1, 0 or 1, which is stricter than std::string::compare,
// where only the sign counts.
struct CompareCase {
    const char* self;
    const char* other;
    int compare;
    int compareNoCase;
};

TEST(CStringT, CompareOrdersNothingFirst)
{
    // Null and "" count as the same text. For "ABC" and "abc", 'A' (65) is below 'a' (97), giving
    // -1, while ignoring case gives 0. For "abd" and "ABC" both answers are 1, the first decided
    // by 'a' against 'A', the second by 'd' against 'c'.
    const CompareCase cases[] = {
        {"", nullptr, 0, 0},   {"", "", 0, 0},       {"", "a", -1, -1},   {"a", nullptr, 1, 1},
        {"a", "", 1, 1},       {"ABC", "abc", -1, 0}, {"abc", "abd", -1, -1}, {"abd", "ABC", 1, 1},
        {"same", "same", 0, 0},
    };
    for (const auto& c : cases) {
        const Str s(c.self);
        EXPECT_EQ(s.Compare(c.other), c.compare) << c.self << " vs " << (c.other ? c.other : "(null)");
        EXPECT_EQ(s.CompareNoCase(c.other), c.compareNoCase) << c.self << " vs " << (c.other ? c.other : "(null)");
    }
}

struct TrimCase {
    const char* input;
    const char* left;
    const char* right;
};

TEST(CStringT, TrimRemovesOnlyTabNewlineReturnAndSpace)
{
    // Vertical tab, form feed and the byte 0xA0 must stay, so a trim built on isspace would fail
    // here: it accepts the first two. The blank inside "a b" stays as well, and a text of blanks
    // alone becomes empty from either side.
    const TrimCase cases[] = {
        {" \t\r\nx ", "x ", " \t\r\nx"},
        {"x\v", "x\v", "x\v"},
        {"\fx\f", "\fx\f", "\fx\f"},
        {"   ", "", ""},
        {"", "", ""},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
        {"a b", "a b", "a b"},
    };
    for (const auto& c : cases) {
        // Each side is trimmed on its own copy, so that one trim cannot hide what the other left
        // behind.
        Str left(c.input);
        left.TrimLeft();
        EXPECT_EQ(left, c.left) << '"' << c.input << '"';
        Str right(c.input);
        right.TrimRight();
        EXPECT_EQ(right, c.right) << '"' << c.input << '"';
    }
}

struct MidCase {
    int first;
    int count;
    const char* result;
};

TEST(CStringT, MidCutsAtTheEnd)
{
    const Str s("abcdef");
    // From offset 2 only four characters remain, so a count of 10 gives "cdef". Offsets 6 (the
    // length) and 7 (past it) both give empty text, whereas std::string::substr throws for the
    // latter.
    const MidCase cases[] = {
        {2, 10, "cdef"}, {6, 1, ""}, {0, 0, ""}, {1, 2, "bc"}, {0, 6, "abcdef"}, {7, 1, ""}, {5, 1, "f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.Mid(c.first, c.count), c.result) << c.first << "," << c.count;
    EXPECT_EQ(s.Mid(3), "def");
}

TEST(CStringT, MidWithNegativeArgumentsLogsAndGivesEmpty)
{
    rnxtest::LogCapture log;
    const Str s("abcdef");
    EXPECT_EQ(s.Mid(-1, 2), "");
    EXPECT_EQ(s.Mid(1, -2), "");
    // This has to be an ASSERT, because the lines below index into the captured list.
    ASSERT_EQ(log.lines().size(), 2u);
    // The message holds the text of the failed condition, trailing space included, so rewording
    // the condition in the library breaks this comparison.
    EXPECT_EQ(log.lines()[0].message, "Assert failed: (int)nFirst >= 0. ");
    EXPECT_EQ(log.lines()[0].severity, 5);
    EXPECT_EQ(log.lines()[1].message, "Assert failed: (int)nCount >= 0. ");
}

TEST(CStringT, FormatWritesPrintfStyleEvenFromItsOwnText)
{
    Str s;
    s.Format("%d", 42);
    EXPECT_EQ(s, "42");
    // Both arguments point into the string being written. The result "42-42" is only right if the
    // new text is complete before the old buffer is changed or released.
    s.Format("%s-%s", s.c_str(), s.c_str());
    EXPECT_EQ(s, "42-42");
    const std::string longText(5000, 'z');
    s.Format("<%s>", longText.c_str());
    // 5000 characters plus the two brackets make 5002, so a long result is not cut to a fixed
    // buffer.
    EXPECT_EQ(s.size(), 5002u);
}

TEST(CStringT, GetBufferZeroFillsAndReleaseBufferStopsAtFirstZero)
{
    Str s("xy");
    // The size grows from 2 to 8 at once. Positions 0 and 1 still belong to "xy", so the zero
    // check starts at 2.
    char* buffer = s.GetBuffer(8);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(s.size(), 8u);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(buffer[i], '\0');
    // No terminator is copied. The zero at index 3 comes from the fill, and that is where
    // ReleaseBuffer cuts the text.
    std::memcpy(buffer, "hey", 3);
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hey");

    // A buffer with no zero keeps its full length.
    std::memset(s.GetBuffer(4), 'q', 4);
    s.ReleaseBuffer();
    EXPECT_EQ(s, "qqqq");
}

TEST(CStringT, ReleaseBufferBeyondCapacityIsRefused)
{
    rnxtest::LogCapture log;
    Str s("abc");
    // The limit is taken from capacity() because a short string's capacity depends on the standard
    // library in use.
    s.ReleaseBuffer(int(s.capacity()) + 1);
    EXPECT_EQ(s, "abc");
    EXPECT_TRUE(log.contains("Assert failed: n <= capacity(). "));
}

TEST(CStringT, WideTextAssignsAsUtf8)
{
    Str s(L"caf\u00e9 \u20ac");
    EXPECT_EQ(s, "caf\xC3\xA9 \xE2\x82\xAC");
    s = static_cast<const wchar_t*>(nullptr);
    EXPECT_EQ(s, "");
}

TEST(A2Rnx, NullGivesEmptyAndTextRoundTripsBetweenTheTwoCodePages)
{
    EXPECT_EQ(FromUtf8(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(ToUtf8(static_cast<const char*>(nullptr)), "");
    // The literal is split because a hex escape takes in as many hex digits as follow, and the 'e'
    // would otherwise become part of \x9F.
    const char* text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC";
    const FromUtf8 narrow(text);
    EXPECT_EQ(narrow, text);
    EXPECT_EQ(ToUtf8(narrow.c_str()), text);
    EXPECT_EQ(FromUtf8(""), "");
}

TEST(A2Rnx, CountedNullInputIsACallerErrorThatLeavesItEmpty)
{
    rnxtest::LogCapture log;
    // The condition holds for a null pointer only when the count is zero. With a count of 3 it
    // fails, is logged, and the string stays empty.
    const FromUtf8 s(nullptr, 3);
    EXPECT_EQ(s, "");
    EXPECT_TRUE(log.contains("Assert failed: nLen ? 0 != p : 1. "));
}

TEST(A2Rnx, ConvertsToOtherCodePagesThroughTheLibrary)
{
    // UTF-8 "é" to Windows-1252 and back.
    const Utf8To1252 latin("\xC3\xA9");
    EXPECT_EQ(latin, "\xE9");
    EXPECT_EQ(From1252(latin.c_str()), "\xC3\xA9");
}

struct UrlCase {
    const char* input;
    const char* decoded;
};

TEST(URL2A, DecodesPercentEscapesAndKeepsMalformedOnes)
{
    // In "%%41" the first percent sign is not followed by two hex digits and stays, then %41
    // becomes 'A', giving "%A". %00 is left as text, so decoding puts no zero into the string, and
    // '+' is not turned into a space.
    const UrlCase cases[] = {
        {"a%20b", "a b"},
        {"%41%42", "AB"},
        {"%e2%82%AC", "\xE2\x82\xAC"},
        {"/tmp/My%20File.mp4", "/tmp/My File.mp4"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%zz1", "%zz1"},
        {"%%41", "%A"},
        {"a+b", "a+b"},
        {"cut%00here", "cut%00here"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rnx::URL2A(c.input), c.decoded) << c.input;
    EXPECT_EQ(Rnx::URL2A(nullptr), "");
}

} // namespace
