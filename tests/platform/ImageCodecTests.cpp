/*
 * Tests the image codec by encoding small known pictures, decoding them again and comparing
 * pixels, frames and delays. Helpers build the bad input: they take a valid encoded file and patch
 * its size fields or single bytes, or write a GIF from scratch where the encoder cannot produce
 * the needed form. Failed decodes are checked for their error code or message and for leaving no
 * frames behind. Scaling, tinting and cropping of pixel buffers are tested on the same kind of
 * small pictures, with values that can be worked out by hand.
 */
#include "ns/ImageCodec.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

class ImageCodecTest : public testsupport::ProcessStateTest {};

namespace {

using ns::ImageCodec;
using ns::ImageCodecErrorCode;
using ns::PixelBuffer;
using ns::Rgba;

// Four quadrants (red, green, blue, half-transparent white) with a
// transparent hole in the middle: colours, alpha and position all show.
PixelBuffer quadrants(int width = 16, int height = 12)
{
    PixelBuffer p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // With the default 16 x 12 the right half starts at x = 8 and the bottom half at y =
            // 6. Tests rely on these positions, for example (15, 11) for half-transparent white.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            Rgba c = !bottom ? (right ? Rgba{0, 200, 0, 255} : Rgba{200, 0, 0, 255})
                             : (right ? Rgba{255, 255, 255, 128} : Rgba{0, 0, 200, 255});
            // The hole is a single pixel, (8, 6) by default, and lies at the corner of the
            // half-transparent quadrant.
            if (x == width / 2 && y == height / 2)
                c = {};
            p.setPixel(x, y, c);
        }
    return p;
}

// The largest difference in any channel of any pixel, 0 for equal pictures. It walks over the size
// of the first buffer, so the second must be at least as large. The channels are widened to int
// before subtracting, so a negative difference does not wrap.
int maxDifference(const PixelBuffer& a, const PixelBuffer& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Rgba p = a.pixelAt(x, y);
            const Rgba q = b.pixelAt(x, y);
            worst = std::max({worst, std::abs(p.red - q.red), std::abs(p.green - q.green),
                              std::abs(p.blue - q.blue), std::abs(p.alpha - q.alpha)});
        }
    return worst;
}

uint32_t crc32(std::string_view bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        // The cast keeps bytes above 0x7F from being sign-extended, which would disturb the upper
        // bits of the checksum where char is signed.
        crc ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the most significant byte first, as PNG stores numbers: 20000 becomes 00 00 4E 20. at()
// throws if the place lies outside the string.
void putBE32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + size_t(i)) = char(value >> (24 - 8 * i));
}

// A PNG whose header declares another size, with a correct checksum, so
// only the size can make a decoder refuse it.
std::string pngDeclaring(uint32_t width, uint32_t height)
{
    std::string png = ImageCodec::encodePNG(quadrants());
    // A PNG starts with 8 signature bytes, then the header chunk's length and type, so the width
    // is at 16 and the height at 20. The checksum at 29 covers the 4 type bytes and 13 data bytes,
    // 17 from offset 12, and so must be computed after both sizes are written.
    putBE32(png, 16, width);
    putBE32(png, 20, height);
    putBE32(png, 29, crc32(std::string_view(png).substr(12, 17)));
    return png;
}

// The first baseline frame header's size fields.
std::string jpegDeclaring(uint16_t width, uint16_t height)
{
    std::string jpeg = ImageCodec::encodeJPEG(quadrants(), 0.9);
    // After the two marker bytes come two for the length and one for the sample precision, which
    // puts the height at +5 and the width at +7. JPEG stores the height first, and both with the
    // high byte first.
    const size_t sof = jpeg.find("\xff\xc0");
    jpeg.at(sof + 5) = char(height >> 8);
    jpeg.at(sof + 6) = char(height);
    jpeg.at(sof + 7) = char(width >> 8);
    jpeg.at(sof + 8) = char(width);
    return jpeg;
}

// Changes the canvas size in the GIF header, low byte first: 20000 is written as 20 4E. The frames
// keep their own size, and no checksum has to be mended.
std::string gifDeclaring(const std::string& gif, uint16_t width, uint16_t height)
{
    std::string out = gif;
    out.at(6) = char(width);
    out.at(7) = char(width >> 8);
    out.at(8) = char(height);
    out.at(9) = char(height >> 8);
    return out;
}

