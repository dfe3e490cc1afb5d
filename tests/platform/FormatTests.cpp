/*
 * Checks ns::str::format, which fills a printf-like format from an array of values, and formatv,
 * which builds that array from C++ arguments. Values carry their own types, so a conversion that
 * does not match its argument converts it instead of reading wrong memory. The tables go through
 * expectFormats, which names the failing format and its arguments. The later tests cover bad
 * input: missing arguments read as nil, unknown conversions are copied, and widths and precisions
 * stop at 1000.
 */
#include "ns/Format.h"
#include "ns/String.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace str = ns::str;

// An object whose text is known: %@ must print its description, while %d, finding no number in it,
// must give 0.
class FormatThing : public ns::Object {
public:
    std::string description() const override { return "<thing 7>"; }
};

struct FormatCase {
    std::string fmt;
    ns::Array args;
    std::string expected;
};

void expectFormats(const std::vector<FormatCase>& cases)
{
    for (const auto& c : cases) {
        // The trace prints format and arguments together, since the expected text alone would not
        // tell which row failed.
        SCOPED_TRACE("format \"" + c.fmt + "\" with " + ns::Value(c.args).description());
        EXPECT_EQ(str::format(c.fmt, c.args), c.expected);
    }
}

TEST(FormatTest, ObjectConversionRendersEachValuesText)
{
    const ns::Dict dict{{"k", ns::Value(1)}};
    // Width pads and precision cuts, as for strings in printf: "abc" in %8@ gets five spaces, and
    // %.2@ leaves "ab". Nil and a missing argument both print "(null)".
    expectFormats({
        {"%@", {"text"}, "text"},
        {"%@ and %@", {42, 2.5}, "42 and 2.5"},
        {"%@", {ns::Value()}, "(null)"},
        {"%@", {true}, "1"},
        {"%@", {uint64_t(18446744073709551615u)}, "18446744073709551615"},
        {"%@", {ns::Value(ns::Array{1, "a"})}, "(1, \"a\")"},
        {"%@", {ns::Value(dict)}, "{k = 1}"},
        {"%@", {ns::make<FormatThing>()}, "<thing 7>"},
        {"[%8@]", {"abc"}, "[     abc]"},
        {"[%-8@]", {"abc"}, "[abc     ]"},
        {"[%.2@]", {"abc"}, "[ab]"},
        {"%s and %S", {"c", "d"}, "c and d"},
        {"%s", {}, "(null)"},
        {"no conversions", {1, 2}, "no conversions"},
        {"", {}, ""},
        {"100%%", {}, "100%"},
    });
}

TEST(FormatTest, TextWidthsCountUtf16UnitsAndNeverCutACharacter)
{
    // Four bytes in UTF-8 but two UTF-16 units, so bytes, units and characters each give a
    // different count.
    const std::string emoji = "\xF0\x9F\x98\x80";
    // Width 4 leaves 4 - 2 = 2 spaces before the emoji but three before the one-unit accented
    // letter. Precision 1 would cut the emoji in half, so nothing is printed; precision 2 fits it
    // whole. For %c, code 0 and a missing argument print nothing, and a negative code gives the
    // replacement character.
    expectFormats({
        {"[%4@]", {"\xC3\xA9"}, "[   \xC3\xA9]"},
        {"[%4@]", {emoji}, "[  " + emoji + "]"},
        {"[%.1@]", {emoji + "x"}, "[]"},
        {"[%.2@]", {emoji + "x"}, "[" + emoji + "]"},
        {"[%.3s]", {"h\xC3\xA9llo"}, "[h\xC3\xA9l]"},
        {"[%3c]", {int('x')}, "[  x]"},
        {"%c%C", {0xE9, 0x1F600}, "\xC3\xA9" + emoji},
        {"[%c]", {"word"}, "[w]"},
        {"[%c]", {0}, "[]"},
        {"[%c]", {}, "[]"},
        {"[%c]", {-5}, "[\xEF\xBF\xBD]"},
    });
}

