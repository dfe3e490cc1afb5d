/*
 * Builds colour gradients and hands them to the current graphics context as a geometry plus an
 * optional clip path. The create overloads funnel into the one taking explicit locations, which
 * checks the input and makes the stops. The draw methods differ only in the GradientGeometry they
 * fill in and the clip they pass; the stops stay unchanged, so one gradient can be drawn
 * repeatedly. Without a current context, drawing does nothing.
 */
#include "ns/Gradient.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/String.h"

#include <cmath>
#include <numbers>

namespace ns {

namespace {

// Half the length is the box's projection onto the direction, so the end colours land where the
// box begins and ends along that angle. For a 100 x 50 area, angle 0 gives half = 50 (left to
// right edge) and 90 gives 25; a 100 x 100 area at 45 gives about 70.7, putting both ends on
// corners.
GradientGeometry linearGeometryAcross(const Rect& area, double angle)
{
    const double radians = angle * std::numbers::pi / 180.0;
    double c = std::cos(radians), s = std::sin(radians);
    // Quarter turns exactly, so axis-aligned gradients start on the edges.
    if (std::fabs(c) < 1e-12)
        c = 0;
    if (std::fabs(s) < 1e-12)
        s = 0;
    const double half = (std::fabs(area.size.width * c) + std::fabs(area.size.height * s)) / 2;
    GradientGeometry g;
    g.kind = GradientGeometry::Kind::Linear;
    g.area = area;
    g.angle = angle;
    g.startPoint = {midX(area) - c * half, midY(area) - s * half};
    g.endPoint = {midX(area) + c * half, midY(area) + s * half};
    // Extending both ways leaves no unpainted sliver at the clip's edges.
    g.options = GradientDrawsBeforeStartingLocation | GradientDrawsAfterEndingLocation;
    return g;
}

} // namespace

Ref<Gradient> Gradient::create(Ref<Color> start, Ref<Color> end)
{
    return create(std::vector<Ref<Color>>{std::move(start), std::move(end)});
}

Ref<Gradient> Gradient::create(std::vector<Ref<Color>> colors)
{
    std::vector<double> locations;
    // Three colours get 0, 0.5 and 1. A lone colour takes 0.0 to avoid dividing by zero, and the
    // overload below then rejects it.
    for (size_t i = 0; i < colors.size(); ++i)
        locations.push_back(colors.size() > 1 ? double(i) / double(colors.size() - 1) : 0.0);
    return create(std::move(colors), std::move(locations));
}

Ref<Gradient> Gradient::create(std::vector<Ref<Color>> colors, std::vector<double> locations)
{
    if (colors.size() < 2 || colors.size() != locations.size())
        return {};
    std::vector<Stop> stops;
    for (size_t i = 0; i < colors.size(); ++i) {
        // One null colour rejects the whole gradient, so the other methods can dereference stop
        // colours unchecked.
        if (!colors[i])
            return {};
        stops.push_back({colors[i], locations[i]});
    }
    return make<Gradient>(std::move(stops));
}

Ref<Color> Gradient::interpolatedColorAtLocation(double location) const
{
    if (location <= stops_.front().location)
        return stops_.front().color->resolved();
    // Takes the first stop at or past the location, which relies on ascending locations; create
    // keeps the caller's order. Where two stops share 0.5, asking for 0.5 gives the earlier one's
    // colour.
    for (size_t i = 1; i < stops_.size(); ++i) {
        const auto& a = stops_[i - 1];
        const auto& b = stops_[i];
        if (location <= b.location) {
            const double span = b.location - a.location;
            // With stops at 0.2 and 0.6, location 0.3 gives f = 0.25. A span that isn't positive
            // takes b's colour instead of dividing by it.
            const double f = span > 0 ? (location - a.location) / span : 1.0;
            return a.color->blended(f, *b.color);
        }
    }
    return stops_.back().color->resolved();
}

void Gradient::drawInRect(const Rect& rect, double angle) const
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    context->drawGradient(*this, linearGeometryAcross(rect, angle), BezierPath::withRect(rect).get());
}

void Gradient::drawInBezierPath(const BezierPath& path, double angle) const
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    context->drawGradient(*this, linearGeometryAcross(path.bounds(), angle), &path);
}

void Gradient::drawFromPoint(const Point& start, const Point& end, unsigned options) const
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    GradientGeometry g;
    g.kind = GradientGeometry::Kind::Linear;
    g.startPoint = start;
    g.endPoint = end;
    g.options = options;
    // A null path means no clipping.
    context->drawGradient(*this, g, nullptr);
}

void Gradient::drawFromCenter(const Point& startCenter, double startRadius, const Point& endCenter, double endRadius,
                              unsigned options) const
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    GradientGeometry g;
    g.kind = GradientGeometry::Kind::Radial;
    g.startPoint = startCenter;
    g.endPoint = endCenter;
    g.startRadius = startRadius;
    g.endRadius = endRadius;
    g.options = options;
    context->drawGradient(*this, g, nullptr);
}

void Gradient::drawInRectRelativeCenter(const Rect& rect, const Point& relativeCenter) const
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    const Point center{midX(rect) + relativeCenter.x * rect.size.width / 2,
                       midY(rect) + relativeCenter.y * rect.size.height / 2};
    // A circle reaching the farthest corner covers the whole rect, even when the centre lies
    // outside it. For a 100 x 50 rect and relative centre (1, 0), the centre is the right edge's
    // midpoint and the radius about 103.1.
    double radius = 0;
    for (const Point& corner : {Point{minX(rect), minY(rect)}, Point{maxX(rect), minY(rect)},
                                Point{minX(rect), maxY(rect)}, Point{maxX(rect), maxY(rect)}}) {
        radius = std::max(radius, std::hypot(corner.x - center.x, corner.y - center.y));
    }
    GradientGeometry g;
    g.kind = GradientGeometry::Kind::Radial;
    g.area = rect;
    g.startPoint = g.endPoint = center;
    g.endRadius = radius;
    g.options = GradientDrawsBeforeStartingLocation | GradientDrawsAfterEndingLocation;
    context->drawGradient(*this, g, BezierPath::withRect(rect).get());
}

bool Gradient::isEqual(const Object* other) const
{
    auto o = dynamic_cast<const Gradient*>(other);
    if (!o || o->stops_.size() != stops_.size())
        return false;
    for (size_t i = 0; i < stops_.size(); ++i) {
        // Locations compare exactly, without tolerance, and stop order matters.
        if (stops_[i].location != o->stops_[i].location || !stops_[i].color->isEqual(o->stops_[i].color.get()))
            return false;
    }
    return true;
}

std::string Gradient::description() const
{
    std::string out = "[";
    for (size_t i = 0; i < stops_.size(); ++i) {
        if (i)
            out += ", ";
        out += stops_[i].color->hexStringWithAlpha() + "@" + str::fromDouble(stops_[i].location);
    }
    return out + "]";
}

} // namespace ns
