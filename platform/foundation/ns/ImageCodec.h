#pragma once
// ns::ImageCodec: turns image files (PNG, JPEG, GIF, TIFF) into pixels and
// pixels into files. Everything here works on bytes in memory and has no
// state.
//
// Photos come upright: a JPEG's EXIF orientation (read with libexif) and a
// TIFF's orientation tag, any of the eight, are applied to the decoded
// pixels; the value found and the file's own bytes are kept with the
// decoded image, so that the photo can be written again as it came.
//
// Decoding refuses, before any pixel is decoded, a picture whose declared
// size is absurd: more than kMaxImageSide pixels a side, or more than
// kMaxDecodedBytes of RGBA once decoded (for an animated GIF, all its
// frames together). A damaged or truncated file is an error and gives no
// image: a decoder never hands back part of a picture as the whole.
//
// Animated GIFs come back as whole-canvas frames (disposal applied) with
// their delays; delays under 20 ms are read as 100 ms, as image viewers do,
// because many files say 0 meaning "as fast as reasonable".

#include "ns/Error.h"
#include "ns/PixelBuffer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

inline constexpr std::string_view kImageCodecErrorDomain = "CorvaneImageCodecErrorDomain";
inline constexpr int kMaxImageSide = 16384;
inline constexpr size_t kMaxDecodedBytes = size_t(64) << 20;

enum class ImageCodecErrorCode : int {
    Unrecognised = 1,  // not a file of a known format
    TooLarge = 2,      // declared size over the limits
    Damaged = 3,       // damaged or truncated data
    CannotEncode = 4,  // empty pixels, a bad quality, or an encoder failure
};

enum class ImageFileType : int { Unknown = 0, PNG = 1, JPEG = 2, GIF = 3, TIFF = 4 };

const char* toString(ImageFileType type);

struct ImageFrame {
    PixelBuffer pixels;
    double delay = 0;  // seconds this frame shows; 0 for a still picture
};

struct DecodedImage {
    ImageFileType type = ImageFileType::Unknown;
    std::vector<ImageFrame> frames;  // never empty in a successful decode
    int loopCount = 0;               // GIF: 0 repeats forever
    // JPEG and TIFF: the orientation the file declared (1 to 8, 1 upright),
    // already applied to the frames, and the file as it was.
    int orientation = 1;
    std::shared_ptr<const std::string> original;
    int width() const { return frames.empty() ? 0 : frames.front().pixels.width(); }
    int height() const { return frames.empty() ? 0 : frames.front().pixels.height(); }
};

// What a file's header says, read without decoding any pixel.
struct ImageHeader {
    ImageFileType type = ImageFileType::Unknown;
    // The size as shown: a JPEG's EXIF orientation 5 to 8 swaps the sides.
    int width = 0;
    int height = 0;
    int orientation = 1;  // JPEG: the EXIF orientation, 1 to 8
    int frameCount = 1;   // GIF: the images the file holds
};

// One animation frame as the GIF encoder takes it.
struct EncodeFrame {
    const PixelBuffer* pixels = nullptr;
    double delay = 0;
};

class ImageCodec {
public:
    // ---- Recognising ----
    // The format by the file's first bytes.
    static ImageFileType sniff(std::string_view bytes);
    // The format of a file by its first bytes, checked against its name: a
    // name ending in an image extension (".jpg"/".jpeg", ".png", ".gif",
    // ".tif"/".tiff", any case) must name the format the bytes are, else
    // the file is Unknown; other names leave it to the bytes.
    static ImageFileType typeOfFile(std::string_view fileName, std::string_view bytes);
    // Whether a picture of that size (and frame count) is within the limits.
    static bool allowsSize(int64_t width, int64_t height, int64_t frames = 1);

    // ---- Headers ----
    // The size of a PNG, JPEG or GIF from its header alone (a GIF's blocks
    // are walked to count its frames, skipping their data); false, with
    // error filled, for a TIFF or an unknown format (Unrecognised), a header
    // that is damaged or cut short (Damaged), or a size over the limits
    // (TooLarge), so a picture too large is refused before any decode.
    static bool readHeader(std::string_view bytes, ImageHeader& out, Error* error = nullptr);

    // ---- Decoding: false with error filled on failure; out is untouched
    // unless the decode succeeds. ----
    static bool decode(std::string_view bytes, DecodedImage& out, Error* error = nullptr);
    static bool decodePNG(std::string_view bytes, DecodedImage& out, Error* error = nullptr);
    static bool decodeJPEG(std::string_view bytes, DecodedImage& out, Error* error = nullptr);
    static bool decodeGIF(std::string_view bytes, DecodedImage& out, Error* error = nullptr);
    // The first image of a TIFF file.
    static bool decodeTIFF(std::string_view bytes, DecodedImage& out, Error* error = nullptr);

    // ---- Orientation ----
    // The orientation in an EXIF block ("Exif\0\0" and its TIFF structure,
    // as a JPEG's APP1 segment carries it); 1 when it has none or is damaged.
    static int exifOrientation(std::string_view exifBlock);
    // The pixels as they are shown when stored with that orientation (1 to
    // 8; any other value leaves them as they are).
    static PixelBuffer oriented(const PixelBuffer& stored, int orientation);

    // ---- Encoding: the file's bytes, or empty with error filled. ----
    static std::string encodePNG(const PixelBuffer& pixels, Error* error = nullptr);
    // quality in [0, 1] (1 best); alpha is dropped onto white.
    static std::string encodeJPEG(const PixelBuffer& pixels, double quality, Error* error = nullptr);
    // Frames of one size; colours beyond 256 are mapped to a fixed palette,
    // pixels under half coverage become transparent. Loops forever when
    // there is more than one frame.
    static std::string encodeGIF(const std::vector<EncodeFrame>& frames, Error* error = nullptr);
    static std::string encodeGIF(const PixelBuffer& pixels, Error* error = nullptr);
    // RGBA with unassociated alpha, LZW-compressed; orientation (1 to 8) is
    // written as the file's orientation tag.
    static std::string encodeTIFF(const PixelBuffer& pixels, Error* error = nullptr, int orientation = 1);

    // The error the codecs report, for the decoders' shared checks.
    static Error makeError(ImageCodecErrorCode code, std::string message);
};

} // namespace ns
