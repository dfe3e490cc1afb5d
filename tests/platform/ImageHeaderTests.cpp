// Image sizes from file headers, and pixels that wait for their first use:
// an oversized picture is refused before anything of its size is allocated.
#include "ns/Error.h"
#include "ns/Image.h"
#include "ns/ImageCell.h"
#include "ns/ImageCodec.h"
#include "ns/ImageView.h"
#include "ns/PixelBuffer.h"
#include "ns/Window.h"
#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_TEST_ALLOCATION_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_TEST_ALLOCATION_HOOKS 1
#endif

#ifdef CORVANE_TEST_ALLOCATION_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                          void (*freeHook)(const volatile void*));
#endif

namespace image_header_test {

using ns::ImageCodec;
using ns::ImageCodecErrorCode;
using ns::ImageFileType;
using ns::ImageHeader;
using ns::PixelBuffer;
using ns::Rgba;

class ImageHeaderTest : public testsupport::ProcessStateTest {};

// The largest single allocation while armed; the sanitizer's allocator
// reports every malloc and operator new, libjpeg's and giflib's included.
std::atomic<size_t> largestAllocation{0};
std::atomic<bool> watchingAllocations{false};

#ifdef CORVANE_TEST_ALLOCATION_HOOKS
void noteAllocation(const volatile void*, size_t size)
{
    if (!watchingAllocations.load(std::memory_order_relaxed))
        return;
    size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}
void noteFree(const volatile void*) {}
#endif

// Watches allocations for its lifetime; false where the allocator cannot
// report them (builds without the address sanitizer).
class AllocationWatch {
public:
    AllocationWatch()
    {
#ifdef CORVANE_TEST_ALLOCATION_HOOKS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
        available_ = installed;
#endif
        largestAllocation = 0;
        watchingAllocations = true;
    }
    ~AllocationWatch() { watchingAllocations = false; }
    bool available() const { return available_; }
    size_t largest() const { return largestAllocation.load(); }

private:
    bool available_ = false;
};

std::string segment(uint8_t marker, const std::string& body)
{
    const size_t length = body.size() + 2;
    return std::string("\xff", 1) + char(marker) + char(length >> 8) + char(length & 0xff) + body;
}

// A JPEG of headers only: SOI, an optional EXIF block, a baseline frame
// header of three components, EOI. No scan: a decoder that got past the
// size would fail on the data, not on the size.
std::string jpegHeaderOnly(uint16_t width, uint16_t height, int orientation = 0)
{
    std::string bytes("\xff\xd8", 2);
    if (orientation) {
        std::string exif("Exif\0\0", 6);
        exif += std::string("MM\0*\0\0\0\x08", 8);
        exif += std::string("\0\x01", 2);
        exif += std::string("\x01\x12\0\x03\0\0\0\x01", 8);
        exif += char(0);
        exif += char(orientation);
        exif += std::string("\0\0\0\0\0\0", 6);
        bytes += segment(0xE1, exif);
    }
    std::string frame;
    frame += char(8);
    frame += char(height >> 8);
    frame += char(height & 0xff);
    frame += char(width >> 8);
    frame += char(width & 0xff);
    frame += char(3);
    frame += std::string("\x01\x22\x00\x02\x11\x01\x03\x11\x01", 9);
    bytes += segment(0xC0, frame);
    return bytes + std::string("\xff\xd9", 2);
}

std::string gifScreen(uint16_t width, uint16_t height)
{
    std::string bytes = "GIF89a";
    bytes += char(width & 0xff);
    bytes += char(width >> 8);
    bytes += char(height & 0xff);
    bytes += char(height >> 8);
    bytes += std::string("\0\0\0", 3);
    return bytes;
}

// One image block of the given size with two bytes of (unread) data.
std::string gifImage(uint16_t width, uint16_t height)
{
    std::string bytes(",\0\0\0\0", 5);
    bytes += char(width & 0xff);
    bytes += char(width >> 8);
    bytes += char(height & 0xff);
    bytes += char(height >> 8);
    bytes += std::string("\0\x02\x02\x4c\x01\0", 6);
    return bytes;
}

std::string twoFrameGif()
{
    const PixelBuffer a(8, 6, Rgba{200, 0, 0, 255});
    const PixelBuffer b(8, 6, Rgba{0, 0, 200, 255});
    return ImageCodec::encodeGIF({{&a, 0.5}, {&b, 0.5}});
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}


TEST_F(ImageHeaderTest, SizesComeFromTheHeaderAlone)
{
    const struct {
        const char* what;
        std::string bytes;
        ImageFileType type;
        int width, height, orientation, frames;
    } cases[] = {
        {"PNG", ImageCodec::encodePNG(PixelBuffer(7, 5)), ImageFileType::PNG, 7, 5, 1, 1},
        {"JPEG", ImageCodec::encodeJPEG(PixelBuffer(9, 4, Rgba{1, 2, 3, 255}), 0.8), ImageFileType::JPEG, 9, 4, 1, 1},
        {"JPEG headers only", jpegHeaderOnly(640, 480), ImageFileType::JPEG, 640, 480, 1, 1},
        {"JPEG turned a quarter", jpegHeaderOnly(640, 480, 6), ImageFileType::JPEG, 480, 640, 6, 1},
        {"JPEG upside down", jpegHeaderOnly(640, 480, 3), ImageFileType::JPEG, 640, 480, 3, 1},
        {"GIF", ImageCodec::encodeGIF(PixelBuffer(3, 11, Rgba{0, 0, 0, 255})), ImageFileType::GIF, 3, 11, 1, 1},
        {"animated GIF", twoFrameGif(), ImageFileType::GIF, 8, 6, 1, 2},
        {"GIF cut after its first image", gifScreen(4, 4) + gifImage(4, 4) + gifImage(4, 4).substr(0, 7),
         ImageFileType::GIF, 4, 4, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageHeader header;
        ns::Error error;
        ASSERT_TRUE(ImageCodec::readHeader(c.bytes, header, &error)) << error.message;
        EXPECT_EQ(header.type, c.type);
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
        EXPECT_EQ(header.orientation, c.orientation);
        EXPECT_EQ(header.frameCount, c.frames);
    }
}

TEST_F(ImageHeaderTest, DamagedOrUnknownHeadersAreErrorsAndLeaveTheOutputAlone)
{
    std::string cutSegment = jpegHeaderOnly(10, 10);
    cutSegment.resize(12);
    const struct {
        const char* what;
        std::string bytes;
        ImageCodecErrorCode code;
    } cases[] = {
        {"empty", "", ImageCodecErrorCode::Unrecognised},
        {"text", "hello, world", ImageCodecErrorCode::Unrecognised},
        {"TIFF", ImageCodec::encodeTIFF(PixelBuffer(2, 2)), ImageCodecErrorCode::Unrecognised},
        {"PNG signature alone", std::string("\x89PNG\r\n\x1a\n", 8), ImageCodecErrorCode::Damaged},
        {"JPEG without a frame", std::string("\xff\xd8\xff\xd9", 4), ImageCodecErrorCode::Damaged},
        {"JPEG segment past the end", cutSegment, ImageCodecErrorCode::Damaged},
        {"JPEG segment length under two", std::string("\xff\xd8\xff\xe0\x00\x01", 6), ImageCodecErrorCode::Damaged},
        {"JPEG data where a marker must be", std::string("\xff\xd8\xff\xe0\x00\x02xx", 8), ImageCodecErrorCode::Damaged},
        {"JPEG height only after the scan", jpegHeaderOnly(10, 0), ImageCodecErrorCode::Damaged},
        {"GIF without a size", gifScreen(0, 5) + gifImage(1, 1) + ";", ImageCodecErrorCode::Damaged},
        {"GIF without an image", gifScreen(5, 5) + ";", ImageCodecErrorCode::Damaged},
        {"GIF with an unknown block", gifScreen(5, 5) + "!\xf9\x00?", ImageCodecErrorCode::Damaged},
        {"GIF screen cut short", gifScreen(5, 5).substr(0, 9), ImageCodecErrorCode::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageHeader header;
        header.width = -7;
        ns::Error error;
        EXPECT_FALSE(ImageCodec::readHeader(c.bytes, header, &error));
        EXPECT_EQ(error.code, int64_t(c.code)) << error.message;
        EXPECT_EQ(error.domain, ns::kImageCodecErrorDomain);
        EXPECT_EQ(header.width, -7);
    }
}

TEST_F(ImageHeaderTest, AHugeJpegOrGifIsRefusedWithoutAllocatingItsPixels)
{
    testsupport::TempFolder folder;
    std::string frames;
    for (int i = 0; i < 3; ++i)
        frames += gifImage(4000, 4000);
    const struct {
        const char* what;
        std::string bytes;
        const char* file;
    } cases[] = {
        {"JPEG 50,000 a side", jpegHeaderOnly(50000, 50000), "huge.jpg"},
        {"JPEG 50,000 a side, turned", jpegHeaderOnly(50000, 50000, 8), "turned.jpeg"},
        {"GIF 50,000 a side", gifScreen(50000, 50000) + gifImage(1, 1) + ";", "huge.gif"},
        // Each frame alone would do; together they are over the limit.
        {"GIF of three large frames", gifScreen(4000, 4000) + frames + ";", "frames.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / c.file;
        writeFile(path, c.bytes);
        AllocationWatch watch;
        ImageHeader header;
        ns::Error headerError;
        ns::Error dataError;
        ns::Error fileError;
        EXPECT_FALSE(ImageCodec::readHeader(c.bytes, header, &headerError));
        EXPECT_FALSE(ns::Image::fromData(c.bytes, &dataError));
        EXPECT_FALSE(ns::Image::fromFile(path, &fileError));
        for (const ns::Error* error : {&headerError, &dataError, &fileError})
            EXPECT_EQ(error->code, int64_t(ImageCodecErrorCode::TooLarge)) << error->message;
        // The file, the decoders' own tables and a few strings: nothing
        // near the picture's size (10 GB of RGBA at 50,000 a side).
        if (watch.available()) {
            EXPECT_LT(watch.largest(), size_t(1) << 20);
        }
    }
}

TEST_F(ImageHeaderTest, FilePixelsAreDecodedAtTheirFirstUseNotWhenTheImageIsMade)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "photo.jpg";
    writeFile(path, ImageCodec::encodeJPEG(PixelBuffer(12, 8, Rgba{250, 0, 0, 255}), 1.0));
    auto image = ns::Image::fromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ns::Size{12, 8}));
    EXPECT_EQ(image->pixelsWide(), 12);

    // Shown in a view: drawing records the image, nothing is decoded yet.
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
    auto view = ns::make<ns::ImageView>(ns::Rect(0, 0, 40, 40));
    window->contentView()->addSubview(view);
    view->setImage(image);
    window->display();

    // The file changes before the pixels are first needed: they are the new
    // file's.
    writeFile(path, ImageCodec::encodeJPEG(PixelBuffer(12, 8, Rgba{0, 0, 250, 255}), 1.0));
    const auto decoded = image->frames();
    ASSERT_TRUE(decoded);
    const Rgba pixel = decoded->frames.front().pixels.pixelAt(6, 4);
    EXPECT_GT(pixel.blue, 200);
    EXPECT_LT(pixel.red, 50);
    EXPECT_TRUE(image->decodeError().empty());

    // Once decoded they stay: a later change of the file is not seen.
    writeFile(path, "gone");
    EXPECT_EQ(image->frames(), decoded);
}

TEST_F(ImageHeaderTest, AnAnimatedGifFileAnimatesInItsViewBeforeItIsDecoded)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "wave.gif";
    writeFile(path, twoFrameGif());
    auto image = ns::Image::fromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ns::Size{8, 6}));
    EXPECT_EQ(image->frameCount(), 2);

    auto view = ns::make<ns::ImageView>(ns::Rect(0, 0, 8, 6));
    view->setImage(image);
    auto* cell = dynamic_cast<ns::ImageCell*>(view->cell());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->animationFrameCount(), 2);
    // The animation asks for the frames' delays: that is their first use.
    EXPECT_DOUBLE_EQ(image->frameDuration(0), 0.5);

    // A file damaged past its header fails at first use, with the reason.
    const std::string cut = folder / "cut.gif";
    writeFile(cut, gifScreen(4, 4) + gifImage(4, 4) + ";");
    auto broken = ns::Image::fromFile(cut);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->size(), (ns::Size{4, 4}));
    EXPECT_FALSE(broken->frames());
    EXPECT_FALSE(broken->decodeError().empty());
}

} // namespace image_header_test
