#pragma once
// The checks every image decoder target makes: a decode either fails with
// an error and leaves its output alone, or gives whole frames of one size
// within the limits, each with exactly its pixels' bytes.

#include "ns/ImageCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzzimage {

inline void check(bool ok)
{
    if (!ok)
        std::abort();
}

template <typename Decode>
void decodeAndCheck(const uint8_t* data, size_t size, ns::ImageFileType type, Decode decode)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ns::DecodedImage image;
    image.loopCount = -1;
    ns::Error error;
    if (!decode(bytes, image, &error)) {
        check(image.frames.empty() && image.loopCount == -1);
        check(error.domain == ns::kImageCodecErrorDomain && !error.message.empty());
        return;
    }
    check(image.type == type && !image.frames.empty());
    check(ns::ImageCodec::allowsSize(image.width(), image.height(), int64_t(image.frames.size())));
    for (const auto& frame : image.frames) {
        check(frame.pixels.width() == image.width() && frame.pixels.height() == image.height());
        check(frame.pixels.byteCount() == size_t(image.width()) * size_t(image.height()) * 4);
        check(frame.delay >= 0);
    }
}

} // namespace fuzzimage
