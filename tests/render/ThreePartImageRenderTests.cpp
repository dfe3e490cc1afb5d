// Three-part images as the renderer paints them: caps at their length at
// either end, the centre stretched between, in both directions, flipped
// or not, with the operation and fraction given.
#include "render/PictureRenderer.h"

#include "support/ProcessState.h"

#include "ns/AffineTransform.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/ThreePartImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace threepartimage_test {

using ns::CompositingOperation;
using ns::PixelBuffer;
using ns::Rect;
using ns::Rgba;
using render::Picture;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

class ThreePartImageRenderTest : public testsupport::ProcessStateTest {};

ns::Ref<ns::Image> solid(int width, int height, Rgba color)
{
    return ns::Image::withPixels(PixelBuffer(width, height, color));
}

// Red on its first row and column (the image's top left), the rest blue:
// shows which way up a piece landed.
ns::Ref<ns::Image> marked(int width, int height)
{
    PixelBuffer pixels(width, height, kBlue);
    for (int x = 0; x < width; ++x)
        pixels.setPixel(x, 0, kRed);
    for (int y = 0; y < height; ++y)
        pixels.setPixel(0, y, kRed);
    return ns::Image::withPixels(pixels);
}

// Draws body into a white picture of size points; a flipped context runs
// y down from the top, as a flipped view's drawing does.
Picture drawn(ns::Size size, bool flipped, const std::function<void()>& body)
{
    auto context = ns::GraphicsContext::create(size, flipped);
    if (flipped) {
        context->translate(0, size.height);
        context->scale(1, -1);
    }
    {
        ns::GraphicsContext::Scope scope(context);
        body();
    }
    return render::PictureRenderer::render(context->ops(), size, 1, ns::Color::white().get());
}

std::string colorAt(const Picture& picture, int x, int y)
{
    const auto p = picture.pixelAt(x, y);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
    struct Named {
        const char* name;
        int r, g, b;
    };
    static constexpr Named names[] = {{"red", 255, 0, 0},     {"green", 0, 255, 0},   {"blue", 0, 0, 255},
                                      {"yellow", 255, 255, 0}, {"white", 255, 255, 255}, {"black", 0, 0, 0}};
    for (const auto& n : names) {
        if (near(p.red, n.r) && near(p.green, n.g) && near(p.blue, n.b))
            return n.name;
    }
    return "rgb(" + std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue) + ")";
}

