/*
 * Pins down the string helpers, character sets and ranges, mostly through tables of inputs and
 * expected answers. Strings are held as UTF-8, but locations and lengths count UTF-16 units, so
 * many cases use an accented letter or an emoji to make the two differ. Searching and comparing
 * treat canonically equivalent spellings as equal unless Literal is given. Trimming, splitting and
 * percent encoding take a CharacterSet, whose members are code points. Several tests check one
 * function against another: sort keys against the comparison, join against split, decoding against
 * encoding.
 */
#include "ns/CharacterSet.h"
#include "ns/Range.h"
#include "ns/String.h"
#include "ns/StringSortKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

namespace str = ns::str;
using ns::CharacterSet;
using ns::NotFound;
using ns::Range;

// U+00E9 precomposed, and "e" + U+0301 decomposed: canonically equivalent.
const std::string kEAcute = "\xC3\xA9";
// Two UTF-16 units where the precomposed form has one, so the length of a match shows which
// spelling the text uses.
const std::string kEAcuteDecomposed = "e\xCC\x81";
const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair
// U+FFFD, the expected output where half a surrogate pair or a malformed byte cannot be kept as
// text.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(RangeTest, HelpersNeverOverflowAndFollowTheFrameworks)
{
    EXPECT_EQ(ns::maxRange({3, 4}), 7u);
    // Plain addition would wrap to 2, putting the end before the start; the end is held at
    // SIZE_MAX instead.
    EXPECT_EQ(ns::maxRange({SIZE_MAX - 2, 5}), SIZE_MAX);
    EXPECT_TRUE(ns::locationInRange(3, {3, 1}));
    EXPECT_FALSE(ns::locationInRange(4, {3, 1}));
    // An empty range contains nothing, not even its own location.
    EXPECT_FALSE(ns::locationInRange(0, {0, 0}));
    EXPECT_FALSE(ns::locationInRange(SIZE_MAX, {NotFound, 0}));

    // The overlap runs from the larger start to the smaller end: 3 to 5, so length 2. Ranges that
    // touch keep the shared location with length 0, while ranges that are apart collapse to {0,
    // 0}.
    EXPECT_EQ(ns::intersection({0, 5}, {3, 5}), (Range{3, 2}));
    EXPECT_EQ(ns::intersection({0, 3}, {3, 5}), (Range{3, 0}));  // touching
    EXPECT_EQ(ns::intersection({0, 2}, {3, 5}), (Range{0, 0}));  // apart
    EXPECT_EQ(ns::intersection({2, 1}, {0, 10}), (Range{2, 1}));
    // The union also covers the gap: from 0 to the larger end, 5 + 1 = 6.
    EXPECT_EQ(ns::unionRange({0, 2}, {5, 1}), (Range{0, 6}));
    EXPECT_EQ(ns::unionRange({4, 2}, {1, 2}), (Range{1, 5}));
}

TEST(StringIndexTest, CharacterAtCountsUtf16Units)
{
    // The units are a, D83D, DE00 and 00E9, at indexes 0 to 3, although the string holds seven
    // bytes.
    const std::string s = "a" + kEmoji + kEAcute;
    EXPECT_EQ(str::characterAt(s, 0), u'a');
    EXPECT_EQ(str::characterAt(s, 1), char16_t(0xD83D));
    EXPECT_EQ(str::characterAt(s, 2), char16_t(0xDE00));
    EXPECT_EQ(str::characterAt(s, 3), char16_t(0xE9));
    // Index 4 is one past the end. Reading there, or at NotFound, answers 0 rather than failing.
    EXPECT_EQ(str::characterAt(s, 4), 0);
    EXPECT_EQ(str::characterAt(s, NotFound), 0);
    EXPECT_EQ(str::characterAt("", 0), 0);
}

