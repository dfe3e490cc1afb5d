#include "KCommonUI/KLFrameworkImages.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Geometry.h"
#include "ns/Image.h"

namespace KLFrameworkImages {

namespace {

// A chevron pointing down across the middle of the square, its stroke an
// eighth of the side.
bool drawFrameworkDownArrow(const ns::Rect& square)
{
    const double side = square.size.width;
    const double x = square.origin.x;
    const double y = square.origin.y;
    auto path = ns::BezierPath::create();
    path->moveTo({x + side * 0.1, y + side * 0.7});
    path->lineTo({x + side * 0.5, y + side * 0.3});
    path->lineTo({x + side * 0.9, y + side * 0.7});
    path->setLineWidth(side / 8);
    ns::Color::black()->setStroke();
    path->stroke();
    return true;
}

} // namespace

ns::Ref<ns::Image> imageWithNumber(int number, const ns::Ref<ns::Color>& tint, double size)
{
    if (number != kDownArrowImage || !(size > 0))
        return nullptr;
    // Drawn unflipped: y grows upwards, so the point of the chevron is low.
    auto image = ns::Image::withSize(ns::Size(size, size), false, drawFrameworkDownArrow);
    return tint ? image->tinted(tint) : image;
}

} // namespace KLFrameworkImages
