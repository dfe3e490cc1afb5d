// Photos come upright: the eight EXIF orientations of a JPEG and the eight
// orientation tags of a TIFF, each on a picture whose six coloured blocks
// show where every corner went; TIFF read and written; the file kept for
// writing again; and a file's type checked by its bytes and its name.
//
// The pictured sample (golden/exif-orientations.png) shows, for each
// orientation from 1 to 8 left to right, the file's pixels as stored (top)
// and as decoded (bottom, all alike). CORVANE_UPDATE_GOLDEN=1 rewrites it.
#include "ns/BitmapImageRep.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"

#include "support/ProcessState.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using ns::ImageCodec;
using ns::PixelBuffer;
using ns::Rgba;

class ImageOrientationTest : public testsupport::ProcessStateTest {};

constexpr int kBlock = 16;  // a JPEG colour block keeps its colour inside
constexpr int kWide = 3 * kBlock;
constexpr int kHigh = 2 * kBlock;

const Rgba kColours[2][3] = {
    {{220, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 220, 255}},
    {{230, 230, 0, 255}, {0, 220, 220, 255}, {230, 0, 230, 255}},
};

// The picture as it is meant to be seen: wider than high, six blocks.
PixelBuffer upright()
{
    PixelBuffer p(kWide, kHigh);
    for (int y = 0; y < kHigh; ++y)
        for (int x = 0; x < kWide; ++x)
            p.setPixel(x, y, kColours[y / kBlock][x / kBlock]);
    return p;
}

// The pixels a camera stores for `orientation`, from the tag's definition:
// which side of the picture the stored 0th row and 0th column are.
PixelBuffer stored(int orientation)
{
    enum Side { Top, Bottom, Left, Right };
    const Side rowSide[] = {Top, Top, Bottom, Bottom, Left, Right, Right, Left};
    const Side columnSide[] = {Left, Right, Right, Left, Top, Top, Bottom, Bottom};
    const Side row = rowSide[orientation - 1];
    const Side column = columnSide[orientation - 1];
    const PixelBuffer seen = upright();
    const bool across = row == Left || row == Right;
    PixelBuffer out(across ? kHigh : kWide, across ? kWide : kHigh);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int sx, sy;
            if (!across) {
                sy = row == Top ? y : kHigh - 1 - y;
                sx = column == Left ? x : kWide - 1 - x;
            } else {
                sx = row == Left ? y : kWide - 1 - y;
                sy = column == Top ? x : kHigh - 1 - x;
            }
            out.setPixel(x, y, seen.pixelAt(sx, sy));
        }
    return out;
}

// An APP1 EXIF segment (big-endian TIFF structure) with one tag: orientation.
std::string exifSegment(int orientation)
{
    std::string body("Exif\0\0", 6);
    body += std::string("MM\0*\0\0\0\x08", 8);                 // header, IFD0 at 8
    body += std::string("\0\x01", 2);                          // one entry
    body += std::string("\x01\x12\0\x03\0\0\0\x01", 8);        // orientation, SHORT, 1
    body += char(0);
    body += char(orientation);
    body += std::string("\0\0", 2);
    body += std::string("\0\0\0\0", 4);                        // no next IFD
    std::string segment("\xff\xe1", 2);
    const size_t length = body.size() + 2;
    segment += char(length >> 8);
    segment += char(length & 0xff);
    return segment + body;
}

std::string jpegWithOrientation(const PixelBuffer& pixels, int orientation)
{
    const std::string plain = ImageCodec::encodeJPEG(pixels, 1.0);
    return plain.substr(0, 2) + exifSegment(orientation) + plain.substr(2);
}

// Each block's middle pixel has its colour.
::testing::AssertionResult showsUpright(const PixelBuffer& decoded, int tolerance)
{
    if (decoded.width() != kWide || decoded.height() != kHigh)
        return ::testing::AssertionFailure() << "size " << decoded.width() << "x" << decoded.height();
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 3; ++bx) {
            const Rgba p = decoded.pixelAt(bx * kBlock + kBlock / 2, by * kBlock + kBlock / 2);
            const Rgba want = kColours[by][bx];
            if (std::abs(p.red - want.red) > tolerance || std::abs(p.green - want.green) > tolerance ||
                std::abs(p.blue - want.blue) > tolerance)
                return ::testing::AssertionFailure() << "block " << bx << "," << by << " is " << int(p.red) << ","
                                                     << int(p.green) << "," << int(p.blue);
        }
    return ::testing::AssertionSuccess();
}

