/*
 * Pins down the numbers and names that ns::Font gives: advances, vertical metrics, default sizes,
 * lookup by name, family and trait, equality, and glyph coverage. Fonts come from static
 * factories, and the expected widths are sums over a simple per-character model, so a row can be
 * worked out by hand. Lookups go through a set of installed faces shared by the whole process, and
 * some tests add, remove or blank out entries in it. The fixture puts that set back after each
 * test, so one test's faces do not reach the next.
 */
#include "ns/Font.h"
#include "ns/String.h"
#include "ns/Value.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class FontTest : public testsupport::ProcessStateTest {
protected:
    // Without the reset, a face registered or removed by one test would still be so in the next.
    // The base class does its own cleanup, which this override would skip if it did not call it.
    void TearDown() override { ns::Font::resetFacesForTesting(); ProcessStateTest::TearDown(); }
};

TEST_F(FontTest, AdvancesFollowTheModel)
{
    auto regular = ns::Font::systemFont(10);
    auto bold = ns::Font::boldSystemFont(10);
    auto mono = ns::Font::withName("Menlo", 10);
    // withName gives null for a name it cannot find, so the test stops here instead of
    // dereferencing null in the loop.
    ASSERT_TRUE(mono);
    struct Case {
        const char* text;
        double regular;
        double bold;
        double mono;
    };
    // At size 10 a plain lowercase letter is 5 wide, an uppercase one 6.5, a digit 6 and a space
    // 3, so "a b" is 5 + 3 + 5 = 13. A tab counts as four spaces. Bold is the regular sum times
    // 1.1, as in 15 * 1.1 = 16.5. The fixed-pitch face gives 6 per cluster and 12 for ideographs
    // and emoji.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"il", 5, 5.5, 12},                              // narrow
        {"Mw", 17, 18.7, 12},                            // wide
        {"abc", 15, 16.5, 18},                           // other lowercase
        {"ABC", 19.5, 21.45, 18},                        // other uppercase
        {"0123", 24, 26.4, 24},                          // tabular digits
        {"a b", 13, 14.3, 18},                           // space
        {"\t", 12, 13.2, 24},
        {"#(", 10, 11, 12},                              // other ASCII
        {"\xE4\xBD\xA0\xE5\xA5\xBD", 20, 22, 24},        // two CJK ideographs
        {"\xF0\x9F\x98\x80", 10, 11, 12},                // one emoji, two UTF-16 units
        {"\xC3\xA9", 5.5, 6.05, 6},                      // precomposed e-acute
        {"e\xCC\x81", 5, 5.5, 6},                        // e + combining acute
        {"\xE2\x80\xA6", 10, 11, 6},                     // ellipsis
        {"a\nb", 10, 11, 12},                            // a line break adds nothing
        // Grapheme clusters measure as their first code point.
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 10, 11, 12},  // thumbs up, medium skin tone
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", 10, 11, 12},  // woman + ZWJ + laptop
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 10, 11, 12},  // a flag: two regional indicators
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9", 20, 22, 24},  // a flag and a lone indicator
        {"\xE2\x9D\xA4\xEF\xB8\x8F", 10, 11, 12},    // heart + variation selector
        {"a\xE2\x80\x8D" "b", 10, 11, 12},              // a joiner joins emoji only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The expected sums are not all exact in binary, 18.7 for one, so these compare within a
        // few units in the last place instead of bit for bit.
        EXPECT_DOUBLE_EQ(regular->widthOfString(c.text), c.regular);
        EXPECT_DOUBLE_EQ(bold->widthOfString(c.text), c.bold);
        EXPECT_DOUBLE_EQ(mono->widthOfString(c.text), c.mono);
    }
    // Every proportional face measures alike; semibold already counts as bold.
    EXPECT_DOUBLE_EQ(ns::Font::withName("Lucida Grande", 10)->widthOfString("abc"), 15);
    // The step to the bold advances lies between Medium and Semibold: 15 * 1.1 = 16.5 here, still
    // 15 one line down.
    EXPECT_DOUBLE_EQ(ns::Font::systemFont(10, ns::FontWeight::Semibold)->widthOfString("abc"), 16.5);
    EXPECT_DOUBLE_EQ(ns::Font::systemFont(10, ns::FontWeight::Medium)->widthOfString("abc"), 15);
}

