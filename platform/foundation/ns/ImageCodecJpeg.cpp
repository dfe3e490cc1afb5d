// JPEG through libjpeg. Its errors arrive through a longjmp, so every C++
// object the decoder touches is made before the jump point and nothing
// with a destructor is created between setjmp and the end of the work.
// Warnings (the library's "premature end of data", corrupt entropy data)
// are treated as errors: libjpeg would otherwise pad a truncated file with
// grey and report success. The EXIF orientation of the APP1 segment is
// applied to the pixels once they are decoded.
#include "ns/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace ns {

namespace {

// A file with more scans than this is hostile (each scan may re-walk the
// whole picture).
constexpr int kMaxJpegScans = 1000;

// base must stay the first member: libjpeg hands back a pointer to it, which the callbacks cast to
// the whole structure.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the process. libjpeg does not expect this
// call to return, so it jumps to the setjmp of the running encode or decode, with the text kept in
// message.
[[noreturn]] void jpegErrorExit(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    manager->base.format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void jpegEmitMessage(j_common_ptr info, int level)
{
    // Negative levels are warnings about corrupt data; zero and above are trace messages, which
    // are dropped.
    if (level < 0)
        jpegErrorExit(info);
}

void jpegProgress(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    // Scan 1000 still passes and 1001 stops the work. The text is written directly because libjpeg
    // has no message of its own for this.
    if (decompress->input_scan_number > kMaxJpegScans) {
        auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
        std::snprintf(manager->message, sizeof manager->message, "too many scans");
        std::longjmp(manager->jump, 1);
    }
}

void jpegInstallErrors(JpegErrorManager& manager)
{
    // This fills in the whole handler table, so the two replacements have to come after it.
    jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    manager.base.emit_message = jpegEmitMessage;
    manager.message[0] = '\0';
}

// Adobe files store CMYK inverted; libjpeg hands the stored values back.
Rgba cmykToRgba(const JSAMPLE* p, bool inverted)
{
    int c = p[0], m = p[1], y = p[2], k = p[3];
    // Both branches end with 255 meaning no ink, so one product serves for both. Stored inverted,
    // 200 with black 128 gives 200 * 128 / 255 = 100; stored plainly, 55 with 127 gives the same.
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    return {uint8_t(c * k / 255), uint8_t(m * k / 255), uint8_t(y * k / 255), 255};
}

} // namespace

bool ImageCodec::decodeJPEG(std::string_view bytes, DecodedImage& out, Error* error)
{
    jpeg_decompress_struct info{};
    JpegErrorManager errors;
    jpeg_progress_mgr progress{};
    PixelBuffer pixels;
    std::vector<JSAMPLE> cmykRow;
    volatile bool tooLarge = false;  // set between setjmp and a possible longjmp
    volatile int orientation = 1;
    // The handlers must be in place before jpeg_create_decompress, which can itself report an
    // error.
    info.err = &errors.base;
    jpegInstallErrors(errors);
    // Returns 0 at first, and 1 when an error handler jumps back. As info starts zeroed,
    // destroying it is valid even if creation failed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        setError(error, makeError(ImageCodecErrorCode::Damaged, std::string("JPEG: ") + errors.message));
        return false;
    }
    jpeg_create_decompress(&info);
    // Must follow creation, which sets up info.mem.
    info.mem->max_memory_to_use = long(kMaxDecodedBytes * 2);
    progress.progress_monitor = jpegProgress;
    info.progress = &progress;
    // libjpeg reads straight from these bytes without a copy, so they have to stay valid until the
    // decoder is destroyed.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size());
    // Markers are discarded unless asked for before the header is read. The limit of 0xFFFF keeps
    // a segment of any length whole.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        const std::string_view data(reinterpret_cast<const char*>(marker->data), marker->data_length);
        // APP1 segments also carry other metadata, hence the prefix test. The first EXIF block
        // wins, as in readJpegHeader.
        if (marker->marker == JPEG_APP0 + 1 && data.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
            orientation = exifOrientation(data);
            break;
        }
    }
    // The header gives the size before any pixel memory is taken. An oversized picture skips
    // decoding but still passes through the shared cleanup below.
    if (!allowsSize(info.image_width, info.image_height)) {
        tooLarge = true;
    } else {
        // libjpeg turns YCCK into CMYK but offers no conversion from there to RGB, so those
        // pictures go through cmykRow and cmykToRgba.
        const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
        // output_width and output_height are valid from this call on, and it has to follow the
        // choice of output colour space.
        jpeg_start_decompress(&info);
        pixels = PixelBuffer(int(info.output_width), int(info.output_height));
        if (cmyk)
            cmykRow.resize(size_t(info.output_width) * 4);
        while (info.output_scanline < info.output_height) {
            const int y = int(info.output_scanline);
            // RGBA rows are decoded directly into the picture, four bytes a pixel: row 2 of a
            // picture 100 wide starts at byte 800.
            JSAMPROW row = cmyk ? cmykRow.data() : &pixels.bytes()[size_t(y) * size_t(pixels.width()) * 4];
            if (jpeg_read_scanlines(&info, &row, 1) != 1)
                jpegErrorExit(reinterpret_cast<j_common_ptr>(&info));
            if (cmyk) {
                for (int x = 0; x < pixels.width(); ++x)
                    pixels.setPixel(x, y, cmykToRgba(&cmykRow[size_t(x) * 4], info.saw_Adobe_marker));
            }
        }
        jpeg_finish_decompress(&info);
    }
    const int width = int(info.image_width);
    const int height = int(info.image_height);
    jpeg_destroy_decompress(&info);
    if (tooLarge) {
        setError(error, makeError(ImageCodecErrorCode::TooLarge, "JPEG: declared size " + std::to_string(width)
                                                                     + "x" + std::to_string(height)
                                                                     + " is over the limits"));
        return false;
    }
    // The pixels are already turned here, so the orientation kept beside them records what the
    // file said and must not be applied again.
    DecodedImage decoded{ImageFileType::JPEG, {ImageFrame{oriented(pixels, orientation), 0}}, 0, orientation, nullptr};
    decoded.orientation = orientation;
    // A copy of the encoded file, still unturned, which outlives the caller's view.
    decoded.original = std::make_shared<const std::string>(bytes);
    out = std::move(decoded);
    return true;
}