TEST(FormatTest, IntegersFollowTheirLengthModifiers)
{
    // The length modifier sets how many bits are read, and the rest are dropped: 300 as %hhd is
    // 300 - 256 = 44, and 70000 as %hd is 70000 - 65536 = 4464. So -1 is 4294967295 with %u but
    // 18446744073709551615 with %lu. %D, %U and %O read 64 bits like their l forms.
    expectFormats({
        {"%d %i", {42, -7}, "42 -7"},
        {"%ld %lld %qd %zd", {int64_t(1) << 40, -(int64_t(1) << 40), 5, 6}, "1099511627776 -1099511627776 5 6"},
        {"%d", {int64_t(1) << 32 | 5}, "5"},  // %d reads 32 bits
        {"%hhd %hd", {300, 70000}, "44 4464"},
        {"%u", {-1}, "4294967295"},
        {"%lu", {-1}, "18446744073709551615"},
        {"%llu", {uint64_t(18446744073709551615u)}, "18446744073709551615"},
        {"%x %X %o", {255, 255, 8}, "ff FF 10"},
        {"%#x %#o %#X", {255, 8, 0}, "0xff 010 0"},
        {"%lx", {int64_t(-1)}, "ffffffffffffffff"},
        {"%D %U %O", {int64_t(1) << 33, int64_t(1) << 33, 8}, "8589934592 8589934592 10"},
        {"[%5d] [%-5d] [%05d] [%+d] [% d]", {42, 42, 42, 42, 42}, "[   42] [42   ] [00042] [+42] [ 42]"},
        {"[%.3d] [%8.3d] [%-+6d]", {7, -7, 7}, "[007] [    -007] [+7    ]"},
        {"%'d", {1234567}, "1234567"},
        {"%d", {"123abc"}, "123"},  // a string gives its leading integer
        {"%d", {"abc"}, "0"},
        {"%d", {3.99}, "3"},
        {"%d", {true}, "1"},
        {"%d", {ns::make<FormatThing>()}, "0"},
        {"%#d %+u", {5, 5}, "5 5"},  // flags printf leaves undefined are dropped
    });
}

TEST(FormatTest, FloatingPointConversions)
{
    // 2.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 2.2. The #
    // flag keeps the point even with no decimals, giving "3.".
    expectFormats({
        {"%f", {1.5}, "1.500000"},
        {"%.2f", {3.14159}, "3.14"},
        {"%8.3f|%-8.1f|%08.2f", {2.5, 2.5, -2.5}, "   2.500|2.5     |-0002.50"},
        {"%e %E", {12345.678, 0.00012}, "1.234568e+04 1.200000E-04"},
        {"%g %G %g", {0.0001, 1e20, 100000.0}, "0.0001 1E+20 100000"},
        {"%+.1f % .1f %#.0f", {1.0, 1.0, 3.0}, "+1.0  1.0 3."},
        {"%a", {1.0}, "0x1p+0"},
        {"%f", {7}, "7.000000"},
        {"%.1f", {"2.25xyz"}, "2.2"},
        {"%f", {}, "0.000000"},
        {"%Lf %lf", {1.0, 2.0}, "1.000000 2.000000"},
    });
}

TEST(FormatTest, StarsAndPositionsTakeTheirArguments)
{
    // A star takes its argument before the value it applies to, so {5, 42} is width 5, value 42.
    // Positions count from 1, and a position of 0, past the end or too large to hold reads as nil.
    expectFormats({
        {"[%*d]", {5, 42}, "[   42]"},
        {"[%-*d]", {5, 42}, "[42   ]"},
        {"[%*d]", {-5, 42}, "[42   ]"},  // negative width: left-justified
        {"[%.*f]", {2, 3.14159}, "[3.14]"},
        {"[%.*f]", {-1, 1.5}, "[1.500000]"},  // negative precision: none
        {"[%*.*@]", {6, 2, "abcdef"}, "[    ab]"},
        {"%2$@ %1$@", {"world", "hello"}, "hello world"},
        {"%1$@ %1$@", {"echo"}, "echo echo"},
        {"%2$d-%1$x", {255, 7}, "7-ff"},
        {"[%1$*2$d]", {42, 5}, "[   42]"},
        {"[%1$.*2$f]", {3.14159, 1}, "[3.1]"},
        {"%3$@", {"a", "b"}, "(null)"},
        {"%0$@", {"a"}, "(null)"},
        {"%99999999999999999999$@", {"a"}, "(null)"},
    });
}

