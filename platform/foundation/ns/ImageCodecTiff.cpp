// TIFF through libtiff, on memory: a read-only view for decoding, a growing
// buffer for encoding. Each file gets its own error handler (no process-wide
// state), a cap on any single allocation, and only its first image is read.
// Pixels are read as stored (libtiff's RGBA reader asked for the file's own
// orientation flips nothing) and then turned upright like a JPEG's.
//
// EXIF orientation of photos in JPEG files is read with libexif here too.
#include "ns/ImageCodec.h"

#include <libexif/exif-data.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace ns {

namespace {

// A file in memory as libtiff's client procedures see it.
struct TiffMemory {
    // Only a view: the bytes behind it must stay alive until the TIFF handle opened on this struct
    // is closed.
    std::string_view input;  // decoding
    // Non-null means encoding: the procedures below then measure and read this string instead of
    // input, and tiffWrite may grow it.
    std::string* output = nullptr;  // encoding
    // May lie past the end after a seek: a read there gives 0 bytes, a write fills the gap with
    // zeros.
    toff_t position = 0;
    std::string message;
};

// Copies what is left from the current position and moves on; a short count or 0 tells libtiff
// that the data ended. With 10 bytes held and position 8, a request for 4 copies 2. While encoding
// it reads back what was written so far.
tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<TiffMemory*>(handle);
    const std::string_view data = file->output ? std::string_view(*file->output) : file->input;
    if (size <= 0 || file->position >= data.size())
        return 0;
    const size_t count = std::min<size_t>(size_t(size), data.size() - size_t(file->position));
    std::memcpy(buffer, data.data() + file->position, count);
    file->position += count;
    return tmsize_t(count);
}

// Refuses while decoding, since there is no output string then.
tmsize_t tiffWrite(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<TiffMemory*>(handle);
    if (!file->output || size < 0)
        return -1;
    const size_t end = size_t(file->position) + size_t(size);
    // Caps the encoded file at twice kMaxDecodedBytes, the same bound tiffSeek puts on the
    // position.
    if (end > size_t(kMaxDecodedBytes) * 2)
        return -1;
    // Grows but never shrinks, so going back to patch an earlier offset keeps what follows it.
    // With 8 bytes held and position 12, writing 4 gives 16 bytes, of which 8 to 11 are zero.
    if (file->output->size() < end)
        file->output->resize(end);
    std::memcpy(file->output->data() + file->position, buffer, size_t(size));
    file->position = end;
    return size;
}

// SEEK_SET leaves base at 0, so the offset is absolute.
toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<TiffMemory*>(handle);
    const uint64_t size = file->output ? file->output->size() : file->input.size();
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = size;
    const uint64_t target = base + offset;
    // Offsets are unsigned, so a sum that wraps comes out below base and is refused. A negative
    // offset wraps this way too: moving back takes SEEK_SET.
    if (target < base || target > uint64_t(kMaxDecodedBytes) * 2)
        return toff_t(-1);
    file->position = target;
    return target;
}

// Nothing to release: the caller owns the TiffMemory, so its message and output can still be read
// after TIFFClose.
int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    auto* file = static_cast<TiffMemory*>(handle);
    return file->output ? file->output->size() : file->input.size();
}

// Returning 0 says that no mapping is available, so libtiff fetches its data through tiffRead.
int tiffMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, void*, toff_t) {}

// Keeps the first error only, so a follow-on failure cannot hide the cause. The text is cut at 255
// characters. Returning non-zero keeps libtiff from passing the error on to the process-wide
// handler.
int tiffError(TIFF*, void* user, const char* module, const char* format, va_list arguments)
{
    auto* file = static_cast<TiffMemory*>(user);
    if (file->message.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, arguments);
        file->message = std::string(module ? module : "TIFF") + ": " + text;
    }
    return 1;
}

int tiffWarning(TIFF*, void*, const char*, const char*, va_list)
{
    // Unknown tags and the like: the pixels still read or fail on their own.
    return 1;
}

// Returns null when libtiff rejects the file, with the reason left in file.message. The struct's
// address serves as client handle and as handler data, so it must neither move nor die before
// TIFFClose. The options are needed only for the open call and are freed on both outcomes.
TIFF* openTiff(TiffMemory& file, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxDecodedBytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffWarning, &file);
    TIFF* tiff = TIFFClientOpenExt("memory", mode, &file, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                                   tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

std::string tiffMessage(const TiffMemory& file, const char* fallback)
{
    return "TIFF: " + (file.message.empty() ? std::string(fallback) : file.message);
}

} // namespace

// Returns 1, meaning upright, whenever the tag is missing or unusable, so callers need no error
// path. The upper size bound also keeps the cast to unsigned below from losing bits.
int ImageCodec::exifOrientation(std::string_view exifBlock)
{
    if (exifBlock.size() < 14 || exifBlock.size() > 0xFFFF)
        return 1;
    ExifData* data = exif_data_new();
    if (!data)
        return 1;
    // Only the orientation is wanted: leave maker notes alone.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(data, EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(data, reinterpret_cast<const unsigned char*>(exifBlock.data()), unsigned(exifBlock.size()));
    int orientation = 1;
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // exif_get_short reads two bytes in the block's own byte order, so type and size are checked
    // first.
    if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data && entry->size >= 2) {
        const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
        if (value >= 1 && value <= 8)
            orientation = value;
    }
    // The entry belongs to data, so its value has to be taken before this release.
    exif_data_unref(data);
    return orientation;
}

