// Image sizes from the files' headers, read by hand rather than through the
// decoders so that nothing of the picture is allocated before its size has
// been checked. The bytes are untrusted: every read is bounds-checked, every
// length is checked before it is followed, and each walk only moves forward,
// so it ends within one pass over the bytes.
#include "ns/ImageCodec.h"

#include <cstdint>

namespace ns {

namespace {

// Reads forward through bytes; a read past the end leaves ok false.
struct HeaderCursor {
    std::string_view bytes;
    size_t position = 0;
    bool ok = true;

    bool has(size_t count) const { return ok && position <= bytes.size() && bytes.size() - position >= count; }
    uint8_t byte()
    {
        if (!has(1)) {
            ok = false;
            return 0;
        }
        return uint8_t(bytes[position++]);
    }
    uint32_t bigEndian16()
    {
        const uint32_t high = byte();
        return (high << 8) | byte();
    }
    uint32_t littleEndian16()
    {
        const uint32_t low = byte();
        return low | (uint32_t(byte()) << 8);
    }
    void skip(size_t count)
    {
        if (!has(count)) {
            ok = false;
            return;
        }
        position += count;
    }
};

Error damagedHeader(std::string message)
{
    return ImageCodec::makeError(ImageCodecErrorCode::Damaged, std::move(message));
}

bool readPngHeader(std::string_view bytes, ImageHeader& header, Error& error)
{
    HeaderCursor cursor{bytes};
    cursor.skip(8);  // the signature, checked by sniff
    const uint32_t chunkLength = (cursor.bigEndian16() << 16) | cursor.bigEndian16();
    if (!cursor.has(12) || chunkLength != 13 || bytes.substr(cursor.position, 4) != "IHDR") {
        error = damagedHeader("PNG: no image header");
        return false;
    }
    cursor.skip(4);
    const uint32_t width = (cursor.bigEndian16() << 16) | cursor.bigEndian16();
    const uint32_t height = (cursor.bigEndian16() << 16) | cursor.bigEndian16();
    if (!cursor.ok || width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
        error = damagedHeader("PNG: bad image header");
        return false;
    }
    header.width = int(width);
    header.height = int(height);
    return true;
}

bool isJpegFrameMarker(uint8_t marker)
{
    // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool readJpegHeader(std::string_view bytes, ImageHeader& header, Error& error)
{
    HeaderCursor cursor{bytes};
    cursor.skip(2);  // SOI, checked by sniff
    bool sawFrame = false;
    bool sawExif = false;
    uint32_t width = 0;
    uint32_t height = 0;
    while (cursor.has(1)) {
        // Once the size is known, damage further on is the decoder's to find.
        if (cursor.byte() != 0xFF) {
            if (sawFrame)
                break;
            error = damagedHeader("JPEG: data where a marker must be");
            return false;
        }
        uint8_t marker = cursor.byte();
        while (cursor.ok && marker == 0xFF)  // fill bytes
            marker = cursor.byte();
        if (!cursor.ok)
            break;
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;  // markers without a segment
        if (marker == 0xDA || marker == 0xD9)
            break;  // the scan (or the end) comes after every header
        const uint32_t length = cursor.bigEndian16();
        if (!cursor.ok || length < 2 || !cursor.has(length - 2)) {
            if (sawFrame)
                break;
            error = damagedHeader("JPEG: segment cut short");
            return false;
        }
        const std::string_view segment = bytes.substr(cursor.position, length - 2);
        if (marker == 0xE1 && !sawExif && segment.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
            // The decoder takes the first EXIF block's orientation.
            header.orientation = ImageCodec::exifOrientation(segment);
            sawExif = true;
        }
        if (isJpegFrameMarker(marker) && !sawFrame) {
            if (segment.size() < 6) {
                error = damagedHeader("JPEG: frame header cut short");
                return false;
            }
            HeaderCursor frame{segment, 1};  // after the sample precision
            height = frame.bigEndian16();
            width = frame.bigEndian16();
            sawFrame = true;
        }
        cursor.skip(length - 2);
    }
    if (!sawFrame) {
        error = damagedHeader("JPEG: no frame header");
        return false;
    }
    if (width == 0 || height == 0) {
        // A height given only after the scan (DNL) is not decoded either.
        error = damagedHeader("JPEG: frame without a size");
        return false;
    }
    const bool turned = header.orientation >= 5;
    header.width = int(turned ? height : width);
    header.height = int(turned ? width : height);
    return true;
}

size_t gifColourTableBytes(uint8_t packed)
{
    return (packed & 0x80) ? size_t(3) << ((packed & 0x07) + 1) : 0;
}

// Skips data sub-blocks up to their terminator.
void skipGifSubBlocks(HeaderCursor& cursor)
{
    while (cursor.ok) {
        const uint8_t length = cursor.byte();
        if (length == 0)
            return;
        cursor.skip(length);
    }
}

bool readGifHeader(std::string_view bytes, ImageHeader& header, Error& error)
{
    HeaderCursor cursor{bytes};
    cursor.skip(6);  // "GIF87a" or "GIF89a", checked by sniff
    const uint32_t width = cursor.littleEndian16();
    const uint32_t height = cursor.littleEndian16();
    const uint8_t packed = cursor.byte();
    cursor.skip(2);
    cursor.skip(gifColourTableBytes(packed));
    if (!cursor.ok || width == 0 || height == 0) {
        error = damagedHeader("GIF: bad screen descriptor");
        return false;
    }
    int64_t frames = 0;
    while (cursor.has(1)) {
        const uint8_t introducer = cursor.byte();
        if (introducer == 0x3B)
            break;
        if (introducer == 0x21) {
            cursor.skip(1);  // the label
            skipGifSubBlocks(cursor);
        } else if (introducer == 0x2C) {
            cursor.skip(8);  // left, top, width, height
            const uint8_t imagePacked = cursor.byte();
            cursor.skip(gifColourTableBytes(imagePacked));
            cursor.skip(1);  // the LZW code size
            skipGifSubBlocks(cursor);
            if (cursor.ok)
                ++frames;
            // Counting stops once the frames alone are too many.
            if (!ImageCodec::allowsSize(width, height, frames))
                break;
        } else {
            error = damagedHeader("GIF: unknown block");
            return false;
        }
    }
    // A file cut short keeps the frames it holds whole; the decoder judges
    // the rest when the pixels are needed.
    if (frames == 0) {
        error = damagedHeader("GIF: no image");
        return false;
    }
    header.width = int(width);
    header.height = int(height);
    header.frameCount = int(frames);
    return true;
}

} // namespace

bool ImageCodec::readHeader(std::string_view bytes, ImageHeader& out, Error* error)
{
    ImageHeader header;
    header.type = sniff(bytes);
    Error failure;
    bool ok = false;
    switch (header.type) {
    case ImageFileType::PNG:
        ok = readPngHeader(bytes, header, failure);
        break;
    case ImageFileType::JPEG:
        ok = readJpegHeader(bytes, header, failure);
        break;
    case ImageFileType::GIF:
        ok = readGifHeader(bytes, header, failure);
        break;
    case ImageFileType::TIFF:
        failure = makeError(ImageCodecErrorCode::Unrecognised, "TIFF: its size is read only by decoding");
        break;
    case ImageFileType::Unknown:
        failure = makeError(ImageCodecErrorCode::Unrecognised, "not a PNG, JPEG or GIF file");
        break;
    }
    if (ok && !allowsSize(header.width, header.height, header.frameCount)) {
        ok = false;
        failure = makeError(ImageCodecErrorCode::TooLarge,
                            std::string(toString(header.type)) + ": declared size " + std::to_string(header.width) +
                                "x" + std::to_string(header.height) +
                                (header.frameCount > 1 ? " in " + std::to_string(header.frameCount) + " frames" : "") +
                                " is over the limits");
    }
    if (!ok) {
        setError(error, std::move(failure));
        return false;
    }
    out = header;
    return true;
}

} // namespace ns
