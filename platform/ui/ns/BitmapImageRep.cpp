/*
 * Turns pictures into pixel buffers and writes those buffers out as image files. A factory that
 * starts from decoded file data asks keptType whether the file's own bytes may stand for the
 * bitmap, and if so attaches them through setOriginalFile. representationUsingType later picks
 * between those bytes, the BMP writer here and the ImageCodec encoders. Failure shows as a null
 * reference from a factory and as an empty string from representationUsingType.
 */
#include "ns/BitmapImageRep.h"

#include "ns/Error.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace ns {

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};

// Least significant byte first, whatever the byte order of the host: 54 in 4 bytes becomes 36 00
// 00 00 in hex.
void putLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

uint8_t overWhite(uint8_t value, uint8_t alpha)
{
    // The products are computed as int, so they cannot overflow, and the 127 rounds to nearest.
    // Black at alpha 128 gives (0 + 32385 + 127) / 255 = 127; alpha 0 gives 255.
    return uint8_t((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

// The file type of a decoded photo whose file is kept.
std::optional<BitmapImageFileType> keptType(const DecodedImage& decoded)
{
    // The bitmap holds one frame, so a file with several would give back more than the bitmap
    // shows.
    if (!decoded.original || decoded.frames.size() != 1)
        return std::nullopt;
    if (decoded.type == ImageFileType::JPEG)
        return BitmapImageFileType::JPEG;
    if (decoded.type == ImageFileType::TIFF)
        return BitmapImageFileType::TIFF;
    return std::nullopt;
}

} // namespace

BitmapImageRep::BitmapImageRep(int pixelsWide, int pixelsHigh) : pixels_(pixelsWide, pixelsHigh, kWhite) {}

BitmapImageRep::BitmapImageRep(PixelBuffer pixels) : pixels_(std::move(pixels)) {}

Ref<BitmapImageRep> BitmapImageRep::imageRepWithImage(const Image* image)
{
    if (!image || !image->isValid())
        return nullptr;
    if (const auto frames = image->frames(); frames && !frames->frames.empty()) {
        // An index past the end falls back to the last frame: index 5 of 3 frames gives 2. The
        // subtraction relies on the emptiness check above.
        const size_t shown = std::min(size_t(image->currentFrame()), frames->frames.size() - 1);
        auto rep = make<BitmapImageRep>(frames->frames[shown].pixels);
        if (auto type = keptType(*frames))
            rep->setOriginalFile(frames->original, *type);
        return rep;
    }
    // Must come before the size fallback, which would turn an undecodable file into a blank white
    // picture.
    if (!image->decodeError().empty())
        return nullptr;
    int wide = image->pixelsWide();
    int high = image->pixelsHigh();
    // One missing dimension discards both, so width and height come from the same source.
    if (wide <= 0 || high <= 0) {
        wide = int(std::lround(image->size().width));
        high = int(std::lround(image->size().height));
    }
    // Checked before the bitmap is made, so no buffer is allocated for a refused size.
    if (!ImageCodec::allowsSize(wide, high))
        return nullptr;
    return make<BitmapImageRep>(wide, high);
}

Ref<BitmapImageRep> BitmapImageRep::imageRepWithData(std::string_view bytes, Error* error)
{
    DecodedImage decoded;
    if (!ImageCodec::decode(bytes, decoded, error))
        return nullptr;
    const auto type = keptType(decoded);
    // front() needs a successful decode to leave at least one frame.
    auto rep = make<BitmapImageRep>(std::move(decoded.frames.front().pixels));
    if (type)
        rep->setOriginalFile(decoded.original, *type);
    return rep;
}

Ref<BitmapImageRep> BitmapImageRep::imageRepWithFocusedViewRect(const Rect& rect)
{
    const Ref<Image> image = Image::focusedImage();
    if (!image)
        return nullptr;
    const int left = int(std::lround(rect.origin.x));
    const int bottom = int(std::lround(rect.origin.y));
    const int wide = int(std::lround(rect.size.width));
    const int high = int(std::lround(rect.size.height));
    if (!ImageCodec::allowsSize(wide, high))
        return nullptr;
    const auto frames = image->frames();
    // With nothing rendered the blank takes the rect's full size; it is not clipped to the image.
    if (!frames || frames->frames.empty())
        return make<BitmapImageRep>(wide, high);
    // Pixel rows run from the top; the rect's y from the bottom.
    const PixelBuffer& all = frames->frames.front().pixels;
    // The first row is counted from the top: in an image 100 high, a rect at y 10 and 20 high
    // starts at row 100 - 30 = 70.
    PixelBuffer part = all.cropped(left, all.height() - (bottom + high), wide, high);
    if (part.isEmpty())
        return nullptr;
    return make<BitmapImageRep>(std::move(part));
}

std::string BitmapImageRep::representationBMP() const
{
    // Rounds up to a multiple of 4: 5 pixels need 15 bytes, and (15 + 3) & ~3 gives 16, leaving
    // one byte of padding.
    const uint32_t rowBytes = (uint32_t(pixelsWide()) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * uint32_t(pixelsHigh());
    constexpr uint32_t kHeaderBytes = 14 + 40;
    std::string out;
    out.reserve(kHeaderBytes + pixelBytes);
    // File header.
    out += "BM";
    putLE(out, kHeaderBytes + pixelBytes, 4);
    putLE(out, 0, 4);
    // Where the pixel data starts; it must equal the bytes written before the row loop.
    putLE(out, kHeaderBytes, 4);
    // Information header: positive height means bottom-up rows.
    putLE(out, 40, 4);
    putLE(out, uint32_t(pixelsWide()), 4);
    putLE(out, uint32_t(pixelsHigh()), 4);
    putLE(out, 1, 2);
    putLE(out, 24, 2);
    // Zero means uncompressed, so the rows below are plain samples.
    putLE(out, 0, 4);
    putLE(out, pixelBytes, 4);
    putLE(out, 2835, 4);  // 72 dots per inch
    putLE(out, 2835, 4);
    putLE(out, 0, 4);
    putLE(out, 0, 4);
    for (int y = pixelsHigh() - 1; y >= 0; --y) {
        for (int x = 0; x < pixelsWide(); ++x) {
            const Rgba p = pixels_.pixelAt(x, y);
            // BMP stores blue first. There is no alpha channel at 24 bits, so each sample is
            // blended here.
            out.push_back(char(overWhite(p.blue, p.alpha)));
            out.push_back(char(overWhite(p.green, p.alpha)));
            out.push_back(char(overWhite(p.red, p.alpha)));
        }
        out.append(rowBytes - uint32_t(pixelsWide()) * 3, '\0');
    }
    return out;
}

void BitmapImageRep::setOriginalFile(std::shared_ptr<const std::string> bytes, BitmapImageFileType type)
{
    // Nothing checks that the bytes match the pixels or the type, so the caller must pair them
    // correctly. originalType_ is consulted only while original_ is set.
    original_ = std::move(bytes);
    originalType_ = type;
}

std::string BitmapImageRep::representationUsingType(BitmapImageFileType type, double compressionFactor,
                                                    Error* error) const
{
    // The photo's own file: nothing lost to a second compression.
    if (original_ && type == originalType_ && (type != BitmapImageFileType::JPEG || compressionFactor >= 1.0))
        return *original_;
    // Reached when no kept file fits the request. A kept JPEG asked for at 0.8 is encoded anew
    // from the pixels, while a kept TIFF is returned whatever the factor.
    switch (type) {
    case BitmapImageFileType::BMP:
        return representationBMP();
    case BitmapImageFileType::PNG:
        return ImageCodec::encodePNG(pixels_, error);
    case BitmapImageFileType::JPEG:
        return ImageCodec::encodeJPEG(pixels_, std::clamp(compressionFactor, 0.0, 1.0), error);
    case BitmapImageFileType::GIF:
        return ImageCodec::encodeGIF(pixels_, error);
    case BitmapImageFileType::TIFF:
        return ImageCodec::encodeTIFF(pixels_, error);
    // Leaves the switch for the error below, as does a value outside the enum.
    case BitmapImageFileType::JPEG2000:
        break;
    }
    setError(error, ImageCodec::makeError(ImageCodecErrorCode::CannotEncode, "JPEG 2000 is not written"));
    return {};
}

} // namespace ns
