#include "ns/ThreePartImage.h"

#include "ns/Image.h"

#include <algorithm>
#include <optional>

namespace ns {

namespace {

// Length of a piece along the drawing axis; 0 for a missing one.
double capLength(const Image* image, bool vertical)
{
    if (!image || !image->isValid())
        return 0;
    const Size size = image->size();
    return vertical ? size.height : size.width;
}

} // namespace

void drawThreePartImage(const Rect& frame, const Image* startCap, const Image* centerFill, const Image* endCap,
                        bool vertical, CompositingOperation op, double alphaFraction, bool flipped)
{
    if (!GraphicsContext::current())
        return;
    if (!(frame.size.width > 0) || !(frame.size.height > 0))
        return;
    const double length = vertical ? frame.size.height : frame.size.width;
    double start = capLength(startCap, vertical);
    double end = capLength(endCap, vertical);
    if (start + end > length) {
        const double share = length / (start + end);
        start *= share;
        end *= share;
    }
    const double middle = std::max(0.0, length - start - end);

    // Each piece's place along the axis, measured from where the start cap
    // sits: the left edge, or the top (the maximum y unless flipped).
    const auto place = [&](double offset, double extent) {
        if (!vertical)
            return Rect(frame.origin.x + offset, frame.origin.y, extent, frame.size.height);
        const double y = flipped ? frame.origin.y + offset : maxY(frame) - offset - extent;
        return Rect(frame.origin.x, y, frame.size.width, extent);
    };
    const auto draw = [&](const Image* image, const Rect& rect) {
        if (image && image->isValid() && rect.size.width > 0 && rect.size.height > 0)
            image->drawInRect(rect, Rect(), op, alphaFraction, flipped, std::nullopt);
    };
    draw(startCap, place(0, start));
    draw(centerFill, place(start, middle));
    draw(endCap, place(start + middle, end));
}

} // namespace ns
