// What recorded drawing looks like once rendered: pixel probes at known
// points of small recordings, one behaviour per case.
#include "render/PictureRenderer.h"

#include "render/KeptShapes.h"

#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Shadow.h"
#include "ns/TextLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using ns::Rect;
using render::Picture;

// Renders small recordings and checks the pixels that come out. The draw helper records a body
// into a 40 x 40 context and renders it over white, and near compares single probes with expected
// colours. The tests of kept text and kept shapes render the same thing with and without an
// earlier drawing and demand identical pixels, then fill the stores past their bounds. Those
// stores outlive a single render call, so these tests empty them before relying on their state.
// The remaining cases check the Picture type itself: PNG files and the two ways of counting
// differences.
class PictureRendererTest : public testsupport::ProcessStateTest {};

// Recordings count y from the bottom and pictures count rows from the top: at scale 1, y 0 to 10
// covers rows 30 to 39.
constexpr double kSide = 40;

// Records into a fresh 40 x 40 context (base space y up).
Picture draw(const std::function<void(ns::GraphicsContext&)>& body, double scale = 1)
{
    auto context = ns::GraphicsContext::create(ns::Size(kSide, kSide));
    {
        // The context is passed to the body and also made current, because gradients and images
        // are drawn in these tests without being handed a context.
        ns::GraphicsContext::Scope scope(context);
        body(*context);
    }
    return render::PictureRenderer::render(context->ops(), ns::Size(kSide, kSide), scale, ns::Color::white().get());
}

void fill(ns::GraphicsContext& c, const ns::Ref<ns::Color>& color, Rect r)
{
    c.setFillColor(color);
    c.fillRect(r);
}

// The colour is written 0xRRGGBB, without alpha.
struct Probe {
    int x;  // picture pixels, from the top left
    int y;
    uint32_t rgb;
};

// One recording with the points that tell a right result from a wrong one; the name shows up in
// the trace when a probe fails.
struct ProbeCase {
    const char* name;
    std::function<void(ns::GraphicsContext&)> body;
    std::vector<Probe> probes;
};