TEST_F(ThreePartImageRenderTest, CapsKeepTheirLengthAndTheCentreStretchesBetweenThemEitherWay)
{
    auto start = solid(4, 3, kRed);
    auto centre = solid(1, 1, kGreen);
    auto end = solid(6, 2, kBlue);
    struct Probe {
        int x, y;
        const char* color;
    };
    struct Case {
        const char* name;
        bool vertical;
        bool flipped;
        std::vector<Probe> probes;  // picture pixels, from the top left
    };
    // Horizontal in (5, 5, 40, 10) of a 50 x 20 picture: rows 5 to 14; the
    // caps' heights stretch to the frame's. Vertical in (5, 5, 10, 40) of a
    // 20 x 50 picture: the start cap (3 high) at the top, the end cap (2
    // high) at the bottom, both as wide as the frame.
    const std::vector<Case> cases = {
        {"horizontal", false, false,
         {{5, 10, "red"}, {8, 5, "red"}, {9, 10, "green"}, {38, 14, "green"}, {39, 10, "blue"}, {44, 10, "blue"},
          {45, 10, "white"}, {4, 10, "white"}, {20, 4, "white"}, {20, 15, "white"}}},
        {"horizontal, flipped", false, true,
         {{5, 10, "red"}, {9, 10, "green"}, {39, 10, "blue"}, {45, 10, "white"}}},
        {"vertical", true, false,
         {{10, 5, "red"}, {10, 7, "red"}, {10, 8, "green"}, {14, 42, "green"}, {10, 43, "blue"}, {10, 44, "blue"},
          {10, 45, "white"}, {10, 4, "white"}, {4, 20, "white"}, {15, 20, "white"}}},
        {"vertical, flipped", true, true,
         {{10, 5, "red"}, {10, 7, "red"}, {10, 8, "green"}, {10, 43, "blue"}, {10, 44, "blue"}, {10, 45, "white"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ns::Size size = c.vertical ? ns::Size(20, 50) : ns::Size(50, 20);
        // The frame in the context's own terms: 5 points in from the top left.
        const Rect frame = c.vertical ? Rect(5, 5, 10, 40) : Rect(5, 5, 40, 10);
        const Picture picture = drawn(size, c.flipped, [&] {
            ns::drawThreePartImage(frame, start.get(), centre.get(), end.get(), c.vertical,
                                   CompositingOperation::SourceOver, 1.0, c.flipped);
        });
        for (const auto& probe : c.probes)
            EXPECT_EQ(colorAt(picture, probe.x, probe.y), probe.color) << "at " << probe.x << ", " << probe.y;
    }
}

TEST_F(ThreePartImageRenderTest, PiecesStandUprightWhenTheFlagMatchesTheContext)
{
    // An 8 x 8 start cap marked on its top row and left column, drawn at the
    // top of a vertical image into (0, 0, 8, 20).
    auto start = marked(8, 8);
    auto centre = solid(1, 1, kGreen);
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "not flipped");
        const Picture picture = drawn(ns::Size(8, 20), flipped, [&] {
            ns::drawThreePartImage(Rect(0, 0, 8, 20), start.get(), centre.get(), nullptr, true,
                                   CompositingOperation::SourceOver, 1.0, flipped);
        });
        EXPECT_EQ(colorAt(picture, 4, 0), "red");   // its top row on top
        EXPECT_EQ(colorAt(picture, 4, 7), "blue");  // its bottom row last
        EXPECT_EQ(colorAt(picture, 0, 4), "red");
        EXPECT_EQ(colorAt(picture, 4, 8), "green");  // no end cap: the centre runs to the end
        EXPECT_EQ(colorAt(picture, 4, 19), "green");
    }
    // The flag wrong for the context: the cap lands at the other end, upside
    // down, as the platform draws it.
    const Picture wrong = drawn(ns::Size(8, 20), true, [&] {
        ns::drawThreePartImage(Rect(0, 0, 8, 20), start.get(), centre.get(), nullptr, true,
                               CompositingOperation::SourceOver, 1.0, false);
    });
    EXPECT_EQ(colorAt(wrong, 4, 19), "red");
    EXPECT_EQ(colorAt(wrong, 4, 12), "blue");
    EXPECT_EQ(colorAt(wrong, 4, 4), "green");
}

TEST_F(ThreePartImageRenderTest, TheOperationAndFractionApplyToEveryPiece)
{
    auto start = solid(4, 4, kRed);
    auto centre = solid(1, 4, kGreen);
    auto end = solid(4, 4, kBlue);
    const auto withOperation = [&](CompositingOperation op, double fraction) {
        return drawn(ns::Size(30, 10), false, [&] {
            ns::Color::rgb(1, 1, 0)->setFill();
            ns::rectFill(Rect(0, 0, 30, 10));
            ns::drawThreePartImage(Rect(0, 0, 30, 10), start.get(), centre.get(), end.get(), false, op, fraction,
                                   false);
        });
    };
    // Behind what is there: the yellow stays.
    const Picture behind = withOperation(CompositingOperation::DestinationOver, 1.0);
    for (const int x : {1, 15, 28})
        EXPECT_EQ(colorAt(behind, x, 5), "yellow") << x;
    const Picture over = withOperation(CompositingOperation::SourceOver, 1.0);
    EXPECT_EQ(colorAt(over, 1, 5), "red");
    EXPECT_EQ(colorAt(over, 15, 5), "green");
    EXPECT_EQ(colorAt(over, 28, 5), "blue");
    // Half over yellow: each piece half mixed in.
    const Picture half = withOperation(CompositingOperation::SourceOver, 0.5);
    const auto mid = half.pixelAt(28, 5);
    EXPECT_NEAR(mid.red, 128, 8);
    EXPECT_NEAR(mid.green, 128, 8);
    EXPECT_NEAR(mid.blue, 128, 8);
    const auto green = half.pixelAt(15, 5);
    EXPECT_NEAR(green.red, 128, 8);
    EXPECT_NEAR(green.green, 255, 8);
    EXPECT_NEAR(green.blue, 0, 8);
}

TEST_F(ThreePartImageRenderTest, CapsLongerThanTheFrameShareItAndMissingPiecesLeaveGaps)
{
    auto start = solid(6, 4, kRed);
    auto centre = solid(1, 4, kGreen);
    auto end = solid(9, 4, kBlue);
    // 6 + 9 into 10 points: 4 and 6, no centre.
    const Picture narrow = drawn(ns::Size(10, 4), false, [&] {
        ns::drawThreePartImage(Rect(0, 0, 10, 4), start.get(), centre.get(), end.get(), false,
                               CompositingOperation::SourceOver, 1.0, false);
    });
    EXPECT_EQ(colorAt(narrow, 0, 2), "red");
    EXPECT_EQ(colorAt(narrow, 3, 2), "red");
    EXPECT_EQ(colorAt(narrow, 4, 2), "blue");
    EXPECT_EQ(colorAt(narrow, 9, 2), "blue");

    // No centre: the caps at their places, the middle left as it was.
    const Picture gap = drawn(ns::Size(30, 4), false, [&] {
        ns::drawThreePartImage(Rect(0, 0, 30, 4), start.get(), nullptr, end.get(), false,
                               CompositingOperation::SourceOver, 1.0, false);
    });
    EXPECT_EQ(colorAt(gap, 5, 2), "red");
    EXPECT_EQ(colorAt(gap, 10, 2), "white");
    EXPECT_EQ(colorAt(gap, 21, 2), "blue");

    // An empty frame, or no context, draws nothing.
    auto context = ns::GraphicsContext::create(ns::Size(10, 10));
    {
        ns::GraphicsContext::Scope scope(context);
        ns::drawThreePartImage(Rect(0, 0, 0, 10), start.get(), centre.get(), end.get(), false,
                               CompositingOperation::SourceOver, 1.0, false);
        ns::drawThreePartImage(Rect(0, 0, 10, -1), start.get(), centre.get(), end.get(), true,
                               CompositingOperation::SourceOver, 1.0, false);
    }
    EXPECT_TRUE(context->ops().empty());
    ns::drawThreePartImage(Rect(0, 0, 10, 10), start.get(), centre.get(), end.get(), false,
                           CompositingOperation::SourceOver, 1.0, false);
}

} // namespace threepartimage_test
