// Decoded images drawn through the renderer, and drawn images turned into
// pixels by it.
#include "render/PictureRenderer.h"

#include "support/ProcessState.h"

#include "ca/Layer.h"

#include "ns/BitmapImageRep.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using ns::PixelBuffer;
using ns::Rect;
using ns::Rgba;
using render::Picture;

// Draws images through the renderer and probes single pixels of the result, and also reads back
// the pixels of images that are themselves made by drawing. The helper drawn records a body into a
// fresh context and renders that recording over white; isColor then checks a probe within a
// tolerance. Most images are tiny blocks of red and blue, enlarged so that a swapped row or a
// wrong frame changes a probe completely.
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

class ImagePixelsRenderTest : public testsupport::ProcessStateTest {};

// The body finds its context through the scope, which makes it current, and the recording is
// rendered once the scope has ended. Places the body leaves unpainted come out white.
Picture drawn(const std::function<void()>& body, double side = 40)
{
    auto context = ns::GraphicsContext::create(ns::Size(side, side));
    {
        ns::GraphicsContext::Scope scope(context);
        body();
    }
    return render::PictureRenderer::render(context->ops(), ns::Size(side, side), 1, ns::Color::white().get());
}

// Compares colour only; alpha is left out, so transparency needs a check of its own.
bool isColor(const Picture::Pixel& p, int r, int g, int b, int tolerance = 6)
{
    return std::abs(p.red - r) <= tolerance && std::abs(p.green - g) <= tolerance && std::abs(p.blue - b) <= tolerance;
}

// Red top row, blue bottom row.
PixelBuffer rows()
{
    // The buffer starts out all red and row 0 is the top, so just the two pixels of row 1 need
    // changing.
    PixelBuffer p(2, 2, kRed);
    p.setPixel(0, 1, kBlue);
    p.setPixel(1, 1, kBlue);
    return p;
}

TEST_F(ImagePixelsRenderTest, DecodedImagesDrawUprightAndShowTheirCurrentFrame)
{
    // The encoder is handed pointers to these buffers, so they are named locals that outlive the
    // call.
    const PixelBuffer first = rows();
    const PixelBuffer second(2, 2, Rgba{0, 255, 0, 255});
    auto image = ns::Image::fromData(ns::ImageCodec::encodeGIF({{&first, 0.1}, {&second, 0.1}}));
    ASSERT_TRUE(image);
    Picture picture = drawn([&] { image->drawInRect(Rect(0, 0, 40, 40)); });
    // Each source row becomes 20 picture rows, meeting at row 20. Rows 2 and 37 lie far from that
    // seam, where smoothing could mix the colours.
    EXPECT_TRUE(isColor(picture.pixelAt(20, 2), 255, 0, 0));
    EXPECT_TRUE(isColor(picture.pixelAt(20, 37), 0, 0, 255));

    // Frames count from zero, so 1 is the all-green one; the probe that was red a moment ago has
    // to turn green.
    image->setCurrentFrame(1);
    picture = drawn([&] { image->drawInRect(Rect(0, 0, 40, 40)); });
    EXPECT_TRUE(isColor(picture.pixelAt(20, 2), 0, 255, 0));

    // A tinted copy paints its colour where the image covers.
    auto tinted = ns::Image::fromData(ns::ImageCodec::encodePNG(rows()))->tinted(ns::Color::rgb(0, 0, 0));
    picture = drawn([&] { tinted->drawInRect(Rect(0, 0, 40, 40)); });
    // The centre is where the red and blue rows meet; black there shows that neither source colour
    // comes through the tint.
    EXPECT_TRUE(isColor(picture.pixelAt(20, 20), 0, 0, 0));
}