// Straight components within a few levels.
::testing::AssertionResult near(const Picture::Pixel& p, uint32_t rgb, int tolerance = 6)
{
    // Shifts bind tighter than the mask, so this is (rgb >> 16) & 0xff. Alpha is not looked at.
    const int r = int(rgb >> 16 & 0xff), g = int(rgb >> 8 & 0xff), b = int(rgb & 0xff);
    // The tolerance absorbs rounding: half of 255 may come out as 127 or 128, and both pass for
    // 0x80.
    if (std::abs(p.red - r) <= tolerance && std::abs(p.green - g) <= tolerance && std::abs(p.blue - b) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[64];
    std::snprintf(text, sizeof text, "#%02X%02X%02X, expected #%06X", p.red, p.green, p.blue, rgb);
    return ::testing::AssertionFailure() << text;
}

TEST_F(PictureRendererTest, ShapesStatesAndOperationsLandWhereTheRecordingSays)
{
    const auto red = ns::Color::rgb(1, 0, 0);
    const auto blue = ns::Color::rgb(0, 0, 1);
    const std::vector<ProbeCase> cases = {
        // The base space runs upward: a rect at the bottom shows at the bottom.
        {"fillRect", [&](auto& c) { fill(c, red, Rect(0, 0, 40, 10)); },
         {{20, 35, 0xFF0000}, {20, 25, 0xFFFFFF}}},
        {"evenOddHole",
         [&](auto& c) {
             auto path = ns::BezierPath::withRect(Rect(0, 0, 40, 40));
             path->appendRect(Rect(10, 10, 20, 20));
             // The centre lies inside both rects, and two is even, so it stays unpainted; the
             // corner lies inside one.
             path->setWindingRule(ns::WindingRule::EvenOdd);
             c.setFillColor(red);
             c.fillPath(*path);
         },
         {{5, 5, 0xFF0000}, {20, 20, 0xFFFFFF}}},
        {"strokeWidthAndDash",
         [&](auto& c) {
             auto line = ns::BezierPath::create();
             line->moveTo({0, 20});
             line->lineTo({40, 20});
             // A width of 6 centred on y = 20 covers 17 to 23, so row 17 is painted and row 14 is
             // not. The dash paints x 0 to 10, skips 10 to 20 and paints again from 20, which is
             // what the probes at 5, 15 and 25 look for.
             line->setLineWidth(6);
             line->setLineDash({10, 10}, 0);
             c.setStrokeColor(blue);
             c.strokePath(*line);
         },
         {{5, 20, 0x0000FF}, {5, 17, 0x0000FF}, {5, 14, 0xFFFFFF}, {15, 20, 0xFFFFFF}, {25, 20, 0x0000FF}}},
        {"clipAndTransform",
         [&](auto& c) {
             // The clip is set before the translation and so stays at x 0 to 20. The fill moves to
             // 10 to 40, leaving 10 to 20 visible.
             c.clipToRect(Rect(0, 0, 20, 40));
             c.translate(10, 0);
             fill(c, red, Rect(0, 0, 30, 40));
         },
         {{5, 20, 0xFFFFFF}, {15, 20, 0xFF0000}, {25, 20, 0xFFFFFF}}},
        {"flippedUserSpace",
         [&](auto& c) {
             // This matrix maps y to 40 - y, so the rect at y 0 to 10 shows in the top ten rows.
             c.concat(ns::AffineTransform{1, 0, 0, -1, 0, 40});
             fill(c, red, Rect(0, 0, 40, 10));
         },
         {{20, 5, 0xFF0000}, {20, 35, 0xFFFFFF}}},
        {"alpha",
         [&](auto& c) {
             // Half black over white gives 127.5, within tolerance of 0x80.
             c.setAlpha(0.5);
             fill(c, ns::Color::black(), Rect(0, 0, 40, 40));
         },
         {{20, 20, 0x808080}}},
        {"copyReplacesOnlyItsRect",
         [&](auto& c) {
             fill(c, red, Rect(0, 0, 40, 40));
             c.setFillColor(blue);
             c.fillRect(Rect(0, 0, 20, 40), ns::CompositingOperation::Copy);
         },
         {{10, 20, 0x0000FF}, {30, 20, 0xFF0000}}},
        {"linearGradient",
         [&](auto&) {
             auto gradient = ns::Gradient::create(ns::Color::black(), ns::Color::white());
             // Angle 0 runs from left to right. Pixel centres are not quite at the ends: column 0
             // sits at 0.5 / 40, about level 3, and column 39 at about 252, both within the
             // tolerance of 6.
             gradient->drawInRect(Rect(0, 0, 40, 40), 0);
         },
         {{0, 20, 0x000000}, {39, 20, 0xFFFFFF}, {20, 20, 0x808080}}},
        {"radialGradient",
         [&](auto&) {
             auto gradient = ns::Gradient::create(red, blue);
             // The relative centre (0, 0) means the middle of the rect, so red starts at (20, 20)
             // and blue is reached in the corner.
             gradient->drawInRectRelativeCenter(Rect(0, 0, 40, 40), ns::Point(0, 0));
         },
         {{20, 20, 0xFF0000}, {0, 0, 0x0000FF}}},
        {"shadowOffsetAndBlur",
         [&](auto& c) {
             auto shadow = ns::make<ns::Shadow>();
             // The shape covers columns 5 to 20 and picture rows 5 to 20. Its shadow, moved 10
             // right and 10 down, covers 15 to 30 both ways, so (25, 25) is shadow alone and (37,
             // 37) lies beyond the blur.
             shadow->setShadowOffset(ns::Size(10, -10));
             shadow->setShadowBlurRadius(2);
             shadow->setShadowColor(ns::Color::black());
             c.setShadow(shadow);
             fill(c, red, Rect(5, 20, 15, 15));
         },
         // The shadow falls right and (base space) down, under the shape.
         {{12, 12, 0xFF0000}, {25, 25, 0x000000}, {37, 37, 0xFFFFFF}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Picture picture = draw(testCase.body);
        // Stops before probing if the size is wrong, since the probe points assume 40 columns.
        ASSERT_EQ(picture.width(), 40);
        for (const auto& probe : testCase.probes) {
            SCOPED_TRACE(::testing::Message() << "at " << probe.x << "," << probe.y);
            EXPECT_TRUE(near(picture.pixelAt(probe.x, probe.y), probe.rgb));
        }
    }
}

TEST_F(PictureRendererTest, ClearedPixelsAreTransparent)
{
    const auto picture = draw([](auto& c) {
        fill(c, ns::Color::black(), Rect(0, 0, 40, 40));
        // Clear removes the white background along with the black fill, which a colour probe could
        // not tell; hence the checks on alpha.
        c.fillRect(Rect(0, 0, 20, 40), ns::CompositingOperation::Clear);
    });
    EXPECT_EQ(picture.pixelAt(10, 20).alpha, 0);
    EXPECT_EQ(picture.pixelAt(30, 20).alpha, 255);
}

TEST_F(PictureRendererTest, ImagesDrawTheirRecordingTintAndFraction)
{
    // Left half red, right half blue, in a flipped drawing handler.
    auto image = ns::Image::withSize(ns::Size(20, 20), true, [](const Rect&) {
        ns::GraphicsContext::current()->setFillColor(ns::Color::rgb(1, 0, 0));
        ns::GraphicsContext::current()->fillRect(Rect(0, 0, 10, 10));  // flipped: top left
        ns::GraphicsContext::current()->setFillColor(ns::Color::rgb(0, 0, 1));
        ns::GraphicsContext::current()->fillRect(Rect(10, 0, 10, 20));
        return true;
    });
    // The 20 x 20 image is doubled, so red fills columns and rows 0 to 19, and blue the right
    // half. The lower left was never painted and lets the white through.
    const auto plain = draw([&](auto&) { image->drawInRect(Rect(0, 0, 40, 40)); });
    EXPECT_TRUE(near(plain.pixelAt(10, 10), 0xFF0000));  // the handler's top left stays top left
    EXPECT_TRUE(near(plain.pixelAt(10, 30), 0xFFFFFF));
    EXPECT_TRUE(near(plain.pixelAt(30, 30), 0x0000FF));

    // The tint takes the place of both colours but keeps the image's coverage, so the unpainted
    // lower left stays white.
    const auto tinted = draw([&](auto&) { image->tinted(ns::Color::rgb(0, 1, 0))->drawInRect(Rect(0, 0, 40, 40)); });
    EXPECT_TRUE(near(tinted.pixelAt(10, 10), 0x00FF00));
    EXPECT_TRUE(near(tinted.pixelAt(30, 30), 0x00FF00));
    EXPECT_TRUE(near(tinted.pixelAt(10, 30), 0xFFFFFF));

    // Half blue over white leaves blue full and puts red and green at about 0x80.
    const auto faded = draw([&](auto&) {
        image->drawInRect(Rect(0, 0, 40, 40), Rect(), ns::CompositingOperation::SourceOver, 0.5);
    });
    EXPECT_TRUE(near(faded.pixelAt(30, 30), 0x8080FF));
}

TEST_F(PictureRendererTest, PngImagesAreScaledUpright)
{
    // A 2 x 2 picture: red top row, blue bottom row.
    testsupport::TempFolder folder;
    // Pixels are 0xAARRGGBB here, so the leading FF makes them opaque.
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    ASSERT_TRUE(Picture(2, 2, {red, red, blue, blue}).writePNG(folder / "rows.png"));
    auto image = ns::Image::fromFile(folder / "rows.png");
    ASSERT_TRUE(image);
    const auto picture = draw([&](auto&) { image->drawInRect(Rect(0, 0, 40, 40)); });
    EXPECT_TRUE(near(picture.pixelAt(20, 2), 0xFF0000));
    EXPECT_TRUE(near(picture.pixelAt(20, 37), 0x0000FF));
}

TEST_F(PictureRendererTest, TextInksOnlyItsLaidOutLinesAcrossTheirModelWidth)
{
    auto font = ns::Font::systemFont(13);
    auto text = ns::AttributedString::create("Wide words wrap\nHello",
                                             {{ns::FontAttributeName, ns::Value(font)},
                                              {ns::ForegroundColorAttributeName, ns::Value(ns::Color::black())}});
    const Rect box(4, 2, 60, 36);
    // The layout is made separately with the box's own size, so that its lines can be held against
    // what drawText puts in the same box.
    ns::TextLayout::Options options;
    options.width = box.size.width;
    options.height = box.size.height;
    const ns::TextLayout layout(*text, options);
    ASSERT_GE(layout.lineCount(), 2u);

    const auto picture = draw([&](auto& c) { c.drawText(*text, box, ns::StringDrawingUsesLineFragmentOrigin); });
    // Line rects in picture pixels: the box's top is at 40 - maxY.
    const double top = kSide - (box.origin.y + box.size.height);
    auto insideSomeLine = [&](int x, int y) {
        for (const auto& line : layout.lines()) {
            const Rect r(box.origin.x + line.rect.origin.x, top + line.rect.origin.y, line.rect.size.width,
                         line.rect.size.height);
            // One pixel of slack on each side allows for antialiased edges.
            if (x >= r.origin.x - 1 && x <= r.origin.x + r.size.width + 1 && y >= r.origin.y - 1
                && y <= r.origin.y + r.size.height + 1)
                return true;
        }
        return false;
    };
    int inked = 0;
    int rightmostOfFirstLine = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The text is black on white, so the red channel alone shows ink; faint edge pixels
            // above 160 count as background.
            if (picture.pixelAt(x, y).red > 160)
                continue;
            ++inked;
            EXPECT_TRUE(insideSomeLine(x, y)) << "ink at " << x << "," << y;
            // Only rows above the bottom of the first line may move this mark, or a longer second
            // line would spoil the width check.
            if (y < top + layout.lines()[0].rect.size.height)
                rightmostOfFirstLine = std::max(rightmostOfFirstLine, x);
        }
    }
    // A blank picture would pass the check inside the loop without a single comparison, so a
    // minimum of ink is demanded.
    EXPECT_GT(inked, 40);
    // The first run is stretched to the model's advance.
    const auto& first = layout.lines()[0].rect;
    EXPECT_NEAR(rightmostOfFirstLine, box.origin.x + first.origin.x + first.size.width, 2.5);
}

// Laid-out text is kept across frames; whatever decides a layout, or is
// drawn over one, draws anew when it changes, as it would with nothing kept.
TEST_F(PictureRendererTest, KeptTextDrawsAsFreshTextWhenAnyOfItsAttributesChange)
{
    struct Case {
        const char* name = "";
        std::string text = "Kt";
        ns::Ref<ns::Font> font = ns::Font::systemFont(13);
        ns::Ref<ns::Color> color = ns::Color::black();
        double kern = 0;  // widens the model's advance the run is stretched to
        double scale = 1;
        ns::Ref<ns::Color> stroke;
    };
    Case base;
    base.name = "base";
    // Each case is the base with a single change, so a failure points to the attribute that was
    // overlooked.
    auto with = [&](const char* name, auto change) {
        Case c = base;
        c.name = name;
        change(c);
        return c;
    };
    const std::vector<Case> cases = {
        with("text", [](Case& c) { c.text = "Kx"; }),
        with("bold", [](Case& c) { c.font = ns::Font::boldSystemFont(13); }),
        with("size", [](Case& c) { c.font = ns::Font::systemFont(15); }),
        with("fixed pitch", [](Case& c) { c.font = ns::Font::monospacedSystemFont(13); }),
        with("colour", [](Case& c) { c.color = ns::Color::rgb(0.9, 0.1, 0.1); }),
        with("width", [](Case& c) { c.kern = 1.5; }),
        with("scale", [](Case& c) { c.scale = 2; }),
        with("stroke", [](Case& c) { c.stroke = ns::Color::rgb(0.1, 0.6, 0.1); }),
    };
    auto render = [](const Case& c) {
        ns::Dict attributes = {{ns::FontAttributeName, ns::Value(c.font)},
                               {ns::ForegroundColorAttributeName, ns::Value(c.color)}};
        // Kerning and stroke are added only when a case sets them, so the base carries neither
        // attribute, not even with a neutral value.
        if (c.kern != 0)
            attributes[ns::KernAttributeName] = ns::Value(c.kern);
        if (c.stroke) {
            attributes[ns::StrokeColorAttributeName] = ns::Value(c.stroke);
            attributes[ns::StrokeWidthAttributeName] = ns::Value(-4.0);
        }
        auto text = ns::AttributedString::create(c.text, attributes);
        return draw([&](auto& g) { g.drawText(*text, Rect(2, 10, 36, 20), ns::StringDrawingUsesLineFragmentOrigin); },
                    c.scale);
    };
    render::PictureRenderer::forgetLaidOutText();
    // The reference for the base, drawn with no text kept.
    const Picture fresh = render(base);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        render::PictureRenderer::forgetLaidOutText();
        const Picture changedFresh = render(c);
        // The changed text was drawn just before. If, say, colour were not part of what identifies
        // kept text, the base would now pick up the changed layout, or the other way round, and
        // the exact comparisons below would fail.
        render(base);
        const Picture changedAfterBase = render(c);
        const Picture baseAfterChanged = render(base);
        EXPECT_EQ(changedAfterBase.countDifferences(changedFresh, 0), 0u);
        EXPECT_EQ(baseAfterChanged.countDifferences(fresh, 0), 0u);
        // If the change made no visible difference, the two equalities above would prove nothing.
        EXPECT_GT(changedFresh.countDifferences(fresh, 0), 0u);
    }
}

