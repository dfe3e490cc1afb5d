#pragma once
// ns::PixelBuffer: the pixels of one picture, as the image codecs produce
// and consume them: width x height pixels of 8-bit RGBA with straight (not
// premultiplied) alpha, rows from the top, no padding. A plain value; the
// scaling and tinting operations return new buffers and never fail on a
// well-formed buffer (an empty target size gives an empty buffer).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ns {

// How a scaled picture samples its source: nearest pixel (no
// interpolation), bilinear, or the average of the covered source area
// (smooth, the best for thumbnails).
enum class PixelFilter : int { Nearest = 0, Bilinear = 1, Area = 2 };

struct Rgba {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
    bool operator==(const Rgba&) const = default;
};

class PixelBuffer {
public:
    PixelBuffer() = default;
    // A buffer of that size, every pixel fill; empty when a side is not
    // positive.
    PixelBuffer(int width, int height, Rgba fill = {});

    // ---- Geometry and access ----
    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    size_t byteCount() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t>& bytes() { return bytes_; }
    // Transparent black outside the buffer.
    Rgba pixelAt(int x, int y) const;
    // Ignored outside the buffer.
    void setPixel(int x, int y, Rgba color);
    bool operator==(const PixelBuffer&) const = default;

    // ---- Derived pictures ----
    PixelBuffer scaled(int width, int height, PixelFilter filter) const;
    // Every pixel takes color's hue and keeps its own coverage: the colour
    // drawn through the picture as a mask (alpha multiplied by color's).
    PixelBuffer tinted(Rgba color) const;
    // The part inside (x, y, width, height), clipped to the buffer.
    PixelBuffer cropped(int x, int y, int width, int height) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> bytes_;
};

} // namespace ns