std::string twoFrameGif()
{
    const PixelBuffer a = quadrants(8, 8);
    const PixelBuffer b(8, 8, Rgba{10, 20, 30, 255});
    // The frames are passed as pointers to local buffers, which works because the encoding is
    // finished before the function returns.
    return ImageCodec::encodeGIF({{&a, 0.5}, {&b, 0}});
}

// A GIF written by hand, for what the encoder never writes: frames smaller
// than the canvas, disposal methods, interlacing. Four colours; the image
// data is LZW with a clear code after every two pixels, so every code is
// three bits wide.
struct RawGifFrame {
    // The frame's place on the canvas. It may reach past the edge, which one test uses on purpose.
    int left, top, width, height;
    int disposal;      // 0-3
    int transparent;   // -1: none
    bool interlaced;
    // Holds width times height entries, each 0 to 3. For an interlaced frame the rows must already
    // be in stored order, because rawGif() writes them as they come.
    std::vector<uint8_t> indices;  // in stored row order
};

std::string rawGif(int width, int height, const std::vector<RawGifFrame>& frames)
{
    std::string out = "GIF89a";
    // GIF numbers are stored with the low byte first.
    auto put16 = [&](int v) {
        out += char(v & 0xff);
        out += char(v >> 8);
    };
    put16(width);
    put16(height);
    out += char(0x81);  // global colour table of 4 entries
    out += '\0';
    out += '\0';
    // The length is given because the colours contain zero bytes, at which a plain C string would
    // end.
    out += std::string("\xff\x00\x00" "\x00\xff\x00" "\x00\x00\xff" "\x00\x00\x00", 12);  // red green blue black
    for (const auto& f : frames) {
        out += std::string("\x21\xf9\x04", 3);
        // The disposal method sits above the two lowest bits and the lowest bit says whether a
        // transparent index is in use. Disposal 1 with index 0 transparent gives 4 | 1 = 5.
        out += char(f.disposal << 2 | (f.transparent >= 0 ? 1 : 0));
        // The delay in hundredths of a second, so each frame written here lasts 0.1 seconds.
        put16(10);
        out += char(f.transparent >= 0 ? f.transparent : 0);
        out += '\0';
        out += ',';
        put16(f.left);
        put16(f.top);
        put16(f.width);
        put16(f.height);
        out += char(f.interlaced ? 0x40 : 0);
        // With a code size of 2, codes 0 to 3 are colours, 4 clears the table, 5 ends the data,
        // and codes begin at three bits.
        out += char(2);  // minimum code size
        std::string data;
        uint32_t bits = 0;
        int count = 0;
        // Packs three-bit codes from the lowest bit up and gives out a byte whenever eight bits
        // are ready. Codes 4, 0, 0 make nine bits: the byte 0x04 goes out and one bit waits for
        // the next code.
        auto code = [&](uint32_t c) {
            bits |= c << count;
            count += 3;
            while (count >= 8) {
                data += char(bits & 0xff);
                bits >>= 8;
                count -= 8;
            }
        };
        for (size_t i = 0; i < f.indices.size(); ++i) {
            // After a clear, the second pixel adds just table entry 6. Clearing again before the
            // table reaches 8 entries is what keeps the codes from growing to four bits.
            if (i % 2 == 0)
                code(4);  // clear
            code(f.indices[i]);
        }
        code(5);  // end
        // Bits that do not fill a byte are still owed after the end code; the unused upper bits of
        // the last byte stay zero.
        if (count > 0)
            data += char(bits & 0xff);
        // The data goes out in blocks of up to 255 bytes, since each block's length is a single
        // byte. The zero byte after the loop is an empty block that ends the frame's data.
        for (size_t at = 0; at < data.size(); at += 255) {
            const std::string block = data.substr(at, 255);
            out += char(block.size());
            out += block;
        }
        out += '\0';
    }
    out += ';';
    return out;
}

using Decoder = std::function<bool(std::string_view, ns::DecodedImage&, ns::Error*)>;

// Holds a function and not a finished file, so the encoder runs inside the test that asks for it.
struct Format {
    const char* name;
    ns::ImageFileType type;
    std::function<std::string()> encode;
};

