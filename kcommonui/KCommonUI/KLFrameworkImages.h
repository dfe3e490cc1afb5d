#pragma once
// KLFrameworkImages: the framework's own small images, known by number
// rather than by a resource name, drawn at the size asked for and tinted.
// Stateless; every call makes a new image.

#include "ns/Object.h"

namespace ns {
class Color;
class Image;
} // namespace ns

namespace KLFrameworkImages {

// The downward chevron that marks a button opening a menu.
inline constexpr int kDownArrowImage = 1006;

// The image with that number, size x size points, in the tint colour (its
// own black with a null tint); null for a number the framework has no
// image for or a size that is not positive.
ns::Ref<ns::Image> imageWithNumber(int number, const ns::Ref<ns::Color>& tint, double size);

} // namespace KLFrameworkImages
