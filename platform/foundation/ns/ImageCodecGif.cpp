// GIF through giflib, record by record (not its slurp, which would hold
// every frame's raw indices at once): each frame is checked against the
// canvas and the limits before its pixels are read, drawn onto the canvas
// with its transparency, and the canvas is copied out as that frame; then
// the frame's disposal (keep, clear its area, restore the canvas before
// it) is applied. Frames reaching outside the canvas are clipped.
#include "ns/ImageCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace ns {

namespace {

// Delays of 0 or 1 hundredth fall below this and are replaced by kDefaultGifDelay; 2 hundredths is
// exactly the limit and is kept.
constexpr double kShortestGifDelay = 0.02;
constexpr double kDefaultGifDelay = 0.1;

// Serves as giflib's UserData while decoding. It views the caller's bytes without owning them, and
// position never passes their end.
struct GifInput {
    std::string_view bytes;
    size_t position = 0;
};

// giflib pulls its input through this callback. At the end of the data it returns fewer bytes than
// asked, which giflib reports as a read error, so a truncated file ends in a failed call rather
// than in made-up data.
int gifRead(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* input = static_cast<GifInput*>(gif->UserData);
    if (length <= 0)
        return 0;
    // The subtraction cannot wrap, because position grows by no more than what was left.
    const size_t count = std::min(size_t(length), input->bytes.size() - input->position);
    std::memcpy(buffer, input->bytes.data() + input->position, count);
    input->position += count;
    return int(count);
}

// Lets the unique_ptr in decodeGIF close the reader on its many early returns. A close error has
// nowhere to go from a deleter, so it is dropped.
struct GifReaderCloser {
    void operator()(GifFileType* gif) const
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

// The defaults are what a frame gets when no graphics control block comes before it: nothing
// cleared afterwards, no transparent index, a tenth of a second.
struct GifFrameState {
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
    double delay = kDefaultGifDelay;
};

std::string gifMessage(int code)
{
    // GifErrorString returns null for a code it does not know, and building a std::string from
    // null would be undefined.
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "damaged or truncated");
}

// Reads one extension: a graphics control block sets the next frame's
// state, a looping block the loop count; the rest are skipped.
bool readGifExtension(GifFileType* gif, GifFrameState& next, int& loopCount)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return false;
    bool looping = false;
    // block[0] is the sub-block's length and its data starts at block + 1. giflib's conversion
    // accepts a length of exactly 4; when it refuses, next keeps its earlier values.
    if (block && code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
            next.disposal = control.DisposalMode;
            next.transparent = control.TransparentColor;
            // The file counts in hundredths of a second: 5 gives 0.05, while 0 or 1 becomes 0.1.
            const double delay = control.DelayTime / 100.0;
            next.delay = delay < kShortestGifDelay ? kDefaultGifDelay : delay;
        }
    }
    // The length is tested first so that memcmp compares all 11 bytes of the identifier within the
    // block.
    if (block && code == APPLICATION_EXT_FUNC_CODE && block[0] == 11
        && (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0))
        looping = true;
    // The sub-blocks must be read to the end even when nothing in them is wanted, or the next
    // record would be looked for in the middle of this one. giflib sets block to null at the
    // terminator.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
        // A looping sub-block holds the byte 1 and then the count, low byte first: 0x2C, 0x01
        // gives 44 + 256 = 300.
        if (looping && block && block[0] >= 3 && block[1] == 1)
            loopCount = block[2] | block[3] << 8;
    }
    return true;
}

} // namespace

