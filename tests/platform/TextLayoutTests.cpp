/*
 * Pins down text layout with exact numbers: wrapping, truncation, alignment, spacing, attachments,
 * the reuse of measured sizes, and the mapping between points and characters. Most tests build an
 * attributed string with a paragraph style, lay it out under a set of options and compare the
 * shown text, line rectangles or used size. Others call the static shortcuts, which must agree
 * with a full layout. The expected values are sums of the fixed character widths given below, so a
 * change to those font metrics shifts nearly all of them.
 */
#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextLayout.h"
#include "ns/TextLayoutCount.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

namespace {

// System font 10: lowercase 5, narrow 2.5, space 3, "…" 10, line height 12.
class TextLayoutTest : public testsupport::ProcessStateTest {
protected:
    ns::Ref<ns::Font> font = ns::Font::systemFont(10);

    // The text holds the style object itself, not a copy, so a test that edits the style
    // afterwards also changes the text built here.
    ns::Ref<ns::AttributedString> styled(const std::string& text, ns::Ref<ns::ParagraphStyle> style)
    {
        return ns::AttributedString::create(text, {{ns::FontAttributeName, font}, {ns::ParagraphStyleAttributeName, style}});
    }
    // Only the width is set. The height and the line limit keep their defaults, which leave the
    // number of lines unrestricted.
    static ns::TextLayout::Options width(double w)
    {
        ns::TextLayout::Options o;
        o.width = w;
        return o;
    }
};

// The width is that of the widest line and the height is 12 per line. "\r\n" counts as one break,
// so "ab\r\ncd" is 24 high and not 36, while an empty string has no line at all and measures 0 by
// 0.
TEST_F(TextLayoutTest, OneLineSizes)
{
    EXPECT_EQ(ns::TextLayout::sizeOfString("abc", *font), (ns::Size{15, 12}));
    EXPECT_EQ(ns::TextLayout::sizeOfString("", *font), (ns::Size{0, 0}));
    EXPECT_EQ(ns::TextLayout::sizeOfString("ab\ncd", *font), (ns::Size{10, 24}));
    EXPECT_EQ(ns::TextLayout::sizeOfString("ab\r\ncd", *font), (ns::Size{10, 24}));
    // A final line break opens an empty last line.
    EXPECT_EQ(ns::TextLayout::sizeOfString("ab\n", *font), (ns::Size{10, 24}));
    // Spaces at the end of a paragraph count.
    EXPECT_EQ(ns::TextLayout::sizeOfString("ab  ", *font), (ns::Size{16, 12}));
}

TEST_F(TextLayoutTest, WordWrapBreaksAfterSpacesAndHangsThem)
{
    struct Case {
        const char* text;
        double width;
        ns::LineBreakMode mode;
        const char* shown;
        ns::Size used;
    };
    using M = ns::LineBreakMode;
    // "aaa bbb" takes 15 + 3 + 15 = 33, so it stays together at 33 and splits at 32.9; the space
    // at the break is neither shown nor measured. The two "aaaa bb" rows set the modes apart:
    // after "aaa", word wrapping finds "a bb" to be 18, over 17, and moves "bb" down whole, while
    // character wrapping still fits "a b" at 13. With width 3 a line holds one character and the
    // used width of 5 exceeds the limit.
    const Case cases[] = {
        {"aaa bbb ccc", 35, M::WordWrapping, "aaa bbb\nccc", {33, 24}},
        {"aaa bbb ccc", 33, M::WordWrapping, "aaa bbb\nccc", {33, 24}},  // exactly fits
        {"aaa bbb ccc", 32.9, M::WordWrapping, "aaa\nbbb\nccc", {15, 36}},
        {"aaa bbb ccc", 0, M::WordWrapping, "aaa bbb ccc", {51, 12}},    // no width: no wrap
        {"abcdefgh", 22, M::WordWrapping, "abcd\nefgh", {20, 24}},       // long word by characters
        {"abc", 3, M::WordWrapping, "a\nb\nc", {5, 36}},                 // at least one per line
        {"aaaa bb", 17, M::WordWrapping, "aaa\na\nbb", {15, 36}},
        {"aaaa bb", 17, M::CharWrapping, "aaa\na b\nb", {15, 36}},
        {"ab cd\nef gh", 12, M::WordWrapping, "ab\ncd\nef\ngh", {10, 48}},
        {"\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", 25, M::WordWrapping,
         "\xE4\xBD\xA0\xE5\xA5\xBD\n\xE4\xB8\x96\xE7\x95\x8C", {20, 24}},  // between ideographs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.width));
        auto style = ns::ParagraphStyle::defaultStyle();
        style->lineBreakMode = c.mode;
        ns::TextLayout layout(*styled(c.text, style), width(c.width));
        EXPECT_EQ(layout.shownText(), c.shown);
        EXPECT_EQ(layout.usedSize(), c.used);
        // The shortcut for plain strings has to give the same size as the styled layout above.
        EXPECT_EQ(ns::TextLayout::boundingSize(c.text, *font, c.width, c.mode), c.used);
    }
    EXPECT_EQ(ns::TextLayout::lineCount("aaa bbb ccc", *font, 32.9), 3u);
    EXPECT_EQ(ns::TextLayout::usedHeight("aaa bbb ccc", *font, 35), 24);
}

TEST_F(TextLayoutTest, LineRangesIncludeBreaksAndHangingSpaces)
{
    // At width 20 "aaa bbb" (33) has to wrap, so the first line ends at a space and the second at
    // the line break.
    ns::TextLayout layout(*styled("aaa bbb\nc", ns::ParagraphStyle::defaultStyle()), width(20));
    ASSERT_EQ(layout.lineCount(), 3u);
    ASSERT_GE(layout.lines().size(), 3u);
    // A range is a location and a length. The full ranges adjoin, 0 + 4 = 4 and 4 + 4 = 8, so no
    // character falls between lines; the visible ranges leave out the space and the break.
    EXPECT_EQ(layout.lines()[0].range, (ns::Range{0, 4}));
    EXPECT_EQ(layout.lines()[0].visibleRange, (ns::Range{0, 3}));
    EXPECT_EQ(layout.lines()[1].range, (ns::Range{4, 4}));
    EXPECT_EQ(layout.lines()[1].visibleRange, (ns::Range{4, 3}));
    EXPECT_EQ(layout.lines()[2].rect, ns::Rect(0, 24, 5, 12));
    // The baseline is measured from the top of the layout, not of its line: two lines of 12 plus
    // 9.6 within the third.
    EXPECT_DOUBLE_EQ(layout.lines()[2].baseline, 24 + 9.6);
}

TEST_F(TextLayoutTest, TruncationKeepsHeadMiddleOrTail)
{
    using M = ns::LineBreakMode;
    struct Case {
        const char* text;
        double width;
        M mode;
        const char* shown;
    };
    // The ellipsis takes 10 of the width first. At 40 that leaves 30, or six letters of 5, split
    // three and three for the middle mode. "abcdeghkno" has no narrow letter, which keeps this sum
    // simple. In "abcdefghij" the tail "defghij" is 27.5 and adding c would make 32.5, so seven
    // letters stay. With three emoji of 10 at width 25, the 15 left holds one.
    const Case cases[] = {
        {"abcdeghkno", 40, M::TruncatingTail, "abcdeg\xE2\x80\xA6"},
        {"abcdeghkno", 40, M::TruncatingHead, "\xE2\x80\xA6" "eghkno"},
        {"abcdeghkno", 40, M::TruncatingMiddle, "abc\xE2\x80\xA6kno"},
        {"abcdeghkno", 50, M::TruncatingMiddle, "abcdeghkno"},  // fits: unchanged
        {"abcdeghkno", 5, M::TruncatingTail, "\xE2\x80\xA6"},   // only the ellipsis is left
        {"abcdefghij", 40, M::TruncatingHead, "\xE2\x80\xA6" "defghij"},  // f, i, j are narrow
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 25, M::TruncatingTail,
         "\xF0\x9F\x98\x80\xE2\x80\xA6"},                        // a surrogate pair is never split
        {"e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "abcdef", 22, M::TruncatingTail,
         "e\xCC\x81" "e\xCC\x81\xE2\x80\xA6"},                   // nor a mark from its letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ns::TextLayout::truncate(c.text, *font, c.width, c.mode), c.shown);
    }
}