TEST_F(FontTest, VerticalMetricsScaleWithSize)
{
    // Ratios to the size: ascender 0.96, descender -0.24, cap height 0.7, x-height 0.52. The
    // descender is negative, so the line height is 12.48 + 3.12 = 15.6, or 1.2 times the size,
    // with no leading added.
    auto f = ns::Font::systemFont(13);
    EXPECT_DOUBLE_EQ(f->ascender(), 12.48);
    EXPECT_DOUBLE_EQ(f->descender(), -3.12);
    EXPECT_EQ(f->leading(), 0);
    EXPECT_DOUBLE_EQ(f->lineHeight(), 15.6);
    EXPECT_DOUBLE_EQ(f->capHeight(), 9.1);
    EXPECT_DOUBLE_EQ(f->xHeight(), 6.76);
    // The break makes two lines of 12 each, so the height is 24 even though the break adds no
    // width.
    EXPECT_DOUBLE_EQ(ns::Font::systemFont(10)->sizeOfString("abc\nde").height, 24);
}

TEST_F(FontTest, SystemFontsAndTheirDefaults)
{
    struct Case {
        ns::Ref<ns::Font> font;
        double size;
        bool bold;
    };
    // A size of zero or below asks for the default of that kind of font, which is why the same 0
    // gives 13, 14, 10 or 11. Positive sizes are kept.
    const Case cases[] = {
        {ns::Font::systemFont(0), 13, false},       {ns::Font::systemFont(12), 12, false},
        {ns::Font::boldSystemFont(11), 11, true},   {ns::Font::menuFont(0), 14, false},
        {ns::Font::labelFont(0), 10, false},        {ns::Font::toolTipsFont(0), 11, false},
        {ns::Font::titleBarFont(0), 13, true},      {ns::Font::messageFont(-1), 13, false},
        {ns::Font::systemFont(15, ns::FontWeight::Heavy), 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font->description());
        EXPECT_TRUE(c.font->isSystemFont());
        EXPECT_EQ(c.font->pointSize(), c.size);
        EXPECT_EQ(c.font->isBold(), c.bold);
        // Asking for a system font directly is not a fallback. The flag is only for a named face
        // that could not be found.
        EXPECT_FALSE(c.font->didFallBack());
    }
    EXPECT_EQ(ns::Font::systemFont(13)->fontName(), ".SystemUIFont");
    EXPECT_EQ(ns::Font::boldSystemFont(13)->fontName(), ".SystemUIFont-Bold");
    EXPECT_TRUE(ns::Font::monospacedSystemFont(12)->isFixedPitch());
    EXPECT_EQ(ns::Font::userFixedPitchFont(0)->fontName(), "Menlo-Regular");
    // Size 0 gives 11 here, not the 13 of the system font.
    EXPECT_EQ(ns::Font::userFixedPitchFont(0)->pointSize(), 11);
    EXPECT_EQ(ns::Font::defaultTextFont()->fontName(), "Helvetica");
    EXPECT_EQ(ns::Font::defaultTextFont()->pointSize(), 12);
}

TEST_F(FontTest, NamedFontsFallBackToTheSystemFont)
{
    // named and withName differ only in how a miss shows: named answers with the system font,
    // withName with null. The name may be a family, as here, or a single face such as
    // "LucidaGrande-Bold".
    auto lucida = ns::Font::named("Lucida Grande", 22);
    EXPECT_EQ(lucida->fontName(), "LucidaGrande");
    EXPECT_EQ(lucida->familyName(), "Lucida Grande");
    EXPECT_FALSE(lucida->didFallBack());
    EXPECT_EQ(ns::Font::withName("LucidaGrande-Bold", 12)->displayName(), "Lucida Grande Bold");
    // A named face has its own default, 12, for size 0.
    EXPECT_EQ(ns::Font::withName("Menlo", 0)->pointSize(), 12);

    EXPECT_FALSE(ns::Font::withName("SFUIText-Regular", 13));
    auto missing = ns::Font::named("SFUIText-Regular", 13);
    EXPECT_TRUE(missing->isSystemFont());
    EXPECT_EQ(missing->pointSize(), 13);
    // The substitute remembers that it is one and what was asked for, so a caller can tell it from
    // a system font that was wanted.
    EXPECT_TRUE(missing->didFallBack());
    EXPECT_EQ(missing->requestedName(), "SFUIText-Regular");
    // Equality looks at face and size and leaves out the fallback flag and the requested name.
    EXPECT_TRUE(missing->isEqual(ns::Font::systemFont(13).get()));
    // Resizing makes another font but must carry the fallback mark along.
    EXPECT_TRUE(missing->withSize(20)->didFallBack());

    // Once the face is registered, the name that missed above is found, so earlier misses must not
    // be remembered.
    ns::Font::registerFace({"SFUIText-Regular", "SF UI Text", "SF UI Text Regular", 0, false, false});
    EXPECT_TRUE(ns::Font::isAvailable("SFUIText-Regular"));
    EXPECT_FALSE(ns::Font::named("SFUIText-Regular", 13)->didFallBack());
    ns::Font::resetFacesForTesting();
    EXPECT_FALSE(ns::Font::isAvailable("SFUIText-Regular"));
    // The reset drops added faces but keeps the built-in ones, so the system faces are still
    // there.
    EXPECT_TRUE(ns::Font::isAvailable(".SystemUIFont-Bold"));
}

