// Feeds arbitrary bytes to the image header reader: it answers a size
// within the limits or an error of the codecs' domain, and whenever the
// decoder also takes the bytes, it finds the picture the header promised.

#include "ns/ImageCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ns::ImageHeader header;
    header.width = -1;
    ns::Error error;
    if (!ns::ImageCodec::readHeader(bytes, header, &error)) {
        check(header.width == -1);
        check(error.domain == ns::kImageCodecErrorDomain && !error.message.empty());
        return 0;
    }
    check(header.type != ns::ImageFileType::Unknown && header.type != ns::ImageFileType::TIFF);
    check(ns::ImageCodec::allowsSize(header.width, header.height, header.frameCount));
    check(header.orientation >= 1 && header.orientation <= 8);
    ns::DecodedImage decoded;
    if (ns::ImageCodec::decode(bytes, decoded))
        check(decoded.width() == header.width && decoded.height() == header.height);
    return 0;
}
