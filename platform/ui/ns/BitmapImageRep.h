#pragma once
// BitmapImageRep: the pixels of one picture, as far as handing them to
// another program goes: made from an image (its current frame) or from
// file bytes, and written back as BMP, PNG, JPEG (with a compression
// factor), GIF or TIFF. A bitmap made from a file (JPEG or TIFF) keeps the
// file, and asked for that format again gives the file back as it came
// (its EXIF and orientation kept, no second compression). An image that has no pixels to give (drawn, where no
// renderer is loaded) makes a blank white bitmap of its pixel size (its
// file's pixels, else its size in points, rounded), so callers still get a
// well-formed file of the right dimensions; an image whose file does not
// decode makes none.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/PixelBuffer.h"

#include <memory>
#include <string>
#include <string_view>

namespace ns {

class Image;
struct Error;

// Numeric values as on the platform.
enum class BitmapImageFileType : int { TIFF = 0, BMP = 1, GIF = 2, JPEG = 3, PNG = 4, JPEG2000 = 5 };

class BitmapImageRep : public Object {
public:
    // Null for a missing or invalid image, one without a pixel size, or
    // one whose file does not decode.
    static Ref<BitmapImageRep> imageRepWithImage(const Image* image);
    // The first frame of decoded PNG, JPEG, GIF or TIFF bytes; null (error
    // filled) when they do not decode.
    static Ref<BitmapImageRep> imageRepWithData(std::string_view bytes, Error* error = nullptr);
    // The pixels of rect (points, from the bottom left) of the image focus
    // is locked on, as drawn so far, clipped to it; null without a focused
    // image or for an empty rect. Blank white where nothing renders.
    static Ref<BitmapImageRep> imageRepWithFocusedViewRect(const Rect& rect);

    // A blank white bitmap.
    BitmapImageRep(int pixelsWide, int pixelsHigh);
    explicit BitmapImageRep(PixelBuffer pixels);

    int pixelsWide() const { return pixels_.width(); }
    int pixelsHigh() const { return pixels_.height(); }
    const PixelBuffer& pixels() const { return pixels_; }

    // A BMP file: 24 bits per pixel (transparency shows white), rows
    // bottom-up, each padded to 4 bytes.
    std::string representationBMP() const;
    // The bitmap as a file of that type; compressionFactor (0...1, 1 the
    // best) matters to JPEG only. Empty (error filled) for JPEG 2000, which
    // is not written, and for a failed encoding.
    std::string representationUsingType(BitmapImageFileType type, double compressionFactor = 1.0,
                                        Error* error = nullptr) const;

    // The file the bitmap was decoded from, as it was; null otherwise.
    const std::shared_ptr<const std::string>& originalFile() const { return original_; }
    void setOriginalFile(std::shared_ptr<const std::string> bytes, BitmapImageFileType type);

private:
    PixelBuffer pixels_;
    std::shared_ptr<const std::string> original_;
    BitmapImageFileType originalType_ = BitmapImageFileType::TIFF;
};

} // namespace ns