TEST_F(FontTest, TraitConversionUsesTheFamilysFaces)
{
    auto lucida = ns::Font::withName("Lucida Grande", 12);
    // Conversion looks for a sibling in the same family that has the wanted trait, so Lucida
    // Grande gives its bold face.
    EXPECT_EQ(lucida->convertToHaveTrait(ns::BoldFontMask)->fontName(), "LucidaGrande-Bold");
    // No italic face: the font stays as it is.
    EXPECT_EQ(lucida->convertToHaveTrait(ns::ItalicFontMask)->fontName(), "LucidaGrande");
    auto verdana = ns::Font::withName("Verdana", 13);
    // Two traits in one mask must be met by a single face, here the bold italic one.
    EXPECT_EQ(verdana->convertToHaveTrait(ns::BoldFontMask | ns::ItalicFontMask)->fontName(), "Verdana-BoldItalic");
    auto helveticaBold = ns::Font::withName("Helvetica-Bold", 14);
    EXPECT_EQ(helveticaBold->convertToNotHaveTrait(ns::BoldFontMask)->fontName(), "Helvetica");
    // The Unbold and Unitalic masks ask for the lack of a trait. Only the size is checked: it must
    // survive the change of face.
    EXPECT_EQ(helveticaBold->convertToHaveTrait(ns::UnboldFontMask | ns::UnitalicFontMask)->pointSize(), 14);

    auto systemItalic = ns::Font::systemFont(11)->convertToHaveTrait(ns::ItalicFontMask);
    EXPECT_EQ(systemItalic->fontName(), ".SystemUIFont-Italic");
    EXPECT_TRUE(systemItalic->isItalic());
    // Comparing the whole mask also shows that no other trait, such as bold, came along with
    // italic.
    EXPECT_EQ(systemItalic->traits(), ns::ItalicFontMask);
    EXPECT_EQ(ns::Font::boldSystemFont(11)->convertToNotHaveTrait(ns::BoldFontMask)->fontName(), ".SystemUIFont");

    // The third argument is a weight: 5 picks the plain italic, and 9 picks the bold italic
    // although the mask names only italic.
    EXPECT_EQ(ns::Font::withFamily("Verdana", ns::ItalicFontMask, 5, 13)->fontName(), "Verdana-Italic");
    EXPECT_EQ(ns::Font::withFamily("Verdana", ns::ItalicFontMask, 9, 13)->fontName(), "Verdana-BoldItalic");
    // Unlike convertToHaveTrait, which keeps the font when no face fits, withFamily gives null,
    // both for a missing trait and for an unknown family.
    EXPECT_FALSE(ns::Font::withFamily("Lucida Grande", ns::ItalicFontMask, 5, 13));
    EXPECT_FALSE(ns::Font::withFamily("No Such Family", 0, 5, 13));
    EXPECT_EQ(ns::Font::withFamily("Menlo", 0, 5, 0)->fontName(), "Menlo-Regular");
}

TEST_F(FontTest, EqualityBySizeAndFace)
{
    EXPECT_TRUE(ns::Font::systemFont(13)->isEqual(ns::Font::systemFont(13).get()));
    EXPECT_FALSE(ns::Font::systemFont(13)->isEqual(ns::Font::systemFont(14).get()));
    EXPECT_FALSE(ns::Font::systemFont(13)->isEqual(ns::Font::boldSystemFont(13).get()));
    // Wrapped in a Value, two equal fonts must still compare equal.
    EXPECT_EQ(ns::Value(ns::Font::systemFont(13)), ns::Value(ns::Font::systemFont(13)));
    EXPECT_EQ(ns::Font::systemFont(12.5)->description(), ".SystemUIFont 12.5");
    const auto families = ns::Font::availableFamilies();
    EXPECT_NE(std::find(families.begin(), families.end(), "Lucida Grande"), families.end());
}

