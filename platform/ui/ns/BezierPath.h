#pragma once
// A path of straight and cubic segments with its own line attributes, as
// the platform's path object: built by moves, lines, curves and closes or by
// the shape helpers (rect, oval, rounded rect, arc, polygon), then filled,
// stroked or used as a clip in the current graphics context, which records
// a copy (later changes to the path do not alter what was drawn).
//
// Elements are inspectable. A path that was made by one shape helper and
// not changed since remembers that shape (shapeDescription), so display
// list dumps read "oval {{0, 0}, {30, 30}}" instead of four curves.
//
// Geometry: bounds() is the tight box of the curves; containsPoint() treats
// every subpath as closed and applies the winding rule, with curves
// flattened to 16 segments each (a deterministic approximation).

#include "ns/AffineTransform.h"
#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

// Numeric values as on the platform.
enum class LineCap : int { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : int { Miter = 0, Round = 1, Bevel = 2 };
enum class WindingRule : int { NonZero = 0, EvenOdd = 1 };
enum class PathElementType : int { MoveTo = 0, LineTo = 1, CurveTo = 2, ClosePath = 3 };

const char* toString(LineCap cap);
const char* toString(LineJoin join);
const char* toString(WindingRule rule);

// How a stroke is drawn. The platform's defaults.
struct LineStyle {
    double width = 1.0;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miterLimit = 10.0;
    std::vector<double> dash;  // empty: solid
    double dashPhase = 0;
    bool operator==(const LineStyle&) const = default;
};

struct PathElement {
    PathElementType type = PathElementType::MoveTo;
    // MoveTo/LineTo: points[0]. CurveTo: control 1, control 2, end point.
    Point points[3];
    bool operator==(const PathElement& o) const
    {
        return type == o.type && points[0] == o.points[0] && points[1] == o.points[1] && points[2] == o.points[2];
    }
};

class BezierPath : public Object {
public:
    BezierPath() = default;

    // ---- Making paths ----
    static Ref<BezierPath> create() { return make<BezierPath>(); }
    static Ref<BezierPath> withRect(const Rect& r);
    static Ref<BezierPath> withOvalInRect(const Rect& r);
    // Radii are clamped to half the width and height; zero gives a rect.
    static Ref<BezierPath> withRoundedRect(const Rect& r, double xRadius, double yRadius);
    // A closed polygon through the points.
    static Ref<BezierPath> withPolygon(const std::vector<Point>& points);
    Ref<BezierPath> copy() const;
    // The same outline traversed the other way round, subpath by subpath
    // (a closed subpath stays closed), with the same line attributes.
    // Appending a reversed inner shape to an outer one makes a ring under
    // the non-zero winding rule.
    Ref<BezierPath> reversed() const;

    // ---- Building ----
    void moveTo(const Point& p);
    // Without a current point a line or curve starts a subpath there instead.
    void lineTo(const Point& p);
    void curveTo(const Point& end, const Point& control1, const Point& control2);
    void closePath();
    void relativeMoveTo(const Point& d);
    void relativeLineTo(const Point& d);
    void relativeCurveTo(const Point& end, const Point& control1, const Point& control2);
    void appendRect(const Rect& r);
    void appendOvalInRect(const Rect& r);
    void appendRoundedRect(const Rect& r, double xRadius, double yRadius);
    // Angles in degrees from the positive x axis. Counter-clockwise (the
    // default) sweeps from start up to end (adding turns when end < start);
    // clockwise sweeps downward. A sweep is at most one full turn. The arc's
    // start is joined to the current point by a line, or moved to when the
    // path has no current point.
    void appendArc(const Point& center, double radius, double startAngle, double endAngle, bool clockwise = false);
    // Lines through the points, starting with a move when the path has no
    // current point, else with a line to the first point.
    void appendPoints(const std::vector<Point>& points);
    void appendPath(const BezierPath& other);
    void removeAllPoints();
    // Moves every point; the shape description is dropped.
    void transform(const AffineTransform& t);

    // ---- Line attributes ----
    double lineWidth() const { return style_.width; }
    void setLineWidth(double w) { style_.width = w; }
    LineCap lineCapStyle() const { return style_.cap; }
    void setLineCapStyle(LineCap c) { style_.cap = c; }
    LineJoin lineJoinStyle() const { return style_.join; }
    void setLineJoinStyle(LineJoin j) { style_.join = j; }
    double miterLimit() const { return style_.miterLimit; }
    void setMiterLimit(double m) { style_.miterLimit = m; }
    void setLineDash(std::vector<double> pattern, double phase = 0);
    const std::vector<double>& lineDash() const { return style_.dash; }
    double lineDashPhase() const { return style_.dashPhase; }
    WindingRule windingRule() const { return winding_; }
    void setWindingRule(WindingRule w) { winding_ = w; }
    const LineStyle& lineStyle() const { return style_; }
    void setLineStyle(const LineStyle& s) { style_ = s; }

    // ---- Queries ----
    bool isEmpty() const { return elements_.empty(); }
    size_t elementCount() const { return elements_.size(); }
    const PathElement& elementAt(size_t index) const { return elements_.at(index); }
    const std::vector<PathElement>& elements() const { return elements_; }
    bool hasCurrentPoint() const { return hasCurrent_; }
    Point currentPoint() const { return current_; }
    // Tight bounds of the drawn geometry; the zero rect for an empty path.
    Rect bounds() const;
    // Bounds of every point, control points included.
    Rect controlPointBounds() const;
    bool containsPoint(const Point& p) const;
    // "rect {{…}}", "oval {{…}}", "roundedRect {{…}} 4 4", or empty when the
    // path is not (any more) a single shape.
    std::string shapeDescription() const;
    // The shape description, else the elements as "M x y L x y C … Z".
    std::string pathDescription() const;

    // ---- Drawing into the current context ----
    void fill() const;
    void stroke() const;
    // Intersects the current clip with this path.
    void addClip() const;
    // Replaces the current clip with this path.
    void setClip() const;
    static void fillRect(const Rect& r);
    static void strokeRect(const Rect& r);
    static void strokeLine(const Point& from, const Point& to);

    bool isEqual(const Object* other) const override;
    std::string description() const override { return "<BezierPath " + pathDescription() + ">"; }

private:
    void append(PathElement e);
    // Moves to p when there is no current point (true: nothing else to do).
    bool startsSubpathInstead(const Point& p);
    // The shape helper that made the path, described only when asked:
    // recording copies paths often, and their descriptions are rarely read.
    struct Shape {
        enum class Kind : uint8_t { None, Rect, Oval, RoundedRect };
        Kind kind = Kind::None;
        Rect rect;
        double xRadius = 0;
        double yRadius = 0;
    };
    void beginShape(const Shape& shape);

    std::vector<PathElement> elements_;
    LineStyle style_;
    WindingRule winding_ = WindingRule::NonZero;
    Point current_;
    Point subpathStart_;
    bool hasCurrent_ = false;
    bool closedSubpath_ = false;  // a close was the last element
    Shape shape_;
};

} // namespace ns
