/*
 * Follows pictures from encoded bytes to pixels and on to recorded drawing. The still-image tests
 * build a small picture in memory, mostly the red and blue one from halves(), encode it, load it
 * back as an image or bitmap and compare colours at chosen points. Their scratch files go into a
 * folder that the fixture owns. The animation tests put a three-frame GIF into an image view, let
 * time pass with runFor and compare the frame number held by the cell, by the image and in the
 * drawing.
 */
#include "ControlFixture.h"
#include "support/TempFolder.h"

#include "ns/BitmapImageRep.h"
#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/ImageView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

using ns::ImageCodec;
using ns::PixelBuffer;
using ns::Rgba;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

// Left half red, right half blue.
PixelBuffer halves(int width, int height)
{
    // The whole buffer starts red, so the loop has just the right side to paint. An odd width
    // gives the extra column to blue: for width 5 it starts at 5 / 2 = 2, leaving two red columns
    // and three blue ones.
    PixelBuffer p(width, height, kRed);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            p.setPixel(x, y, kBlue);
    return p;
}

Rgba firstPixel(const ns::Image& image)
{
    const auto frames = image.frames();
    // Tested before front(), which is undefined on an empty container. The caller then gets a
    // default-built colour.
    if (!frames || frames->frames.empty())
        return {};
    return frames->frames.front().pixels.pixelAt(0, 0);
}

class ImagePixelsTest : public testsupport::ProcessStateTest {
protected:
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder / name;
        // The stream is a temporary, so it is closed at the end of this statement, before the path
        // is returned and the file is read. Binary mode keeps newline bytes in the encoded data
        // from being translated. Writing to a name again replaces the earlier file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    testsupport::TempFolder folder;
};

TEST_F(ImagePixelsTest, ImagesFromBytesAndFilesHoldTheirPixels)
{
    const PixelBuffer pixels = halves(6, 4);
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"a.png", ImageCodec::encodePNG(pixels)},
        {"a.jpg", ImageCodec::encodeJPEG(pixels, 1.0)},
        {"a.gif", ImageCodec::encodeGIF(pixels)},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // Each format goes in by both ways, raw bytes and a file, and must give the same result by
        // either.
        for (const auto& image : {ns::Image::fromData(file.bytes), ns::Image::fromFile(write(file.name, file.bytes))}) {
            ASSERT_TRUE(image);
            EXPECT_TRUE(image->isValid());
            EXPECT_EQ(image->size(), (ns::Size{6, 4}));
            EXPECT_EQ(image->pixelsWide(), 6);
            EXPECT_EQ(image->frameCount(), 1);
            const auto frames = image->frames();
            ASSERT_TRUE(frames);
            ASSERT_EQ(frames->frames.size(), 1u);
            // The two opposite corners lie in different halves: column 0 is left of the edge at 6
            // / 2 = 3, column 5 is right of it.
            const Rgba left = frames->frames[0].pixels.pixelAt(0, 0);
            const Rgba right = frames->frames[0].pixels.pixelAt(5, 3);
            // Limits instead of exact colours, because JPEG is lossy even at quality 1.0. The same
            // limits then serve the three formats.
            EXPECT_GT(left.red, 200);
            EXPECT_LT(left.blue, 60);
            EXPECT_GT(right.blue, 200);
            EXPECT_LT(right.red, 60);
        }
    }
    // A @2x file is half as many points as pixels.
    auto retina = ns::Image::fromFile(write("b@2x.gif", ImageCodec::encodeGIF(pixels)));
    ASSERT_TRUE(retina);
    // 6 by 4 pixels at scale 2 make 3 by 2 points.
    EXPECT_EQ(retina->size(), (ns::Size{3, 2}));
}

