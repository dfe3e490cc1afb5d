/*
 * Checks, stores and compares pixels held as premultiplied ARGB words, and exchanges them with PNG
 * files through cairo. The constructor settles the size rule that the other methods index by. Both
 * PNG directions copy row by row, because a cairo surface's rows may be wider in memory than their
 * pixels. The two comparisons first undo the premultiplication through one helper, so that they
 * judge straight components; one compares position by position, the other also searches the
 * neighbouring pixels.
 */
#include "render/Picture.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace render {

namespace {

// Divides each channel by alpha, rounding to the nearest: alpha 128 and a stored 64 give (64 * 255
// + 64) / 128 = 128. At alpha 0 all components stay 0, which also avoids a division by zero.
Picture::Pixel unpremultiplied(uint32_t argb)
{
    Picture::Pixel p;
    p.alpha = static_cast<int>(argb >> 24);
    if (p.alpha == 0)
        return p;
    auto channel = [&](int shift) {
        const int premultiplied = static_cast<int>((argb >> shift) & 0xff);
        // A channel larger than its alpha would come out above 255, hence the cap.
        return std::min(255, (premultiplied * 255 + p.alpha / 2) / p.alpha);
    };
    p.red = channel(16);
    p.green = channel(8);
    p.blue = channel(0);
    return p;
}

} // namespace

Picture::Picture(int width, int height, std::vector<uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels))
{
    // Keeps pixels_.size() equal to width_ * height_, which pixelAt and writePNG rely on when they
    // index. The signs are tested before the casts, and the product is taken in size_t so that it
    // does not overflow int. A mismatch gives an empty picture, not an error.
    if (width_ < 0 || height_ < 0 || pixels_.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) {
        width_ = height_ = 0;
        pixels_.clear();
    }
}

Picture::Pixel Picture::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    return unpremultiplied(pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
}

bool Picture::writePNG(const std::string& path, std::string* error) const
{
    if (isEmpty()) {
        if (error)
            *error = "empty picture";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    // An error surface (too large, no memory) has no pixels to fill.
    if (const cairo_status_t status = cairo_surface_status(surface); status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        if (error)
            *error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    // cairo wants a flush before its memory is touched directly and mark_dirty afterwards, or it
    // may go on using stale content.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_, width_, row);
    }
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error)
            *error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

Picture Picture::readPNG(const std::string& path, std::string* error)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    const cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        // A failed read yields an error surface rather than null, and that is released like any
        // other.
        cairo_surface_destroy(surface);
        if (error)
            *error = path + ": " + cairo_status_to_string(status);
        return {};
    }
    // Whatever format the file had, read it back as ARGB32.
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (const cairo_status_t made = cairo_surface_status(argb); made != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(argb);
        cairo_surface_destroy(surface);
        if (error)
            *error = path + ": " + cairo_status_to_string(made);
        return {};
    }
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, surface, 0, 0);
    // SOURCE copies the file's pixels with their alpha instead of blending them over the target.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    const unsigned char* data = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::copy_n(row, width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    cairo_surface_destroy(argb);
    cairo_surface_destroy(surface);
    return Picture(width, height, std::move(pixels));
}

// For unequal sizes the larger pixel count is the answer: 2x2 against 3x3 gives 9. Otherwise a gap
// has to exceed tolerance, so at tolerance 5 a red gap of 5 passes and one of 6 counts.
size_t Picture::countDifferences(const Picture& other, int tolerance) const
{
    if (width_ != other.width_ || height_ != other.height_)
        return std::max(pixels_.size(), other.pixels_.size());
    size_t count = 0;
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Pixel a = unpremultiplied(pixels_[i]);
        const Pixel b = unpremultiplied(other.pixels_[i]);
        // Transparent pixels carry no colour worth comparing.
        const int colour = (a.alpha == 0 || b.alpha == 0)
            ? 0
            : std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
        if (std::max(colour, std::abs(a.alpha - b.alpha)) > tolerance)
            ++count;
    }
    return count;
}

// Pixels that are close at the same position are passed over first, so the search of up to 9
// neighbours in either direction runs only for the others.
size_t Picture::countPerceptualDifferences(const Picture& other, int tolerance) const
{
    if (width_ != other.width_ || height_ != other.height_)
        return std::max(pixels_.size(), other.pixels_.size());
    auto distance = [](const Pixel& a, const Pixel& b) {
        // Colour over white, so that transparent pixels compare by what shows.
        auto over = [](const Pixel& p, int channel) { return (channel * p.alpha + 255 * (255 - p.alpha)) / 255; };
        const double red = over(a, a.red) - over(b, b.red);
        const double green = over(a, a.green) - over(b, b.green);
        const double blue = over(a, a.blue) - over(b, b.blue);
        // The weighted sum alone would let a rise in one channel cancel a fall in another, so a
        // sixth of the absolute gaps is added. Black against white gives 255 + 765 / 6 = 382.5, so
        // a distance can exceed 255.
        const double colour = std::abs(0.3 * red + 0.59 * green + 0.11 * blue)
            + (std::abs(red) + std::abs(green) + std::abs(blue)) / 6;
        // Opaque white and a clear pixel look alike over white, but the alpha gap still sets them
        // 255 apart.
        return std::max(colour, double(std::abs(a.alpha - b.alpha)));
    };
    // Whether a's pixel at (x, y) has a close one in b within a pixel.
    auto matched = [&](const Picture& a, const Picture& b, int x, int y) {
        const Pixel p = a.pixelAt(x, y);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                // Positions outside b are skipped, because pixelAt answers transparent black there
                // and a clear pixel at the border would match it.
                if (nx >= 0 && ny >= 0 && nx < b.width_ && ny < b.height_ && distance(p, b.pixelAt(nx, ny)) <= tolerance)
                    return true;
            }
        }
        return false;
    };
    size_t count = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (distance(pixelAt(x, y), other.pixelAt(x, y)) <= tolerance)
                continue;
            // Both ways, so that a thin line lost or gained counts.
            if (!matched(*this, other, x, y) || !matched(other, *this, x, y))
                ++count;
        }
    }
    return count;
}

} // namespace render