TEST(StringIndexTest, SubstringClampsAndNeverSplitsIntoInvalidUtf8)
{
    const std::string s = "ab" + kEmoji + "c";  // units: a b D83D DE00 c
    struct Case {
        Range range;
        std::string expected;
    };
    // The text has five units, so {5, 1} starts exactly at the end and {4, 100} is cut to one
    // unit. A length of NotFound reads to the end, which means location plus length must not be
    // allowed to wrap.
    const Case cases[] = {
        {{0, 2}, "ab"},
        {{1, 3}, "b" + kEmoji},
        {{2, 2}, kEmoji},
        {{2, 1}, kReplacement},        // only the high half
        {{3, 2}, kReplacement + "c"},  // starts at the low half
        {{3, 0}, ""},
        {{4, 100}, "c"},
        {{5, 1}, ""},
        {{NotFound, 3}, ""},
        {{1, NotFound}, "b" + kEmoji + "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range.location << "," << c.range.length);
        EXPECT_EQ(str::substring(s, c.range), c.expected);
        // A cut through the emoji must give U+FFFD and not part of its four bytes, which would be
        // invalid UTF-8.
        EXPECT_TRUE(str::isValidUtf8(str::substring(s, c.range)));
    }
    EXPECT_EQ(str::substring("hello", {1, 3}), "ell");
    EXPECT_EQ(str::substring("hello", {7, 3}), "");
    EXPECT_EQ(str::substringFrom(s, 4), "c");
    EXPECT_EQ(str::substringFrom(s, 99), "");
    // Three units take a, b and the high half of the emoji, so the cut half comes out as a
    // replacement character.
    EXPECT_EQ(str::substringTo(s, 3), "ab" + kReplacement);
    EXPECT_EQ(str::substringTo(s, 99), s);
    EXPECT_EQ(str::substringTo("hello", 0), "");
}

TEST(StringSearchTest, RangeOfWithOptions)
{
    using O = str::CompareOptions;
    struct Case {
        std::string text;
        std::string needle;
        O options;
        Range expected;
    };
    const Range none{NotFound, 0};
    // Anchored holds a match to the start, and together with Backwards to the end. Result lengths
    // are measured in the searched text, not in the needle: a one-unit é finds the decomposed form
    // as {3, 2}, and SS finds ß as {4, 1}. A match may not end inside a character's folding, so
    // "se" fails although ß folds to "ss". The literals are split before "e" because the compiler
    // would otherwise read it as a further hex digit of the escape.
    const Case cases[] = {
        {"hello world", "o", str::NoOptions, {4, 1}},
        {"hello world", "o", str::Backwards, {7, 1}},
        {"hello world", "O", str::NoOptions, none},
        {"hello world", "O", str::CaseInsensitive, {4, 1}},
        {"hello world", "WORLD", str::CaseInsensitive | str::Backwards, {6, 5}},
        {"hello world", "hello", str::Anchored, {0, 5}},
        {"hello world", "world", str::Anchored, none},
        {"hello world", "world", str::Anchored | str::Backwards, {6, 5}},
        {"hello world", "hello", str::Anchored | str::Backwards, none},
        {"aaa", "aa", str::NoOptions, {0, 2}},
        {"aaa", "aa", str::Backwards, {1, 2}},
        {"abc", "", str::NoOptions, none},
        {"", "a", str::NoOptions, none},
        {"ab", "abc", str::NoOptions, none},
        // Locations count UTF-16 units: the emoji takes two.
        {kEmoji + "x" + kEmoji + "x", "x", str::Backwards, {5, 1}},
        {kEmoji + "x", kEmoji, str::NoOptions, {0, 2}},
        // Canonical equivalence unless literal.
        {"caf" + kEAcute, "caf" + kEAcuteDecomposed, str::NoOptions, {0, 4}},
        {"caf" + kEAcuteDecomposed, kEAcute, str::NoOptions, {3, 2}},
        {"caf" + kEAcuteDecomposed, kEAcute, str::Literal, none},
        // A match never separates a letter from its accent, unless literal.
        {"caf" + kEAcuteDecomposed, "e", str::NoOptions, none},
        {"caf" + kEAcuteDecomposed, "e", str::Literal, {3, 1}},
        {"caf" + kEAcute, "e", str::NoOptions, none},
        // Full case folding, accents included.
        {"STRASSE", "stra\xC3\x9F" "e", str::CaseInsensitive, {0, 7}},
        {"stra\xC3\x9F" "e", "SS", str::CaseInsensitive, {4, 1}},
        {"stra\xC3\x9F" "e", "s", str::CaseInsensitive, {0, 1}},
        {"stra\xC3\x9F" "e", "se", str::CaseInsensitive, none},  // half of ß
        {"CAF\xC3\x89", "caf" + kEAcuteDecomposed, str::CaseInsensitive, {0, 4}},
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86", str::CaseInsensitive, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.needle + "' in '" + c.text + "' options " + std::to_string(c.options));
        EXPECT_EQ(str::rangeOf(c.text, c.needle, c.options), c.expected);
    }
}

TEST(StringSearchTest, RangeOfWithinPartOfTheText)
{
    const std::string ascii = "one two one two";
    // The words start at units 0, 4, 8 and 12. Beginning at 1 misses the first "one", so the
    // answer is 8, given in positions of the whole text and not of the searched part.
    EXPECT_EQ(str::rangeOf(ascii, "one", str::NoOptions, {1, 14}), (Range{8, 3}));
    // The part ends at 10, before the second "two" at 12, so searching backwards settles on the
    // one at 4.
    EXPECT_EQ(str::rangeOf(ascii, "two", str::Backwards, {0, 10}), (Range{4, 3}));
    EXPECT_EQ(str::rangeOf(ascii, "one", str::NoOptions, {9, 3}), (Range{NotFound, 0}));
    // Anchored refers to the start of the given range, here 4, not to the start of the text.
    EXPECT_EQ(str::rangeOf(ascii, "two", str::Anchored, {4, 3}), (Range{4, 3}));
    EXPECT_EQ(str::rangeOf(ascii, "one", str::NoOptions, {NotFound, 4}), (Range{NotFound, 0}));

    const std::string text = kEmoji + "ab" + kEmoji + "ab";  // units: 2 + 2 + 2 + 2
    // The pieces start at units 0, 2, 4 and 6. Starting at 3 lands on the first b, which is too
    // late for that "ab", so the second one at 6 is found.
    EXPECT_EQ(str::rangeOf(text, "ab", str::NoOptions, {3, 5}), (Range{6, 2}));
    // Seven units leave out the final b, so the last complete match lies at 2.
    EXPECT_EQ(str::rangeOf(text, "AB", str::CaseInsensitive | str::Backwards, {0, 7}), (Range{2, 2}));
    EXPECT_EQ(str::rangeOf(text, "ab", str::Anchored | str::Backwards, {0, 4}), (Range{2, 2}));
}

TEST(StringSearchTest, PrefixSuffixAndContains)
{
    EXPECT_TRUE(str::hasPrefix("hello", "he"));
    EXPECT_FALSE(str::hasPrefix("hello", "lo"));
    EXPECT_FALSE(str::hasPrefix("hello", "HE"));
    EXPECT_TRUE(str::hasPrefixCaseInsensitive("hello", "HE"));
    EXPECT_TRUE(str::hasSuffix("hello", "lo"));
    EXPECT_FALSE(str::hasSuffix("hello", "he"));
    EXPECT_TRUE(str::hasSuffixCaseInsensitive("hello", "LO"));
    EXPECT_TRUE(str::contains("hello", "ll"));
    EXPECT_FALSE(str::contains("hello", "LL"));
    EXPECT_TRUE(str::containsCaseInsensitive("hello", "LL"));
    // The suffix test follows canonical equivalence too: a decomposed needle matches the
    // precomposed ending.
    EXPECT_TRUE(str::hasSuffix("caf" + kEAcute, kEAcuteDecomposed));
    EXPECT_TRUE(str::hasPrefix(kEmoji + "x", kEmoji));
    // Empty needles are never found, as the frameworks answer.
    EXPECT_FALSE(str::hasPrefix("hello", ""));
    EXPECT_FALSE(str::hasSuffix("hello", ""));
    EXPECT_FALSE(str::contains("hello", ""));
    EXPECT_FALSE(str::contains("", ""));
}

TEST(StringSearchTest, PrefixesOfLongTextsMatchAsAnywhereElse)
{
    // Prefix tests read only a text's start: marks, folding that grows a
    // character and pairs still decide at the needle's end, as in a search
    // over the whole text.
    const std::string tail(2000, 'z');
    struct Case {
        std::string text, prefix;
        str::CompareOptions options;
        bool expected;
    };
    // substr(1) drops the letter and keeps the bare combining mark, so the second text spells the
    // same bytes as the first. Its needle "e" fails because the mark would be cut off. "STRASS"
    // ends after both letters that ß folds to, whereas "STRAS" would end between them.
    const Case cases[] = {
        {kEAcuteDecomposed + tail, kEAcute, str::NoOptions, true},
        {"e" + kEAcuteDecomposed.substr(1) + tail, "e", str::NoOptions, false},  // the mark belongs to the e
        {"stra\xC3\x9F" "e" + tail, "STRASS", str::CaseInsensitive, true},
        {"stra\xC3\x9F" "e" + tail, "STRAS", str::CaseInsensitive, false},  // half of what the sharp s folds to
        {kEmoji + kEmoji + tail, kEmoji + kEmoji, str::NoOptions, true},
        {kEmoji + tail, kEmoji + "z", str::NoOptions, true},
        {"\xC3\x89" + tail, "\xC3\xA9", str::CaseInsensitive, true},
        {"\xC3\x89" + tail, "\xC3\xA9z", str::CaseInsensitive, true},
        {"\xC3\x89", "\xC3\xA9zz", str::CaseInsensitive, false},
    };
    for (const Case& c : cases) {
        // An anchored match can only sit at 0, and a failed search gives NotFound, so comparing
        // the location is enough.
        const bool found = str::rangeOf(c.text, c.prefix, c.options | str::Anchored).location == 0;
        EXPECT_EQ(found, c.expected) << c.prefix;
        // The same as a search that may start anywhere and is then held to the start.
        const Range anywhere = str::rangeOf(c.text, c.prefix, c.options);
        EXPECT_EQ(found, anywhere.location == 0) << c.prefix;
    }
}

TEST(StringSearchTest, ANeedleLookedForInTextsInTurnMatchesAsOnItsOwn)
{
    // A list filtered by what was typed: one needle, many texts, then the
    // same needle under other options and a needle one character longer.
    struct Case {
        std::string text, needle;
        str::CompareOptions options;
        Range expected;
    };
    const std::string ann = "Ann" + kEAcute;
    // The order of the cases matters. The same needle runs through seven calls while the text and
    // options change, then grows by one letter and comes back, so anything carried over from an
    // earlier call would show as a wrong range. In the first case "caf" takes three units, the
    // decomposed é two and the space one, which puts the match at 6. Where the text is decomposed,
    // the four-unit needle matches five units.
    const Case cases[] = {
        {"caf" + kEAcuteDecomposed + " ANN" + kEAcute, ann, str::CaseInsensitive, {6, 4}},
        {"r" + kEAcute + "union", ann, str::CaseInsensitive, {NotFound, 0}},
        {"anne" + kEAcuteDecomposed.substr(1), ann, str::CaseInsensitive, {0, 5}},
        {"anne" + kEAcuteDecomposed.substr(1), ann, str::NoOptions, {NotFound, 0}},
        {"Anne" + kEAcuteDecomposed.substr(1), ann, str::NoOptions, {0, 5}},
        {"Anne" + kEAcuteDecomposed.substr(1), ann, str::Literal, {NotFound, 0}},
        {"x" + ann, ann, str::Anchored, {NotFound, 0}},
        {ann + "x", ann + "x", str::CaseInsensitive | str::Anchored, {0, 5}},
        {ann + "y", ann + "x", str::CaseInsensitive, {NotFound, 0}},
        {ann + "y", ann, str::CaseInsensitive | str::Backwards, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.needle + "' in '" + c.text + "' options " + std::to_string(c.options));
        EXPECT_EQ(str::rangeOf(c.text, c.needle, c.options), c.expected);
    }
}

TEST(StringCompareTest, OrdersAsTheFrameworksDo)
{
    using O = str::CompareOptions;
    struct Case {
        std::string a, b;
        O options;
        ns::ComparisonResult expected;
    };
    // Numeric compares runs of digits by value: 2 comes before 10 though the character 2 sorts
    // after 1, and leading zeros do not count, so 010 equals 10. The two long numbers do not fit a
    // 64-bit integer, so converting the digits to one would not do. The underscore (0x5F) sorts
    // before "a" (0x61) but would sort after "A" (0x41), which shows that folding goes to lower
    // case.
    const Case cases[] = {
        {"abc", "abc", str::NoOptions, ns::OrderedSame},
        {"abc", "abd", str::NoOptions, ns::OrderedAscending},
        {"abc", "ab", str::NoOptions, ns::OrderedDescending},
        {"", "a", str::NoOptions, ns::OrderedAscending},
        {"B", "a", str::NoOptions, ns::OrderedAscending},  // by unit value
        {"B", "a", str::CaseInsensitive, ns::OrderedDescending},
        {"HeLLo", "hello", str::CaseInsensitive, ns::OrderedSame},
        {"_", "a", str::CaseInsensitive, ns::OrderedAscending},  // folds to lower case
        {"file2", "file10", str::NoOptions, ns::OrderedDescending},
        {"file2", "file10", str::Numeric, ns::OrderedAscending},
        {"file10", "file10", str::Numeric, ns::OrderedSame},
        {"file010", "file10", str::Numeric, ns::OrderedSame},
        {"v1.10.2", "v1.9.12", str::Numeric, ns::OrderedDescending},
        {"File2", "file10", str::Numeric | str::CaseInsensitive, ns::OrderedAscending},
        {"99999999999999999999999", "100000000000000000000000", str::Numeric, ns::OrderedAscending},
        {kEAcute, kEAcuteDecomposed, str::NoOptions, ns::OrderedSame},
        {kEAcute, kEAcuteDecomposed, str::Literal, ns::OrderedDescending},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", str::CaseInsensitive, ns::OrderedSame},
        {"stra\xC3\x9F" "e", "STRASSE", str::CaseInsensitive, ns::OrderedSame},
        // UTF-16 order: a surrogate pair sorts below U+FB01 despite its code point.
        {kEmoji, "\xEF\xAC\x81", str::NoOptions, ns::OrderedAscending},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b + " options " + std::to_string(c.options));
        EXPECT_EQ(str::compare(c.a, c.b, c.options), c.expected);
        // Swapping the arguments must flip the answer. Negation does this because ascending and
        // descending are opposite numbers around zero, and OrderedSame stays as it is.
        const auto reversed = ns::ComparisonResult(-int(c.expected));
        EXPECT_EQ(str::compare(c.b, c.a, c.options), reversed);
    }
    EXPECT_EQ(str::caseInsensitiveCompare("Apple", "apple"), ns::OrderedSame);
    EXPECT_EQ(str::caseInsensitiveCompare("apple", "Banana"), ns::OrderedAscending);
}

