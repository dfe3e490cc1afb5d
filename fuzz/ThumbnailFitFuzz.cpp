// The thumbnail fit of the share selection window over random sizes, tiny,
// huge, fractional, zero and negative: every fitted side is at least 1 and
// within its bound (220 wide, 110 high), a size that fits stays as it is,
// and a size that was scaled keeps its aspect within a point.
#include "share/KXShareSelectWindowController.h"

#include "FuzzBytes.h"

#include "ns/Geometry.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

double side(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 5) {
    case 0:
        return 0;
    case 1:
        return double(in.pick(256)) / 16;
    case 2:
        return double(in.pick(60000)) + double(in.byte()) / 256;
    case 3:
        return -double(in.pick(500));
    default:
        return double(in.pick(400));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const ns::Size original(side(in), side(in));
    const ns::Size fitted = KXShareSelectWindowController::fitThumbnailSize(original);
    constexpr double kWidth = KXShareSelectWindowController::kThumbnailWidth;
    constexpr double kHeight = KXShareSelectWindowController::kThumbnailHeight;
    check(fitted.width >= 1 && fitted.width <= kWidth);
    check(fitted.height >= 1 && fitted.height <= kHeight);
    const double w = std::max(0.0, original.width);
    const double h = std::max(0.0, original.height);
    if (w <= kWidth && h <= kHeight) {
        check(fitted.width == std::max(1.0, w) && fitted.height == std::max(1.0, h));
        return 0;
    }
    // Scaled: the other side follows the scale of the bounded one, to the
    // point it was floored to (or raised to 1).
    if (fitted.width == kWidth && w >= 2 * h)
        check(std::fabs(fitted.height - std::max(1.0, h * kWidth / w)) < 1.0 + 1e-9);
    else
        check(fitted.height == kHeight && std::fabs(fitted.width - std::max(1.0, w * kHeight / h)) < 1.0 + 1e-9);
    return 0;
}