bool ImageCodec::decodeGIF(std::string_view bytes, DecodedImage& out, Error* error)
{
    // Every failure leaves through here with out untouched, so the caller never sees some of the
    // frames of a damaged file.
    auto fail = [&](ImageCodecErrorCode code, std::string message) {
        setError(error, makeError(code, std::move(message)));
        return false;
    };
    // Declared before the gif handle, which keeps a pointer to it, so that it is destroyed after
    // the handle is closed.
    GifInput input{bytes};
    int openError = 0;
    std::unique_ptr<GifFileType, GifReaderCloser> gif(DGifOpen(&input, gifRead, &openError));
    if (!gif)
        return fail(ImageCodecErrorCode::Damaged, gifMessage(openError));
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    // DGifOpen has already read the screen descriptor, so the size can be judged here, before the
    // canvas is allocated.
    if (width <= 0 || height <= 0)
        return fail(ImageCodecErrorCode::Damaged, "GIF: empty canvas");
    if (!allowsSize(width, height))
        return fail(ImageCodecErrorCode::TooLarge, "GIF: declared size " + std::to_string(width) + "x"
                                                       + std::to_string(height) + " is over the limits");

    DecodedImage decoded{ImageFileType::GIF, {}, 0, 1, nullptr};
    PixelBuffer canvas(width, height);
    PixelBuffer previous;
    std::vector<GifPixelType> line;
    GifFrameState next;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        // A file that ends without its terminator record fails here, even if all its frames were
        // read.
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return fail(ImageCodecErrorCode::Damaged, gifMessage(gif->Error));
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!readGifExtension(gif.get(), next, decoded.loopCount))
                return fail(ImageCodecErrorCode::Damaged, gifMessage(gif->Error));
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            return fail(ImageCodecErrorCode::Damaged, "GIF: unknown record");
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return fail(ImageCodecErrorCode::Damaged, gifMessage(gif->Error));
        // The + 1 counts the frame about to be drawn, so the limit is applied before its canvas
        // copy is made.
        if (!allowsSize(width, height, int64_t(decoded.frames.size()) + 1))
            return fail(ImageCodecErrorCode::TooLarge, "GIF: frames over the decoded size limit");
        const GifImageDesc& desc = gif->Image;
        // A frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!colors)
            return fail(ImageCodecErrorCode::Damaged, "GIF: frame without colours");
        const int frameLeft = desc.Left;
        const int frameTop = desc.Top;
        const int frameWidth = desc.Width;
        const int frameHeight = desc.Height;
        // A frame may be larger than the canvas, since it gets clipped, so the row buffer needs
        // this bound of its own.
        if (frameWidth > kMaxImageSide || frameHeight > kMaxImageSide)
            return fail(ImageCodecErrorCode::TooLarge, "GIF: frame over the size limit");
        // The copy has to be taken before the first pixel is drawn, as it is what the disposal
        // below puts back.
        if (next.disposal == DISPOSE_PREVIOUS)
            previous = canvas;
        line.resize(size_t(std::max(frameWidth, 1)));
        // Interlaced frames store rows in four passes.
        static constexpr int kPassStart[] = {0, 4, 2, 1};
        static constexpr int kPassStep[] = {8, 8, 4, 2};
        const int passes = desc.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = desc.Interlace ? kPassStart[pass] : 0;
            const int step = desc.Interlace ? kPassStep[pass] : 1;
            // For a height of 10 the passes give rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5,
            // 7 and 9. A frame that is not interlaced makes one pass with step 1.
            for (int row = start; row < frameHeight; row += step) {
                if (frameWidth > 0 && DGifGetLine(gif.get(), line.data(), frameWidth) == GIF_ERROR)
                    return fail(ImageCodecErrorCode::Damaged, gifMessage(gif->Error));
                // The clipping test comes after the row is read: the compressed rows follow one
                // another, so one below the canvas must still be consumed.
                const int y = frameTop + row;
                if (y >= height)
                    continue;
                for (int column = 0; column < frameWidth; ++column) {
                    const int x = frameLeft + column;
                    const int index = line[size_t(column)];
                    // Skipping leaves the earlier frames' pixel in place, which is how
                    // transparency works here. NO_TRANSPARENT_COLOR is -1 and so matches no index.
                    if (x >= width || index == next.transparent)
                        continue;
                    // An index past the table, such as 7 with 4 colours, clears the pixel instead
                    // of reading beyond Colors.
                    if (index >= colors->ColorCount) {
                        canvas.setPixel(x, y, {});
                        continue;
                    }
                    const GifColorType& c = colors->Colors[index];
                    canvas.setPixel(x, y, {c.Red, c.Green, c.Blue, 255});
                }
            }
        }
        // The frame is stored as a copy before disposal, because disposal prepares the canvas for
        // the following frame and must not show in this one.
        decoded.frames.push_back(ImageFrame{canvas, next.delay});
        // The area is cleared to the default pixel, not painted with the file's background colour.
        // With the other disposal values the canvas stays as drawn.
        if (next.disposal == DISPOSE_BACKGROUND) {
            for (int y = frameTop; y < std::min(height, frameTop + frameHeight); ++y)
                for (int x = frameLeft; x < std::min(width, frameLeft + frameWidth); ++x)
                    canvas.setPixel(x, y, {});
        } else if (next.disposal == DISPOSE_PREVIOUS) {
            canvas = std::move(previous);
            previous = {};
        }
        // A graphics control block applies to one image, so its values must not carry over to the
        // next.
        next = {};
    }
    if (decoded.frames.empty())
        return fail(ImageCodecErrorCode::Damaged, "GIF: no frames");
    // A single frame is a still picture, so whatever delay the file gave it is dropped.
    if (decoded.frames.size() == 1)
        decoded.frames.front().delay = 0;
    out = std::move(decoded);
    return true;
}