void paste(PixelBuffer& into, const PixelBuffer& picture, int left, int top)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            into.setPixel(left + x, top + y, picture.pixelAt(x, y));
}

TEST_F(ImageOrientationTest, EveryOrientationOfAJpegAndATiffDecodesUpright)
{
    constexpr int kCell = kWide + 8;
    PixelBuffer sample(8 * kCell, 2 * kCell, Rgba{255, 255, 255, 255});
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const PixelBuffer raw = stored(orientation);

        ns::DecodedImage jpeg;
        ASSERT_TRUE(ImageCodec::decode(jpegWithOrientation(raw, orientation), jpeg));
        EXPECT_EQ(jpeg.orientation, orientation);
        EXPECT_TRUE(showsUpright(jpeg.frames[0].pixels, 40));

        ns::DecodedImage tiff;
        ASSERT_TRUE(ImageCodec::decode(ImageCodec::encodeTIFF(raw, nullptr, orientation), tiff));
        EXPECT_EQ(tiff.type, ns::ImageFileType::TIFF);
        EXPECT_EQ(tiff.orientation, orientation);
        EXPECT_EQ(tiff.frames[0].pixels, upright()) << "TIFF is lossless";

        paste(sample, raw, (orientation - 1) * kCell + 4, 4);
        paste(sample, jpeg.frames[0].pixels, (orientation - 1) * kCell + 4, kCell + 4);
    }

    const std::string golden = testpaths::source("tests/platform/golden/exif-orientations.png");
    if (const char* update = std::getenv("CORVANE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << ImageCodec::encodePNG(sample);
    }
    std::ifstream in(golden, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ns::DecodedImage expected;
    ASSERT_TRUE(ImageCodec::decode(bytes.str(), expected)) << golden;
    const PixelBuffer& want = expected.frames[0].pixels;
    ASSERT_EQ(want.width(), sample.width());
    ASSERT_EQ(want.height(), sample.height());
    int worst = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const Rgba a = want.pixelAt(x, y), b = sample.pixelAt(x, y);
            worst = std::max({worst, std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
        }
    EXPECT_LE(worst, 24) << "the decoded sample differs from " << golden;
}

TEST_F(ImageOrientationTest, ExifBlocksThatSayNothingUsableLeaveThePictureAsStored)
{
    const std::string good = exifSegment(6).substr(4);
    EXPECT_EQ(ImageCodec::exifOrientation(good), 6);
    std::string outOfRange = exifSegment(9).substr(4);
    EXPECT_EQ(ImageCodec::exifOrientation(outOfRange), 1);
    EXPECT_EQ(ImageCodec::exifOrientation(good.substr(0, 16)), 1) << "cut short";
    EXPECT_EQ(ImageCodec::exifOrientation(""), 1);
    std::string badOffset = good;
    badOffset[13] = '\x7f';  // IFD0 far past the end
    EXPECT_EQ(ImageCodec::exifOrientation(badOffset), 1);
    // A JPEG whose EXIF is damaged still decodes, as stored.
    const std::string plain = ImageCodec::encodeJPEG(upright(), 1.0);
    ns::DecodedImage decoded;
    ASSERT_TRUE(ImageCodec::decode(plain.substr(0, 2) + std::string("\xff\xe1\x00\x10", 4) + badOffset.substr(0, 14) + plain.substr(2),
                                   decoded));
    EXPECT_EQ(decoded.orientation, 1);
    EXPECT_TRUE(showsUpright(decoded.frames[0].pixels, 40));
}

TEST_F(ImageOrientationTest, TiffIsWrittenReadAndRefusedWhenDamaged)
{
    PixelBuffer translucent(5, 3, Rgba{10, 20, 30, 128});
    translucent.setPixel(4, 2, Rgba{});
    const std::string tiff = ImageCodec::encodeTIFF(translucent);
    EXPECT_EQ(ImageCodec::sniff(tiff), ns::ImageFileType::TIFF);
    ns::DecodedImage back;
    ASSERT_TRUE(ImageCodec::decodeTIFF(tiff, back));
    EXPECT_EQ(back.frames[0].pixels.pixelAt(4, 2).alpha, 0);
    const Rgba half = back.frames[0].pixels.pixelAt(0, 0);
    EXPECT_EQ(half.alpha, 128);
    EXPECT_NEAR(half.red, 10, 2);
    EXPECT_NEAR(half.blue, 30, 2);

    ns::Error error;
    EXPECT_TRUE(ImageCodec::encodeTIFF(PixelBuffer(), &error).empty());
    EXPECT_EQ(error.code, int64_t(ns::ImageCodecErrorCode::CannotEncode));
    ns::DecodedImage untouched;
    untouched.loopCount = -1;
    for (size_t cut : {size_t(4), size_t(8), tiff.size() / 2, tiff.size() - 1}) {
        ns::Error damaged;
        EXPECT_FALSE(ImageCodec::decodeTIFF(std::string_view(tiff).substr(0, cut), untouched, &damaged)) << cut;
        EXPECT_EQ(damaged.domain, ns::kImageCodecErrorDomain);
        EXPECT_EQ(untouched.loopCount, -1);
    }
}

TEST_F(ImageOrientationTest, ImagesGiveTheirTiffAndAPhotoItsOwnFileBack)
{
    const std::string photo = jpegWithOrientation(stored(6), 6);
    auto image = ns::Image::fromData(photo);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelsWide(), kWide);
    EXPECT_EQ(image->pixelsHigh(), kHigh);

    // Its TIFF form is upright; back through a bitmap and as JPEG, the
    // photo's own file (its EXIF kept) comes back unless asked to compress.
    auto fromTiff = ns::Image::fromData(image->TIFFRepresentation());
    ASSERT_TRUE(fromTiff);
    EXPECT_TRUE(showsUpright(fromTiff->frames()->frames[0].pixels, 40));
    auto rep = ns::BitmapImageRep::imageRepWithImage(image.get());
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->representationUsingType(ns::BitmapImageFileType::JPEG, 1.0), photo);
    const std::string smaller = rep->representationUsingType(ns::BitmapImageFileType::JPEG, 0.5);
    EXPECT_NE(smaller, photo);
    ns::DecodedImage again;
    ASSERT_TRUE(ImageCodec::decode(smaller, again));
    EXPECT_EQ(again.orientation, 1) << "re-encoded pixels are already upright";
    EXPECT_TRUE(showsUpright(again.frames[0].pixels, 48));
}

