// String checks, colours, safe distances, frame fitting, layout policies and
// clipping text to a width.
#include "KCommonUI/KLUtil.h"

#include "ns/Appearance.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Locale.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

TEST(KLUtilTest, EmptyStringsAreEmptyOrBlank)
{
    EXPECT_TRUE(KLUtil::isEmptyString(""));
    // Text made only of whitespace counts as empty, but spaces around a letter do not.
    EXPECT_TRUE(KLUtil::isEmptyString(" \t\n"));
    EXPECT_FALSE(KLUtil::isEmptyString(" a "));
    // A null pointer becomes the empty string constant, so callers need no null check of their
    // own.
    EXPECT_EQ(NSNonnullString(nullptr), kNSEmptyString);
    EXPECT_EQ(NSNonnullString("x"), "x");
}

struct EmailCase {
    const char* text;
    bool valid;
};

// The accepted form has exactly one "@", no spaces, and no dot at the start or end of the local
// part or next to another dot. Domain labels may contain a hyphen but not begin or end with one.
// There must be at least two labels, and the last needs two or more letters, so "co" passes while
// "c" and "c0m" do not.
const EmailCase kEmailCases[] = {
    {"ann@example.com", true},
    {"first.last+tag@mail.example.co", true},
    {"a_b-c@sub-domain.example.org", true},
    {"", false},
    {"ann", false},
    {"@example.com", false},
    {"ann@", false},
    {"ann@@example.com", false},
    {"ann@b@example.com", false},
    {"ann@example", false},
    {"ann@example.c", false},
    {"ann@example.c0m", false},
    {"ann@-example.com", false},
    {"ann@example-.com", false},
    {"ann@example..com", false},
    {".ann@example.com", false},
    {"ann.@example.com", false},
    {"an..n@example.com", false},
    {"ann smith@example.com", false},
    {"ann@exa mple.com", false},
};

TEST(KLUtilTest, EmailAddressesAreCheckedForAPlainForm)
{
    for (const auto& c : kEmailCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KLUtil::isValidEmail(c.text), c.valid);
    }
}

TEST(KLUtilTest, OverlongEmailAddressesAreRefused)
{
    // 64 characters is the longest local part accepted; the next check adds one "a" to reach 65.
    std::string local(64, 'a');
    EXPECT_TRUE(KLUtil::isValidEmail(local + "@example.com"));
    EXPECT_FALSE(KLUtil::isValidEmail(local + "a@example.com"));
    std::string domain;
    // Each turn adds ten characters, so the loop stops at 260 and the domain has 263 with "com".
    // Its labels are all well formed, so only the length can cause the refusal.
    while (domain.size() < 260)
        domain += "abcdefghi.";
    EXPECT_FALSE(KLUtil::isValidEmail("a@" + domain + "com"));
    // A long hostile input is answered, not stuck on.
    EXPECT_FALSE(KLUtil::isValidEmail(std::string(100000, 'a') + "@example.com"));
}

TEST(KLUtilTest, SystemVersionHasThreeParts)
{
    std::string version = KLUtil::getSystemVersion();
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2);
    // The middle part lies between the first and the last dot. For "14.5.1" the dots are at 2 and
    // 4, so one character is taken from position 3, giving "5".
    EXPECT_EQ(version.substr(version.find('.') + 1, version.rfind('.') - version.find('.') - 1),
              std::to_string(KLUtil::getSystemMinorVersion()));
}

TEST(KLUtilTest, LanguageCodeIsTheFirstPreferredLanguage)
{
    // The whole tag is expected back, region and script included, and not just the language.
    ns::Locale::setPreferredLanguages(std::vector<std::string>{"de-CH", "en-US"});
    EXPECT_EQ(KLUtil::getCurrentLaguageCode(), "de-CH");
    ns::Locale::setPreferredLanguages(std::vector<std::string>{"zh-Hans-CN"});
    EXPECT_EQ(KLUtil::getCurrentLaguageCode(), "zh-Hans-CN");
    // Removing the override keeps the made-up languages from reaching other tests.
    ns::Locale::setPreferredLanguages(std::nullopt);
}

TEST(KLUtilTest, ColoursComeFromHexValuesAndComponents)
{
    EXPECT_EQ(NSColorFromHex(0x1A2B3C)->hexString(), "#1A2B3C");
    EXPECT_DOUBLE_EQ(NSColorFromHex(0x1A2B3C)->alphaComponent(), 1.0);
    EXPECT_DOUBLE_EQ(NSColorFromHexWithAlpha(0x1A2B3C, 0.4)->alphaComponent(), 0.4);
    EXPECT_EQ(NSColorRGB(255, 128, 0)->hexString(), "#FF8000");
    // Components outside their range are clamped: 300 counts as 255, -5 as 0, and an alpha of 2 as
    // 1.
    EXPECT_EQ(NSColorRGBA(300, -5, 0, 2)->hexString(), "#FF0000");
    EXPECT_DOUBLE_EQ(NSColorRGBA(0, 0, 0, 2)->alphaComponent(), 1.0);
}

