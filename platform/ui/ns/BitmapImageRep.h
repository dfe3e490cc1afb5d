#pragma once
// BitmapImageRep: the bitmap of an image, as far as encoding it for another
// program goes. The stand-in's images keep no pixels, so the bitmap has the
// image's pixel size (its file's pixels, else its size in points, rounded)
// and blank (white) content; what a caller can observe is a well-formed
// file of the right dimensions.

#include "ns/Object.h"

#include <string>

namespace ns {

class Image;

class BitmapImageRep : public Object {
public:
    // Null for a missing or invalid image, or one without a pixel size.
    static Ref<BitmapImageRep> imageRepWithImage(const Image* image);

    BitmapImageRep(int pixelsWide, int pixelsHigh) : pixelsWide_(pixelsWide), pixelsHigh_(pixelsHigh) {}

    int pixelsWide() const { return pixelsWide_; }
    int pixelsHigh() const { return pixelsHigh_; }

    // A BMP file: 24 bits per pixel, rows bottom-up, each padded to 4 bytes.
    std::string representationBMP() const;

private:
    int pixelsWide_;
    int pixelsHigh_;
};

} // namespace ns