// What is kept stays within its bound, dropping the least recently drawn.
TEST_F(PictureRendererTest, KeptTextStaysWithinItsBound)
{
    using render::PictureRenderer;
    render::PictureRenderer::forgetLaidOutText();
    auto font = ns::Font::systemFont(9);
    auto drawn = [&](const std::string& words) {
        auto text = ns::AttributedString::create(words, {{ns::FontAttributeName, ns::Value(font)}});
        return draw([&](auto& g) { g.drawText(*text, Rect(0, 0, 40, 40), 0); });
    };
    // Kept for the end of the test, when this text has been dropped and must come out the same
    // once more.
    const Picture first = drawn("w0");
    EXPECT_EQ(PictureRenderer::laidOutTextCount(), 1u);
    // Together with "w0" this draws ten texts more than the bound, so the earliest ones have to
    // go.
    for (size_t i = 1; i < PictureRenderer::kMaxLaidOutTexts + 10; ++i)
        drawn("w" + std::to_string(i));
    EXPECT_EQ(PictureRenderer::laidOutTextCount(), PictureRenderer::kMaxLaidOutTexts);
    // Longer pieces are laid out each time and kept not at all.
    drawn(std::string(PictureRenderer::kMaxLaidOutTextBytes + 1, 'x'));
    EXPECT_EQ(PictureRenderer::laidOutTextCount(), PictureRenderer::kMaxLaidOutTexts);
    // The first was dropped and is laid out again, the same.
    EXPECT_EQ(drawn("w0").countDifferences(first, 0), 0u);
    PictureRenderer::forgetLaidOutText();
    EXPECT_EQ(PictureRenderer::laidOutTextCount(), 0u);
}