std::string ImageCodec::encodeJPEG(const PixelBuffer& pixels, double quality, Error* error)
{
    // Written as a negated range so that a NaN quality is refused too.
    if (pixels.isEmpty() || !(quality >= 0.0 && quality <= 1.0)) {
        setError(error, makeError(ImageCodecErrorCode::CannotEncode,
                                  pixels.isEmpty() ? "JPEG: no pixels" : "JPEG: quality outside 0...1"));
        return {};
    }
    jpeg_compress_struct info{};
    JpegErrorManager errors;
    // libjpeg allocates this with malloc, and the caller has to free it on success and on failure
    // alike.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> row(size_t(pixels.width()) * 3);
    std::string result;
    info.err = &errors.base;
    jpegInstallErrors(errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        setError(error, makeError(ImageCodecErrorCode::CannotEncode, std::string("JPEG: ") + errors.message));
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(pixels.width());
    info.image_height = JDIMENSION(pixels.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // 0.85 becomes 85, and 0 is raised to 1, the lowest quality libjpeg uses. TRUE keeps the
    // tables within baseline limits.
    jpeg_set_quality(&info, std::max(1, int(std::lround(quality * 100))), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < pixels.width(); ++x) {
            // JPEG has no alpha: what shows through is white.
            const Rgba p = pixels.pixelAt(x, y);
            const int a = p.alpha;
            // The 127 rounds to nearest. Red 0 at alpha 128 gives (0 + 32385 + 127) / 255 = 127;
            // alpha 0 gives 255, and alpha 255 leaves the colour unchanged.
            row[size_t(x) * 3] = JSAMPLE((p.red * a + 255 * (255 - a) + 127) / 255);
            row[size_t(x) * 3 + 1] = JSAMPLE((p.green * a + 255 * (255 - a) + 127) / 255);
            row[size_t(x) * 3 + 2] = JSAMPLE((p.blue * a + 255 * (255 - a) + 127) / 255);
        }
        JSAMPROW rows[1] = {row.data()};
        // Advances next_scanline, which is what moves the loop on.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final once compression is finished, and the bytes must be copied before
    // the buffer is freed.
    result.assign(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return result;
}

} // namespace ns
