/*
 * Draws a radio button from bezier paths instead of images. drawInteriorWithFrame gets the places
 * of the circle and the title from the two rect methods and hands them to the drawing calls.
 * cellSize has to grow by the same shift that titleRectForBounds applies, or the title would lose
 * that much room.
 */
#include "main_window/widgets/KLRadioButtonCell.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

#include <cmath>

namespace {
constexpr double kTitleShift = 4;
constexpr double kHoleFraction = 0.375;
} // namespace

KLRadioButtonCell::KLRadioButtonCell(std::string title) : ns::ButtonCell(std::move(title))
{
    setButtonType(ns::ButtonType::Radio);
}

ns::Size KLRadioButtonCell::cellSize() const
{
    ns::Size size = ns::ButtonCell::cellSize();
    size.width += kTitleShift;
    return size;
}

ns::Rect KLRadioButtonCell::titleRectForBounds(ns::Rect bounds) const
{
    ns::Rect r = ns::ButtonCell::titleRectForBounds(bounds);
    r.origin.x += kTitleShift;
    return r;
}

ns::Rect KLRadioButtonCell::imageRectForBounds(ns::Rect bounds) const
{
    const ns::Size c = checkImageSize_;
    // Rounding up keeps the offset whole: for a height of 19 and a 16-point circle, 1.5 becomes 2.
    return ns::Rect(bounds.origin.x + 1, bounds.origin.y + std::ceil((bounds.size.height - c.height) / 2), c.width,
                    c.height);
}

void KLRadioButtonCell::drawImage(ns::Ref<ns::Image>, ns::Rect frame, ns::View*)
{
    const double alpha = isEnabled() ? 1.0 : kDisabledAlpha;
    const double cw = checkImageSize_.width;
    const double ch = checkImageSize_.height;
    const auto centred = [&](double w, double h) {
        return ns::Rect(frame.origin.x + (frame.size.width - w) / 2, frame.origin.y + (frame.size.height - h) / 2, w, h);
    };
    if (state() != 0) {
        const ns::Rect outer = centred(cw, ch);
        auto ring = ns::BezierPath::withRoundedRect(outer, cw / 2, cw / 2);
        // For a width of 16 this gives ceil(3) = 3, so a 6-point hole in a ring 5 points thick.
        // The radii and the hole's place come from the width alone, so the size has to be square.
        const double d = std::ceil(kHoleFraction * cw / 2);
        const ns::Rect hole(outer.origin.x + cw / 2 - d, outer.origin.y + cw / 2 - d, 2 * d, 2 * d);
        // The reversed hole runs against the outer path, so the winding rule leaves it unfilled.
        ring->appendPath(*ns::BezierPath::withRoundedRect(hole, d, d)->reversed());
        NSColorFromHexWithAlpha(kSelectedColor, alpha)->setFill();
        ring->fill();
        return;
    }
    // The 1-point line is centred on its path, so a path of 15 keeps the outer edge at 16.
    auto circle = ns::BezierPath::withRoundedRect(centred(cw - 1, ch - 1), (cw - 1) / 2, (cw - 1) / 2);
    circle->setLineWidth(1);
    NSColorFromHexWithAlpha(kUnselectedColor, alpha)->setStroke();
    circle->stroke();
}

void KLRadioButtonCell::drawInteriorWithFrame(ns::Rect frame, ns::View* view)
{
    if (!ns::GraphicsContext::current())
        return;
    drawImage(nullptr, imageRectForBounds(frame), view);
    auto title = attributedTitle();
    if (title && title->length() > 0)
        drawTitle(title, titleRectForBounds(frame), view);
}