// Outlines drawn again are painted from their kept coverage: the same
// pixels cairo draws, for an outline moved by whole pixels, in any colour
// over any pixels; what a clip or the picture's edge cuts, or a clear
// picture, is drawn anew.
TEST_F(PictureRendererTest, KeptShapesPaintWhatCairoPaints)
{
    using render::PictureRenderer;
    // The body receives the point at which to draw, so the same outline can be recorded in two
    // places.
    struct Case {
        const char* name;
        std::function<void(ns::GraphicsContext&, ns::Point)> body;
        double scale = 1;
        bool background = true;
        bool kept = true;  // the moved outline comes from what was kept
    };
    const auto ink = ns::Color::rgb(0.8, 0.3, 0.1);
    const auto glass = ns::Color::rgb(0.1, 0.4, 0.9, 0.45);
    // Colour and shape are captured by value because the returned body is stored in the table and
    // runs after this call has ended.
    auto filled = [](ns::Ref<ns::Color> color, auto shape) {
        return [color, shape](ns::GraphicsContext& c, ns::Point at) {
            c.setFillColor(color);
            c.fillPath(*shape(at));
        };
    };
    auto stroked = [](ns::Ref<ns::Color> color, double width, auto shape, std::vector<double> dash = {}) {
        return [color, width, shape, dash](ns::GraphicsContext& c, ns::Point at) {
            auto path = shape(at);
            path->setLineWidth(width);
            if (!dash.empty())
                path->setLineDash(dash);
            c.setStrokeColor(color);
            c.strokePath(*path);
        };
    };
    auto rounded = [](ns::Point at) { return ns::BezierPath::withRoundedRect(Rect(at.x, at.y, 22, 12), 4, 4); };
    auto oval = [](ns::Point at) { return ns::BezierPath::withOvalInRect(Rect(at.x, at.y, 17, 11)); };
    auto star = [](ns::Point at) {
        auto path = ns::BezierPath::withPolygon({{at.x, at.y}, {at.x + 20, at.y + 6}, {at.x + 2, at.y + 14},
                                                 {at.x + 10, at.y - 3}, {at.x + 16, at.y + 15}});
        // The polygon crosses itself, so under the even-odd rule the doubly covered parts stay
        // open.
        path->setWindingRule(ns::WindingRule::EvenOdd);
        return path;
    };
    // From (7.3, 9.6) the edges start at x = 7.55 and y = 10.1, so they cross pixels and need
    // partial coverage.
    auto offPixels = [](ns::Point at) { return ns::BezierPath::withRect(Rect(at.x + 0.25, at.y + 0.5, 20.5, 9.3)); };
    const std::vector<Case> cases = {
        {"rounded fill", filled(ink, rounded)},
        {"translucent rounded fill", filled(glass, rounded)},
        {"all but opaque", filled(ink->withAlpha(0.998), rounded)},
        {"rounded stroke", stroked(ink, 1, rounded)},
        {"translucent wide oval stroke", stroked(glass, 2.5, oval)},
        {"dashed stroke", stroked(ink, 1.5, oval, {3, 2})},
        {"crossing even-odd fill", filled(glass, star)},
        {"fill off whole pixels", filled(ink, offPixels)},
        {"without antialiasing",
         [&](ns::GraphicsContext& c, ns::Point at) {
             c.setShouldAntialias(false);
             filled(ink, oval)(c, at);
         }},
        {"scale 2", filled(ink, rounded), 2},
        {"scale 1.5", stroked(glass, 1, rounded), 1.5},
        {"cut by a clip",
         [&](ns::GraphicsContext& c, ns::Point at) {
             // The clip moves along with the outline and cuts it 3.5 points from its left end in
             // both places.
             c.clipToRect(Rect(at.x + 3.5, at.y - 5, 40, 40));
             stroked(ink, 1, oval)(c, at);
         }},
        {"cut by the picture's edge", filled(glass, [](ns::Point at) { return ns::BezierPath::withOvalInRect(Rect(at.x + 30, at.y, 30, 9)); })},
        {"on a clear picture", filled(glass, rounded), 1, false, false},
    };
    // Pixels of two colours under the outline, so that blending shows.
    auto picture = [](const Case& c, ns::Point at) {
        auto context = ns::GraphicsContext::create(ns::Size(60, 60));
        {
            ns::GraphicsContext::Scope scope(context);
            // The strips are placed relative to the outline, so it has the same colours under it
            // wherever it is drawn. The second strip is translucent itself, which matters when
            // there is no background.
            fill(*context, ns::Color::rgb(0.2, 0.7, 0.3), Rect(at.x - 2, at.y + 3, 30, 4));
            fill(*context, ns::Color::rgb(0.3, 0.2, 0.6, 0.6), Rect(at.x + 6, at.y - 4, 5, 24));
            c.body(*context, at);
        }
        // A null background starts from a clear picture instead of white.
        return PictureRenderer::render(context->ops(), ns::Size(60, 60), c.scale,
                                       c.background ? ns::Color::white().get() : nullptr);
    };
    // Whole pixels apart at each scale.
    const ns::Point first(7.3, 9.6);
    // The step of (14, 22) points is (28, 44) pixels at scale 2 and (21, 33) at 1.5. A step that
    // ended between pixels would change the coverage at the edges, and the exact comparison would
    // no longer be fair.
    const ns::Point moved(first.x + 14, first.y + 22);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureRenderer::forgetKeptShapes();
        // The reference: the moved outline drawn with nothing kept from before.
        const Picture fresh = picture(c, moved);
        PictureRenderer::forgetKeptShapes();
        // Drawn only for its effect on the store; the moved outline that follows is then a repeat
        // in another place.
        picture(c, first);
        const Picture kept = picture(c, moved);
        EXPECT_EQ(PictureRenderer::keptShapeCount() > 0, c.kept);
        // A second repeat in the same place catches a first reuse that damaged what was kept.
        const Picture again = picture(c, moved);
        // The tolerance is zero: reuse has to give the very same pixels.
        EXPECT_EQ(kept.countDifferences(fresh, 0), 0u);
        EXPECT_EQ(again.countDifferences(fresh, 0), 0u);
    }
    PictureRenderer::forgetKeptShapes();
}

