/*
 * Recognises an image by its leading bytes and hands it to the decoder for that format; file names
 * never choose the decoder. Alongside sit the helpers for size limits, orientation and errors,
 * which keep no state between calls.
 */
#include "ns/ImageCodec.h"

#include <cctype>

namespace ns {

const char* toString(ImageFileType type)
{
    switch (type) {
    case ImageFileType::PNG:
        return "PNG";
    case ImageFileType::JPEG:
        return "JPEG";
    case ImageFileType::GIF:
        return "GIF";
    case ImageFileType::TIFF:
        return "TIFF";
    case ImageFileType::Unknown:
        break;
    }
    return "unknown";
}

ImageFileType ImageCodec::sniff(std::string_view bytes)
{
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return ImageFileType::PNG;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xff\xd8\xff")
        return ImageFileType::JPEG;
    if (bytes.size() >= 6 && (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a"))
        return ImageFileType::GIF;
    // The lengths are explicit because these signatures contain a NUL, where a plain literal
    // conversion would stop. The two forms are TIFF's little-endian and big-endian headers.
    if (bytes.size() >= 4 && (bytes.substr(0, 4) == std::string_view("II*\0", 4) || bytes.substr(0, 4) == std::string_view("MM\0*", 4)))
        return ImageFileType::TIFF;
    return ImageFileType::Unknown;
}

ImageFileType ImageCodec::typeOfFile(std::string_view fileName, std::string_view bytes)
{
    const ImageFileType contents = sniff(bytes);
    const size_t dot = fileName.rfind('.');
    // A dot followed by a slash belongs to a directory: "photos.d/readme" has no extension, so the
    // bytes decide.
    if (dot == std::string_view::npos || fileName.find('/', dot) != std::string_view::npos)
        return contents;
    std::string extension;
    for (char c : fileName.substr(dot + 1))
        extension += char(std::tolower(static_cast<unsigned char>(c)));
    ImageFileType named = ImageFileType::Unknown;
    if (extension == "png")
        named = ImageFileType::PNG;
    else if (extension == "jpg" || extension == "jpeg")
        named = ImageFileType::JPEG;
    else if (extension == "gif")
        named = ImageFileType::GIF;
    else if (extension == "tif" || extension == "tiff")
        named = ImageFileType::TIFF;
    if (named == ImageFileType::Unknown)
        return contents;
    // A name can only veto: "photo.png" holding JPEG data comes out as Unknown, not JPEG.
    return contents == named ? named : ImageFileType::Unknown;
}

PixelBuffer ImageCodec::oriented(const PixelBuffer& stored, int orientation)
{
    if (orientation < 2 || orientation > 8 || stored.isEmpty())
        return stored;
    const int w = stored.width();
    const int h = stored.height();
    const bool turned = orientation >= 5;
    // Orientations 5 to 8 swap the sides, so a 4x3 picture becomes 3x4.
    PixelBuffer out(turned ? h : w, turned ? w : h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int tx = x, ty = y;
            switch (orientation) {
            case 2: tx = w - 1 - x; break;                  // mirrored
            case 3: tx = w - 1 - x; ty = h - 1 - y; break;  // upside down
            case 4: ty = h - 1 - y; break;                  // mirrored upside down
            case 5: tx = y; ty = x; break;                  // transposed
            case 6: tx = h - 1 - y; ty = x; break;          // turned a quarter clockwise
            case 7: tx = h - 1 - y; ty = w - 1 - x; break;  // transversed
            case 8: tx = y; ty = w - 1 - x; break;          // turned a quarter counter-clockwise
            default: break;
            }
            // Each case maps the source pixels one to one onto the output, so no output pixel is
            // left unset. With orientation 6 and a 3x2 source, (0, 0) goes to (1, 0), the top
            // right corner of the 2x3 result.
            out.setPixel(tx, ty, stored.pixelAt(x, y));
        }
    }
    return out;
}

bool ImageCodec::allowsSize(int64_t width, int64_t height, int64_t frames)
{
    // The sides are bounded before multiplying, so the product below is at most 16384 * 16384 * 4,
    // or 2^30, and never zero.
    if (width <= 0 || height <= 0 || frames <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    const uint64_t frameBytes = uint64_t(width) * uint64_t(height) * 4;
    // Dividing the limit avoids an overflow that frames * frameBytes could cause. A 1024x1024
    // frame takes 4 MiB, so the 64 MiB limit admits 16 of them.
    return frameBytes <= kMaxDecodedBytes && uint64_t(frames) <= kMaxDecodedBytes / frameBytes;
}

bool ImageCodec::decode(std::string_view bytes, DecodedImage& out, Error* error)
{
    // The format is taken from the contents alone, and out is not touched when they are
    // unrecognised.
    switch (sniff(bytes)) {
    case ImageFileType::PNG:
        return decodePNG(bytes, out, error);
    case ImageFileType::JPEG:
        return decodeJPEG(bytes, out, error);
    case ImageFileType::GIF:
        return decodeGIF(bytes, out, error);
    case ImageFileType::TIFF:
        return decodeTIFF(bytes, out, error);
    case ImageFileType::Unknown:
        break;
    }
    setError(error, makeError(ImageCodecErrorCode::Unrecognised, "not a PNG, JPEG, GIF or TIFF file"));
    return false;
}

std::string ImageCodec::encodeGIF(const PixelBuffer& pixels, Error* error)
{
    // A still picture is a one-frame animation with no delay; the frame only borrows pixels for
    // the length of the call.
    return encodeGIF(std::vector<EncodeFrame>{{&pixels, 0}}, error);
}

Error ImageCodec::makeError(ImageCodecErrorCode code, std::string message)
{
    return Error{std::string(kImageCodecErrorDomain), int64_t(code), std::move(message)};
}

} // namespace ns
