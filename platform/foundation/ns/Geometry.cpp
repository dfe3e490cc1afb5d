/*
 * Computes derived rects, tests and text forms for the geometry types. The functions keep no state
 * and return new values, except divideRect, which writes through its pointers. Most of them work
 * on edges from minX to maxY rather than on sizes, and turn to isEmpty where a rect without area
 * would spoil the result. The single-precision versions repeat the same steps in float, so their
 * results can differ from the double ones.
 */
#include "ns/Geometry.h"

#include "ns/String.h"

#include <algorithm>
#include <cmath>

namespace ns {

std::string toString(const Point& p)
{
    return "{" + str::fromDouble(p.x) + ", " + str::fromDouble(p.y) + "}";
}

std::string toString(const Size& s)
{
    return "{" + str::fromDouble(s.width) + ", " + str::fromDouble(s.height) + "}";
}

std::string toString(const Rect& r)
{
    return "{" + toString(r.origin) + ", " + toString(r.size) + "}";
}

std::string toString(const EdgeInsets& e)
{
    return "{" + str::fromDouble(e.top) + ", " + str::fromDouble(e.left) + ", " + str::fromDouble(e.bottom) + ", "
        + str::fromDouble(e.right) + "}";
}

std::string toString(const FloatRect& r)
{
    return toString(toRect(r));
}

// A rect 10 wide inset by 6 becomes -2 wide, which isEmpty reports and later calls treat as no
// area.
Rect insetRect(const Rect& r, double dx, double dy)
{
    return Rect(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

Rect insetRect(const Rect& r, const EdgeInsets& e)
{
    return Rect(r.origin.x + e.left, r.origin.y + e.bottom, r.size.width - e.left - e.right,
                r.size.height - e.top - e.bottom);
}

Rect offsetRect(const Rect& r, double dx, double dy)
{
    return Rect(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

Rect unionRect(const Rect& a, const Rect& b)
{
    const bool aEmpty = isEmpty(a);
    const bool bEmpty = isEmpty(b);
    // Empty rects are left out because even a zero rect has an origin, which would stretch the
    // union to {0, 0}.
    if (aEmpty && bEmpty)
        return Rect();
    if (aEmpty)
        return b;
    if (bEmpty)
        return a;
    const double x0 = std::min(minX(a), minX(b));
    const double y0 = std::min(minY(a), minY(b));
    return Rect(x0, y0, std::max(maxX(a), maxX(b)) - x0, std::max(maxY(a), maxY(b)) - y0);
}

Rect intersectionRect(const Rect& a, const Rect& b)
{
    // Past this test both extents below are positive.
    if (!intersectsRect(a, b))
        return Rect();
    const double x0 = std::max(minX(a), minX(b));
    const double y0 = std::max(minY(a), minY(b));
    return Rect(x0, y0, std::min(maxX(a), maxX(b)) - x0, std::min(maxY(a), maxY(b)) - y0);
}

Rect integralRect(const Rect& r)
{
    if (isEmpty(r))
        return Rect();
    // Edges are rounded, not the size: x 0.5 with width 1 ends at 1.5 and becomes 0 to 2, where
    // rounding the width alone would lose the last half.
    const double x0 = std::floor(minX(r));
    const double y0 = std::floor(minY(r));
    return Rect(x0, y0, std::ceil(maxX(r)) - x0, std::ceil(maxY(r)) - y0);
}

Rect standardizeRect(const Rect& r)
{
    Rect out = r;
    if (out.size.width < 0) {
        // The origin moves before the sign flips: x 10 with width -4 becomes x 6 with width 4.
        out.origin.x += out.size.width;
        out.size.width = -out.size.width;
    }
    if (out.size.height < 0) {
        out.origin.y += out.size.height;
        out.size.height = -out.size.height;
    }
    return out;
}

// Cutting 30 off the MaxX edge of a rect from 0 to 100 gives a slice from 70 to 100 and a
// remainder from 0 to 70. Results are built in locals and stored last, so either pointer may refer
// to r itself. An empty rect gives two zero rects, and either pointer may be null.
void divideRect(const Rect& r, Rect* slice, Rect* remainder, double amount, RectEdge edge)
{
    Rect s;
    Rect rest;
    if (!isEmpty(r)) {
        const bool horizontal = edge == RectEdge::MinX || edge == RectEdge::MaxX;
        const double extent = horizontal ? r.size.width : r.size.height;
        // std::clamp needs a non-negative upper bound, which the isEmpty test above ensures.
        const double cut = std::clamp(amount, 0.0, extent);
        s = rest = r;
        switch (edge) {
        case RectEdge::MinX:
            s.size.width = cut;
            rest.origin.x += cut;
            rest.size.width -= cut;
            break;
        case RectEdge::MaxX:
            s.origin.x = maxX(r) - cut;
            s.size.width = cut;
            rest.size.width -= cut;
            break;
        case RectEdge::MinY:
            s.size.height = cut;
            rest.origin.y += cut;
            rest.size.height -= cut;
            break;
        case RectEdge::MaxY:
            s.origin.y = maxY(r) - cut;
            s.size.height = cut;
            rest.size.height -= cut;
            break;
        }
    }
    if (slice)
        *slice = s;
    if (remainder)
        *remainder = rest;
}

bool pointInRect(const Point& p, const Rect& r)
{
    return p.x >= minX(r) && p.x < maxX(r) && p.y >= minY(r) && p.y < maxY(r);
}

bool mouseInRect(const Point& p, const Rect& r, bool flipped)
{
    // Flipping changes only which horizontal edge counts; x stays half-open either way.
    if (!(p.x >= minX(r) && p.x < maxX(r)))
        return false;
    if (flipped)
        return p.y >= minY(r) && p.y < maxY(r);
    return p.y > minY(r) && p.y <= maxY(r);
}

bool containsRect(const Rect& a, const Rect& b)
{
    // Only b is tested for emptiness: an empty a cannot enclose the edges of a rect that has area.
    return !isEmpty(b) && minX(a) <= minX(b) && minY(a) <= minY(b) && maxX(a) >= maxX(b) && maxY(a) >= maxY(b);
}

bool intersectsRect(const Rect& a, const Rect& b)
{
    if (isEmpty(a) || isEmpty(b))
        return false;
    return !(maxX(a) <= minX(b) || maxX(b) <= minX(a) || maxY(a) <= minY(b) || maxY(b) <= minY(a));
}

// The tolerance is inclusive and applies to each coordinate separately, not to the distance. A NaN
// coordinate never compares equal.
bool equalPoints(const Point& a, const Point& b, double tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

bool equalSizes(const Size& a, const Size& b, double tolerance)
{
    return std::fabs(a.width - b.width) <= tolerance && std::fabs(a.height - b.height) <= tolerance;
}

// Origin and size are compared, not the far edges, so maxX may differ by up to twice the
// tolerance.
bool equalRects(const Rect& a, const Rect& b, double tolerance)
{
    return equalPoints(a.origin, b.origin, tolerance) && equalSizes(a.size, b.size, tolerance);
}

FloatRect insetRect(const FloatRect& r, float dx, float dy)
{
    // The 2 is an int so that the product stays float; 2.0 would move the step to double.
    return FloatRect(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

FloatRect offsetRect(const FloatRect& r, float dx, float dy)
{
    return FloatRect(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

FloatRect integralRect(const FloatRect& r)
{
    if (isEmpty(r))
        return FloatRect();
    // std::floor and std::ceil pick their float overloads here, which keeps each step in single
    // precision.
    const float x0 = std::floor(minX(r));
    const float y0 = std::floor(minY(r));
    return FloatRect(x0, y0, std::ceil(maxX(r)) - x0, std::ceil(maxY(r)) - y0);
}

bool pointInRect(const FloatPoint& p, const FloatRect& r)
{
    return p.x >= minX(r) && p.x < maxX(r) && p.y >= minY(r) && p.y < maxY(r);
}

} // namespace ns