// What is kept stays within its bounds, the least recently painted going
// first; an outline too large is drawn each time.
TEST_F(PictureRendererTest, KeptShapesStayWithinTheirBounds)
{
    using render::PictureRenderer;
    PictureRenderer::forgetKeptShapes();
    const ns::Size side(300, 300);
    auto ovalOf = [&](double width, double height) {
        auto context = ns::GraphicsContext::create(side);
        {
            ns::GraphicsContext::Scope scope(context);
            context->setFillColor(ns::Color::rgb(0.2, 0.3, 0.9));
            context->fillPath(*ns::BezierPath::withOvalInRect(Rect(5, 5, width, height)));
        }
        return PictureRenderer::render(context->ops(), side, 1, ns::Color::white().get());
    };
    // Drawn twice, since a repeat is what makes an outline worth keeping; at 290 x 290 it must be
    // refused even so.
    ovalOf(290, 290);
    ovalOf(290, 290);
    EXPECT_EQ(PictureRenderer::keptShapeCount(), 0u);
    // Each about 240 x 240 pixels of coverage: fewer fit than are drawn.
    const size_t drawn = render::KeptShapes::kMaxBytes / (240 * 240) + 8;
    const Picture firstFresh = ovalOf(240, 240);
    for (size_t i = 0; i < drawn; ++i) {
        // Every round is one point lower than the last, which makes it a new outline and not a
        // repeat; the second call is that outline's repeat.
        ovalOf(240, 240 - double(i));
        ovalOf(240, 240 - double(i));
    }
    EXPECT_GT(PictureRenderer::keptShapeCount(), 0u);
    // Fewer kept than drawn shows that some were dropped, while the check before it rules out a
    // store that keeps nothing.
    EXPECT_LT(PictureRenderer::keptShapeCount(), drawn);
    // The first went; drawn again it is the same.
    EXPECT_EQ(ovalOf(240, 240).countDifferences(firstFresh, 0), 0u);
    PictureRenderer::forgetKeptShapes();
    EXPECT_EQ(PictureRenderer::keptShapeCount(), 0u);
}

