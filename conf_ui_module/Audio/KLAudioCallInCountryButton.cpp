/*
 * Paints the button in three layers, background, flag and mark, each over the one before. The flag
 * keeps its image's own size and is skipped when no image is set.
 */
#include "Audio/KLAudioCallInCountryButton.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"

#include <cmath>

void KLAudioCallInCountryButton::drawRect(ns::Rect)
{
    drawBackground();
    const ns::Rect b = bounds();
    if (const ns::Ref<ns::Image> flag = image()) {
        const ns::Size size = flag->size();
        flag->drawInRect(ns::Rect(kFlagX, std::ceil((b.size.height - size.height) / 2), size.width, size.height),
                         ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
    }
    const double w = b.size.width;
    const double h = b.size.height;
    const double right = w - kMarkRightInset;
    // In the 59 by 21 frame the Dial In page gives it, the corners are (39, 7.5), (49, 7.5) and
    // (44, 13.5).
    auto mark = ns::BezierPath::create();
    mark->moveTo(ns::Point(right - kMarkWidth, (h - kMarkHeight) / 2));
    mark->lineTo(ns::Point(right, (h - kMarkHeight) / 2));
    mark->lineTo(ns::Point(right - kMarkWidth / 2, (h + kMarkHeight) / 2));
    mark->closePath();
    ns::Color::black()->setFill();
    mark->fill();
}
