/*
 * Checks which links a detector finds in a text, where each one lies and which URL it gets. Two
 * tables of short texts go through matchesInString and are compared in order of appearance; the
 * remaining tests cover the first match, an empty type mask and bytes that are not valid UTF-8. A
 * range covers the text as written while the url may gain a scheme, so the two are compared
 * separately.
 */
#include "ns/DataDetector.h"

#include <gtest/gtest.h>

namespace {

struct DetectorCase {
    const char* text;
    std::vector<std::pair<ns::Range, std::string>> links;
};

TEST(DataDetectorTest, FindsLinksWithTheirRangesAndUrls)
{
    // Closing punctuation is left out unless it belongs to the link: the ")" after "/b" is
    // dropped, but "w_(x)" keeps its balanced pair and all 18 units.
    const DetectorCase cases[] = {
        {"", {}},
        {"no links here", {}},
        {"see http://a.com/x?y=1 now", {{{4, 18}, "http://a.com/x?y=1"}}},
        {"HTTPS://A.COM", {{{0, 13}, "HTTPS://A.COM"}}},
        {"ftp://files.example.org/f.zip.", {{{0, 29}, "ftp://files.example.org/f.zip"}}},
        {"mail mailto:a@b.com!", {{{5, 14}, "mailto:a@b.com"}}},
        {"mailto:nobody", {}},
        {"go to www.example.com, then", {{{6, 15}, "http://www.example.com"}}},
        {"www. alone", {}},
        {"http:// nothing", {}},
        {"xhttp://a.com", {}},
        {"(http://a.com/b)", {{{1, 14}, "http://a.com/b"}}},
        {"http://a.com/w_(x)", {{{0, 18}, "http://a.com/w_(x)"}}},
        {"<https://a.b>", {{{1, 11}, "https://a.b"}}},
        {"a http://x.y b www.z.org", {{{2, 10}, "http://x.y"}, {{15, 9}, "http://www.z.org"}}},
        // Ranges count UTF-16 units: "é" is one unit, the emoji two.
        {"é😀 http://a.b", {{{4, 10}, "http://a.b"}}},
    };
    const ns::DataDetector detector(ns::TextCheckingTypeLink);
    for (const auto& c : cases) {
        const auto found = detector.matchesInString(c.text);
        // The sizes must agree before the loop indexes c.links; a mismatch ends the whole test, so
        // later cases do not run.
        ASSERT_EQ(found.size(), c.links.size()) << c.text;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].resultType, ns::TextCheckingTypeLink) << c.text;
            EXPECT_EQ(found[i].range, c.links[i].first) << c.text;
            EXPECT_EQ(found[i].url, c.links[i].second) << c.text;
        }
    }
}

TEST(DataDetectorTest, FindsBareEmailAddressesAsMailtoLinks)
{
    const DetectorCase cases[] = {
        {"write to ann.lee@example.com today", {{{9, 19}, "mailto:ann.lee@example.com"}}},
        {"Ann@Example.CO.uk.", {{{0, 17}, "mailto:Ann@Example.CO.uk"}}},
        {"(bo+tag@mail-1.example.org)", {{{1, 25}, "mailto:bo+tag@mail-1.example.org"}}},
        {"a@b.c", {}},            // a one-letter top-level name
        {"a@localhost", {}},      // no dot in the host
        {"a@b.123", {}},          // a numeric top-level name
        {".a@b.com", {{{1, 7}, "mailto:a@b.com"}}},
        {"a.@b.com", {}},         // the local part ends with a dot
        {"a@-b.com", {}},         // a label starts with a hyphen
        {"a@b..com", {}},
        {"@b.com", {}},
        {"a@b.com@c.org", {}},
        {"x a@b.com, c@d.org", {{{2, 7}, "mailto:a@b.com"}, {{11, 7}, "mailto:c@d.org"}}},
        {"mailto:a@b.com", {{{0, 14}, "mailto:a@b.com"}}},
        {"😀a@b.com", {{{2, 7}, "mailto:a@b.com"}}},
    };
    const ns::DataDetector detector;
    for (const auto& c : cases) {
        const auto found = detector.matchesInString(c.text);
        ASSERT_EQ(found.size(), c.links.size()) << c.text;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].range, c.links[i].first) << c.text;
            EXPECT_EQ(found[i].url, c.links[i].second) << c.text;
        }
    }
    // A long run without an address is scanned once, not from every letter.
    const std::string run(200000, 'a');
    // Restarting at every letter would cost about 200000 * 200000 / 2 = 20 billion steps, which
    // shows as running time, not as a failed expectation.
    EXPECT_TRUE(detector.matchesInString(run + "@").empty());
}

TEST(DataDetectorTest, FirstMatchOrNotFoundAndOnlyAskedTypes)
{
    const ns::DataDetector detector;
    // The earliest link in the text wins, whatever its form: "www" at 2 comes before "http" at 10.
    EXPECT_EQ(detector.firstMatchInString("a www.b.c http://d").url, "http://www.b.c");
    // No match is reported through the range's location, not through an empty optional.
    EXPECT_EQ(detector.firstMatchInString("none").range.location, ns::NotFound);
    EXPECT_TRUE(ns::DataDetector(0).matchesInString("http://a.b").empty());
}

TEST(DataDetectorTest, MalformedBytesNeverBreakTheScan)
{
    const ns::DataDetector detector;
    // The explicit length 16 takes in the literal's 15 bytes and its closing zero, so the cut-off
    // two-byte sequence is followed by a NUL.
    const auto found = detector.matchesInString(std::string("\xff\xfe http://a.b \xc3", 16));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].url, "http://a.b");
    // Each of the two bad bytes counts as one unit, and the space makes three.
    EXPECT_EQ(found[0].range, (ns::Range{3, 10}));
}

} // namespace
