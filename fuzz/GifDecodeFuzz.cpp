// Feeds arbitrary bytes to the GIF decoder; see FuzzImageDecode.h for what
// must hold. Canvases over a million pixels (allowed, but each costs tens
// of milliseconds to clear and copy) are left to the unit tests so the
// fuzzer spends its time on the parsing; the refusal of oversized ones is
// still fuzzed.

#include "FuzzImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int64_t kLargestFuzzedCanvas = int64_t(1) << 20;
    if (size >= 10) {
        const int64_t width = data[6] | data[7] << 8;
        const int64_t height = data[8] | data[9] << 8;
        if (width * height > kLargestFuzzedCanvas && ns::ImageCodec::allowsSize(width, height))
            return 0;
    }
    fuzzimage::decodeAndCheck(data, size, ns::ImageFileType::GIF, [](std::string_view bytes, ns::DecodedImage& out,
                                                                    ns::Error* error) {
        return ns::ImageCodec::decodeGIF(bytes, out, error);
    });
    return 0;
}
