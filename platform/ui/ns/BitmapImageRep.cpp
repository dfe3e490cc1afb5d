#include "ns/BitmapImageRep.h"

#include "ns/Image.h"

#include <cmath>
#include <cstdint>

namespace ns {

namespace {

// Larger images are not made into bitmaps: their file would not fit the
// 32-bit sizes of the format's header.
constexpr int kMaxBitmapSide = 16384;

void putLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

} // namespace

Ref<BitmapImageRep> BitmapImageRep::imageRepWithImage(const Image* image)
{
    if (!image || !image->isValid())
        return nullptr;
    int wide = image->pixelsWide();
    int high = image->pixelsHigh();
    if (wide <= 0 || high <= 0) {
        wide = int(std::lround(image->size().width));
        high = int(std::lround(image->size().height));
    }
    if (wide <= 0 || high <= 0 || wide > kMaxBitmapSide || high > kMaxBitmapSide)
        return nullptr;
    return make<BitmapImageRep>(wide, high);
}

std::string BitmapImageRep::representationBMP() const
{
    const uint32_t rowBytes = (uint32_t(pixelsWide_) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * uint32_t(pixelsHigh_);
    constexpr uint32_t kHeaderBytes = 14 + 40;
    std::string out;
    out.reserve(kHeaderBytes + pixelBytes);
    // File header.
    out += "BM";
    putLE(out, kHeaderBytes + pixelBytes, 4);
    putLE(out, 0, 4);
    putLE(out, kHeaderBytes, 4);
    // Information header: positive height means bottom-up rows.
    putLE(out, 40, 4);
    putLE(out, uint32_t(pixelsWide_), 4);
    putLE(out, uint32_t(pixelsHigh_), 4);
    putLE(out, 1, 2);
    putLE(out, 24, 2);
    putLE(out, 0, 4);
    putLE(out, pixelBytes, 4);
    putLE(out, 2835, 4);  // 72 dots per inch
    putLE(out, 2835, 4);
    putLE(out, 0, 4);
    putLE(out, 0, 4);
    out.append(pixelBytes, char(0xff));
    return out;
}

} // namespace ns