// Checks the declared size, reads the raster, makes the alpha straight and last turns the picture
// upright. out is assigned only once all of this has worked.
bool ImageCodec::decodeTIFF(std::string_view bytes, DecodedImage& out, Error* error)
{
    TiffMemory file;
    file.input = bytes;
    TIFF* tiff = openTiff(file, "rm");
    if (!tiff) {
        setError(error, makeError(ImageCodecErrorCode::Damaged, tiffMessage(file, "unreadable header")));
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    // A missing tag leaves 0 in place for allowsSize to judge.
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    // Must come before the raster is allocated, because the header alone decides how large that
    // would be.
    if (!allowsSize(width, height)) {
        TIFFClose(tiff);
        setError(error, makeError(ImageCodecErrorCode::TooLarge, "TIFF: declared size " + std::to_string(width) + "x"
                                                                     + std::to_string(height) + " is over the limits"));
        return false;
    }
    // From here on the value is within 1 to 8, for both the reader and the final turn.
    if (orientation < 1 || orientation > 8)
        orientation = ORIENTATION_TOPLEFT;
    char why[1024] = "";
    std::vector<uint32_t> raster;
    bool ok = TIFFRGBAImageOK(tiff, why) != 0;
    if (ok) {
        // Widening before multiplying keeps the product from wrapping at 32 bits where size_t is
        // larger. The last argument of the read below makes it stop at the first error, so a
        // truncated file fails instead of giving half a picture.
        raster.resize(size_t(width) * height);
        // Asked for the file's own orientation, the reader flips nothing.
        ok = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), orientation, 1) != 0;
    }
    // Closed before the result is looked at, so both outcomes release the handle; the message
    // lives in file and outlasts it.
    TIFFClose(tiff);
    if (!ok) {
        setError(error, makeError(ImageCodecErrorCode::Damaged, tiffMessage(file, why[0] ? why : "damaged or truncated")));
        return false;
    }
    PixelBuffer stored{int(width), int(height)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Rows follow each other without gaps: at width 4, pixel (1, 2) is raster[9].
            const uint32_t p = raster[size_t(y) * width + x];
            stored.setPixel(int(x), int(y), Rgba{uint8_t(TIFFGetR(p)), uint8_t(TIFFGetG(p)), uint8_t(TIFFGetB(p)),
                                                 uint8_t(TIFFGetA(p))});
        }
    }
    // The reader hands back associated alpha; the buffers keep it straight.
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            Rgba p = stored.pixelAt(x, y);
            // Zero would divide by zero, and 255 would change nothing.
            if (p.alpha == 0 || p.alpha == 255)
                continue;
            // Adding half of alpha rounds to nearest: red 64 at alpha 128 gives 16384 / 128 = 128.
            // A colour larger than its alpha would pass 255, hence the clamp.
            p.red = uint8_t(std::min(255, (p.red * 255 + p.alpha / 2) / p.alpha));
            p.green = uint8_t(std::min(255, (p.green * 255 + p.alpha / 2) / p.alpha));
            p.blue = uint8_t(std::min(255, (p.blue * 255 + p.alpha / 2) / p.alpha));
            stored.setPixel(x, y, p);
        }
    }
    // The frame is already upright; the orientation only records how the file stored it, and
    // applying it again would turn the picture twice.
    DecodedImage decoded{ImageFileType::TIFF, {ImageFrame{oriented(stored, orientation), 0}}, 0, orientation, nullptr};
    decoded.orientation = orientation;
    decoded.original = std::make_shared<const std::string>(bytes);
    out = std::move(decoded);
    return true;
}

// Writes the rows just as given and puts the orientation into the tag alone, so a caller passing
// anything but 1 must supply pixels laid out to match. Returns an empty string on failure.
std::string ImageCodec::encodeTIFF(const PixelBuffer& pixels, Error* error, int orientation)
{
    if (pixels.isEmpty() || orientation < 1 || orientation > 8) {
        setError(error, makeError(ImageCodecErrorCode::CannotEncode,
                                  pixels.isEmpty() ? "TIFF: no pixels" : "TIFF: orientation outside 1...8"));
        return {};
    }
    std::string result;
    TiffMemory file;
    file.output = &result;
    TIFF* tiff = openTiff(file, "w");
    if (!tiff) {
        setError(error, makeError(ImageCodecErrorCode::CannotEncode, tiffMessage(file, "cannot encode")));
        return {};
    }
    // The fourth sample is straight alpha; declared as associated, it would make readers treat the
    // colours as already multiplied.
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(pixels.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(pixels.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(orientation));
    // The default strip size is worked out from the tags set so far, so this stays after them.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    const size_t rowBytes = size_t(pixels.width()) * 4;
    std::vector<uint8_t> row(rowBytes);
    bool ok = true;
    for (int y = 0; ok && y < pixels.height(); ++y) {
        // TIFFWriteScanline takes a writable pointer, so each row goes through a scratch copy and
        // the caller's pixels stay as they are.
        std::memcpy(row.data(), pixels.bytes().data() + size_t(y) * rowBytes, rowBytes);
        ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
    }
    // Called explicitly because it reports failure, whereas TIFFClose returns nothing.
    ok = ok && TIFFWriteDirectory(tiff) == 1;
    // Closing can still write through file into result, so it comes before the return.
    TIFFClose(tiff);
    if (!ok) {
        setError(error, makeError(ImageCodecErrorCode::CannotEncode, tiffMessage(file, "cannot encode")));
        return {};
    }
    return result;
}

} // namespace ns