const Format kFormats[] = {
    {"PNG", ns::ImageFileType::PNG, [] { return ImageCodec::encodePNG(quadrants()); }},
    {"JPEG", ns::ImageFileType::JPEG, [] { return ImageCodec::encodeJPEG(quadrants(), 0.9); }},
    {"GIF", ns::ImageFileType::GIF, [] { return ImageCodec::encodeGIF(quadrants()); }},
    {"animated GIF", ns::ImageFileType::GIF, twoFrameGif},
};

} // namespace

TEST_F(ImageCodecTest, EncodedPicturesDecodeToTheSamePixels)
{
    const PixelBuffer original = quadrants();
    ns::DecodedImage image;
    ASSERT_TRUE(ImageCodec::decode(ImageCodec::encodePNG(original), image));
    EXPECT_EQ(image.type, ns::ImageFileType::PNG);
    ASSERT_EQ(image.frames.size(), 1u);
    EXPECT_EQ(image.frames[0].pixels, original);
    EXPECT_EQ(image.frames[0].delay, 0);

    // GIF keeps up to 255 colours exactly; coverage becomes all or nothing.
    ASSERT_TRUE(ImageCodec::decode(ImageCodec::encodeGIF(original), image));
    // The same image object is used for each decode. A new result replaces the old one, otherwise
    // the frame count would grow past 1.
    EXPECT_EQ(image.type, ns::ImageFileType::GIF);
    ASSERT_EQ(image.frames.size(), 1u);
    EXPECT_EQ(image.frames[0].pixels.pixelAt(0, 0), (Rgba{200, 0, 0, 255}));
    // This pixel had alpha 128 and becomes fully opaque, while the hole with alpha 0 stays
    // transparent.
    EXPECT_EQ(image.frames[0].pixels.pixelAt(15, 11), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(image.frames[0].pixels.pixelAt(8, 6), Rgba{});

    // JPEG is lossy and opaque: the half-transparent quadrant shows on white.
    ASSERT_TRUE(ImageCodec::decode(ImageCodec::encodeJPEG(original, 1.0), image));
    EXPECT_EQ(image.type, ns::ImageFileType::JPEG);
    ASSERT_EQ(image.frames.size(), 1u);
    const PixelBuffer& jpeg = image.frames[0].pixels;
    ASSERT_EQ(jpeg.width(), 16);
    ASSERT_EQ(jpeg.height(), 12);
    // Taken from inside the red quadrant and compared with ranges, since lossy coding does not
    // give back exact values.
    const Rgba red = jpeg.pixelAt(1, 1);
    EXPECT_GT(red.red, 180);
    EXPECT_LT(red.green, 30);
    EXPECT_EQ(red.alpha, 255);
    // Shows what lies under the half-transparent white: on a white ground blue stays close to 255,
    // on black it would be about 128.
    EXPECT_GT(jpeg.pixelAt(14, 10).blue, 230);
}

TEST_F(ImageCodecTest, JpegQualityTradesSizeForFidelity)
{
    // Neighbouring pixels differ strongly, which is hard for JPEG to compress. That makes both the
    // size and the error depend clearly on the quality.
    PixelBuffer noisy(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noisy.setPixel(x, y, {uint8_t(x * 37 ^ y * 11), uint8_t(x * y), uint8_t(y * 5), 255});
    const std::string best = ImageCodec::encodeJPEG(noisy, 1.0);
    const std::string worst = ImageCodec::encodeJPEG(noisy, 0.1);
    ASSERT_FALSE(best.empty());
    ASSERT_FALSE(worst.empty());
    EXPECT_LT(worst.size(), best.size() / 2);
    ns::DecodedImage a, b;
    ASSERT_TRUE(ImageCodec::decodeJPEG(best, a));
    ASSERT_TRUE(ImageCodec::decodeJPEG(worst, b));
    ASSERT_FALSE(a.frames.empty());
    ASSERT_FALSE(b.frames.empty());
    EXPECT_LT(maxDifference(a.frames[0].pixels, noisy), maxDifference(b.frames[0].pixels, noisy));

    // The quality must lie between 0 and 1. NaN is in the list because each comparison with it is
    // false, so a test for "below 0 or above 1" alone would let it through.
    for (const double bad : {-0.1, 1.5, std::nan("")}) {
        ns::Error error;
        EXPECT_TRUE(ImageCodec::encodeJPEG(noisy, bad, &error).empty()) << bad;
        EXPECT_EQ(error.code, int64_t(ImageCodecErrorCode::CannotEncode));
    }
    EXPECT_TRUE(ImageCodec::encodePNG(PixelBuffer()).empty());
    EXPECT_TRUE(ImageCodec::encodeGIF(PixelBuffer()).empty());
}

TEST_F(ImageCodecTest, TruncatedFilesGiveAnErrorAndNoImage)
{
    for (const auto& format : kFormats) {
        const std::string whole = format.encode();
        ASSERT_FALSE(whole.empty()) << format.name;
        ns::DecodedImage image;
        // The whole file must decode first; then a failure in the loop below is due to the cut and
        // not to the file.
        ASSERT_TRUE(ImageCodec::decode(whole, image)) << format.name;
        EXPECT_EQ(image.type, format.type);
        for (size_t length = 0; length < whole.size(); ++length) {
            ns::DecodedImage untouched;
            // A value the decoder would not set by chance. If it is still 7 after a failure, the
            // decoder wrote nothing into the caller's image.
            untouched.loopCount = 7;
            ns::Error error;
            // Tries each proper prefix, from the empty one to the file less its last byte, so the
            // end marker of each format is required as well.
            EXPECT_FALSE(ImageCodec::decode(std::string_view(whole).substr(0, length), untouched, &error))
                << format.name << " cut at " << length << " of " << whole.size();
            EXPECT_TRUE(untouched.frames.empty());
            EXPECT_EQ(untouched.loopCount, 7);
            EXPECT_FALSE(error.message.empty());
        }
    }
}

TEST_F(ImageCodecTest, DamagedFilesGiveAnError)
{
    struct Case {
        const char* what;
        std::string bytes;
        ImageCodecErrorCode code;
    };
    std::string badCrc = ImageCodec::encodePNG(quadrants());
    // Four letters of chunk type come first, so this is the third data byte. The stored checksum
    // is left as it was and no longer fits.
    badCrc.at(badCrc.find("IDAT") + 6) ^= 0x5a;
    std::string badPngType = ImageCodec::encodePNG(quadrants());
    badPngType.at(25) = 7;  // no such colour type
    std::string jpegEndsEarly = ImageCodec::encodeJPEG(quadrants(), 0.9);
    const size_t scan = jpegEndsEarly.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    // Puts an end-of-image marker 20 bytes after the start of the scan. Two bytes replace two, so
    // the file keeps its length and the picture data simply stops too soon.
    jpegEndsEarly.replace(scan + 20, 2, "\xff\xd9");
    std::string jpegNoSize = jpegDeclaring(0, 0);
    std::string gifBadCode = ImageCodec::encodeGIF(quadrants());
    // Header, the control block and the frame's descriptor and colours,
    // then the data's code size, which cannot be over 8.
    gifBadCode.at(13 + 8 + 10 + 768) = 12;
    const Case cases[] = {
        {"PNG data checksum", badCrc, ImageCodecErrorCode::Damaged},
        {"PNG colour type", badPngType, ImageCodecErrorCode::Damaged},
        {"JPEG end inside the scan", jpegEndsEarly, ImageCodecErrorCode::Damaged},
        {"JPEG zero size", jpegNoSize, ImageCodecErrorCode::Damaged},
        {"GIF code size", gifBadCode, ImageCodecErrorCode::Damaged},
        {"GIF empty canvas", gifDeclaring(ImageCodec::encodeGIF(quadrants()), 0, 5), ImageCodecErrorCode::Damaged},
        {"text", "not a picture at all", ImageCodecErrorCode::Unrecognised},
        {"empty", "", ImageCodecErrorCode::Unrecognised},
    };
    for (const auto& c : cases) {
        ns::DecodedImage image;
        ns::Error error;
        EXPECT_FALSE(ImageCodec::decode(c.bytes, image, &error)) << c.what;
        EXPECT_TRUE(image.frames.empty()) << c.what;
        EXPECT_EQ(error.domain, ns::kImageCodecErrorDomain) << c.what;
        // The code tells two failures apart: a file of a known format with bad contents is
        // Damaged, while text or no bytes at all are Unrecognised.
        EXPECT_EQ(error.code, int64_t(c.code)) << c.what << ": " << error.message;
    }
}

TEST_F(ImageCodecTest, AbsurdDeclaredSizesAreRefusedBeforeDecoding)
{
    // 20000 a side passes no format; 5000 x 5000 is 100 MB of RGBA; two
    // frames of 3000 x 3000 are 72 MB together.
    const std::string gif = ImageCodec::encodeGIF(quadrants());
    // The cases come in two kinds for each format: one side too long though the picture has few
    // pixels, and sides that are acceptable with too many bytes in total. In the last case each
    // frame of 3000 x 3000 x 4 bytes is 36 MB and would pass alone.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"PNG wide", pngDeclaring(20000, 1)},
        {"PNG many bytes", pngDeclaring(5000, 5000)},
        {"JPEG tall", jpegDeclaring(1, 20000)},
        {"JPEG many bytes", jpegDeclaring(5000, 5000)},
        {"GIF wide", gifDeclaring(gif, 20000, 1)},
        {"GIF many bytes", gifDeclaring(gif, 5000, 5000)},
        {"GIF frames together", gifDeclaring(twoFrameGif(), 3000, 3000)},
    };
    for (const auto& c : cases) {
        ns::DecodedImage image;
        ns::Error error;
        EXPECT_FALSE(ImageCodec::decode(c.bytes, image, &error)) << c.what;
        EXPECT_TRUE(image.frames.empty()) << c.what;
        EXPECT_EQ(error.code, int64_t(ImageCodecErrorCode::TooLarge)) << c.what << ": " << error.message;
    }
    // The limits themselves are allowed.
    EXPECT_TRUE(ImageCodec::allowsSize(16384, 1024));
    // 4096 x 4096 x 4 bytes is 64 MiB, the same as for 16384 x 1024. One more row goes over the
    // limit, and so does a second frame of the same size.
    EXPECT_TRUE(ImageCodec::allowsSize(4096, 4096));
    EXPECT_FALSE(ImageCodec::allowsSize(4096, 4097));
    EXPECT_FALSE(ImageCodec::allowsSize(4096, 4096, 2));
    ns::DecodedImage single;
    // The counterpart to the two-frame case above: the same canvas with one frame is accepted, so
    // it is the sum over the frames that was refused.
    EXPECT_TRUE(ImageCodec::decode(gifDeclaring(gif, 3000, 3000), single));
}

TEST_F(ImageCodecTest, AnimatedGifKeepsFramesDelaysAndLooping)
{
    const PixelBuffer a(4, 4, Rgba{255, 0, 0, 255});
    PixelBuffer b(4, 4, Rgba{0, 0, 255, 255});
    b.setPixel(0, 0, {});  // transparent: the earlier frame must not show through
    const PixelBuffer c(4, 4, Rgba{0, 255, 0, 255});
    ns::DecodedImage image;
    ASSERT_TRUE(ImageCodec::decode(ImageCodec::encodeGIF({{&a, 0.25}, {&b, 0}, {&c, 1.5}}), image));
    ASSERT_EQ(image.frames.size(), 3u);
    // In a GIF a loop count of 0 means that the animation repeats without end.
    EXPECT_EQ(image.loopCount, 0);
    EXPECT_DOUBLE_EQ(image.frames[0].delay, 0.25);
    // A delay of 0 does not come back as 0 but as a tenth of a second.
    EXPECT_DOUBLE_EQ(image.frames[1].delay, 0.1);  // "as fast as possible"
    EXPECT_DOUBLE_EQ(image.frames[2].delay, 1.5);
    EXPECT_EQ(image.frames[0].pixels, a);
    EXPECT_EQ(image.frames[1].pixels, b);
    EXPECT_EQ(image.frames[2].pixels, c);
}

TEST_F(ImageCodecTest, ScalingFollowsTheFilter)
{
    // A 4x4 checker of black and white 1-pixel squares.
    PixelBuffer checker(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255});
    const PixelBuffer area = checker.scaled(2, 2, ns::PixelFilter::Area);
    ASSERT_EQ(area.width(), 2);
    // Each target pixel covers two black and two white squares: 510 / 4 is 127.5, which rounds up
    // to 128.
    EXPECT_EQ(area.pixelAt(1, 1), (Rgba{128, 128, 128, 255}));
    const PixelBuffer nearest = checker.scaled(2, 2, ns::PixelFilter::Nearest);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // Nearest copies a source pixel and mixes nothing, so no grey may appear. Which of the
            // two colours is picked is left open.
            const uint8_t v = nearest.pixelAt(x, y).red;
            EXPECT_TRUE(v == 0 || v == 255);
        }
    // Enlarging: nearest repeats pixels, bilinear blends between them.
    const PixelBuffer twoPixels = [] {
        PixelBuffer p(2, 1, Rgba{0, 0, 0, 255});
        p.setPixel(1, 0, {200, 200, 200, 255});
        return p;
    }();
    EXPECT_EQ(twoPixels.scaled(4, 1, ns::PixelFilter::Nearest).pixelAt(1, 0).red, 0);
    const PixelBuffer blended = twoPixels.scaled(4, 1, ns::PixelFilter::Bilinear);
    EXPECT_GT(blended.pixelAt(1, 0).red, 0);
    EXPECT_LT(blended.pixelAt(1, 0).red, 200);
    // The outer pixels keep the source values exactly: bilinear scaling neither reaches past the
    // edge nor darkens it.
    EXPECT_EQ(blended.pixelAt(0, 0).red, 0);
    EXPECT_EQ(blended.pixelAt(3, 0).red, 200);

    // A transparent neighbour lends no colour, only less coverage.
    PixelBuffer edge(2, 1, Rgba{255, 0, 0, 255});
    edge.setPixel(1, 0, Rgba{0, 0, 0, 0});
    // Colours are weighted by their alpha. The transparent black pixel has no weight, so red stays
    // 255 and a plain average of 128 would be wrong, while the alpha is the mean of 255 and 0,
    // rounded up to 128.
    EXPECT_EQ(edge.scaled(1, 1, ns::PixelFilter::Area).pixelAt(0, 0), (Rgba{255, 0, 0, 128}));
    // A target without width, or a source without pixels, gives an empty buffer and not a failure.
    EXPECT_TRUE(edge.scaled(0, 3, ns::PixelFilter::Area).isEmpty());
    EXPECT_TRUE(PixelBuffer().scaled(3, 3, ns::PixelFilter::Area).isEmpty());
}

