// Text as its attributes say it looks: underlines, strikethrough,
// background, links and shadows drawn where the metrics model puts them,
// and emoji clusters drawn in colour as one glyph in the advance the model
// gives them.
#include "render/PictureRenderer.h"

#include "render/GoldenPicture.h"

#include "support/ProcessState.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Shadow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using render::Picture;

// Draws short strings with text attributes into small pictures and checks where the coloured
// pixels land. drawText records the drawing in a graphics context and has PictureRenderer turn the
// recorded operations into pixels on white. The tests then reduce the picture to numbers: rowsOf
// and groupsOf find the lines of a colour, inkOf the box around everything that is not white.
// Expected places come from the font's size and advances, with rows counted from the top. The last
// test draws its own larger sample and compares it with a stored picture.
class TextDecorationRenderTest : public testsupport::ProcessStateTest {};

constexpr double kWidth = 120;
constexpr double kHeight = 40;
constexpr double kFontSize = 20;
// The text is drawn at (10, 8): its line box spans y 8 to 32, its baseline
// at 32 - 0.96 x 20 = 12.8 (y up), so picture row 40 - 12.8 = 27.2.
constexpr double kBaselineRow = kHeight - (8 + 1.2 * kFontSize - 0.96 * kFontSize);

// Takes the attributes by value because it completes them: the font is always replaced by the
// 20-point system font, so that kBaselineRow holds for every caller.
Picture drawText(const std::string& text, ns::Dict attributes, double scale = 1)
{
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kFontSize));
    // Black is filled in only when neither a colour nor a link is given. With a link it would
    // count as the text's own colour and hide the link colour.
    if (!attributes.count(ns::ForegroundColorAttributeName) && !attributes.count(ns::LinkAttributeName))
        attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::black());
    auto context = ns::GraphicsContext::create(ns::Size(kWidth, kHeight));
    {
        // The scope ends before rendering; the operations recorded in it stay with the context.
        ns::GraphicsContext::Scope scope(context);
        context->drawText(*ns::AttributedString::create(text, attributes), ns::Point(10, 8));
    }
    return render::PictureRenderer::render(context->ops(), ns::Size(kWidth, kHeight), scale,
                                           ns::Color::white().get());
}

// Leaves room for softened edges: red blended over white passes from about 57 percent cover, where
// green falls below 110.
bool isRed(const Picture::Pixel& p) { return p.red > 170 && p.green < 110 && p.blue < 110; }

// Picture rows where more than half of the text's width is in the colour.
std::vector<int> rowsOf(const Picture& picture, const std::function<bool(const Picture::Pixel&)>& colour,
                        double textWidth)
{
    std::vector<int> rows;
    for (int y = 0; y < picture.height(); ++y) {
        int count = 0;
        for (int x = 0; x < picture.width(); ++x)
            count += colour(picture.pixelAt(x, y)) ? 1 : 0;
        // The caller sets the bar through textWidth: a width of 50 asks for more than 25 pixels in
        // a row, while 0 or 1 lets a single pixel count. Pixels are compared with points, which
        // agree at scale 1.
        if (count > textWidth / 2)
            rows.push_back(y);
    }
    return rows;
}

// Runs of consecutive rows.
int groupsOf(const std::vector<int>& rows)
{
    // Counts the rows that start a run, so the list must be ascending: 28, 29, 32 gives 2, and an
    // empty list gives 0.
    int groups = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        groups += (i == 0 || rows[i] != rows[i - 1] + 1) ? 1 : 0;
    return groups;
}

