#pragma once
// ns::ImageCodec: turns image files (PNG, JPEG, GIF) into pixels and pixels
// into files. Everything here works on bytes in memory and has no state.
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

enum class ImageFileType : int { Unknown = 0, PNG = 1, JPEG = 2, GIF = 3 };

const char* toString(ImageFileType type);

struct ImageFrame {
    PixelBuffer pixels;
    double delay = 0;  // seconds this frame shows; 0 for a still picture
};

struct DecodedImage {
    ImageFileType type = ImageFileType::Unknown;
    std::vector<ImageFrame> frames;  // never empty in a successful decode
    int loopCount = 0;               // GIF: 0 repeats forever
    int width() const { return frames.empty() ? 0 : frames.front().pixels.width(); }
    int height() const { return frames.empty() ? 0 : frames.front().pixels.height(); }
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
    // Whether a picture of that size (and frame count) is within the limits.
    static bool allowsSize(int64_t width, int64_t height, int64_t frames = 1);

    // ---- Decoding: false with error filled on failure; out is untouched
    // unless the decode succeeds. ----
    static bool decode(std::string_view bytes, DecodedImage& out, Error* error = nullptr);
    static bool decodePNG(std::string_view bytes, DecodedImage& out, Error* error = nullptr);
    static bool decodeJPEG(std::string_view bytes, DecodedImage& out, Error* error = nullptr);
    static bool decodeGIF(std::string_view bytes, DecodedImage& out, Error* error = nullptr);

    // ---- Encoding: the file's bytes, or empty with error filled. ----
    static std::string encodePNG(const PixelBuffer& pixels, Error* error = nullptr);
    // quality in [0, 1] (1 best); alpha is dropped onto white.
    static std::string encodeJPEG(const PixelBuffer& pixels, double quality, Error* error = nullptr);
    // Frames of one size; colours beyond 256 are mapped to a fixed palette,
    // pixels under half coverage become transparent. Loops forever when
    // there is more than one frame.
    static std::string encodeGIF(const std::vector<EncodeFrame>& frames, Error* error = nullptr);
    static std::string encodeGIF(const PixelBuffer& pixels, Error* error = nullptr);

    // The error the codecs report, for the decoders' shared checks.
    static Error makeError(ImageCodecErrorCode code, std::string message);
};

} // namespace ns
