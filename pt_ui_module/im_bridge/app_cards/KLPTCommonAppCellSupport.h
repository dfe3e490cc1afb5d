#pragma once
// What the card cells share when they size and draw themselves: the card
// font, colours from hex, images drawn at a place with the cells'
// compositing, and the room a cell has left on its line. The cells draw in
// the flipped text view of the message row (y grows downward).

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLCommonAppSelectItem;
namespace ns {
class AttributedString;
class Color;
class Font;
class Image;
class TextContainer;
}

namespace kl_appcell {

// "SFProText-Regular" at that size, else the system font of that size.
ns::Ref<ns::Font> regularFont(double size);
ns::Ref<ns::Color> color(uint32_t rgb);
// A resource image by name; null when the resources lack it.
ns::Ref<ns::Image> resourceImage(const std::string& name);
// Draws the image into dest: source-over, fraction 1, respecting the
// flipped context, high interpolation; a zero source is the whole image.
void drawImage(const ns::Image& image, const ns::Rect& dest, const ns::Rect& source = {});
// Fills (and strokes, when stroke is set) a rounded rectangle.
void paintRoundedRect(const ns::Rect& rect, double radius, const ns::Ref<ns::Color>& fill,
                      const ns::Ref<ns::Color>& stroke = nullptr);
// The line fragment's width minus the glyph's x, in single precision;
// a fragment of width 0 (no limit) answers `unlimited`.
float roomLeft(const ns::Rect& proposedLineFragment, const ns::Point& glyphPosition, float unlimited);

} // namespace kl_appcell