TEST(StringCompareTest, CaseInsensitiveSortKeyOrdersAsTheComparison)
{
    // ASCII beside accented, folded, decomposed and surrogate-pair text:
    // every pair orders by the keys as caseInsensitiveCompare orders it.
    const std::vector<std::string> texts = {"Apple", "apple", "Banana", "b", "", "Zed", "_x", "\xC3\x89T\xC3\x89",
                                            "\xC3\xA9t\xC3\xA9", "e\xCC\x81", "stra\xC3\x9F" "e", "STRASSE",
                                            "\xF0\x9F\x98\x80", "\xEF\xAC\x81", "Ab\xC3\xA7"};
    // The 15 texts give 225 ordered pairs, each text against itself included, so both directions
    // and equality are covered.
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            SCOPED_TRACE(a + " vs " + b);
            const std::u16string ka = str::caseInsensitiveSortKey(a), kb = str::caseInsensitiveSortKey(b);
            // Keys count as equal when neither is smaller. Texts such as "straße" and "STRASSE",
            // which compare as the same, therefore need identical keys.
            const auto byKeys = ka < kb ? ns::OrderedAscending : kb < ka ? ns::OrderedDescending : ns::OrderedSame;
            EXPECT_EQ(byKeys, str::caseInsensitiveCompare(a, b));
        }
    }
}

