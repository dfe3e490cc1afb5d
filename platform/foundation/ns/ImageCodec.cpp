#include "ns/ImageCodec.h"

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
    return ImageFileType::Unknown;
}

bool ImageCodec::allowsSize(int64_t width, int64_t height, int64_t frames)
{
    if (width <= 0 || height <= 0 || frames <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    const uint64_t frameBytes = uint64_t(width) * uint64_t(height) * 4;
    return frameBytes <= kMaxDecodedBytes && uint64_t(frames) <= kMaxDecodedBytes / frameBytes;
}

bool ImageCodec::decode(std::string_view bytes, DecodedImage& out, Error* error)
{
    switch (sniff(bytes)) {
    case ImageFileType::PNG:
        return decodePNG(bytes, out, error);
    case ImageFileType::JPEG:
        return decodeJPEG(bytes, out, error);
    case ImageFileType::GIF:
        return decodeGIF(bytes, out, error);
    case ImageFileType::Unknown:
        break;
    }
    setError(error, makeError(ImageCodecErrorCode::Unrecognised, "not a PNG, JPEG or GIF file"));
    return false;
}

std::string ImageCodec::encodeGIF(const PixelBuffer& pixels, Error* error)
{
    return encodeGIF(std::vector<EncodeFrame>{{&pixels, 0}}, error);
}

Error ImageCodec::makeError(ImageCodecErrorCode code, std::string message)
{
    return Error{std::string(kImageCodecErrorDomain), int64_t(code), std::move(message)};
}

} // namespace ns
