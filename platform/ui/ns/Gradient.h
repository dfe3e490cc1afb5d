#pragma once
// A colour gradient: colours at locations 0...1 (evenly spaced unless
// given). Immutable once made. Drawing records a gradient op in the current
// graphics context with its geometry (see GradientGeometry):
// - drawInRect(rect, angle): linear, clipped to rect, along the angle
//   (degrees, 0 = left to right, 90 = bottom to top), from the rect's edge
//   to the opposite edge through its centre;
// - drawInBezierPath(path, angle): the same over the path's bounds, clipped
//   to the path;
// - drawFromPoint / drawFromCenter: linear / radial between the points,
//   unclipped, with the extend options;
// - drawInRectRelativeCenter(rect, c): radial from the point at c (each
//   coordinate -1...1 across the rect) out to the farthest corner.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {

class BezierPath;
class Color;

// Extend options of drawFromPoint/drawFromCenter, as on the platform.
inline constexpr unsigned GradientDrawsBeforeStartingLocation = 1u << 0;
inline constexpr unsigned GradientDrawsAfterEndingLocation = 1u << 1;

class Gradient : public Object {
public:
    struct Stop {
        Ref<Color> color;
        double location = 0;
    };

    // Null when a colour is missing or there are fewer than two colours,
    // or when locations are given and their count differs from the colours'.
    static Ref<Gradient> create(Ref<Color> start, Ref<Color> end);
    static Ref<Gradient> create(std::vector<Ref<Color>> colors);
    static Ref<Gradient> create(std::vector<Ref<Color>> colors, std::vector<double> locations);

    size_t numberOfColorStops() const { return stops_.size(); }
    const Stop& colorStop(size_t index) const { return stops_.at(index); }
    const std::vector<Stop>& stops() const { return stops_; }
    // The colour at a location, interpolated in RGB between its neighbours
    // (clamped to the end colours outside the stops).
    Ref<Color> interpolatedColorAtLocation(double location) const;

    void drawInRect(const Rect& rect, double angle) const;
    void drawInBezierPath(const BezierPath& path, double angle) const;
    void drawFromPoint(const Point& start, const Point& end, unsigned options) const;
    void drawFromCenter(const Point& startCenter, double startRadius, const Point& endCenter, double endRadius,
                        unsigned options) const;
    void drawInRectRelativeCenter(const Rect& rect, const Point& relativeCenter) const;

    bool isEqual(const Object* other) const override;
    // "[<c>@<loc>, …]"
    std::string description() const override;

    explicit Gradient(std::vector<Stop> stops) : stops_(std::move(stops)) {}

private:
    std::vector<Stop> stops_;
};

} // namespace ns