TEST_F(PictureRendererTest, ScaleTwoDoublesThePixels)
{
    const auto picture = draw([](auto& c) { fill(c, ns::Color::black(), Rect(0, 0, 20, 40)); }, 2);
    ASSERT_EQ(picture.width(), 80);
    ASSERT_EQ(picture.height(), 80);
    // 20 points become 40 pixels, so column 39 is the last black one and column 40 the first white
    // one. Probing both sides of the edge catches an error of one pixel.
    EXPECT_TRUE(near(picture.pixelAt(39, 40), 0x000000));
    EXPECT_TRUE(near(picture.pixelAt(40, 40), 0xFFFFFF));
}

TEST_F(PictureRendererTest, PicturesRoundTripThroughPngAndBadFilesAreReported)
{
    testsupport::TempFolder folder;
    // The second pixel has alpha 0x80 and premultiplied red 0x40; its straight red is 64 * 255 /
    // 128, about 0x80, as checked below.
    const Picture picture(2, 1, {0xFF102030, 0x80400000});  // the second half transparent, premultiplied
    ASSERT_TRUE(picture.writePNG(folder / "a.png"));
    const Picture back = Picture::readPNG(folder / "a.png");
    // PNG stores straight colour, so going there and back to premultiplied may round; one level of
    // difference is allowed.
    EXPECT_EQ(back.countDifferences(picture, 1), 0u);
    EXPECT_EQ(back.pixelAt(1, 0).red, 0x80);

    std::string error;
    EXPECT_TRUE(Picture::readPNG(folder / "missing.png", &error).isEmpty());
    // The message has to name the file, so that a missing golden can be found from the test
    // output.
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    // A file that exists but is no PNG gives an empty picture just like a missing one.
    EXPECT_TRUE(Picture::readPNG(folder.write("text.png", "not a picture"), &error).isEmpty());
    EXPECT_FALSE(Picture().writePNG(folder / "empty.png", &error));
    EXPECT_FALSE(picture.writePNG(folder / "no/such/folder/a.png", &error));
    EXPECT_EQ(Picture(3, 3, {}).width(), 0) << "pixels that do not fill the size make an empty picture";
    // No channel can differ by more than 255, so the count of 2 comes from the sizes alone: it is
    // the pixel count of the larger picture.
    EXPECT_EQ(Picture(1, 1, {0xFF000000}).countDifferences(picture, 255), 2u);
}