TEST_F(TextLayoutTest, TruncatingAndClippingStylesKeepOneLine)
{
    auto middle = ns::ParagraphStyle::defaultStyle();
    middle->lineBreakMode = ns::LineBreakMode::TruncatingMiddle;
    ns::TextLayout truncated(*styled("abcdeghkno", middle), width(40));
    ASSERT_EQ(truncated.lineCount(), 1u);
    ASSERT_GE(truncated.lines().size(), 1u);
    EXPECT_TRUE(truncated.lines()[0].truncated);
    EXPECT_EQ(truncated.shownText(), "abc\xE2\x80\xA6kno");
    // Six letters of 5 and the ellipsis of 10 fill the width exactly.
    EXPECT_EQ(truncated.usedSize(), (ns::Size{40, 12}));

    auto clip = ns::ParagraphStyle::defaultStyle();
    clip->lineBreakMode = ns::LineBreakMode::Clipping;
    ns::TextLayout clipped(*styled("abcdefghij kl", clip), width(30));
    EXPECT_EQ(clipped.lineCount(), 1u);
    // Clipping limits the used width to 30 but leaves the text whole: shownText still returns the
    // characters beyond the edge.
    EXPECT_EQ(clipped.usedSize(), (ns::Size{30, 12}));
    EXPECT_EQ(clipped.shownText(), "abcdefghij kl");
}

