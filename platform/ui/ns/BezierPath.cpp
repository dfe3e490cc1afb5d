/*
 * Builds, measures, hit-tests and describes vector paths held as a flat list of move, line, curve
 * and close elements. The shape functions reduce to moveTo, lineTo, curveTo and closePath, which
 * push through append and keep the current point, the subpath start and the closed flag in step
 * with the list. A path may also remember that it is one rectangle, oval or rounded rectangle; a
 * later element or a transform forgets this, so the factories record it last. Bounds and hit tests
 * walk the elements anew on each call. Drawing goes to the current graphics context and does
 * nothing without one.
 */
#include "ns/BezierPath.h"

#include "ns/GraphicsContext.h"
#include "ns/Log.h"
#include "ns/String.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ns {

namespace {

// 4/3 (sqrt 2 - 1): control distance of a quarter circle of radius 1.
constexpr double kQuarterArcKappa = 0.5522847498307936;
// Chords per curve in containsPoint. Near a curve's edge a point is judged against the chord, not
// the true curve; bounds() does not use this.
constexpr int kPathFlattenSteps = 16;

// cos and sin of degrees, exact at quarter turns so shapes stay whole.
void unitVectorAtDegrees(double degrees, double& c, double& s)
{
    // fmod keeps the sign of degrees: -90 stays -90, and adding 360 gives 270, which the exact
    // branches below catch.
    double turns = std::fmod(degrees, 360.0);
    if (turns < 0)
        turns += 360.0;
    if (turns == 0) {
        c = 1, s = 0;
    } else if (turns == 90) {
        c = 0, s = 1;
    } else if (turns == 180) {
        c = -1, s = 0;
    } else if (turns == 270) {
        c = 0, s = -1;
    } else {
        // Quarter turns must not get here: std::cos of pi / 2 in doubles is about 6e-17, not 0.
        const double radians = degrees * std::numbers::pi / 180.0;
        c = std::cos(radians);
        s = std::sin(radians);
    }
}

// Weights the four points by the Bernstein polynomials, which sum to 1: at t = 0.5 they are 1/8,
// 3/8, 3/8, 1/8. At t = 0 and t = 1 the result is p0 and p3.
Point cubicPointAt(const Point& p0, const Point& p1, const Point& p2, const Point& p3, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// Parameters in (0, 1) where one coordinate of a cubic has an extremum.
void cubicExtremaParameters(double p0, double p1, double p2, double p3, std::vector<double>& out)
{
    // The cubic's derivative divided by 3 is a t^2 + b t + c, and its roots are the turning
    // points. For 0, 1, 1, 0: a = 0, b = -2, c = 1, so t = 0.5.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto keep = [&out](double t) {
        // The ends are left out because bounds() adds both end points itself.
        if (t > 0 && t < 1)
            out.push_back(t);
    };
    // With a near zero the quadratic formula would divide by almost nothing, so the linear
    // equation is solved instead. When b vanishes too, the slope is constant and there is no
    // turning point.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12)
            keep(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    // No real root: the coordinate only rises or only falls along the curve.
    if (disc < 0)
        return;
    const double root = std::sqrt(disc);
    keep((-b + root) / (2 * a));
    keep((-b - root) / (2 * a));
}

// Grows a box point by point. The first point seeds all four sides, since starting from zeros
// would drag the box to the origin. Without points the result is an empty Rect; one point gives a
// box of size zero at that point.
struct PathBoundsAccumulator {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    void add(const Point& p)
    {
        if (!any) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
            return;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    Rect rect() const { return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect(); }
};

std::string pathPointText(const Point& p)
{
    return str::fromDouble(p.x) + " " + str::fromDouble(p.y);
}

} // namespace

const char* toString(LineCap cap)
{
    switch (cap) {
    case LineCap::Butt:
        return "butt";
    case LineCap::Round:
        return "round";
    case LineCap::Square:
        return "square";
    }
    // Reached only by a value outside the enumerators. Without a default label a compiler can warn
    // when a new cap is not handled.
    return "?";
}

const char* toString(LineJoin join)
{
    switch (join) {
    case LineJoin::Miter:
        return "miter";
    case LineJoin::Round:
        return "round";
    case LineJoin::Bevel:
        return "bevel";
    }
    return "?";
}

const char* toString(WindingRule rule)
{
    return rule == WindingRule::EvenOdd ? "evenOdd" : "nonZero";
}

Ref<BezierPath> BezierPath::withRect(const Rect& r)
{
    auto path = create();
    path->appendRect(r);
    // Must follow appendRect, because each appended element clears the shape. The other shape
    // factories depend on the same order.
    path->beginShape({Shape::Kind::Rect, r});
    return path;
}

Ref<BezierPath> BezierPath::withOvalInRect(const Rect& r)
{
    auto path = create();
    path->appendOvalInRect(r);
    path->beginShape({Shape::Kind::Oval, r});
    return path;
}

Ref<BezierPath> BezierPath::withRoundedRect(const Rect& r, double xRadius, double yRadius)
{
    auto path = create();
    path->appendRoundedRect(r, xRadius, yRadius);
    // Records the radii as asked for, while the elements use the clamped ones.
    path->beginShape({Shape::Kind::RoundedRect, r, xRadius, yRadius});
    return path;
}

Ref<BezierPath> BezierPath::withPolygon(const std::vector<Point>& points)
{
    auto path = create();
    path->appendPoints(points);
    if (!points.empty())
        path->closePath();
    return path;
}

// Writes the fields directly instead of replaying the elements, so the shape survives and drawing
// on the copy goes on from the same current point and closed state.
Ref<BezierPath> BezierPath::copy() const
{
    auto path = create();
    path->elements_ = elements_;
    path->style_ = style_;
    path->winding_ = winding_;
    path->current_ = current_;
    path->subpathStart_ = subpathStart_;
    path->hasCurrent_ = hasCurrent_;
    path->closedSubpath_ = closedSubpath_;
    path->shape_ = shape_;
    return path;
}

// Nothing checks that the shape matches the elements; the caller must have appended exactly that
// outline.
void BezierPath::beginShape(const Shape& shape)
{
    shape_ = shape;
}

// Adding an element means the path is no longer the plain shape it was made as. Code that changes
// elements_ without coming through here must clear shape_ itself, as transform and removeAllPoints
// do.
void BezierPath::append(PathElement e)
{
    shape_ = {};
    elements_.push_back(e);
}

bool BezierPath::startsSubpathInstead(const Point& p)
{
    if (!hasCurrent_) {
        Log::write(LogSeverity::Warning, "drawing", "path segment without a current point starts a new subpath");
        moveTo(p);
        return true;
    }
    // After a close, drawing goes on from the closed subpath's start.
    if (closedSubpath_)
        moveTo(subpathStart_);
    return false;
}

// Moves in a row are all kept, so a point that nothing is drawn from still counts in both bounds
// functions.
void BezierPath::moveTo(const Point& p)
{
    append({PathElementType::MoveTo, {p, {}, {}}});
    current_ = subpathStart_ = p;
    hasCurrent_ = true;
    closedSubpath_ = false;
}

void BezierPath::lineTo(const Point& p)
{
    if (startsSubpathInstead(p))
        return;
    append({PathElementType::LineTo, {p, {}, {}}});
    current_ = p;
}

// Splits the elements into subpaths and rebuilds each one backwards, keeping the subpaths in their
// order. A closed 0,0 10,0 10,10 becomes move 0,0, lines to 10,10, 10,0 and 0,0, then close. The
// result has the style and winding rule but no recorded shape.
Ref<BezierPath> BezierPath::reversed() const
{
    // One segment of a subpath: the point it ends at and, for a curve, its
    // two control points.
    struct Segment {
        bool curve = false;
        Point control1, control2, end;
    };
    struct Subpath {
        Point start;
        std::vector<Segment> segments;
        bool closed = false;
    };
    std::vector<Subpath> subpaths;
    for (const auto& e : elements_) {
        switch (e.type) {
        case PathElementType::MoveTo:
            subpaths.push_back({e.points[0], {}, false});
            break;
        case PathElementType::LineTo:
            if (!subpaths.empty())
                subpaths.back().segments.push_back({false, {}, {}, e.points[0]});
            break;
        case PathElementType::CurveTo:
            if (!subpaths.empty())
                subpaths.back().segments.push_back({true, e.points[0], e.points[1], e.points[2]});
            break;
        case PathElementType::ClosePath:
            if (!subpaths.empty())
                subpaths.back().closed = true;
            break;
        }
    }
    auto path = create();
    path->style_ = style_;
    path->winding_ = winding_;
    for (auto& sub : subpaths) {
        // A close draws a line back to the start; make it explicit so that the
        // reversed subpath runs along the same edges.
        Point last = sub.segments.empty() ? sub.start : sub.segments.back().end;
        if (sub.closed && last != sub.start) {
            sub.segments.push_back({false, {}, {}, sub.start});
            last = sub.start;
        }
        path->moveTo(last);
        // The test comes before the decrement, so the unsigned index handles 0 and stops without
        // wrapping.
        for (size_t i = sub.segments.size(); i-- > 0;) {
            const Segment& seg = sub.segments[i];
            // A segment stores only its end; its start is the end of the one before it, or the
            // subpath's start. Run backwards, a curve also meets its control points in the
            // opposite order, hence the swap below.
            Point from = i == 0 ? sub.start : sub.segments[i - 1].end;
            if (seg.curve)
                path->curveTo(from, seg.control2, seg.control1);
            else
                path->lineTo(from);
        }
        if (sub.closed)
            path->closePath();
    }
    return path;
}

// The end comes first in the arguments but last in the stored element, after both control points.
// Readers of points must use the stored order.
void BezierPath::curveTo(const Point& end, const Point& control1, const Point& control2)
{
    if (startsSubpathInstead(end))
        return;
    append({PathElementType::CurveTo, {control1, control2, end}});
    current_ = end;
}

void BezierPath::closePath()
{
    // Closing twice or without a current point adds nothing, so a subpath holds at most one close.
    if (!hasCurrent_ || closedSubpath_)
        return;
    append({PathElementType::ClosePath, {}});
    current_ = subpathStart_;
    closedSubpath_ = true;
}

void BezierPath::relativeMoveTo(const Point& d)
{
    moveTo({current_.x + d.x, current_.y + d.y});
}

void BezierPath::relativeLineTo(const Point& d)
{
    lineTo({current_.x + d.x, current_.y + d.y});
}

void BezierPath::relativeCurveTo(const Point& end, const Point& control1, const Point& control2)
{
    // Both control points and the end are offsets from the point where the curve starts, not from
    // one another.
    const Point o = current_;
    curveTo({o.x + end.x, o.y + end.y}, {o.x + control1.x, o.y + control1.y}, {o.x + control2.x, o.y + control2.y});
}

// Five elements: a move, three lines and the close, which draws the fourth side. The move makes it
// a subpath of its own even when another one is open.
void BezierPath::appendRect(const Rect& r)
{
    elements_.reserve(elements_.size() + 5);
    moveTo({minX(r), minY(r)});
    lineTo({maxX(r), minY(r)});
    lineTo({maxX(r), maxY(r)});
    lineTo({minX(r), maxY(r)});
    closePath();
}

// Four quarter curves, starting at the middle of the maxX side and going towards maxY. Control
// points lie on the tangents at the joints: for 0,0 100x50 the start is 100,25 and the first
// control point is about 100,38.8.
void BezierPath::appendOvalInRect(const Rect& r)
{
    const double rx = r.size.width / 2, ry = r.size.height / 2;
    const double cx = midX(r), cy = midY(r);
    const double kx = rx * kQuarterArcKappa, ky = ry * kQuarterArcKappa;
    moveTo({cx + rx, cy});
    curveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    curveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    curveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    curveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    closePath();
}

void BezierPath::appendRoundedRect(const Rect& r, double xRadius, double yRadius)
{
    // A radius is held between 0 and half the side, so corners never overlap: radii of 15 on a
    // 100x20 rectangle become 15 and 10. If either one ends at 0, the corners are square.
    const double rx = std::min(std::max(xRadius, 0.0), std::fabs(r.size.width) / 2);
    const double ry = std::min(std::max(yRadius, 0.0), std::fabs(r.size.height) / 2);
    if (rx <= 0 || ry <= 0) {
        appendRect(r);
        return;
    }
    const double x0 = minX(r), y0 = minY(r), x1 = maxX(r), y1 = maxY(r);
    const double kx = rx * kQuarterArcKappa, ky = ry * kQuarterArcKappa;
    moveTo({x0 + rx, y0});
    lineTo({x1 - rx, y0});
    curveTo({x1, y0 + ry}, {x1 - rx + kx, y0}, {x1, y0 + ry - ky});
    lineTo({x1, y1 - ry});
    curveTo({x1 - rx, y1}, {x1, y1 - ry + ky}, {x1 - rx + kx, y1});
    lineTo({x0 + rx, y1});
    curveTo({x0, y1 - ry}, {x0 + rx - kx, y1}, {x0, y1 - ry + ky});
    lineTo({x0, y0 + ry});
    curveTo({x0 + rx, y0}, {x0, y0 + ry - ky}, {x0 + rx - kx, y0});
    closePath();
}

void BezierPath::appendArc(const Point& center, double radius, double startAngle, double endAngle, bool clockwise)
{
    double sweep = 0;
    // Brings the end angle to the proper side of the start by whole turns, at most one full turn
    // in all. Counterclockwise 350 to 10 becomes 350 to 370, a sweep of 20; clockwise 10 to 350
    // becomes 10 to -10, a sweep of -20. Counterclockwise 0 to 360 is a full circle, but clockwise
    // 0 to 360 sweeps nothing.
    if (clockwise) {
        double end = endAngle;
        while (end > startAngle)
            end -= 360;
        sweep = std::max(end - startAngle, -360.0);
    } else {
        double end = endAngle;
        while (end < startAngle)
            end += 360;
        sweep = std::min(end - startAngle, 360.0);
    }
    double c = 0, s = 0;
    unitVectorAtDegrees(startAngle, c, s);
    const Point start{center.x + radius * c, center.y + radius * s};
    // An open subpath is joined to the arc by a line. After a close the arc starts afresh, where
    // lineTo would first go back to the closed subpath's start.
    if (hasCurrent_ && !closedSubpath_)
        lineTo(start);
    else
        moveTo(start);
    // An empty arc still leaves its start point in the path.
    if (sweep == 0 || radius <= 0)
        return;
    // At most 90 degrees per curve, which keeps the approximation close: 270 gives 3 curves, 100
    // gives 2 of 50. The small subtraction stops a rounding error just above a multiple of 90 from
    // adding a curve.
    const int segments = std::max(1, int(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
    const double step = sweep / segments;
    // Distance of the control points along the tangent; for 90 degrees it is kQuarterArcKappa
    // times the radius. It is negative for a clockwise step, which turns the tangents round
    // without a separate case.
    const double k = 4.0 / 3.0 * std::tan(step * std::numbers::pi / 180.0 / 4.0) * radius;
    double a0 = startAngle;
    for (int i = 0; i < segments; ++i) {
        // The last end is computed from the whole sweep, so rounding summed over the steps cannot
        // move it.
        const double a1 = (i + 1 == segments) ? startAngle + sweep : a0 + step;
        double c0 = 0, s0 = 0, c1 = 0, s1 = 0;
        unitVectorAtDegrees(a0, c0, s0);
        unitVectorAtDegrees(a1, c1, s1);
        const Point p0{center.x + radius * c0, center.y + radius * s0};
        const Point p3{center.x + radius * c1, center.y + radius * s1};
        // The tangent at an angle is (-sin, cos): the first control point goes forward from p0,
        // the second back from p3.
        curveTo(p3, {p0.x - k * s0, p0.y + k * c0}, {p3.x + k * s1, p3.y - k * c1});
        a0 = a1;
    }
}

// Joins the first point to an open subpath by a line, else starts a new one. It does not close;
// withPolygon does that.
void BezierPath::appendPoints(const std::vector<Point>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0 && (!hasCurrent_ || closedSubpath_))
            moveTo(points[i]);
        else
            lineTo(points[i]);
    }
}

void BezierPath::appendPath(const BezierPath& other)
{
    // Copy first: other may be this path.
    const auto elements = other.elements_;
    // Replaying through the public calls keeps the current point and subpath start right. The
    // other path's style and winding rule are not taken over.
    for (const auto& e : elements) {
        switch (e.type) {
        case PathElementType::MoveTo:
            moveTo(e.points[0]);
            break;
        case PathElementType::LineTo:
            lineTo(e.points[0]);
            break;
        case PathElementType::CurveTo:
            curveTo(e.points[2], e.points[0], e.points[1]);
            break;
        case PathElementType::ClosePath:
            closePath();
            break;
        }
    }
}

// The style and winding rule stay; only the geometry and the drawing position are reset.
void BezierPath::removeAllPoints()
{
    elements_.clear();
    shape_ = {};
    hasCurrent_ = false;
    closedSubpath_ = false;
    current_ = subpathStart_ = {};
}

// Mapping the control points maps the curve exactly, as the transform is affine. The current point
// and subpath start must move too, or later segments would start from the old place. The style is
// not scaled, and the shape is dropped even for a plain shift.
void BezierPath::transform(const AffineTransform& t)
{
    for (auto& e : elements_) {
        const int count = e.type == PathElementType::CurveTo ? 3 : (e.type == PathElementType::ClosePath ? 0 : 1);
        for (int i = 0; i < count; ++i)
            e.points[i] = t.transformPoint(e.points[i]);
    }
    current_ = t.transformPoint(current_);
    subpathStart_ = t.transformPoint(subpathStart_);
    shape_ = {};
}

void BezierPath::setLineDash(std::vector<double> pattern, double phase)
{
    style_.dash = std::move(pattern);
    style_.dashPhase = phase;
}

// Box of the outline itself, without line width. Curves add their ends and turning points, so
// control points off the curve do not widen it.
Rect BezierPath::bounds() const
{
    PathBoundsAccumulator acc;
    Point current;
    for (const auto& e : elements_) {
        switch (e.type) {
        case PathElementType::MoveTo:
        case PathElementType::LineTo:
            acc.add(e.points[0]);
            current = e.points[0];
            break;
        case PathElementType::CurveTo: {
            // p0 refers to current itself, so current may change only after the last use of p0.
            const Point &p0 = current, &p1 = e.points[0], &p2 = e.points[1], &p3 = e.points[2];
            std::vector<double> ts;
            cubicExtremaParameters(p0.x, p1.x, p2.x, p3.x, ts);
            cubicExtremaParameters(p0.y, p1.y, p2.y, p3.y, ts);
            acc.add(p0);
            acc.add(p3);
            for (double t : ts)
                acc.add(cubicPointAt(p0, p1, p2, p3, t));
            current = p3;
            break;
        }
        case PathElementType::ClosePath:
            break;
        }
    }
    return acc.rect();
}

// Cheaper than bounds() but possibly larger: a curve with y values 0, 1, 1, 0 reaches 1 here and
// 0.75 there.
Rect BezierPath::controlPointBounds() const
{
    PathBoundsAccumulator acc;
    for (const auto& e : elements_) {
        const int count = e.type == PathElementType::CurveTo ? 3 : (e.type == PathElementType::ClosePath ? 0 : 1);
        for (int i = 0; i < count; ++i)
            acc.add(e.points[i]);
    }
    return acc.rect();
}

bool BezierPath::containsPoint(const Point& p) const
{
    // Winding number over the flattened subpaths, each closed implicitly.
    int winding = 0;
    auto edge = [&winding, &p](const Point& a, const Point& b) {
        // Positive when p lies to the left of the edge from a to b. Including one end in y and
        // excluding the other makes a corner shared by two edges count once. For 5,5 in the square
        // 0,0 to 10,10 only the edge at x = 10 counts, giving 1.
        const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y) {
            if (b.y > p.y && side > 0)
                ++winding;
        } else if (b.y <= p.y && side < 0) {
            --winding;
        }
    };
    Point start, current;
    bool open = false;
    // The flag makes the closing edge count once: after an explicit close, the next move or the
    // end of the path adds nothing.
    auto closeSubpath = [&]() {
        if (open)
            edge(current, start);
        open = false;
    };
    for (const auto& e : elements_) {
        switch (e.type) {
        case PathElementType::MoveTo:
            closeSubpath();
            start = current = e.points[0];
            open = true;
            break;
        case PathElementType::LineTo:
            edge(current, e.points[0]);
            current = e.points[0];
            break;
        case PathElementType::CurveTo: {
            Point previous = current;
            for (int i = 1; i <= kPathFlattenSteps; ++i) {
                // current stays at the curve's start for all steps, while previous walks along the
                // chords.
                const Point next = cubicPointAt(current, e.points[0], e.points[1], e.points[2],
                                                double(i) / kPathFlattenSteps);
                edge(previous, next);
                previous = next;
            }
            current = e.points[2];
            break;
        }
        case PathElementType::ClosePath:
            closeSubpath();
            current = start;
            break;
        }
    }
    closeSubpath();
    // Each crossing changes the winding by one either way, so its parity is that of the crossings.
    // Comparing with 0 matters because -1 % 2 is -1.
    return winding_ == WindingRule::EvenOdd ? (winding % 2) != 0 : winding != 0;
}

std::string BezierPath::shapeDescription() const
{
    switch (shape_.kind) {
    case Shape::Kind::None:
        break;
    case Shape::Kind::Rect:
        return "rect " + toString(shape_.rect);
    case Shape::Kind::Oval:
        return "oval " + toString(shape_.rect);
    case Shape::Kind::RoundedRect:
        return "roundedRect " + toString(shape_.rect) + " " + str::fromDouble(shape_.xRadius) + " " +
               str::fromDouble(shape_.yRadius);
    }
    return {};
}

// A path still known as a shape is described by it. Otherwise the elements are written in stored
// order, a curve's control points before its end; an empty path gives "path[]".
std::string BezierPath::pathDescription() const
{
    if (shape_.kind != Shape::Kind::None)
        return shapeDescription();
    std::string out;
    for (const auto& e : elements_) {
        if (!out.empty())
            out += ' ';
        switch (e.type) {
        case PathElementType::MoveTo:
            out += "M " + pathPointText(e.points[0]);
            break;
        case PathElementType::LineTo:
            out += "L " + pathPointText(e.points[0]);
            break;
        case PathElementType::CurveTo:
            out += "C " + pathPointText(e.points[0]) + " " + pathPointText(e.points[1]) + " "
                + pathPointText(e.points[2]);
            break;
        case PathElementType::ClosePath:
            out += "Z";
            break;
        }
    }
    return "path[" + out + "]";
}

void BezierPath::fill() const
{
    if (auto* context = GraphicsContext::current())
        context->fillPath(*this);
}

void BezierPath::stroke() const
{
    if (auto* context = GraphicsContext::current())
        context->strokePath(*this);
}

void BezierPath::addClip() const
{
    if (auto* context = GraphicsContext::current())
        context->clipToPath(*this);
}

void BezierPath::setClip() const
{
    if (auto* context = GraphicsContext::current())
        context->setClipPath(*this);
}

void BezierPath::fillRect(const Rect& r)
{
    withRect(r)->fill();
}

void BezierPath::strokeRect(const Rect& r)
{
    withRect(r)->stroke();
}

void BezierPath::strokeLine(const Point& from, const Point& to)
{
    auto path = create();
    path->moveTo(from);
    path->lineTo(to);
    path->stroke();
}

// The recorded shape and the current point are not compared: a path from withRect equals one built
// with appendRect, though their descriptions differ. Null or another type gives false.
bool BezierPath::isEqual(const Object* other) const
{
    auto o = dynamic_cast<const BezierPath*>(other);
    return o && elements_ == o->elements_ && style_ == o->style_ && winding_ == o->winding_;
}

} // namespace ns