TEST_F(FontTest, EmojiQueriesAreAnsweredFromTheInstalledFaces)
{
    EXPECT_TRUE(ns::Font::emojiFontExists(13));
    EXPECT_EQ(ns::Font::emojiFont(0)->pointSize(), 12);
    // Comparisons with NaN are false, so a check such as size <= 0 would let it through. It must
    // count as no font.
    EXPECT_FALSE(ns::Font::emojiFontExists(std::nan("")));
    auto emoji = ns::Font::emojiFont(20);
    auto text = ns::Font::systemFont(20);

    struct Case {
        std::u16string text;
        bool emojiHas;
        bool textHas;
        size_t glyphs;
        double emojiWidth;
    };
    // Glyphs are counted per cluster: a joined family is 1, a flag plus a lone indicator 2. Widths
    // are at size 20 and follow the first code point, so the keycap measures as the digit 1, 0.6 *
    // 20 = 12. A font must cover the whole string, so "a" plus an emoji fails for both. The empty
    // string has nothing to miss, so both answer true.
    const Case cases[] = {
        {u"\U0001F600", true, false, 1, 20},                                  // grinning face
        {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", true, false, 1, 20},  // a joined family
        {u"\U0001F1EB\U0001F1F7", true, false, 1, 20},                         // a flag
        {u"\U0001F44D\U0001F3FD", true, false, 1, 20},                         // a toned thumb
        {u"1\uFE0F\u20E3", true, true, 1, 12},                                // a keycap
        {u"\U0001F1EB\U0001F1F7\U0001F1E9", true, false, 2, 40},               // a flag and a lone indicator
        {u"\u2B50", true, true, 1, 11},                                       // an emoji outside the emoji ranges
        {u"\u2194\uFE0F", true, true, 1, 11},
        {u"ab", false, true, 2, 20},
        {u"a\U0001F600", false, false, 2, 30},
        {u"", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        // Coverage is asked in UTF-16, while counting and measuring take UTF-8, so each case is
        // converted once.
        const std::string utf8 = ns::str::fromUtf16(c.text);
        EXPECT_EQ(emoji->hasGlyphsForString(c.text), c.emojiHas) << utf8;
        EXPECT_EQ(text->hasGlyphsForString(c.text), c.textHas) << utf8;
        EXPECT_EQ(ns::Font::glyphCountOfString(utf8), c.glyphs) << utf8;
        EXPECT_DOUBLE_EQ(emoji->widthOfString(utf8), c.emojiWidth) << utf8;
    }
    // Half a surrogate pair has no glyph anywhere.
    const std::u16string broken{char16_t(0xD83D), u'a'};
    // The text font has "a", as the "ab" row shows, so its refusal here comes from the lone high
    // surrogate.
    EXPECT_FALSE(emoji->hasGlyphsForString(broken));
    EXPECT_FALSE(text->hasGlyphsForString(broken));

    // An older face without some code points; the reset gives them back.
    ns::Font::markEmojiCodePointsMissingForTesting({0x1F600, 0x200D});
    // The same font object gives a new answer, so coverage is looked up at each call and not
    // stored when the font is made.
    EXPECT_FALSE(emoji->hasGlyphsForString(u"\U0001F600"));
    // Both people are still present, but the joiner between them was marked missing, and one
    // missing code point fails the whole sequence.
    EXPECT_FALSE(emoji->hasGlyphsForString(u"\U0001F468\u200D\U0001F469"));
    EXPECT_TRUE(emoji->hasGlyphsForString(u"\U0001F44D\U0001F3FD"));
    ns::Font::resetFacesForTesting();
    EXPECT_TRUE(emoji->hasGlyphsForString(u"\U0001F600"));

    // A machine without the emoji face.
    ns::Font::removeFaceForTesting(ns::Font::EmojiFontName);
    EXPECT_FALSE(ns::Font::emojiFontExists(13));
    // There is no fallback for the emoji face: callers get null and must check for it.
    EXPECT_EQ(ns::Font::emojiFont(13), nullptr);
}

TEST_F(FontTest, SystemFontsAskedAgainAreTheSameFaceAndSize)
{
    // Each asked twice, in an order where neighbours differ in one thing.
    struct Case {
        double size;
        double weight;
        bool bold;
    };
    // A repeated lookup that matched on size alone would hand the 10-point Regular font to the
    // Semibold case, and one that matched on weight alone would give size 10 for 11.
    const Case cases[] = {{10, ns::FontWeight::Regular, false}, {10, ns::FontWeight::Semibold, false},
                          {11, ns::FontWeight::Semibold, false}, {11, ns::FontWeight::Bold, true},
                          {0, ns::FontWeight::Regular, false}};
    // The second pass asks when all the fonts have been made once, so a wrongly reused one would
    // show up there.
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases) {
            auto font = c.bold ? ns::Font::boldSystemFont(c.size) : ns::Font::systemFont(c.size, c.weight);
            // Size 0 is the one case where the size given back is not the one asked for.
            EXPECT_DOUBLE_EQ(font->pointSize(), c.size > 0 ? c.size : ns::Font::systemFontSize()) << c.size;
            EXPECT_DOUBLE_EQ(font->weight(), c.weight) << c.size << " pass " << pass;
        }
    EXPECT_EQ(ns::Font::systemFont(10), ns::Font::systemFont(10));
    EXPECT_NE(ns::Font::systemFont(10)->fontName(), ns::Font::boldSystemFont(10)->fontName());
}

} // namespace