TEST_F(TextLayoutTest, LineAndHeightLimitsTruncateTheLastVisibleLine)
{
    auto text = styled("aaa bbb ccc ddd eee", ns::ParagraphStyle::defaultStyle());
    ns::TextLayout::Options o = width(35);
    EXPECT_EQ(ns::TextLayout(*text, o).shownText(), "aaa bbb\nccc ddd\neee");

    o.maximumNumberOfLines = 2;
    ns::TextLayout cut(*text, o);
    // The line limit alone drops "eee" without a mark in the text; isCut is how a caller learns of
    // it.
    EXPECT_TRUE(cut.isCut());
    EXPECT_EQ(cut.shownText(), "aaa bbb\nccc ddd");
    o.truncatesLastVisibleLine = true;
    ns::TextLayout truncated(*text, o);
    // The ellipsis leaves 25 of the 35. "ccc d" takes 23 and one more d would make 28, so the line
    // ends there, at 23 + 10 = 33.
    EXPECT_EQ(truncated.shownText(), "aaa bbb\nccc d\xE2\x80\xA6");
    EXPECT_EQ(truncated.usedSize(), (ns::Size{33, 24}));

    ns::TextLayout::Options h = width(35);
    // Only whole lines count: two take 24 of the 30 and a third would need 36.
    h.height = 30;
    EXPECT_EQ(ns::TextLayout(*text, h).lineCount(), 2u);
    h.height = 5;  // even too small a box keeps one line
    EXPECT_EQ(ns::TextLayout(*text, h).lineCount(), 1u);
}

TEST_F(TextLayoutTest, AlignmentAndIndents)
{
    auto center = ns::ParagraphStyle::defaultStyle();
    center->alignment = ns::TextAlignment::Center;
    ns::TextLayout centered(*styled("abc", center), width(100));
    ASSERT_GE(centered.lines().size(), 1u);
    // The free space is halved: (100 - 15) / 2 = 42.5. The used size below leaves that gap out.
    EXPECT_EQ(centered.lines()[0].rect, ns::Rect(42.5, 0, 15, 12));
    EXPECT_EQ(centered.usedSize(), (ns::Size{15, 12}));

    auto right = ns::ParagraphStyle::defaultStyle();
    right->alignment = ns::TextAlignment::Right;
    right->tailIndent = -10;
    // A negative tail indent is taken from the right edge, so the line ends at 90 and starts at 90
    // - 15 = 75.
    EXPECT_EQ(ns::TextLayout(*styled("abc", right), width(100)).lines()[0].rect.origin.x, 75);

    auto indented = ns::ParagraphStyle::defaultStyle();
    indented->firstLineHeadIndent = 10;
    indented->headIndent = 20;
    ns::TextLayout layout(*styled("aaa bbb ccc", indented), width(50));
    ASSERT_EQ(layout.lineCount(), 2u);
    ASSERT_GE(layout.lines().size(), 2u);
    // The first line has 50 - 10 = 40 to fill, enough for "aaa bbb" at 33. Later lines start at
    // the head indent instead.
    EXPECT_EQ(layout.lines()[0].rect, ns::Rect(10, 0, 33, 12));
    EXPECT_EQ(layout.lines()[1].rect, ns::Rect(20, 12, 15, 12));
    // Unlike the gap left by centering, an indent counts as used: 10 + 33 = 43, which is further
    // right than the second line's 20 + 15 = 35.
    EXPECT_EQ(layout.usedSize(), (ns::Size{43, 24}));
}

