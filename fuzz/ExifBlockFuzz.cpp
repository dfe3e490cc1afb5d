// Feeds arbitrary bytes to the EXIF reader, as they come and behind the
// "Exif" header a JPEG's APP1 segment carries, and turns a small picture by
// what it answers: the orientation is always one of the eight, and the
// turned picture keeps its pixels.

#include "ns/ImageCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    for (const std::string& block : {raw, std::string("Exif\0\0", 6) + raw}) {
        const int orientation = ns::ImageCodec::exifOrientation(block);
        check(orientation >= 1 && orientation <= 8);
        ns::PixelBuffer picture(3, 2, ns::Rgba{1, 2, 3, 4});
        picture.setPixel(0, 0, ns::Rgba{9, 9, 9, 9});
        const ns::PixelBuffer turned = ns::ImageCodec::oriented(picture, orientation);
        check(turned.byteCount() == picture.byteCount());
        check(orientation < 5 ? turned.width() == 3 : turned.width() == 2);
    }
    return 0;
}
