/*
 * Refuses a picture step by step before the full decode: by byte count, header, file type and side
 * length, so that foreign or oversized data is dropped before an image is built from it.
 */
#include "chats/screenshot/KLScreenshotChannel.h"

#include "ns/Image.h"
#include "ns/ImageCodec.h"

namespace KLScreenshotChannel {

ns::Ref<ns::Image> decodePicture(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > kMaxPictureBytes)
        return nullptr;
    ns::ImageHeader header;
    if (!ns::ImageCodec::readHeader(bytes, header))
        return nullptr;
    if (header.type != ns::ImageFileType::PNG && header.type != ns::ImageFileType::JPEG &&
        header.type != ns::ImageFileType::GIF)
        return nullptr;
    // Each side is capped alone: 16384 by 16384 passes, 16385 by 1 does not.
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxPictureSide || header.height > kMaxPictureSide)
        return nullptr;
    ns::Ref<ns::Image> image = ns::Image::fromData(bytes);
    if (!image || !image->isValid())
        return nullptr;
    return image;
}

} // namespace KLScreenshotChannel
