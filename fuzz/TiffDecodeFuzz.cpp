// Feeds arbitrary bytes to the TIFF decoder; see FuzzImageDecode.h for what
// must hold. A decoded picture must also say which orientation it was
// turned by.

#include "FuzzImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzimage::decodeAndCheck(data, size, ns::ImageFileType::TIFF, [](std::string_view bytes, ns::DecodedImage& out,
                                                                    ns::Error* error) {
        const bool ok = ns::ImageCodec::decodeTIFF(bytes, out, error);
        fuzzimage::check(!ok || (out.orientation >= 1 && out.orientation <= 8 && out.original));
        return ok;
    });
    return 0;
}