TEST_F(ImageCodecTest, TintKeepsCoverageAndCropClips)
{
    const PixelBuffer tinted = quadrants().tinted({10, 20, 30, 255});
    EXPECT_EQ(tinted.pixelAt(0, 0), (Rgba{10, 20, 30, 255}));
    // The tint replaces the colour but keeps each pixel's own alpha, here 128, although the tint
    // itself is opaque.
    EXPECT_EQ(tinted.pixelAt(15, 11), (Rgba{10, 20, 30, 128}));
    EXPECT_EQ(tinted.pixelAt(8, 6).alpha, 0);
    // Ten by ten pixels are asked for at (12, 9), but a 16 x 12 picture has just 4 columns and 3
    // rows left there. A start beyond the edge, such as x = 20, leaves nothing.
    const PixelBuffer corner = quadrants().cropped(12, 9, 10, 10);
    EXPECT_EQ(corner.width(), 4);
    EXPECT_EQ(corner.height(), 3);
    EXPECT_EQ(corner.pixelAt(0, 0), (Rgba{255, 255, 255, 128}));
    EXPECT_TRUE(quadrants().cropped(20, 0, 5, 5).isEmpty());
}

TEST_F(ImageCodecTest, GifFramesComposeWithTheirDisposalOnTheCanvas)
{
    constexpr Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255}, none{};
    // Each frame builds on the canvas the previous ones left, so their order matters. Disposal 1
    // keeps a frame, 2 clears its area and 3 brings back what was there before, and the effect
    // shows in the next frame. The fifth frame paints the top row red again, which fills the
    // corner that was cleared.
    const std::vector<RawGifFrame> frames = {
        {0, 0, 4, 4, 1, -1, false, std::vector<uint8_t>(16, 0)},  // all red, kept
        {1, 1, 2, 2, 3, -1, false, {2, 2, 2, 2}},                 // blue square, then undone
        {0, 0, 1, 1, 2, -1, false, {1}},                          // green corner, then cleared
        {3, 3, 2, 2, 1, 0, false, {2, 0, 0, 0}},                  // reaches past the canvas; red is transparent
        // Interlaced: stored rows 0, 2, 1, 3; index 3 is black.
        {0, 0, 4, 1, 1, -1, false, {0, 0, 0, 0}},
        {0, 0, 1, 4, 1, -1, true, {0, 2, 1, 3}},
    };
    ns::DecodedImage image;
    ns::Error error;
    ASSERT_TRUE(ImageCodec::decodeGIF(rawGif(4, 4, frames), image, &error)) << error.message;
    ASSERT_EQ(image.frames.size(), 6u);
    // Reads a pixel of the composed picture: x and y are canvas positions, even for a frame that
    // covers just a part of it.
    auto at = [&](size_t frame, int x, int y) { return image.frames[frame].pixels.pixelAt(x, y); };
    EXPECT_EQ(at(0, 2, 2), red);
    EXPECT_EQ(at(1, 1, 1), blue);
    EXPECT_EQ(at(1, 2, 2), blue);
    EXPECT_EQ(at(1, 0, 0), red);
    EXPECT_EQ(at(2, 0, 0), green);
    EXPECT_EQ(at(2, 1, 1), red);  // the blue square was undone
    EXPECT_EQ(at(3, 0, 0), none);  // the green corner was cleared
    // The 2 x 2 frame starts at (3, 3) on a 4 x 4 canvas, so one pixel, index 2 or blue, lands on
    // it and the other three are cut off.
    EXPECT_EQ(at(3, 3, 3), blue);
    EXPECT_EQ(at(3, 2, 2), red);
    EXPECT_EQ(at(5, 0, 0), red);
    // The stored indices 0, 2, 1, 3 belong to rows 0, 2, 1, 3. Put in place they read red, green,
    // blue, black from the top; without reordering, row 1 would be blue.
    EXPECT_EQ(at(5, 0, 1), green);
    EXPECT_EQ(at(5, 0, 2), blue);
    EXPECT_EQ(at(5, 0, 3), black);
    EXPECT_DOUBLE_EQ(image.frames[0].delay, 0.1);
}