TEST_F(ImagePixelsRenderTest, LayerContentsStandUprightWhicheverWayTheSpaceRuns)
{
    auto layer = ca::Layer::layer();
    layer->setFrame(Rect(0, 0, 40, 40));
    layer->setContents(ns::Image::fromData(ns::ImageCodec::encodePNG(rows())));
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        // A flipped view's space: y runs down from the top.
        auto context = ns::GraphicsContext::create(ns::Size(40, 40));
        {
            ns::GraphicsContext::Scope scope(context);
            if (flipped) {
                // Translating first and then scaling maps y to 40 - y, so y = 0 lands on the top
                // edge. In the other order the layer would fall outside the picture. The flag is
                // set as well, so that the context's idea of its direction agrees with its matrix.
                context->translate(0, 40);
                context->scale(1, -1);
                context->setFlipped(true);
            }
            layer->renderInContext(*context);
        }
        const Picture picture =
            render::PictureRenderer::render(context->ops(), ns::Size(40, 40), 1, ns::Color::white().get());
        // The expected pixels are the same in both passes: the direction of the space must not
        // turn the contents over.
        EXPECT_TRUE(isColor(picture.pixelAt(20, 2), 255, 0, 0)) << "the image's top row on top";
        EXPECT_TRUE(isColor(picture.pixelAt(20, 37), 0, 0, 255));
    }
}

TEST_F(ImagePixelsRenderTest, TheInterpolationHintChoosesHowPixelsAreEnlarged)
{
    PixelBuffer pair(2, 1, kRed);
    pair.setPixel(1, 0, kBlue);
    auto image = ns::Image::withPixels(pair);
    ASSERT_TRUE(image);
    // Draws the same two-pixel image with nothing but the hint changed, so a difference between
    // the pictures comes from the hint.
    auto enlarged = [&](ns::ImageInterpolation hint) {
        return drawn([&] {
            image->drawInRect(Rect(0, 0, 40, 40), Rect(), ns::CompositingOperation::SourceOver, 1, false, hint);
        });
    };
    const Picture sharp = enlarged(ns::ImageInterpolation::None);
    const Picture smooth = enlarged(ns::ImageInterpolation::High);
    // Each source pixel covers 20 columns and they meet at x = 20, so without interpolation 18 is
    // still pure red and 21 already pure blue.
    EXPECT_TRUE(isColor(sharp.pixelAt(18, 20), 255, 0, 0));
    EXPECT_TRUE(isColor(sharp.pixelAt(21, 20), 0, 0, 255));
    // With linear blending between the pixel centres at 10 and 30, column 18 would be about 42
    // percent blue. The limits are much looser, so another smoothing filter passes too, but plain
    // red does not.
    const auto mixed = smooth.pixelAt(18, 20);
    EXPECT_GT(mixed.blue, 20);
    EXPECT_LT(mixed.red, 235);
}

