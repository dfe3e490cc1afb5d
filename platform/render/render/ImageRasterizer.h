#pragma once
// Gives drawn images (drawing handlers, lockFocus) pixels: installs the
// renderer as ns::Image's rasterizer. Loading this library installs it;
// install() does it again explicitly (idempotent) for code that wants to
// be sure.

#include "ns/PixelBuffer.h"

#include <optional>

namespace ns {
class Image;
}

namespace render {

class ImageRasterizer {
public:
    static void install();
    // The image drawn at its size, one pixel a point, on transparency;
    // nothing for an empty size or one over the codecs' limits.
    static std::optional<ns::PixelBuffer> rasterize(const ns::Image& image);
};

} // namespace render
