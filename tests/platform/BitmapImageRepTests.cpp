/*
 * Turns drawn images into bitmaps and checks the BMP bytes they yield, then the inputs for which
 * no bitmap is made. Header fields are read back from the encoded string and compared with the
 * pixel size the bitmap itself reports, so the two views must agree. A short check of number
 * values closes the file.
 */
#include "ns/BitmapImageRep.h"
#include "ns/Image.h"
#include "ns/Number.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

class BitmapImageRepTest : public testsupport::ProcessStateTest {};

namespace {

// Starts at the last byte, the most significant one, and shifts the earlier ones in below it, so
// 36 00 00 00 in hex gives 54. A short string makes at() throw instead of reading past the end.
uint32_t readLE(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes.at(at + size_t(i)));
    return value;
}

} // namespace

TEST_F(BitmapImageRepTest, BmpHasTheImagesPixelSizeWithPaddedRows)
{
    struct Case {
        double width;
        double height;
        // Five pixels take 15 bytes, padded to 16. A width of 2.6 expects 12 bytes, which two
        // pixels (6, padded to 8) would not give, so the fraction is not cut off.
        uint32_t rowBytes;
    };
    // Rows of 3 bytes per pixel are padded to 4.
    const Case cases[] = {{1, 1, 4}, {4, 2, 12}, {5, 3, 16}, {64, 64, 192}, {2.6, 1.2, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        auto image = ns::Image::withSize(ns::Size(c.width, c.height), false, [](const ns::Rect&) { return true; });
        auto bitmap = ns::BitmapImageRep::imageRepWithImage(image.get());
        ASSERT_TRUE(bitmap);
        const std::string bmp = bitmap->representationBMP();
        const uint32_t wide = uint32_t(bitmap->pixelsWide());
        const uint32_t high = uint32_t(bitmap->pixelsHigh());
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_EQ(readLE(bmp, 2, 4), bmp.size());
        // Pixel data starts after the 14-byte file header and the 40-byte info header: 14 + 40 =
        // 54.
        EXPECT_EQ(readLE(bmp, 10, 4), 54u);
        EXPECT_EQ(readLE(bmp, 18, 4), wide);
        EXPECT_EQ(readLE(bmp, 22, 4), high);
        EXPECT_EQ(readLE(bmp, 28, 2), 24u);
        EXPECT_EQ(bmp.size(), 54u + c.rowBytes * high);
    }
}

TEST_F(BitmapImageRepTest, NoBitmapForAMissingEmptyOrHugeImage)
{
    EXPECT_FALSE(ns::BitmapImageRep::imageRepWithImage(nullptr));
    // Has a valid size but no drawing handler or other content, unlike the zero-width image below,
    // which has a handler but no area.
    auto blank = ns::make<ns::Image>(ns::Size(10, 10));
    EXPECT_FALSE(ns::BitmapImageRep::imageRepWithImage(blank.get()));
    auto empty = ns::Image::withSize(ns::Size(0, 10), false, [](const ns::Rect&) { return true; });
    EXPECT_FALSE(ns::BitmapImageRep::imageRepWithImage(empty.get()));
    auto huge = ns::Image::withSize(ns::Size(20000, 10), false, [](const ns::Rect&) { return true; });
    EXPECT_FALSE(ns::BitmapImageRep::imageRepWithImage(huge.get()));
}

TEST_F(BitmapImageRepTest, ANumberKeepsItsValue)
{
    auto number = ns::Number::numberWithValue(ns::Value(uint64_t(10)));
    EXPECT_EQ(number->value(), ns::Value(uint64_t(10)));
    EXPECT_NE(number->value(), ns::Value(int64_t(11)));
}
