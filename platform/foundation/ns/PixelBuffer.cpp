/*
 * Builds, samples and transforms RGBA pictures held in one byte vector, with pixel (x, y) starting
 * at byte (y * width + x) * 4. Scaling either picks single source pixels or works from weight
 * tables: resampleTaps lists the source positions behind each output row and column, and scaled
 * applies the rows first, then the columns. Scaling, tinting and cropping leave the source
 * untouched.
 */
#include "ns/PixelBuffer.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

struct Tap {
    int index;
    float weight;
};

// For each output position of a 1-D resample, the source positions it
// reads and their weights (summing to 1). Linear for enlarging or when
// asked; a box over the covered span for shrinking with the area filter.
std::vector<std::vector<Tap>> resampleTaps(int source, int target, PixelFilter filter)
{
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(target));
    const double scale = double(source) / double(target);
    const bool box = filter == PixelFilter::Area && scale > 1.0;
    for (int i = 0; i < target; ++i) {
        auto& out = taps[size_t(i)];
        if (box) {
            // Shrinking 5 to 2 gives a scale of 2.5. Output 0 spans 0 to 2.5 and reads pixels 0, 1
            // and 2 with weights 0.4, 0.4 and 0.2; output 1 starts at 2.5 and takes the other half
            // of pixel 2.
            const double start = i * scale;
            const double end = std::min(double(source), (i + 1) * scale);
            for (int s = int(std::floor(start)); s < source && s < end; ++s) {
                const double covered = std::min(end, double(s + 1)) - std::max(start, double(s));
                if (covered > 0)
                    out.push_back({s, float(covered / scale)});
            }
            continue;
        }
        // Pixel centres lie at half positions, hence the two shifts by 0.5. Enlarging 2 to 4 gives
        // centres -0.25, 0.25, 0.75 and 1.25; the clamp pins the outer two to 0 and 1, so edge
        // pixels repeat instead of being read past.
        const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(source - 1));
        const int low = int(std::floor(centre));
        const int high = std::min(low + 1, source - 1);
        const float fraction = float(centre - low);
        out.push_back({low, 1.0f - fraction});
        if (high != low && fraction > 0)
            out.push_back({high, fraction});
    }
    return taps;
}