TEST(KLUtilTest, HexColoursFollowTheAppearance)
{
    // Pairs that share one side, each asked twice (the second time the
    // colour made the first time): every pair keeps its own two colours.
    const std::pair<uint32_t, uint32_t> pairs[] = {
        {0xFFFFFF, 0x1E1E1E}, {0xFFFFFF, 0x1E1E1F}, {0x1E1E1E, 0xFFFFFF}, {0x0E71EB, 0x0E71EB}};
    // The second pair differs from the first only in its dark side, and the third is the first
    // reversed. Remembering colours by the light value alone, or without regard to order, would
    // return the wrong one.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [light, dark] : pairs) {
            // One colour object must answer for both appearances, since it is resolved twice
            // without being made again.
            auto colour = KLHexColor(light, dark);
            EXPECT_EQ(colour->resolved(*ns::Appearance::aqua())->hexString(), ns::Color::fromHex(light)->hexString());
            EXPECT_EQ(colour->resolved(*ns::Appearance::darkAqua())->hexString(), ns::Color::fromHex(dark)->hexString());
        }
    EXPECT_EQ(KLHexColor(0xFFFFFF, 0x1E1E1E)->resolved(*ns::Appearance::darkAqua())->hexString(), "#1E1E1E");
}

// Rectangles are x, y, width and height with y growing upwards, so a negative y lies below the
// boundary's bottom.
struct FitCase {
    const char* name;
    ns::Rect frame;
    ns::Rect boundary;
    ns::Rect expected;
};

// With a distance of 2 on every side, the right limit for a width of 200 is 1000 - 2 - 200 = 798,
// and the top limit for a height of 100 is 800 - 2 - 100 = 698. A width of 1200 shrinks to 1000 -
// 4 = 996. A 4 x 4 boundary leaves 4 - 2 - 2 = 0, no room at all, so the frame comes back
// unchanged.
const FitCase kFitCases[] = {
    {"inside stays", {100, 100, 200, 100}, {0, 0, 1000, 800}, {100, 100, 200, 100}},
    {"past the right edge", {900, 100, 200, 100}, {0, 0, 1000, 800}, {798, 100, 200, 100}},
    {"below the bottom", {100, -50, 200, 100}, {0, 0, 1000, 800}, {100, 2, 200, 100}},
    {"past top and left", {-10, 790, 200, 100}, {0, 0, 1000, 800}, {2, 698, 200, 100}},
    {"too wide shrinks", {-100, 0, 1200, 100}, {0, 0, 1000, 800}, {2, 2, 996, 100}},
    {"offset boundary", {0, 0, 100, 100}, {500, 500, 300, 300}, {502, 502, 100, 100}},
    {"no boundary", {10, 10, 100, 100}, {0, 0, 0, 0}, {10, 10, 100, 100}},
    {"boundary the distance empties", {10, 10, 100, 100}, {0, 0, 4, 4}, {10, 10, 100, 100}},
};

TEST(KLUtilTest, FramesAreFittedInsideTheBoundaryKeepingTheDistance)
{
    EXPECT_EQ(KLMakeEvenDistance(2.0), (KLDistance{2, 2, 2, 2}));
    for (const auto& c : kFitCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(adjustedFrame(c.frame, c.boundary, KLMakeEvenDistance(2.0)), c.expected);
    }
}

TEST(KLUtilTest, AWindowIsMovedOntoItsOwnScreenOrTheMainOneOrIntoABoundary)
{
    // Each screen is given its full frame and then its visible one. The main screen's visible part
    // is 25 lower than its full height; the side screen begins at x 1440 and ends at 2720.
    ns::Screen::configure({{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 1.0, "Main"},
                           {{1440, 0, 1280, 800}, {1440, 0, 1280, 800}, 1.0, "Side"}});
    auto window = ns::make<ns::Window>(ns::Rect(2600, 700, 400, 300), ns::WindowStyleMask::Borderless);
    adjustFrameInScreen(*window);
    // The window stuck out at the right and the top, so it moves to 2720 - 400 = 2320 and 800 -
    // 300 = 500.
    EXPECT_EQ(window->frame(), ns::Rect(2320, 500, 400, 300)) << "kept on the side screen it was mostly on";
    window->setFrame(ns::Rect(5000, 5000, 400, 300), false);
    adjustFrameInScreen(*window);
    // The visible height counts here: 875 - 300 = 575, where the full height would give 600.
    // Across, it is 1440 - 400 = 1040.
    EXPECT_EQ(window->frame(), ns::Rect(1040, 575, 400, 300)) << "on no screen: onto the main one";
    adjustFrameInBoundary(*window, ns::Rect(0, 0, 600, 400), KLMakeEvenDistance(2.0), false);
    // The distance of 2 is kept at the right and the top: 600 - 2 - 400 = 198 and 400 - 2 - 300 =
    // 98.
    EXPECT_EQ(window->frame(), ns::Rect(198, 98, 400, 300));
    // The screen setup is shared by the process, so it is put back for the tests that follow.
    ns::Screen::resetForTesting();
}