// ---- Encoding ----------------------------------------------------------------------

namespace {

// Exact palettes use indices 0 to 254 and the cube 0 to 215, so no opaque colour lands on this
// one.
constexpr int kGifTransparentIndex = 255;

// Returning the full length tells giflib that the write succeeded; a smaller number would count as
// an error.
int gifWrite(GifFileType* gif, const GifByteType* buffer, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(buffer), size_t(length));
    return length;
}

// Covers the failing exits of encodeGIF. The successful path releases the handle and closes it
// itself, to see the result.
struct GifWriterCloser {
    void operator()(GifFileType* gif) const
    {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
    }
};

struct GifMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// Alpha is left out, so pixels that differ in alpha alone share a palette entry. Red 255, green
// 128, blue 0 gives 0xFF8000.
uint32_t gifColorKey(Rgba c)
{
    return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

// An exact palette when the frame has at most 255 colours, else a 6x6x6
// cube; index 255 stays free for transparency.
std::unique_ptr<ColorMapObject, GifMapDeleter> gifPalette(const PixelBuffer& pixels, std::vector<GifPixelType>& indices,
                                                          bool& hasTransparency)
{
    // Maps each opaque colour to its index, numbered in the order the scan first meets them.
    std::map<uint32_t, int> exact;
    bool fits = true;
    for (int y = 0; y < pixels.height() && fits; ++y)
        for (int x = 0; x < pixels.width() && fits; ++x) {
            const Rgba c = pixels.pixelAt(x, y);
            // Pixels under half opacity take no entry. The 256th distinct colour brings the size
            // to 256, which ends both loops and selects the cube.
            if (c.alpha >= 128 && exact.emplace(gifColorKey(c), int(exact.size())).second && exact.size() > 255)
                fits = false;
        }
    // giflib wants a power of two as the colour count, so the full 256 are made even for a few
    // colours. A null result is passed on and the caller reports it.
    std::unique_ptr<ColorMapObject, GifMapDeleter> map(GifMakeMapObject(256, nullptr));
    if (!map)
        return map;
    // Rounds to the nearest of six levels 51 apart: 0 to 25 gives 0, 100 gives 2 (shown as 102),
    // and 230 to 255 gives 5.
    auto level = [](uint8_t v) { return (v + 25) / 51; };
    if (fits) {
        for (const auto& [key, index] : exact)
            map->Colors[index] = {GifByteType(key >> 16), GifByteType(key >> 8), GifByteType(key)};
    } else {
        // The inverse of the index sum below. Entry 100 is levels 2, 4, 4, thus 102, 204, 204, and
        // 2 * 36 + 4 * 6 + 4 is 100 again.
        for (int i = 0; i < 216; ++i)
            map->Colors[i] = {GifByteType(i / 36 * 51), GifByteType(i / 6 % 6 * 51), GifByteType(i % 6 * 51)};
    }
    hasTransparency = false;
    indices.resize(size_t(pixels.width()) * size_t(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const Rgba c = pixels.pixelAt(x, y);
            // The exact lookup finds its key without adding one: when fits holds, the first scan
            // went over all the pixels with the same alpha test.
            int index = kGifTransparentIndex;
            if (c.alpha < 128)
                hasTransparency = true;
            else if (fits)
                index = exact[gifColorKey(c)];
            else
                index = level(c.red) * 36 + level(c.green) * 6 + level(c.blue);
            indices[size_t(y) * size_t(pixels.width()) + size_t(x)] = GifPixelType(index);
        }
    return map;
}

} // namespace

std::string ImageCodec::encodeGIF(const std::vector<EncodeFrame>& frames, Error* error)
{
    auto fail = [&](std::string message) {
        setError(error, makeError(ImageCodecErrorCode::CannotEncode, "GIF: " + std::move(message)));
        return std::string();
    };
    if (frames.empty() || !frames.front().pixels || frames.front().pixels->isEmpty())
        return fail("no pixels");
    const int width = frames.front().pixels->width();
    const int height = frames.front().pixels->height();
    // GIF stores widths and heights in 16 bits.
    if (width > 0xFFFF || height > 0xFFFF)
        return fail("too large");
    // The first frame sets the canvas, and the rows written below are cut from indices using that
    // width and height.
    for (const auto& frame : frames) {
        if (!frame.pixels || frame.pixels->width() != width || frame.pixels->height() != height)
            return fail("frames differ in size");
    }
    std::string out;
    int openError = 0;
    std::unique_ptr<GifFileType, GifWriterCloser> gif(EGifOpen(&out, gifWrite, &openError));
    if (!gif)
        return fail(gifMessage(openError));
    // Selects GIF89a, which the extension blocks need. It must come before the screen descriptor,
    // because the version is written ahead of it.
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, nullptr) == GIF_ERROR)
        return fail(gifMessage(gif->Error));
    if (frames.size() > 1) {
        // The sub-block that readGifExtension looks for: the byte 1, then a 16-bit count of 0,
        // meaning endless repetition.
        static const GifByteType kLoopForever[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
            || EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0") == GIF_ERROR
            || EGifPutExtensionBlock(gif.get(), 3, kLoopForever) == GIF_ERROR
            || EGifPutExtensionTrailer(gif.get()) == GIF_ERROR)
            return fail(gifMessage(gif->Error));
    }
    std::vector<GifPixelType> indices;
    for (const auto& frame : frames) {
        bool hasTransparency = false;
        // Each frame carries its own palette, as the screen descriptor was given none. giflib
        // copies the map, so it can be freed at the end of the round.
        auto map = gifPalette(*frame.pixels, indices, hasTransparency);
        if (!map)
            return fail("out of memory");
        GraphicsControlBlock control{};
        // Each frame is a whole canvas, so the next one starts from clear.
        control.DisposalMode = frames.size() > 1 ? DISPOSE_BACKGROUND : DISPOSAL_UNSPECIFIED;
        // Seconds become hundredths held within 16 bits: 0.1 gives 10, and 700 seconds is cut to
        // 65535.
        control.DelayTime = int(std::clamp(std::lround(frame.delay * 100), 0L, 0xFFFFL));
        control.TransparentColor = hasTransparency ? kGifTransparentIndex : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR
            || EGifPutImageDesc(gif.get(), 0, 0, width, height, false, map.get()) == GIF_ERROR)
            return fail(gifMessage(gif->Error));
        for (int y = 0; y < height; ++y) {
            if (EGifPutLine(gif.get(), &indices[size_t(y) * size_t(width)], width) == GIF_ERROR)
                return fail(gifMessage(gif->Error));
        }
    }
    int closeError = 0;
    // Closing writes the trailer, so its failure must fail the encoding. release() keeps the
    // deleter from closing the handle a second time.
    if (EGifCloseFile(gif.release(), &closeError) == GIF_ERROR)
        return fail(gifMessage(closeError));
    return out;
}

} // namespace ns