TEST_F(ImagePixelsTest, UndecodableInputGivesNoImage)
{
    ns::Error error;
    // A GIF signature followed by less than a full screen description: the format can be told, so
    // the error is Damaged.
    EXPECT_FALSE(ns::Image::fromData("GIF89a\x10\x00", &error));
    EXPECT_EQ(error.code, int64_t(ns::ImageCodecErrorCode::Damaged));
    EXPECT_FALSE(ns::Image::fromData("plain text"));
    // The explicit length keeps the zero byte, at which a plain C string would end. These ten
    // bytes stop before a JPEG states its size, so no image is made at all, unlike the longer cut
    // files below.
    EXPECT_FALSE(ns::Image::fromFile(write("cut.jpg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10))));

    // A file is known by its header first; when its data then fails to
    // decode it has no pixels, says why, and gives no bitmap.
    const std::string jpeg = ImageCodec::encodeJPEG(halves(8, 8), 0.8);
    const std::string gif = ImageCodec::encodeGIF(halves(8, 8));
    const std::string png = ImageCodec::encodePNG(halves(8, 8));
    // Each cut leaves the header whole and damages what follows. The PNG loses 20 bytes: its
    // closing IEND chunk, which takes 12, and the 8 bytes before that.
    const struct {
        const char* name;
        std::string bytes;
    } cut[] = {
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {"cut.gif", gif.substr(0, gif.size() - 1)},
        {"cut.png", png.substr(0, png.size() - 20)},
    };
    for (const auto& c : cut) {
        auto damaged = ns::Image::fromFile(write(c.name, c.bytes));
        ASSERT_TRUE(damaged) << c.name;
        EXPECT_EQ(damaged->size(), (ns::Size{8, 8})) << c.name;
        EXPECT_FALSE(damaged->frames()) << c.name;
        EXPECT_FALSE(damaged->decodeError().empty()) << c.name;
        EXPECT_FALSE(ns::BitmapImageRep::imageRepWithImage(damaged.get())) << c.name;
    }
}

TEST_F(ImagePixelsTest, ThumbnailsShrinkProportionallyWithTheNamedInterpolation)
{
    auto image = ns::Image::withPixels(halves(100, 50));
    ASSERT_TRUE(image);
    // The longer side comes down to max and the other follows: 100 by 50 at 20 gives 20 by 10. A
    // max of 400 leaves the size alone instead of enlarging, and at 1 the height, which would be
    // 0.5, still comes out as 1 pixel.
    const struct {
        int max;
        int wide;
        int high;
    } cases[] = {{20, 20, 10}, {100, 100, 50}, {400, 100, 50}, {1, 1, 1}};
    for (const auto& c : cases) {
        auto thumb = image->thumbnail(c.max);
        ASSERT_TRUE(thumb) << c.max;
        EXPECT_EQ(thumb->pixelsWide(), c.wide) << c.max;
        EXPECT_EQ(thumb->pixelsHigh(), c.high) << c.max;
        EXPECT_EQ(thumb->size(), (ns::Size{double(c.wide), double(c.high)}));
    }
    // A limit of zero, and an image that has a size but no pixels, both give null, so callers must
    // check the result.
    EXPECT_FALSE(image->thumbnail(0));
    EXPECT_FALSE(ns::make<ns::Image>(ns::Size{10, 10})->thumbnail(5));

    // Down to 3 pixels across two halves: the middle pixel straddles the
    // edge. No interpolation picks one side; high quality mixes them.
    auto sharp = image->scaledToPixels(3, 1, ns::ImageInterpolation::None);
    auto smooth = image->scaledToPixels(3, 1, ns::ImageInterpolation::High);
    ASSERT_TRUE(sharp);
    ASSERT_TRUE(smooth);
    const Rgba sharpMiddle = sharp->frames()->frames[0].pixels.pixelAt(1, 0);
    const Rgba smoothMiddle = smooth->frames()->frames[0].pixels.pixelAt(1, 0);
    EXPECT_TRUE(sharpMiddle == kRed || sharpMiddle == kBlue);
    // The middle pixel covers source columns 33.3 to 66.7 with the edge at 50, so red and blue
    // give half each: 255 / 2 is about 128, with 2 allowed for rounding.
    EXPECT_NEAR(smoothMiddle.red, 128, 2);
    EXPECT_NEAR(smoothMiddle.blue, 128, 2);
    // A width of zero and one of 20000 are both refused with null.
    EXPECT_FALSE(image->scaledToPixels(0, 5, ns::ImageInterpolation::High));
    EXPECT_FALSE(image->scaledToPixels(20000, 5, ns::ImageInterpolation::High));
}

TEST_F(ImagePixelsTest, ATintedCopyPaintsTheTintThroughTheImagesCoverage)
{
    PixelBuffer pixels(2, 1, kRed);
    // An empty pixel beside an opaque one shows both sides of the rule: the tint replaces the
    // colour where the image covers and leaves the rest transparent.
    pixels.setPixel(1, 0, {0, 0, 0, 0});
    auto image = ns::Image::withPixels(pixels);
    auto tinted = image->tinted(ns::Color::rgb(0, 1, 0, 1));
    ASSERT_TRUE(tinted);
    const auto frames = tinted->frames();
    ASSERT_TRUE(frames);
    ASSERT_FALSE(frames->frames.empty());
    EXPECT_EQ(frames->frames[0].pixels.pixelAt(0, 0), kGreen);
    EXPECT_EQ(frames->frames[0].pixels.pixelAt(1, 0).alpha, 0);
    EXPECT_EQ(firstPixel(*image), kRed);  // the original is untouched
}

TEST_F(ImagePixelsTest, BitmapsWriteEveryFormatTheyRead)
{
    const PixelBuffer pixels = halves(16, 16);
    auto rep = ns::BitmapImageRep::imageRepWithImage(ns::Image::withPixels(pixels).get());
    ASSERT_TRUE(rep);
    // One object receives each decode in turn, so the decode is asserted before the frames are
    // compared. Otherwise a failed decode could be judged by the result of the one before.
    ns::DecodedImage back;
    ASSERT_TRUE(ImageCodec::decode(rep->representationUsingType(ns::BitmapImageFileType::PNG), back));
    EXPECT_EQ(back.frames.at(0).pixels, pixels);
    ASSERT_TRUE(ImageCodec::decode(rep->representationUsingType(ns::BitmapImageFileType::GIF), back));
    // Two colours fit in a GIF palette, so the comparison can be exact here too.
    EXPECT_EQ(back.frames.at(0).pixels, pixels);
    const std::string fine = rep->representationUsingType(ns::BitmapImageFileType::JPEG, 1.0);
    const std::string coarse = rep->representationUsingType(ns::BitmapImageFileType::JPEG, 0.1);
    ASSERT_TRUE(ImageCodec::decode(coarse, back));
    EXPECT_EQ(back.type, ns::ImageFileType::JPEG);
    // JPEG does not give back exact pixels, so the check is that lower quality makes fewer bytes.
    EXPECT_LT(coarse.size(), fine.size());
    ASSERT_TRUE(ImageCodec::decode(rep->representationUsingType(ns::BitmapImageFileType::TIFF), back));
    EXPECT_EQ(back.frames.at(0).pixels, pixels);
    ns::Error error;
    // A format that cannot be written gives an empty string and a message in the error.
    EXPECT_TRUE(rep->representationUsingType(ns::BitmapImageFileType::JPEG2000, 1.0, &error).empty());
    EXPECT_FALSE(error.message.empty());

    // BMP rows run bottom-up in blue, green, red order.
    const std::string bmp = rep->representationUsingType(ns::BitmapImageFileType::BMP);
    // 54 bytes of headers and 16 rows of 16 * 3 = 48 bytes make 822. BMP pads rows to a multiple
    // of 4, and 48 already is one.
    ASSERT_EQ(bmp.size(), 54u + 16 * 16 * 3);
    EXPECT_EQ(bmp.substr(54, 3), std::string("\x00\x00\xff", 3));                 // left: red
    EXPECT_EQ(bmp.substr(54 + 15 * 3, 3), std::string("\xff\x00\x00", 3));       // right: blue

    auto fromData = ns::BitmapImageRep::imageRepWithData(ImageCodec::encodePNG(pixels));
    ASSERT_TRUE(fromData);
    EXPECT_EQ(fromData->pixels(), pixels);
    EXPECT_FALSE(ns::BitmapImageRep::imageRepWithData("nothing"));
}

class AnimatedImageTest : public control_fixture::ControlTest {
protected:
    // Red for 0.2 s, green for 0.5 s, blue for the shortest delay.
    static ns::Ref<ns::Image> threeFrames()
    {
        const PixelBuffer red(4, 4, kRed);
        const PixelBuffer green(4, 4, kGreen);
        const PixelBuffer blue(4, 4, kBlue);
        // The frames are handed over by pointer, so the three buffers must live until encodeGIF
        // returns.
        return ns::Image::fromData(ImageCodec::encodeGIF({{&red, 0.2}, {&green, 0.5}, {&blue, 0}}));
    }
    // Gives -1 when the view draws no image or more than one. No frame has that number, so a
    // missing or doubled drawing fails the comparison.
    static int drawnFrame(ns::ImageView& view)
    {
        const auto drawn = payloadsOf<ns::DrawOp::Image>(view);
        return drawn.size() == 1 ? drawn.front().frame : -1;
    }
};

TEST_F(AnimatedImageTest, AGifPlaysItsFramesOnTheClockWhileVisible)
{
    auto image = threeFrames();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frameCount(), 3);
    EXPECT_DOUBLE_EQ(image->frameDuration(1), 0.5);
    auto view = add(ns::ImageView::imageViewWithImage(image), ns::Rect(0, 0, 4, 4));
    ns::ImageCell* cell = view->imageCell();
    EXPECT_TRUE(cell->isAnimating());
    EXPECT_EQ(drawnFrame(*view), 0);

    // Each time counts from the step before, so the checks fall at 0.19, 0.21, 0.69, 0.71, 0.78,
    // 0.80 and 1.00 s. Red ends at 0.2 and green at 0.7. Blue, encoded with delay 0, is still
    // there at 0.78 and has given way to red by 0.80.
    const struct {
        double after;
        int frame;
    } steps[] = {{0.19, 0}, {0.02, 1}, {0.48, 1}, {0.02, 2}, {0.07, 2}, {0.02, 0}, {0.2, 1}};
    for (const auto& step : steps) {
        runFor(step.after);
        EXPECT_EQ(cell->currentAnimationFrame(), step.frame) << "after " << step.after;
        EXPECT_EQ(image->currentFrame(), step.frame);
        EXPECT_EQ(drawnFrame(*view), step.frame);
    }

    // Hidden, it stays put; shown again, it goes on.
    window->orderOut();
    runFor(2);
    EXPECT_EQ(cell->currentAnimationFrame(), 1);
    window->makeKeyAndOrderFront();
    // Green lasts 0.5 s, so the change to blue falls within this wait.
    runFor(0.51);
    EXPECT_EQ(cell->currentAnimationFrame(), 2);

    // A view that does not animate keeps its frame; a still image stops the
    // timer.
    view->setAnimates(false);
    runFor(2);
    EXPECT_EQ(cell->currentAnimationFrame(), 2);
    view->setImage(ns::Image::withPixels(PixelBuffer(4, 4, kRed)));
    EXPECT_FALSE(cell->isAnimating());
    EXPECT_EQ(cell->animationFrameCount(), 1);
}

TEST_F(AnimatedImageTest, ACellThatGoesAwayStopsItsTimer)
{
    auto image = threeFrames();
    ASSERT_TRUE(image);
    {
        auto view = add(ns::ImageView::imageViewWithImage(image), ns::Rect(0, 0, 4, 4));
        // The view must leave its parent as well, or that would keep it alive after the local
        // reference ends. The image has its own reference outside the block and can show whether a
        // timer still moves it.
        view->removeFromSuperview();
    }
    runFor(5);
    EXPECT_EQ(image->currentFrame(), 0);
}

} // namespace
