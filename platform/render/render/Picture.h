#pragma once
// A rendered picture: width x height pixels of premultiplied 32-bit ARGB
// (native-endian words, as cairo keeps them), row by row from the top.
// Pictures are plain values; reading and writing PNG files is all the I/O
// they do, and every failure is an answer with a message, never a throw.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

class Picture {
public:
    struct Pixel {
        // Straight (not premultiplied) 0-255 components.
        int red = 0;
        int green = 0;
        int blue = 0;
        int alpha = 0;
    };

    Picture() = default;
    Picture(int width, int height, std::vector<uint32_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    // The pixel at (x, y) from the top left; transparent black outside.
    Pixel pixelAt(int x, int y) const;

    // Writes a PNG file; false with a message when it cannot.
    bool writePNG(const std::string& path, std::string* error = nullptr) const;
    // Reads a PNG file; an empty picture with a message when it cannot.
    static Picture readPNG(const std::string& path, std::string* error = nullptr);

    // How many pixels differ from other's by more than tolerance in some
    // component (straight 0-255 values); every pixel when the sizes differ.
    size_t countDifferences(const Picture& other, int tolerance) const;
    // How many pixels a person would see differ from other's: a pixel counts
    // when its colour is further than tolerance (0-255, over white, channels
    // weighted by how strongly the eye sees them) from every pixel of the
    // other picture within one pixel of it, one way or the other, so
    // antialiasing and edges that move by a pixel do not count but a thin
    // line lost or gained does. Every pixel when the sizes differ.
    size_t countPerceptualDifferences(const Picture& other, int tolerance) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

} // namespace render