TEST(FormatTest, MismatchedFormatsStillGiveText)
{
    // A copied conversion must not use up an argument: after %p and %n, the %d still gets the 5.
    // The whole text of such a conversion is kept, flags and digits included, as in %5.2hy.
    expectFormats({
        // Missing arguments read as nil.
        {"%@ %s %d %u %x %f %c|", {}, "(null) (null) 0 0 0 0.000000 |"},
        {"%@ and %@", {"one"}, "one and (null)"},
        {"%*d", {}, "0"},
        // Unknown or unfinished conversions are copied and take no argument.
        {"%p %n %d", {5}, "%p %n 5"},
        {"%k%@", {"x"}, "%kx"},
        {"%5.2hy %d", {9}, "%5.2hy 9"},
        {"50%", {}, "50%"},
        {"%-", {}, "%-"},
        {"%l", {}, "%l"},
        {"%.", {}, "%."},
        {"%\xC3\xA9", {}, "%\xC3\xA9"},  // a non-ASCII letter stays whole
        {"%5%", {}, "%"},
        // Extra arguments are ignored.
        {"%d", {1, 2, 3}, "1"},
    });
}

TEST(FormatTest, HostileWidthsAndPrecisionsAreCapped)
{
    const std::string wide = str::format("%99999999999d", {1});
    ASSERT_EQ(wide.size(), 1000u);
    EXPECT_EQ(wide.back(), '1');
    // The low 32 bits of this width are all zero, so narrowing it before the cap would give no
    // padding at all.
    EXPECT_EQ(str::format("%*d", {int64_t(1) << 40, 1}).size(), 1000u);
    // A negative star width means left-justified, but INT64_MIN has no positive counterpart in 64
    // bits. The cap has to hold here too.
    EXPECT_EQ(str::format("%*d", {INT64_MIN, 1}).size(), 1000u);
    EXPECT_EQ(str::format("%.*d", {INT64_MAX, 1}).size(), 1000u);
    EXPECT_EQ(str::format("%.99999999@", {std::string(2000, 'a')}).size(), 1000u);
    EXPECT_EQ(str::format("%99999@", {"a"}).size(), 1000u);
    const std::string huge = str::format("%.99999f", {1e308});
    // 1e308 has 309 digits before the point, then the point, then the capped 1000 decimals. The
    // cap is on the precision, not on the length of the result.
    EXPECT_EQ(huge.size(), 309u + 1 + 1000);
    // This width does not fit in 64 bits either, so reading its digits must stop at the cap
    // instead of wrapping round.
    EXPECT_EQ(str::format("%999999999999999999999999999999999999999999d", {1}).size(), 1000u);
}

TEST(FormatTest, VariadicConvenienceConvertsEachArgument)
{
    const std::string name = "Ada";
    // 12.25 is a tie that goes to the even digit, 12.2, and %% prints one percent sign without
    // taking an argument.
    EXPECT_EQ(str::formatv("%@ has %d unread (%.1f%%)", name, 3, 12.25), "Ada has 3 unread (12.2%)");
    EXPECT_EQ(str::formatv("%c%c", 'o', 'k'), "ok");
    // A literal, a null pointer and a size_t each become a value of their own, the null pointer as
    // nil.
    EXPECT_EQ(str::formatv("%@|%@|%lu", "lit", nullptr, size_t(9)), "lit|(null)|9");
    EXPECT_EQ(str::formatv("plain"), "plain");
}

} // namespace