TEST_F(TextLayoutTest, SpacingAndLineHeights)
{
    auto style = ns::ParagraphStyle::defaultStyle();
    style->lineSpacing = 2;
    style->paragraphSpacing = 5;
    ns::TextLayout spaced(*styled("a\nb", style), {});
    ASSERT_GE(spaced.lines().size(), 2u);
    // The second paragraph starts below the line height, the line spacing and the paragraph
    // spacing: 12 + 2 + 5 = 19. Nothing is added after the last line, so the total is 19 + 12 =
    // 31.
    EXPECT_EQ(spaced.lines()[1].rect.origin.y, 19);
    EXPECT_EQ(spaced.usedHeight(), 31);

    auto tall = ns::ParagraphStyle::defaultStyle();
    tall->minimumLineHeight = 20;
    EXPECT_EQ(ns::TextLayout(*styled("a", tall), {}).usedHeight(), 20);
    auto multiple = ns::ParagraphStyle::defaultStyle();
    multiple->lineHeightMultiple = 1.5;
    // The multiple is applied before the maximum: 12 * 1.5 = 18, then held to 16.
    multiple->maximumLineHeight = 16;
    EXPECT_EQ(ns::TextLayout(*styled("a", multiple), {}).usedHeight(), 16);

    // The tallest font decides; kern adds after each character.
    auto mixed = ns::AttributedString::create("ab", {{ns::FontAttributeName, font}});
    mixed->addAttribute(ns::FontAttributeName, ns::Font::systemFont(20), {1, 1});
    // The b at size 20 is 10 wide and 24 high, so the widths add to 15 and the larger height wins.
    EXPECT_EQ(mixed->size(), (ns::Size{15, 24}));
    auto kerned = ns::AttributedString::create("abc", {{ns::FontAttributeName, font}, {ns::KernAttributeName, 1.0}});
    // The last character gets its kern too: 15 + 3 * 1 = 18.
    EXPECT_EQ(kerned->size(), (ns::Size{18, 12}));
}

TEST_F(TextLayoutTest, AttachmentsTakeTheirSize)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setBounds(ns::Rect(0, 0, 16, 30));
    auto text = ns::AttributedString::create("a", {{ns::FontAttributeName, font}});
    text->append(*ns::AttributedString::withAttachment(attachment));
    // The attachment adds its width like a character, 5 + 16 = 21, and its height of 30 replaces
    // the font's 12.
    EXPECT_EQ(text->size(), (ns::Size{21, 30}));

    auto imageOnly = ns::make<ns::TextAttachment>();
    imageOnly->setImage(ns::make<ns::Image>(ns::Size{12, 8}));
    const ns::Size size = ns::AttributedString::withAttachment(imageOnly)->size();
    EXPECT_EQ(size.width, 12);
    EXPECT_DOUBLE_EQ(size.height, ns::Font::defaultTextFont()->lineHeight());  // taller than the image
}

