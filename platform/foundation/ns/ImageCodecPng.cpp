// PNG through libpng's simplified interface: it reads any colour type and
// depth into 8-bit RGBA and reports every error (bad CRC of a critical
// chunk, data ending early) as a failure of the whole read.
#include "ns/ImageCodec.h"

#include <png.h>

#include <cstring>

namespace ns {

namespace {

// Frees the reader on every path; libpng frees it itself after an error.
struct PngImageGuard {
    png_image& image;
    ~PngImageGuard() { png_image_free(&image); }
};

std::string pngMessage(const png_image& image, const char* fallback)
{
    return image.message[0] != '\0' ? std::string("PNG: ") + image.message : std::string(fallback);
}

} // namespace

bool ImageCodec::decodePNG(std::string_view bytes, DecodedImage& out, Error* error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    PngImageGuard guard{image};
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        setError(error, makeError(ImageCodecErrorCode::Damaged, pngMessage(image, "PNG: unreadable header")));
        return false;
    }
    if (!allowsSize(image.width, image.height)) {
        setError(error, makeError(ImageCodecErrorCode::TooLarge,
                                  "PNG: declared size " + std::to_string(image.width) + "x"
                                      + std::to_string(image.height) + " is over the limits"));
        return false;
    }
    // The reader stops after the image data; a file cut after it still
    // lacks its end and is refused like any other truncated one.
    static constexpr std::string_view kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    if (bytes.rfind(kEnd) == std::string_view::npos) {
        setError(error, makeError(ImageCodecErrorCode::Damaged, "PNG: the file ends early"));
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    PixelBuffer pixels(int(image.width), int(image.height));
    if (!png_image_finish_read(&image, nullptr, pixels.bytes().data(), 0, nullptr)) {
        setError(error, makeError(ImageCodecErrorCode::Damaged, pngMessage(image, "PNG: damaged or truncated")));
        return false;
    }
    out = DecodedImage{ImageFileType::PNG, {ImageFrame{std::move(pixels), 0}}, 0, 1, nullptr};
    return true;
}

std::string ImageCodec::encodePNG(const PixelBuffer& pixels, Error* error)
{
    if (pixels.isEmpty()) {
        setError(error, makeError(ImageCodecErrorCode::CannotEncode, "PNG: no pixels"));
        return {};
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(pixels.width());
    image.height = png_uint_32(pixels.height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.bytes().data(), 0, nullptr)) {
        setError(error, makeError(ImageCodecErrorCode::CannotEncode, pngMessage(image, "PNG: cannot encode")));
        return {};
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.bytes().data(), 0, nullptr)) {
        setError(error, makeError(ImageCodecErrorCode::CannotEncode, pngMessage(image, "PNG: cannot encode")));
        return {};
    }
    out.resize(size);
    return out;
}

} // namespace ns