TEST_F(ImagePixelsRenderTest, DrawnImagesGetPixelsFromTheirDrawing)
{
    ASSERT_TRUE(ns::Image::hasRasterizer());
    // The top half filled, in either orientation of the image's own space.
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        auto image = ns::Image::withSize(ns::Size(10, 8), flipped, [flipped](const Rect&) {
            ns::Color::rgb(1, 0, 0)->setFill();
            // The top half is y 0 to 4 when y runs down, and y 4 to 8 when it runs up. Both
            // handlers therefore describe the same picture, and the checks below need not ask
            // which one ran.
            ns::BezierPath::fillRect(flipped ? Rect(0, 0, 10, 4) : Rect(0, 4, 10, 4));
            return true;
        });
        const auto frames = image->frames();
        ASSERT_TRUE(frames);
        ASSERT_FALSE(frames->frames.empty());
        const PixelBuffer& pixels = frames->frames[0].pixels;
        // Width and height differ, so exchanged dimensions would be noticed.
        ASSERT_EQ(pixels.width(), 10);
        ASSERT_EQ(pixels.height(), 8);
        // Rows 0 to 3 are the painted half; row 6 was never painted, so it has to be transparent
        // and not white.
        EXPECT_EQ(pixels.pixelAt(5, 1), kRed);
        EXPECT_EQ(pixels.pixelAt(5, 6).alpha, 0);

        // What the bitmap writes is what was drawn.
        auto rep = ns::BitmapImageRep::imageRepWithImage(image.get());
        ASSERT_TRUE(rep);
        ns::DecodedImage back;
        ASSERT_TRUE(ns::ImageCodec::decode(rep->representationUsingType(ns::BitmapImageFileType::PNG), back));
        // PNG loses nothing, so the whole buffer is compared exactly, transparent rows included.
        EXPECT_EQ(back.frames.at(0).pixels, pixels);
    }

    // Drawing into it again with lockFocus changes its pixels.
    auto canvas = ns::Image::withSize(ns::Size(4, 4), false, [](const Rect&) { return true; });
    // Reading the pixels before drawing matters: if the result of this first read were kept past
    // lockFocus, the last check would still see transparent pixels.
    ASSERT_TRUE(canvas->frames());
    EXPECT_EQ(canvas->frames()->frames.at(0).pixels.pixelAt(1, 1).alpha, 0);
    canvas->lockFocus();
    ns::Color::rgb(0, 0, 1)->setFill();
    ns::BezierPath::fillRect(Rect(0, 0, 4, 4));
    canvas->unlockFocus();
    EXPECT_EQ(canvas->frames()->frames.at(0).pixels.pixelAt(1, 1), kBlue);
}

} // namespace

namespace {

// Takes bitmaps from a focused image at several moments: none without focus, a transparent one
// before any drawing, and then the whole badge and a corner after two fills.
TEST_F(ImagePixelsRenderTest, ABitmapReadsTheFocusedRectAsDrawnSoFar)
{
    // A badge: dark background, a red square drawn into its right part.
    auto badge = ns::make<ns::Image>(ns::Size(12, 10));
    EXPECT_FALSE(ns::BitmapImageRep::imageRepWithFocusedViewRect(Rect(0, 0, 12, 10)));
    badge->lockFocus();
    EXPECT_EQ(ns::Image::focusedImage(), badge);
    auto empty = ns::BitmapImageRep::imageRepWithFocusedViewRect(Rect(0, 0, 12, 10));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->pixels().pixelAt(0, 0).alpha, 0);
    ns::Color::rgb(0, 0, 0)->setFill();
    ns::BezierPath::fillRect(Rect(0, 0, 12, 10));
    ns::Color::rgb(1, 0, 0)->setFill();
    ns::BezierPath::fillRect(Rect(8, 0, 4, 4));  // bottom right
    auto whole = ns::BitmapImageRep::imageRepWithFocusedViewRect(Rect(0, 0, 12, 10));
    // The rect runs from x = 8 to 18, but the image ends at 12, which leaves 12 - 8 = 4 columns.
    auto corner = ns::BitmapImageRep::imageRepWithFocusedViewRect(Rect(8, 0, 10, 4));
    badge->unlockFocus();
    EXPECT_FALSE(ns::Image::focusedImage());
    // Both captures are examined after the focus has been given up, so they must not depend on it.
    ASSERT_TRUE(whole);
    ASSERT_TRUE(corner);
    EXPECT_EQ(whole->pixelsWide(), 12);
    EXPECT_EQ(whole->pixels().pixelAt(0, 0), (Rgba{0, 0, 0, 255}));
    // The image's space runs upward while bitmap rows run down: the square at y 0 to 4 fills rows
    // 6 to 9, so (11, 9) is red and (0, 0) keeps the dark background.
    EXPECT_EQ(whole->pixels().pixelAt(11, 9), kRed);
    EXPECT_EQ(corner->pixelsWide(), 4);  // clipped to the image
    EXPECT_EQ(corner->pixelsHigh(), 4);
    EXPECT_EQ(corner->pixels().pixelAt(0, 0), kRed);
}

} // namespace