TEST_F(ImageOrientationTest, AFilesTypeIsItsBytesAndMustBeWhatItsNameSays)
{
    const std::string png = ImageCodec::encodePNG(upright());
    const std::string jpeg = ImageCodec::encodeJPEG(upright(), 0.9);
    const std::string tiff = ImageCodec::encodeTIFF(upright());
    struct Case {
        const char* name;
        const std::string* bytes;
        ns::ImageFileType type;
    } cases[] = {
        {"a.png", &png, ns::ImageFileType::PNG},      {"a.JPG", &jpeg, ns::ImageFileType::JPEG},
        {"a.tiff", &tiff, ns::ImageFileType::TIFF},   {"a.tif", &tiff, ns::ImageFileType::TIFF},
        {"a.png", &jpeg, ns::ImageFileType::Unknown}, {"photo.jpeg", &tiff, ns::ImageFileType::Unknown},
        {"noext", &jpeg, ns::ImageFileType::JPEG},    {"notes.txt", &png, ns::ImageFileType::PNG},
        {"dir.png/file", &png, ns::ImageFileType::PNG},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageCodec::typeOfFile(c.name, *c.bytes), c.type) << c.name;

    // Loading from a file follows the same rule.
    testsupport::TempFolder folder;
    EXPECT_TRUE(ns::Image::fromFile(folder.write("p.tiff", tiff)));
    EXPECT_FALSE(ns::Image::fromFile(folder.write("fake.png", jpeg)));
    EXPECT_TRUE(ns::Image::fromFile(folder.write("real.jpg", jpeg)));
}

} // namespace