TEST_F(TextDecorationRenderTest, LinesLieWhereTheStyleAndMetricsSay)
{
    const auto red = ns::Value(ns::Color::rgb(1, 0, 0));
    const double width = ns::Font::systemFont(kFontSize)->widthOfString("xxxxx");  // 50
    struct Case {
        const char* name;
        ns::Dict attributes;
        int groups;      // separate lines
        double fromRow;  // where the lines lie, picture rows
        double toRow;
    };
    // Rows grow downwards, so underlines lie at the baseline plus something and the strikethrough
    // at the baseline minus something: 27.2 - 7 = 20.2 to 27.2 - 3 = 24.2.
    const Case cases[] = {
        {"single underline", {{ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleSingle)},
                              {ns::UnderlineColorAttributeName, red}}, 1, kBaselineRow + 1, kBaselineRow + 4},
        {"thick underline", {{ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleThick)},
                             {ns::UnderlineColorAttributeName, red}}, 1, kBaselineRow + 1, kBaselineRow + 5},
        {"double underline", {{ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleDouble)},
                              {ns::UnderlineColorAttributeName, red}}, 2, kBaselineRow + 1, kBaselineRow + 7},
        {"strikethrough", {{ns::StrikethroughStyleAttributeName, ns::Value(ns::UnderlineStyleSingle)},
                           {ns::StrikethroughColorAttributeName, red}}, 1, kBaselineRow - 7, kBaselineRow - 3},
        // Without a colour of their own, lines take the text's.
        {"underline in the text colour", {{ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleSingle)},
                                          {ns::ForegroundColorAttributeName, red}}, 1, kBaselineRow + 1,
         kBaselineRow + 4},
    };
    std::vector<int> thickRows;
    std::vector<int> singleRows;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the last case the glyphs are red as well. They must not fill more than half the width
        // in any row, or their rows would be taken for lines.
        const auto rows = rowsOf(drawText("xxxxx", c.attributes), isRed, width);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(groupsOf(rows), c.groups);
        // Half a row of slack for rounding to whole pixels: a single underline may use rows 28 to
        // 31, from 27.7 to 31.7.
        EXPECT_GE(rows.front(), c.fromRow - 0.5);
        EXPECT_LE(rows.back(), c.toRow + 0.5);
        // The rows are picked out by the case's name, so a case renamed in the table must be
        // renamed here too.
        if (std::string(c.name) == "thick underline")
            thickRows = rows;
        if (std::string(c.name) == "single underline")
            singleRows = rows;
    }
    EXPECT_GT(thickRows.size(), singleRows.size());
    // A dashed underline is broken: fewer red pixels than a solid one.
    const auto dashed = rowsOf(drawText("xxxxx", {{ns::UnderlineStyleAttributeName,
                                                   ns::Value(ns::UnderlineStyleSingle | ns::UnderlinePatternDash)},
                                                  {ns::UnderlineColorAttributeName, red}}),
                               isRed, width * 1.8);
    // The width times 1.8 raises the bar to 90 / 2 = 45, so a row would need more than 45 red
    // pixels out of 50; the gaps between the dashes keep it below that.
    EXPECT_TRUE(dashed.empty()) << "no row is red across nine tenths of the text";
    // No style, no line.
    EXPECT_TRUE(rowsOf(drawText("xxxxx", {{ns::UnderlineColorAttributeName, red}}), isRed, width).empty());
}

