// Feeds arbitrary bytes to the PNG decoder; see FuzzImageDecode.h for what
// must hold.

#include "FuzzImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzimage::decodeAndCheck(data, size, ns::ImageFileType::PNG, [](std::string_view bytes, ns::DecodedImage& out,
                                                                    ns::Error* error) {
        return ns::ImageCodec::decodePNG(bytes, out, error);
    });
    return 0;
}