// A measured size is kept, and each thing a layout reads measures anew once
// it changes: the characters, a font, a paragraph style (set anew or changed
// in place), the width, the height, the line limit, truncation.
TEST_F(TextLayoutTest, AMeasuredSizeIsKeptUntilTheTextOrItsOptionsChange)
{
    auto style = ns::ParagraphStyle::defaultStyle();
    auto text = styled("abc def ghi", style);
    ns::TextLayout::Options options;
    // Compares the kept size with a fresh layout. The fresh one is made before the counter is
    // read, so it does not count towards the limit. The second measuring uses a copy, so a match
    // has to rest on equal contents and not on the same object.
    const auto measureTwice = [&](const char* step) {
        SCOPED_TRACE(step);
        const ns::Size fresh = ns::TextLayout(*text, options).usedSize();
        const uint64_t before = ns::textLayoutCount();
        EXPECT_EQ(ns::TextLayout::measuredSize(*text, options), fresh);
        EXPECT_EQ(ns::TextLayout::measuredSize(*text->copy(), options), fresh);
        // An equal text is kept: at most the first of the two lays out.
        EXPECT_LE(ns::textLayoutCount() - before, 1u);
        return fresh;
    };
    ns::Size last = measureTwice("first");
    // Expects the size to differ from the previous step, so an outdated size cannot pass
    // unnoticed. A step used here must therefore really alter the size, and last must hold the
    // size from just before it.
    const auto changed = [&](const char* step) {
        const ns::Size now = measureTwice(step);
        EXPECT_NE(now, last) << step;
        last = now;
    };
    text->replaceCharacters({0, 3}, "abcdef");
    changed("characters");
    text->addAttribute(ns::FontAttributeName, ns::Font::systemFont(20), {0, 1});
    changed("a font");
    style->lineSpacing = 4;  // in place: the text holds the same style object
    // Spacing and width change together here, so this step only sets a new starting size. The text
    // now has two lines, which lets the spacing matter: 24 + 4 + 12 = 40 high, then 36 once the
    // spacing is 0.
    options.width = 40;
    last = measureTwice("wrapped");
    style->lineSpacing = 0;
    changed("the style changed in place");
    auto wide = ns::ParagraphStyle::defaultStyle();
    wide->headIndent = 10;
    // The indent moves only the second line, "def ghi" at 28, so the used width grows from 32.5 to
    // 38 while the height stays 36.
    text->addAttribute(ns::ParagraphStyleAttributeName, wide, {0, text->length()});
    changed("another style");
    options.maximumNumberOfLines = 1;
    changed("the line limit");
    options.maximumNumberOfLines = 0;
    changed("no line limit");
    // One less than the full height is enough to lose the second line, since a line is kept whole
    // or not at all.
    options.height = last.height - 1;  // the last line is cut
    changed("the height");
    options.height = 0;
    options.width = 80;
    changed("the width");
    options.truncatesLastVisibleLine = true;
    options.height = 12;
    // At width 80 the text already fits on one line, and one line is kept however low the box, so
    // the size need not change and only its match with a fresh layout is checked.
    measureTwice("truncated");

    // An attachment sizes itself: laid out at every measuring.
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setBounds(ns::Rect(0, 0, 16, 30));
    auto attached = ns::AttributedString::create("a", {{ns::FontAttributeName, font}});
    attached->append(*ns::AttributedString::withAttachment(attachment));
    EXPECT_EQ(ns::TextLayout::measuredSize(*attached, {}), (ns::Size{21, 30}));
    // Only the attachment changes, not the text that holds it, so a size kept for the text would
    // still say 30.
    attachment->setBounds(ns::Rect(0, 0, 16, 40));
    const uint64_t before = ns::textLayoutCount();
    EXPECT_EQ(ns::TextLayout::measuredSize(*attached, {}), (ns::Size{21, 40}));
    EXPECT_EQ(ns::textLayoutCount() - before, 1u);
}