TEST_F(TextDecorationRenderTest, LinksBackgroundsAndShadowsShow)
{
    const double width = ns::Font::systemFont(kFontSize)->widthOfString("xxxxx");
    const auto link = ns::Color::linkColor()->components();
    auto isLinkColour = [&](const Picture::Pixel& p) {
        // Colour components run from 0 to 1 and pixels from 0 to 255, hence the factor; 40 either
        // way allows for softened edges.
        return std::abs(p.red - link.red * 255) < 40 && std::abs(p.green - link.green * 255) < 40
            && std::abs(p.blue - link.blue * 255) < 40;
    };
    // A link: the link colour, underlined.
    const Picture linked = drawText("xxxxx", {{ns::LinkAttributeName, ns::Value("https://example.com/a")}});
    // The glyphs have the link colour too, but only the underline is expected to fill more than
    // half the width in a row.
    const auto underline = rowsOf(linked, isLinkColour, width);
    ASSERT_EQ(groupsOf(underline), 1);
    EXPECT_GT(underline.front(), kBaselineRow);
    // Its attributes may say otherwise: no underline, its own colour.
    const Picture plainLink = drawText("xxxxx", {{ns::LinkAttributeName, ns::Value("https://example.com/a")},
                                                 {ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleNone)},
                                                 {ns::ForegroundColorAttributeName, ns::Value(ns::Color::black())}});
    // With a width of 1 a single pixel of the link colour anywhere would make a row count.
    EXPECT_TRUE(rowsOf(plainLink, isLinkColour, 1).empty());

    // A background fills the run's line box, glyphs over it.
    const Picture highlighted =
        drawText("xxxxx", {{ns::BackgroundColorAttributeName, ns::Value(ns::Color::rgb(1, 1, 0))}});
    auto isYellow = [](const Picture::Pixel& p) { return p.red > 240 && p.green > 240 && p.blue < 20; };
    // The line box spans x 10 to 60 and y 8 to 32, which is rows 8 to 31. This samples (11, 9),
    // one pixel in from the corner.
    EXPECT_TRUE(isYellow(highlighted.pixelAt(11, int(kHeight - 31))));  // top left of the line box
    EXPECT_TRUE(isYellow(highlighted.pixelAt(58, int(kHeight - 9))));   // bottom right
    EXPECT_FALSE(isYellow(highlighted.pixelAt(63, 20))) << "only the run's width";
    // A width of 0 counts a row with any yellow pixel, so glyphs over the background do not reduce
    // the count.
    EXPECT_EQ(rowsOf(highlighted, isYellow, 0).size(), 24u) << "the 24-point line box";

    // A shadow: grey ink offset down-right of black glyphs.
    auto shadow = ns::make<ns::Shadow>();
    // Offsets have y up, so -3 moves the shadow down.
    shadow->setShadowOffset(ns::Size(3, -3));
    // Blue sets the shadow's pixels apart from the black glyph's, which the count below relies on.
    shadow->setShadowColor(ns::Color::rgb(0, 0, 1));
    const Picture shadowed = drawText("l", {{ns::ShadowAttributeName, ns::Value(shadow)}});
    int blue = 0;
    for (int y = 0; y < shadowed.height(); ++y)
        for (int x = 0; x < shadowed.width(); ++x)
            blue += (shadowed.pixelAt(x, y).blue > 200 && shadowed.pixelAt(x, y).red < 100) ? 1 : 0;
    EXPECT_GT(blue, 10);
    // The same letter without a shadow has no such pixel, so the ones counted above come from the
    // shadow.
    EXPECT_EQ(rowsOf(drawText("l", {}), [](const auto& p) { return p.blue > 200 && p.red < 100; }, 0).size(), 0u);
}

// The box starts inside out, so the first ink pixel sets all four sides. A blank picture keeps
// left greater than right, which gives a negative width and fails the size checks.
struct Ink {
    int left = 1 << 20;
    int right = -1;
    int top = 1 << 20;
    int bottom = -1;
    int coloured = 0;  // pixels of a saturated colour
};

Ink inkOf(const Picture& picture)
{
    Ink ink;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const auto p = picture.pixelAt(x, y);
            // Near-white pixels are background, and so are the faintest edges of a glyph.
            if (p.red > 235 && p.green > 235 && p.blue > 235)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            // The spread between the strongest and the weakest channel tells colour from grey:
            // black or grey ink gives about 0, pure red 255.
            ink.coloured += (std::max({p.red, p.green, p.blue}) - std::min({p.red, p.green, p.blue}) > 80) ? 1 : 0;
        }
    }
    return ink;
}

