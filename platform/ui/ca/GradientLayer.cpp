/*
 * Keeps a gradient description and paints it over the base layer's own content, clipped to the
 * bounds. The setters report each edit through didChange(), and key-path writes to the two points
 * go through them, so an animated point counts as a change too. Presentation copies take the whole
 * description at once.
 */
#include "ca/GradientLayer.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Gradient.h"
#include "ns/GraphicsContext.h"

namespace ca {

void GradientLayer::setColors(std::vector<ns::Ref<ns::Color>> colors)
{
    gradient_.colors = std::move(colors);
    didChange();
}

void GradientLayer::setLocations(std::vector<double> locations)
{
    gradient_.locations = std::move(locations);
    didChange();
}

void GradientLayer::setStartPoint(ns::Point point)
{
    gradient_.startPoint = point;
    didChange();
}

void GradientLayer::setEndPoint(ns::Point point)
{
    gradient_.endPoint = point;
    didChange();
}

ns::Value GradientLayer::valueForKeyPath(std::string_view keyPath) const
{
    if (keyPath == "startPoint")
        return gradient_.startPoint;
    if (keyPath == "endPoint")
        return gradient_.endPoint;
    return Layer::valueForKeyPath(keyPath);
}

void GradientLayer::setValueForKeyPath(const ns::Value& value, std::string_view keyPath)
{
    if (keyPath == "startPoint")
        setStartPoint(value.pointValue());
    else if (keyPath == "endPoint")
        setEndPoint(value.pointValue());
    else
        Layer::setValueForKeyPath(value, keyPath);
}

// Both steps are needed: copyLayerStateTo() carries the base state, and without the second the
// copy's gradient_ would keep its defaults.
ns::Ref<Layer> GradientLayer::makePresentationCopy() const
{
    auto copy = ns::make<GradientLayer>();
    copyLayerStateTo(*copy);
    copy->gradient_ = gradient_;
    return copy;
}

void GradientLayer::renderOwnContent(ns::GraphicsContext& context)
{
    Layer::renderOwnContent(context);
    const auto& colors = gradient_.colors;
    ns::Rect b = bounds();
    // One colour is filled flat, whatever the points and locations say; a null one is left to the
    // gradient path below.
    if (colors.size() == 1 && colors.front()) {
        context.setFillColor(colors.front());
        context.fillRect(b);
        return;
    }
    auto gradient = gradient_.locations.size() == colors.size() ? ns::Gradient::create(colors, gradient_.locations)
                                                                 : ns::Gradient::create(colors);
    if (!gradient)
        return;
    // Bounds at (10, 20) sized 200 by 100 put the unit point (0.5, 1) at (110, 120).
    auto unitToBounds = [&b](ns::Point p) {
        return ns::Point{b.origin.x + p.x * b.size.width, b.origin.y + p.y * b.size.height};
    };
    ns::GradientGeometry geometry;
    geometry.kind = ns::GradientGeometry::Kind::Linear;
    geometry.area = b;
    geometry.startPoint = unitToBounds(gradient_.startPoint);
    geometry.endPoint = unitToBounds(gradient_.endPoint);
    // Both options carry the end colours past the end points; the clip below keeps that within the
    // bounds.
    geometry.options = ns::GradientDrawsBeforeStartingLocation | ns::GradientDrawsAfterEndingLocation;
    auto clip = ns::BezierPath::withRect(b);
    context.drawGradient(*gradient, geometry, clip.get());
}

} // namespace ca