TEST_F(TextLayoutTest, CharacterIndexAndCaretFromPoints)
{
    // "abc def": a [0,5) b [5,10) c [10,15) space [15,18) d [18,23) e [23,28) f [28,30.5)
    ns::TextLayout layout(*styled("abc def", ns::ParagraphStyle::defaultStyle()), {});
    struct Case {
        double x;
        size_t character;
        size_t caret;
    };
    // A character is hit anywhere in its width, but the caret goes to the nearer edge: a is split
    // at 2.5, so 2.4 gives 0 and 2.6 gives 1, and the space is split at 16.5. Points beyond either
    // end settle on the first or last character, with the last caret one past it.
    const Case cases[] = {
        {-5, 0, 0}, {0, 0, 0}, {2.4, 0, 0}, {2.6, 0, 1}, {4.9, 0, 1},
        {5, 1, 1},  {16, 3, 3}, {17, 3, 4},  {1000, 6, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(layout.characterIndexAt({c.x, 6}), c.character);
        EXPECT_EQ(layout.insertionIndexAt({c.x, 6}), c.caret);
    }
    EXPECT_EQ(ns::TextLayout::characterIndexAtX("abc def", *font, 19), 4u);

    ns::TextLayout twoLines(*styled("ab\ncd", ns::ParagraphStyle::defaultStyle()), {});
    // The line is chosen by y and the character by x. A point below the text uses the last line,
    // where index 4 is d, and one above it uses the first.
    EXPECT_EQ(twoLines.characterIndexAt({6, 13}), 4u);
    EXPECT_EQ(twoLines.characterIndexAt({6, 500}), 4u);
    EXPECT_EQ(twoLines.characterIndexAt({6, -4}), 1u);
    // Far to the right the caret stops at 2, before the line break; 3 would already be on the next
    // line.
    EXPECT_EQ(twoLines.insertionIndexAt({100, 1}), 2u);
    EXPECT_EQ(ns::TextLayout(*styled("", ns::ParagraphStyle::defaultStyle()), {}).characterIndexAt({0, 0}),
              ns::NotFound);
}

TEST_F(TextLayoutTest, EmojiClustersMeasureAsOneCharacterAsTheFontSays)
{
    // a, thumbs up with a skin tone (4 units), a flag (4 units), b.
    const std::string text = "a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7" "b";
    ns::TextLayout layout(*styled(text, ns::ParagraphStyle::defaultStyle()), {});
    EXPECT_DOUBLE_EQ(layout.usedSize().width, font->widthOfString(text));
    // The two clusters are 10 wide each, whatever their number of code points: 5 + 10 + 10 + 5.
    EXPECT_DOUBLE_EQ(layout.usedSize().width, 30);
    EXPECT_EQ(layout.rectForRange({1, 4}), ns::Rect(5, 0, 10, 12));
    EXPECT_EQ(layout.rectForRange({5, 4}), ns::Rect(15, 0, 10, 12));
    // No caret lands inside a cluster.
    EXPECT_EQ(layout.insertionIndexAt({11, 6}), 5u);
    EXPECT_EQ(layout.insertionIndexAt({19, 6}), 5u);
    // A hit anywhere on the flag gives its first unit, even near the right edge.
    EXPECT_EQ(layout.characterIndexAt({24, 6}), 5u);
}

TEST_F(TextLayoutTest, RectsOfRanges)
{
    EXPECT_EQ(ns::TextLayout::rectOfRange("abc def", *font, {4, 3}), ns::Rect(18, 0, 12.5, 12));  // f is narrow
    // An empty range still has a place and a height, with no width, as a caret needs.
    EXPECT_EQ(ns::TextLayout::rectOfRange("abc def", *font, {2, 0}), ns::Rect(10, 0, 0, 12));
    // A length past the end is cut to the text, leaving "ef" at 5 + 2.5.
    EXPECT_EQ(ns::TextLayout::rectOfRange("abc def", *font, {5, 100}), ns::Rect(23, 0, 7.5, 12));

    auto center = ns::ParagraphStyle::defaultStyle();
    center->alignment = ns::TextAlignment::Center;
    ns::TextLayout layout(*styled("ab\ncd", center), width(20));
    // The range runs from b to c over two centered lines that each span 5 to 15. The result is the
    // one rectangle around both: b covers 10 to 15 and c covers 5 to 10.
    EXPECT_EQ(layout.rectForRange({1, 3}), ns::Rect(5, 0, 10, 24));
    EXPECT_EQ(layout.lineIndexForCharacter(3), 1u);
}

} // namespace