TEST_F(PictureRendererTest, PerceptualDifferencesIgnoreOnePixelShiftsButNotLostDrawing)
{
    auto bar = [](double x) {
        return draw([x](auto& c) { fill(c, ns::Color::black(), Rect(x, 10, 12, 20)); });
    };
    const Picture original = bar(10);
    EXPECT_EQ(original.countPerceptualDifferences(original, 24), 0u);
    // Moved by a pixel: every edge pixel has a match next to it.
    EXPECT_EQ(bar(11).countPerceptualDifferences(original, 24), 0u);
    // The plain count does see the shift, which shows that the zero above comes from matching
    // neighbours and not from equal pictures.
    EXPECT_GT(bar(11).countDifferences(original, 24), 0u);
    // Moved by three pixels, or gone: what a person would notice.
    EXPECT_GE(bar(13).countPerceptualDifferences(original, 24), 2u * 20u);
    const Picture blank = draw([](auto&) {});
    // The whole 12 x 20 bar has no match in the blank picture.
    EXPECT_EQ(blank.countPerceptualDifferences(original, 24), 12u * 20u);
    const Picture line = draw([](auto& c) { fill(c, ns::Color::black(), Rect(5, 20, 30, 1)); });
    // Every white pixel of the blank picture finds white beside the line, so the loss shows only
    // when the line's own black pixels are looked up in the blank one. Comparing in one direction
    // would miss it.
    EXPECT_EQ(blank.countPerceptualDifferences(line, 24), 30u) << "a thin line lost";
    // A faint change of colour stays within the tolerance; a strong one not.
    const Picture grey = draw([](auto& c) { fill(c, ns::Color::white(0.95), Rect(0, 0, 40, 40)); });
    // White at 0.95 is about level 242, 13 below full white and so under the tolerance of 24.
    EXPECT_EQ(grey.countPerceptualDifferences(blank, 24), 0u);
    const Picture red = draw([](auto& c) { fill(c, ns::Color::rgb(1, 0, 0), Rect(0, 0, 40, 40)); });
    EXPECT_EQ(red.countPerceptualDifferences(blank, 24), 1600u);
    // As with the plain count, different sizes count as the larger picture's pixels, 40 x 40, even
    // at a tolerance that excuses any colour.
    EXPECT_EQ(Picture(1, 1, {0xFF000000}).countPerceptualDifferences(original, 255), 1600u) << "sizes differ";
}

} // namespace