TEST(StringCompareTest, NumericCompareSortsFileNames)
{
    std::vector<std::string> names = {"file10.txt", "File2.txt", "file1.txt", "file02.txt", "file100.txt", "file"};
    // File2.txt and file02.txt compare as equal here, since case and the leading zero are ignored.
    // The stable sort keeps them in input order; std::sort could swap them and make the expected
    // list unreliable.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return str::compare(a, b, str::Numeric | str::CaseInsensitive) == ns::OrderedAscending;
    });
    const std::vector<std::string> expected = {"file", "file1.txt", "File2.txt", "file02.txt", "file10.txt",
                                               "file100.txt"};
    EXPECT_EQ(names, expected);
}

TEST(StringCaseTest, MapsCaseWithUnicodeRules)
{
    EXPECT_EQ(str::lowercase("Hello WORLD 42"), "hello world 42");
    EXPECT_EQ(str::uppercase("Hello world 42"), "HELLO WORLD 42");
    // The result has one letter more than the input, so case mapping cannot assume that the
    // character count stays the same.
    EXPECT_EQ(str::uppercase("stra\xC3\x9F" "e"), "STRASSE");                        // ß -> SS
    EXPECT_EQ(str::lowercase("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");              // ÉTÉ
    EXPECT_EQ(str::uppercase("\xCF\x80\xCE\xB9"), "\xCE\xA0\xCE\x99");                // πι
    // Capital sigma becomes ς at the end of a word and σ elsewhere, so the mapping depends on the
    // neighbouring letters and not on the character alone.
    EXPECT_EQ(str::lowercase("\xCE\x9F\xCE\xA3"), "\xCE\xBF\xCF\x82");                // final sigma
    EXPECT_EQ(str::uppercase("i"), "I");                                              // no Turkish dotted I
    EXPECT_EQ(str::uppercase(kEmoji + "a"), kEmoji + "A");
    EXPECT_EQ(str::lowercase("A\xFF"), "a" + kReplacement);  // malformed byte
    EXPECT_EQ(str::lowercase(""), "");
}

TEST(StringCaseTest, CapitalizesEveryWhitespaceSeparatedWord)
{
    struct Case {
        std::string in, out;
    };
    // The first letter of a word is raised and the rest is lowered, so "wORLD" becomes "World".
    // The whitespace between words is copied as it stands, repeated spaces, tabs and newlines
    // included. The digraph shows that title case is not upper case: U+01C6 becomes U+01C5, not
    // U+01C4.
    const Case cases[] = {
        {"hello wORLD", "Hello World"},
        {"  two  spaces\tand\nlines ", "  Two  Spaces\tAnd\nLines "},
        {"\xC3\xA9lan vital", "\xC3\x89lan Vital"},
        {"\xC7\x86ungla", "\xC7\x85ungla"},  // the dž digraph takes its title case form
        {"x", "X"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str::capitalized(c.in), c.out) << c.in;
}

TEST(StringTrimTest, TrimsTheSetAtBothEndsOnly)
{
    const std::string nbsp = "\xC2\xA0";
    const std::string lineSeparator = "\xE2\x80\xA8";
    EXPECT_EQ(str::trimWhitespaceAndNewline(" \t\n a b \r\n"), "a b");
    // The no-break space U+00A0 and the line separator U+2028 are trimmed like their ASCII
    // counterparts.
    EXPECT_EQ(str::trimWhitespaceAndNewline(nbsp + "x" + lineSeparator), "x");
    EXPECT_EQ(str::trimWhitespace(" \tx y\t "), "x y");
    EXPECT_EQ(str::trimWhitespace("\nx\n"), "\nx\n");  // newlines are not whitespace
    EXPECT_EQ(str::trimWhitespace(nbsp + "x"), "x");
    EXPECT_EQ(str::trimWhitespaceAndNewline(" \n\t "), "");
    EXPECT_EQ(str::trimWhitespaceAndNewline(""), "");
    // The hyphen between a and b stays, because trimming stops at the first character outside the
    // set on either side.
    EXPECT_EQ(str::trim("--a-b--", CharacterSet::withCharactersInString("-")), "a-b");
    EXPECT_EQ(str::trim(kEmoji + "a" + kEmoji, CharacterSet::withCharactersInString(kEmoji)), "a");
    EXPECT_EQ(str::trim(" \xFF ", CharacterSet::whitespace()), "\xFF");  // bad bytes survive
}

// Trimming looks for the end from the back. Every case answers as decoding
// the whole text from the front does: trailing bytes that are whitespace or
// not, sets with non-ASCII members, and bad bytes next to the ends (a lead
// byte whose sequence is cut short by trailing spaces, stray continuation
// bytes).
TEST(StringTrimTest, TrimmingFromTheBackAnswersAsDecodingFromTheFront)
{
    // The reference answer: one forward pass that notes where the first kept character starts and
    // where the last one ends. For "--a-b--" with the hyphen in the set these are bytes 2 and 5,
    // which gives "a-b".
    const auto decodedFromTheFront = [](std::string_view s, const CharacterSet& set) {
        size_t firstKept = std::string::npos, afterLastKept = 0;
        for (size_t i = 0; i < s.size();) {
            const size_t at = i;
            // decodeUtf8 moves i past the character it reads, which is why the loop header has no
            // increment and the start is saved in "at" beforehand.
            if (set.contains(str::decodeUtf8(s, i)))
                continue;
            if (firstKept == std::string::npos)
                firstKept = at;
            // Overwritten at each kept character, so set members lying between two kept ones
            // remain in the result.
            afterLastKept = i;
        }
        // If no character was kept, firstKept is still npos, and substr would throw on it.
        return firstKept == std::string::npos ? std::string() : std::string(s.substr(firstKept, afterLastKept - firstKept));
    };
    const std::string nbsp = "\xC2\xA0";
    // A no-break space ends in byte 0xA0 and U+2028 in 0xA8, both continuation bytes, so working
    // from the back means finding the lead byte before the set can be asked.
    const std::string texts[] = {
        "", " ", "a", " a ", "  a b  \n", "\t\r\n", "ab", nbsp, nbsp + "a" + nbsp, "a" + nbsp + " \n",
        nbsp + " " + nbsp, "a \xC3 ", "a\xC3", "\xC3 ", "a \x80\x80", "\x80 a \x80", " \xE2\x80 ", "a\xE2\x80\xA8",
        "a \xE2\x80\xA8 ", kEmoji + " ", " " + kEmoji, "x\xFF\xFE  ", "\xF0\x9F\x98", "a\xF0\x9F\x98 \t",
        "--a-b--", "-" + kEmoji + "-", kEmoji + "a" + kEmoji + "-",
    };
    const CharacterSet sets[] = {CharacterSet::whitespace(), CharacterSet::whitespaceAndNewline(),
                                 CharacterSet::withCharactersInString("-" + kEmoji),
                                 CharacterSet::withCharactersInString("a\xC2\xA0")};
    for (size_t k = 0; k < std::size(sets); ++k) {
        for (const std::string& text : texts) {
            EXPECT_EQ(str::trim(text, sets[k]), decodedFromTheFront(text, sets[k])) << "set " << k << ": " << text;
            // Indexes 0 and 1 rely on the order of the sets above. Those two sets also have
            // functions of their own, which must give the same answers; reordering the array would
            // compare the wrong pairs.
            if (k == 0) {
                EXPECT_EQ(str::trimWhitespace(text), decodedFromTheFront(text, sets[k])) << text;
            } else if (k == 1) {
                EXPECT_EQ(str::trimWhitespaceAndNewline(text), decodedFromTheFront(text, sets[k])) << text;
            }
        }
    }
}

TEST(StringSplitTest, SplitsByStringAsTheFrameworksDo)
{
    using Parts = std::vector<std::string>;
    struct Case {
        std::string text, separator;
        Parts parts;
    };
    // Each separator found adds one part, and empty parts are kept: the four commas in ",a,,b,"
    // give five parts. Matches are taken from the left without overlapping, so "aaa" split by "aa"
    // leaves an empty part and "a". An empty separator returns the text whole.
    const Case cases[] = {
        {"", ",", {""}},
        {"a", ",", {"a"}},
        {"a,b,c", ",", {"a", "b", "c"}},
        {",a,,b,", ",", {"", "a", "", "b", ""}},
        {",", ",", {"", ""}},
        {"a::b::", "::", {"a", "b", ""}},
        {"aaa", "aa", {"", "a"}},
        {"abc", "", {"abc"}},
        {"x" + kEmoji + "y", kEmoji, {"x", "y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "' by '" + c.separator + "'");
        EXPECT_EQ(str::split(c.text, c.separator), c.parts);
        if (!c.separator.empty()) {
            // Joining restores the text because empty parts at the ends are kept; dropping one
            // would lose a separator.
            EXPECT_EQ(str::join(c.parts, c.separator), c.text);
        }
    }
}

TEST(StringSplitTest, SplitsByCharacterSetAndJoins)
{
    using Parts = std::vector<std::string>;
    EXPECT_EQ(str::split("a b\tc", CharacterSet::whitespace()), (Parts{"a", "b", "c"}));
    EXPECT_EQ(str::split(" a  b ", CharacterSet::whitespace()), (Parts{"", "a", "", "b", ""}));
    EXPECT_EQ(str::split("", CharacterSet::whitespace()), (Parts{""}));
    // The emoji works as a single separator although it is four bytes long, because the set is
    // matched by code point.
    EXPECT_EQ(str::split("a;b,c" + kEmoji + "d", CharacterSet::withCharactersInString(";," + kEmoji)),
              (Parts{"a", "b", "c", "d"}));
    // Carriage return and line feed each split on their own, so the pair leaves an empty part
    // between the lines.
    EXPECT_EQ(str::split("line1\r\nline2", CharacterSet::newline()), (Parts{"line1", "", "line2"}));

    EXPECT_EQ(str::join({}, ", "), "");
    EXPECT_EQ(str::join({"a"}, ", "), "a");
    EXPECT_EQ(str::join({"a", "", "b"}, ", "), "a, , b");
}

TEST(StringReplaceTest, ReplacesEveryOccurrenceOnce)
{
    EXPECT_EQ(str::replaceAll("a.b.c", ".", "::"), "a::b::c");
    // Matching goes on after the previous match, so "aa" is found at 0 and 2 but not at the
    // overlapping position 1.
    EXPECT_EQ(str::replaceAll("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(str::replaceAll("aaa", "a", "aa"), "aaaaaa");  // no re-scan of the replacement
    EXPECT_EQ(str::replaceAll("abc", "x", "y"), "abc");
    // An empty needle matches nothing and leaves the text unchanged, in line with the searches
    // above.
    EXPECT_EQ(str::replaceAll("abc", "", "y"), "abc");
    EXPECT_EQ(str::replaceAll("abc", "abc", ""), "");
    EXPECT_EQ(str::replaceAll("", "a", "b"), "");
}

TEST(CharacterSetTest, StandardSetsHaveTheFrameworksMembers)
{
    struct Case {
        const char* name;
        const CharacterSet& set;
        std::u32string members;
        std::u32string nonMembers;
    };
    // Some memberships are easy to get wrong. Decimal digits include those of other scripts, such
    // as U+0660, but not superscript two, which does count as alphanumeric. The combining accent
    // U+0301 is a letter, the title case digraph U+01C5 is upper case, and the zero width space
    // U+200B is not whitespace. Symbols such as $, + and ~ are not punctuation.
    const Case cases[] = {
        {"whitespace", CharacterSet::whitespace(), U" \t\u00A0\u3000\u2003", U"\n\r\u2028\u0085x"},
        {"whitespaceAndNewline", CharacterSet::whitespaceAndNewline(), U" \t\n\v\f\r\u0085\u00A0\u2028\u2029",
         U"x\u200B"},
        {"newline", CharacterSet::newline(), U"\n\v\f\r\u0085\u2028\u2029", U" \t"},
        {"decimalDigits", CharacterSet::decimalDigits(), U"09\u0660\u0969\U0001D7CE", U"a\u00B2\u2167"},
        {"letters", CharacterSet::letters(), U"aZ\u00E9\u4E2D\u0301", U"1 _"},
        {"alphanumerics", CharacterSet::alphanumerics(), U"aZ09\u00B2\u2167\u0301", U" _-"},
        {"punctuation", CharacterSet::punctuation(), U"!\"#%&'()*,-./:;?@[\\]_{}\u00BF\u3002", U"$+<=>^`|~a"},
        {"uppercaseLetters", CharacterSet::uppercaseLetters(), U"AZ\u00C9\u01C5", U"az1"},
        {"lowercaseLetters", CharacterSet::lowercaseLetters(), U"az\u00DF\u00E9", U"AZ\u01C51"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (char32_t m : c.members)
            EXPECT_TRUE(c.set.contains(m)) << std::hex << uint32_t(m);
        for (char32_t m : c.nonMembers)
            EXPECT_FALSE(c.set.contains(m)) << std::hex << uint32_t(m);
        // The first value past the last Unicode code point, 0x10FFFF, belongs to no set.
        EXPECT_FALSE(c.set.contains(0x110000));
    }
}

TEST(CharacterSetTest, UrlSetsAllowExactlyTheseAsciiCharacters)
{
    const std::string unreserved = "-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~";
    struct Case {
        const char* name;
        const CharacterSet& set;
        std::string extra;  // besides the unreserved characters
    };
    // The sets differ in the delimiters of their URL part: the path leaves out ; and ?, the host
    // adds square brackets, and user and password leave out the : / and @ that would end them.
    const Case cases[] = {
        {"query", CharacterSet::URLQueryAllowed(), "!$&'()*+,/:;=?@"},
        {"fragment", CharacterSet::URLFragmentAllowed(), "!$&'()*+,/:;=?@"},
        {"path", CharacterSet::URLPathAllowed(), "!$&'()*+,/:=@"},
        {"host", CharacterSet::URLHostAllowed(), "!$&'()*+,:;=[]"},
        {"user", CharacterSet::URLUserAllowed(), "!$&'()*+,;="},
        {"password", CharacterSet::URLPasswordAllowed(), "!$&'()*+,;="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string allowed = unreserved + c.extra;
        // Running through all 128 ASCII values catches a surplus member as well as a missing one.
        // The percent sign is in none of the lists, so it must be refused by each set.
        for (char32_t ch = 0; ch < 0x80; ++ch)
            EXPECT_EQ(c.set.contains(ch), allowed.find(char(ch)) != std::string::npos) << char(ch);
        EXPECT_FALSE(c.set.contains(0xE9));
    }
}

TEST(CharacterSetTest, CustomSetsInversionAndUnion)
{
    // The characters are given out of order and the emoji as four bytes, yet the set holds four
    // code points.
    const CharacterSet abc = CharacterSet::withCharactersInString("cab" + kEmoji);
    EXPECT_TRUE(abc.contains('a'));
    EXPECT_TRUE(abc.contains('c'));
    EXPECT_TRUE(abc.contains(0x1F600));
    EXPECT_FALSE(abc.contains('d'));
    EXPECT_TRUE(CharacterSet::withCharactersInString("").isEmpty());

    const CharacterSet upper = CharacterSet::withRange({'A', 26});
    EXPECT_TRUE(upper.contains('A'));
    EXPECT_TRUE(upper.contains('Z'));
    // The bracket and the at sign are the direct neighbours of Z and A, so a range off by one at
    // either end fails here.
    EXPECT_FALSE(upper.contains('['));
    EXPECT_FALSE(upper.contains('@'));
    EXPECT_TRUE(CharacterSet::withRange({'A', 0}).isEmpty());
    // A range that starts beyond the last code point has nothing left after clipping.
    EXPECT_TRUE(CharacterSet::withRange({0x110000, 5}).isEmpty());
    const CharacterSet tail = CharacterSet::withRange({0x10FFF0, NotFound});  // clipped, not wrapped
    EXPECT_TRUE(tail.contains(0x10FFFF));
    EXPECT_FALSE(tail.contains(0));

    // Inversion runs over the whole span from 0 to 0x10FFFF, so both ends are checked, and
    // inverting twice must give back an equal set.
    const CharacterSet notUpper = upper.inverted();
    EXPECT_FALSE(notUpper.contains('Q'));
    EXPECT_TRUE(notUpper.contains(0));
    EXPECT_TRUE(notUpper.contains('a'));
    EXPECT_TRUE(notUpper.contains(0x10FFFF));
    EXPECT_EQ(notUpper.inverted(), upper);
    EXPECT_TRUE(CharacterSet().inverted().contains(0x10FFFF));
    EXPECT_TRUE(CharacterSet().inverted().inverted().isEmpty());

    // A to Z fills 0x41 to 0x5A, and six more from the bracket at 0x5B reach the backquote at
    // 0x60. Together that is one run of 26 + 6 = 32, so sets built either way must compare equal.
    const CharacterSet both = upper.unionWith(CharacterSet::withRange({'[', 6})).unionWith(abc);
    EXPECT_EQ(both, CharacterSet::withRange({'A', 32}).unionWith(abc));  // adjacent runs merge
    EXPECT_TRUE(both.contains('`'));
    EXPECT_FALSE(both.contains('d'));
}

TEST(PercentEncodingTest, EncodesEveryByteOfCharactersOutsideTheSet)
{
    const CharacterSet& query = CharacterSet::URLQueryAllowed();
    EXPECT_EQ(str::percentEncode("a b&c=d", query), "a%20b&c=d");
    // With the narrower set & and = are escaped too, which is what a value needs so as not to be
    // read as query syntax.
    EXPECT_EQ(str::percentEncode("a b&c=d", CharacterSet::alphanumerics()), "a%20b%26c%3Dd");
    EXPECT_EQ(str::percentEncode(kEAcute + kEmoji, query), "%C3%A9%F0%9F%98%80");
    // Outside 7-bit ASCII every character is escaped, even when the set allows it.
    EXPECT_EQ(str::percentEncode(kEAcute, CharacterSet::letters()), "%C3%A9");
    // The inverted empty set allows each code point, and the emoji is still written as four
    // escapes, one for each UTF-8 byte.
    EXPECT_EQ(str::percentEncode("a" + kEmoji, CharacterSet().inverted()), "a%F0%9F%98%80");
    // The percent sign itself has to be escaped, or decoding could not tell it from the start of
    // an escape.
    EXPECT_EQ(str::percentEncode("100%", query), "100%25");
    EXPECT_EQ(str::percentEncode("\xFF", CharacterSet().inverted()), "%FF");  // malformed byte
    EXPECT_EQ(str::percentEncode("", query), "");
}

TEST(PercentEncodingTest, DecodesOrAnswersNothing)
{
    struct Case {
        std::string in;
        std::optional<std::string> out;
    };
    // One bad escape makes the whole result empty instead of being passed through: in "%%41" the
    // first sign is followed by "%4", which is not hexadecimal. Hex digits may be of either case,
    // and a plus stays a plus rather than becoming a space. The decoded bytes must also form valid
    // UTF-8. The last case builds its string by length because a literal would end at the zero
    // byte.
    const Case cases[] = {
        {"a%20b", "a b"},
        {"%c3%A9", kEAcute},
        {"plain+text", "plain+text"},
        {"", ""},
        {"%", std::nullopt},
        {"abc%2", std::nullopt},
        {"%zz", std::nullopt},
        {"%%41", std::nullopt},
        {"%FF", std::nullopt},      // not UTF-8
        {"%C3", std::nullopt},      // cut sequence
        {"%ED%A0%80", std::nullopt},  // an encoded surrogate
        {"%EF%BF%BD", kReplacement},
        {"%00", std::string(1, '\0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str::percentDecode(c.in), c.out) << c.in;

    const std::string text = "a/b?c=d e&f=" + kEAcute + kEmoji + "%";
    // An empty set escapes each byte, while the path set leaves a, / and = alone but escapes ?,
    // the space and the accented text. The trailing percent sign is the risky part: left
    // unescaped, it would look like a cut escape and decode to nothing.
    EXPECT_EQ(str::percentDecode(str::percentEncode(text, CharacterSet())), text);
    EXPECT_EQ(str::percentDecode(str::percentEncode(text, CharacterSet::URLPathAllowed())), text);
}

} // namespace