TEST_F(ImageCodecTest, AGifFrameWithoutItsOwnControlBlockTakesNothingFromTheFrameBefore)
{
    constexpr Rgba red{255, 0, 0, 255};
    // The first frame: blue, half a second, red transparent. The second:
    // red, with its control block taken out.
    std::string gif = rawGif(4, 4, {{0, 0, 4, 4, 1, 0, false, std::vector<uint8_t>(16, 2)},
                                    {0, 0, 4, 4, 1, -1, false, std::vector<uint8_t>(16, 0)}});
    const std::string control("\x21\xf9\x04", 3);
    const size_t first = gif.find(control);
    ASSERT_NE(first, std::string::npos);
    // The delay's low byte follows the three bytes searched for and the flags byte. 50 hundredths
    // make the half second; the high byte is already 0.
    gif[first + 4] = char(50);
    const size_t second = gif.find(control, first + 1);
    ASSERT_NE(second, std::string::npos);
    // A whole control block is 8 bytes: the three searched for, the flags, two for the delay, the
    // transparent index and the closing zero. The second frame's descriptor then follows the first
    // frame's data directly.
    gif.erase(second, 8);
    ns::DecodedImage image;
    ns::Error error;
    ASSERT_TRUE(ImageCodec::decodeGIF(gif, image, &error)) << error.message;
    ASSERT_EQ(image.frames.size(), 2u);
    EXPECT_DOUBLE_EQ(image.frames[0].delay, 0.5);
    EXPECT_DOUBLE_EQ(image.frames[1].delay, 0.1);
    // If the first frame's transparent index 0 carried over, the second frame would be invisible
    // and the blue below it, kept by disposal 1, would show here. Likewise a carried-over delay
    // would be 0.5 and not 0.1.
    EXPECT_EQ(image.frames[1].pixels.pixelAt(2, 2), red);
}