TEST_F(TextDecorationRenderTest, EmojiClustersDrawAsOneColourGlyphInTheirModelAdvance)
{
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"thumbs up, medium skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},
        {"woman technologist (joined)", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"},
        {"flag", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"},
        {"one emoji", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double advance = ns::Font::systemFont(kFontSize)->widthOfString(c.text);
        // A whole cluster is one font size wide, 20 points. The limits below are worked out from
        // it, so the test stops if it differs.
        ASSERT_DOUBLE_EQ(advance, kFontSize);
        const Ink ink = inkOf(drawText(std::string("x") + c.text + "x", {}));
        // Between the two x (10 points each): one glyph as wide as its
        // advance, not two or three shrunk side by side.
        const Ink emoji = inkOf(drawText(c.text, {}));
        // The text starts at x 10, so the emoji may reach one pixel beyond its advance on either
        // side: columns 9 to 31. It must also be at least 14 wide and 12 high, which rules out a
        // shrunken glyph.
        EXPECT_GE(emoji.left, 9);
        EXPECT_LE(emoji.right, 10 + int(advance) + 1);
        EXPECT_GE(emoji.right - emoji.left + 1, int(advance * 0.7));
        EXPECT_GE(emoji.bottom - emoji.top + 1, int(advance * 0.6)) << "a glyph of full height";
        EXPECT_GT(emoji.coloured, 40) << "drawn in colour, not as an outline or an empty box";
        // Start 10, emoji 20, two x of 10 each and a pixel of slack: 51. A cluster drawn as two
        // glyphs of full advance would push the last x beyond it.
        EXPECT_LE(ink.right, 10 + int(advance) + 20 + 1) << "the text after it starts where the model says";
    }
}

// The sample a reviewer looks at: every decoration and a skin-toned emoji.
TEST_F(TextDecorationRenderTest, TheTextSampleMatchesItsGoldenPicture)
{
    auto font = ns::Value(ns::Font::systemFont(13));
    auto shadow = ns::make<ns::Shadow>();
    shadow->setShadowOffset(ns::Size(1.5, -1.5));
    shadow->setShadowBlurRadius(2);
    shadow->setShadowColor(ns::Color::black()->withAlpha(0.6));
    const std::vector<std::pair<std::string, ns::Dict>> lines = {
        {"Single underline", {{ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleSingle)}}},
        {"Double underline", {{ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleDouble)}}},
        {"Thick underline, red", {{ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleThick)},
                                  {ns::UnderlineColorAttributeName, ns::Value(ns::Color::systemRed())}}},
        {"Strikethrough", {{ns::StrikethroughStyleAttributeName, ns::Value(ns::UnderlineStyleSingle)}}},
        {"Background colour", {{ns::BackgroundColorAttributeName, ns::Value(ns::Color::systemYellow())}}},
        {"A link to the meeting", {{ns::LinkAttributeName, ns::Value("https://example.com/j/845123456")}}},
        {"Shadowed", {{ns::ShadowAttributeName, ns::Value(shadow)}}},
        {"Thanks \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",
         {}},
    };
    // Eight lines of 20 points and 4 points of margin above and below: 168 high. The first line is
    // drawn at y 144 and the last at 4.
    const ns::Size size(220, 20.0 * double(lines.size()) + 8);
    auto context = ns::GraphicsContext::create(size);
    {
        ns::GraphicsContext::Scope scope(context);
        double y = size.height - 4 - 20;
        // Copies the pair, since the list is const and the font is added to each line's
        // attributes.
        for (auto [text, attributes] : lines) {
            attributes[ns::FontAttributeName] = font;
            context->drawText(*ns::AttributedString::create(text, attributes), ns::Point(8, y));
            y -= 20;
        }
    }
    // At scale 2 the picture is 440 x 336 pixels; the stored one has to be made at the same scale.
    const Picture picture = render::PictureRenderer::render(context->ops(), size, 2, ns::Color::white().get());
    EXPECT_TRUE(rendertest::matchesGolden(picture, testpaths::source("tests/render/golden/text-sample.png")));
}

} // namespace