uint8_t toByte(float value)
{
    return uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

PixelBuffer::PixelBuffer(int width, int height, Rgba fill)
{
    // Returning before either side is stored leaves a consistent empty buffer, not one with a
    // width but no bytes.
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
    // Widened before multiplying, so that large sides do not overflow int.
    const size_t rowBytes = size_t(width) * 4;
    if (fill == Rgba{}) {
        bytes_.assign(rowBytes * size_t(height), 0);
        return;
    }
    // One row by pixel, the others copied whole: buffers can be large.
    bytes_.resize(rowBytes * size_t(height));
    for (size_t i = 0; i < rowBytes; i += 4) {
        bytes_[i] = fill.red;
        bytes_[i + 1] = fill.green;
        bytes_[i + 2] = fill.blue;
        bytes_[i + 3] = fill.alpha;
    }
    for (int y = 1; y < height; ++y)
        std::copy_n(bytes_.begin(), rowBytes, bytes_.begin() + ptrdiff_t(size_t(y) * rowBytes));
}

Rgba PixelBuffer::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    const uint8_t* p = &bytes_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void PixelBuffer::setPixel(int x, int y, Rgba color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    uint8_t* p = &bytes_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = color.red;
    p[1] = color.green;
    p[2] = color.blue;
    p[3] = color.alpha;
}

PixelBuffer PixelBuffer::scaled(int width, int height, PixelFilter filter) const
{
    if (isEmpty() || width <= 0 || height <= 0)
        return {};
    PixelBuffer out(width, height);
    if (filter == PixelFilter::Nearest) {
        for (int y = 0; y < height; ++y) {
            // Samples at the centre of the output pixel: from 4 rows to 2, outputs 0 and 1 read
            // rows 1 and 3.
            const int sy = std::min(height_ - 1, int((y + 0.5) * height_ / height));
            for (int x = 0; x < width; ++x) {
                const int sx = std::min(width_ - 1, int((x + 0.5) * width_ / width));
                out.setPixel(x, y, pixelAt(sx, sy));
            }
        }
        return out;
    }
    // Separable, in premultiplied space so transparent pixels lend no
    // colour to their neighbours: each output row mixes its source rows into
    // one line, which is then resampled across.
    const auto rows = resampleTaps(height_, height, filter);
    const auto columns = resampleTaps(width_, width, filter);
    std::vector<float> line(size_t(width_) * 4);
    for (int y = 0; y < height; ++y) {
        std::fill(line.begin(), line.end(), 0.0f);
        for (const Tap& row : rows[size_t(y)]) {
            const uint8_t* p = &bytes_[size_t(row.index) * size_t(width_) * 4];
            for (int x = 0; x < width_; ++x, p += 4) {
                // Weighting colour by alpha is undone by the division below. An opaque red and a
                // fully transparent pixel at half weight each sum to red 255 * 127.5 and alpha
                // 127.5, which gives back red 255 with alpha 128, not a darkened red.
                const float a = p[3] * row.weight;
                float* l = &line[size_t(x) * 4];
                l[0] += p[0] * a;
                l[1] += p[1] * a;
                l[2] += p[2] * a;
                l[3] += a;
            }
        }
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (const Tap& column : columns[size_t(x)]) {
                const float* l = &line[size_t(column.index) * 4];
                for (int c = 0; c < 4; ++c)
                    sum[c] += l[c] * column.weight;
            }
            // Such an alpha would round to 0 anyway, and leaving early avoids dividing by zero
            // where everything read was transparent.
            if (sum[3] < 0.5f) {
                out.setPixel(x, y, {});
                continue;
            }
            out.setPixel(x, y, {toByte(sum[0] / sum[3]), toByte(sum[1] / sum[3]), toByte(sum[2] / sum[3]),
                                toByte(sum[3])});
        }
    }
    return out;
}

PixelBuffer PixelBuffer::tinted(Rgba color) const
{
    PixelBuffer out = *this;
    for (size_t i = 0; i < out.bytes_.size(); i += 4) {
        out.bytes_[i] = color.red;
        out.bytes_[i + 1] = color.green;
        out.bytes_[i + 2] = color.blue;
        // Adding 127 makes the integer division round to nearest. An alpha of 3 under a color
        // alpha of 128 gives (384 + 127) / 255 = 2, where plain division would give 1.
        out.bytes_[i + 3] = uint8_t((unsigned(out.bytes_[i + 3]) * color.alpha + 127) / 255);
    }
    return out;
}

PixelBuffer PixelBuffer::cropped(int x, int y, int width, int height) const
{
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    // Summed in 64 bits so that x plus a large width cannot overflow before it is clipped.
    // Cropping a 10-wide buffer at x = -2 with width 5 runs from 0 to 3, so the result is 3 wide,
    // not 5.
    const int right = int(std::min<int64_t>(width_, int64_t(x) + width));
    const int bottom = int(std::min<int64_t>(height_, int64_t(y) + height));
    // Also catches a negative size, a region wholly outside and an empty source.
    if (right <= left || bottom <= top)
        return {};
    PixelBuffer out(right - left, bottom - top);
    for (int row = top; row < bottom; ++row) {
        const auto from = bytes_.begin() + ptrdiff_t((size_t(row) * size_t(width_) + size_t(left)) * 4);
        std::copy(from, from + ptrdiff_t(out.width_) * 4,
                  out.bytes_.begin() + ptrdiff_t(size_t(row - top) * size_t(out.width_) * 4));
    }
    return out;
}

} // namespace ns