TEST(KLUtilTest, FillPolicyKeepsTheSubviewFillingItsSuperview)
{
    auto parent = ns::make<ns::View>(ns::Rect(0, 0, 300, 200));
    auto child = ns::make<ns::View>(ns::Rect(5, 5, 10, 10));
    addSubview(parent.get(), child, KLLayoutPolicy::Fill);
    EXPECT_EQ(child->superview(), parent.get());
    // The child's own frame is overwritten as soon as it is added, and not only at the parent's
    // next resize.
    EXPECT_EQ(child->frame(), ns::Rect(0, 0, 300, 200));
    parent->setFrameSize({500, 400});
    EXPECT_EQ(child->frame(), ns::Rect(0, 0, 500, 400));

    auto strip = ns::make<ns::View>(ns::Rect(5, 5, 10, 10));
    addSubview(parent.get(), strip, KLLayoutPolicy::FillWidth);
    // Only x and width are taken from the parent, which is 500 wide by now; y 5 and height 10 stay
    // the strip's own.
    EXPECT_EQ(strip->frame(), ns::Rect(0, 5, 500, 10));
    addSubview(nullptr, strip, KLLayoutPolicy::Fill);  // no superview: nothing
    EXPECT_EQ(strip->superview(), parent.get());
}

TEST(KLUtilTest, VersionsCompareByNumberedParts)
{
    struct Case {
        const char* first;
        const char* second;
        int answer;
    };
    // The parts are compared from the left. In "b2" against "b10" the text decides, and "2" sorts
    // after "1". The long digit strings do not fit a 64-bit integer, so converting the parts to
    // one would break that case. An empty part, as in "1..2", counts as 0.
    const Case cases[] = {
        {"2.1", "2.0", 1},
        {"2.0", "2.1", -1},
        {"5.12.3", "5.9.10", 1},      // numbers, not text
        {"5.12", "5.12.0", 0},        // a missing part counts as 0
        {"5.012", "5.12", 0},         // leading zeros do not count
        {"5.12.1", "5.12", 1},
        {"5.12.3b2", "5.12.3", 1},    // what follows a number orders as text
        {"5.12.3b2", "5.12.3b10", 1},
        {"", "0.1", -1},              // a missing version is the oldest
        {"", "", 0},
        {"123456789012345678901234567890", "99999999999999999999", 1},  // any length
        {"1..2", "1.0.2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " vs " + c.second);
        EXPECT_EQ(KLUtil::compareVersionString(c.first, c.second), c.answer);
        // Swapping the arguments must flip the sign, so each row also tests the opposite order.
        EXPECT_EQ(KLUtil::compareVersionString(c.second, c.first), -c.answer);
    }
}

TEST(KLUtilTest, ClippingCutsWholeCharactersAndKeepsTheNotesSuffix)
{
    const ns::Dict bold = {{ns::FontAttributeName, ns::Value(ns::Font::boldSystemFont(13))}};
    EXPECT_EQ(KLUtil::clipString("Ann", 32, 200, bold, false), "Ann");
    // The name is far too long for a width of 120. The last argument asks for the suffix to be
    // kept, so the ellipsis goes before " (You)" and the letters give way.
    const std::string clipped = KLUtil::clipString(std::string(40, 'M') + " (You)", 32, 120, bold, true);
    EXPECT_TRUE(ns::str::hasSuffix(clipped, "\u2026 (You)")) << clipped;
    // The result is measured with the same font it was clipped for, as another would give a
    // different width.
    const ns::AttributedString measured(clipped, bold);
    EXPECT_LE(KLUtil::widthForHeight(32, &measured), 120);
    // An emoji is kept whole or left out, never split.
    std::string faces;
    // Each of these emoji takes two UTF-16 units, so a cut made by units could fall in the middle
    // of one.
    for (int i = 0; i < 30; ++i)
        faces += "\U0001F600";
    const std::string cut = KLUtil::clipString(faces, 32, 100, bold, false);
    EXPECT_TRUE(ns::str::isValidUtf8(cut));
    // Taking away one unit for the ellipsis leaves only emoji, so the rest must be even; an odd
    // count would mean half a pair.
    EXPECT_EQ((ns::str::utf16Length(cut) - 1) % 2, 0u);
    // Not one letter fits into a width of 1, and the ellipsis is still returned in place of an
    // empty string.
    EXPECT_EQ(KLUtil::clipString("Wide name", 32, 1, bold, false), "\u2026");
}

} // namespace
