/*
 * Composes, inverts and applies 2-D affine transforms. Both orders of combining go through
 * composeTransforms(): append() passes this transform first, prepend() passes it second, and
 * translate, scale and the rotations build a small transform and prepend it. concat() and set()
 * hand the finished value to the current graphics context and do nothing when there is none.
 */
#include "ns/AffineTransform.h"

#include "ns/GraphicsContext.h"
#include "ns/String.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ns {

namespace {

// a then b: a point goes through a first.
AffineTransform composeTransforms(const AffineTransform& a, const AffineTransform& b)
{
    // The offset of a goes through b's linear part before b's own offset is added, so order
    // matters: moving by (10, 0) and then scaling by 2 gives tX = 20, the reverse gives 10.
    return {
        a.m11 * b.m11 + a.m12 * b.m21,
        a.m11 * b.m12 + a.m12 * b.m22,
        a.m21 * b.m11 + a.m22 * b.m21,
        a.m21 * b.m12 + a.m22 * b.m22,
        a.tX * b.m11 + a.tY * b.m21 + b.tX,
        a.tX * b.m12 + a.tY * b.m22 + b.tY,
    };
}

} // namespace

AffineTransform AffineTransform::rotationDegrees(double degrees)
{
    // fmod keeps the sign of its input, so negative angles are shifted up: -90 becomes 270, and
    // 450 becomes 90.
    double turns = std::fmod(degrees, 360.0);
    if (turns < 0)
        turns += 360.0;
    // Quarter turns get exact entries so rotated rects stay whole.
    if (turns == 0)
        return {};
    if (turns == 90)
        return {0, 1, -1, 0, 0, 0};
    if (turns == 180)
        return {-1, 0, 0, -1, 0, 0};
    if (turns == 270)
        return {0, -1, 1, 0, 0, 0};
    return rotationRadians(degrees * std::numbers::pi / 180.0);
}

AffineTransform AffineTransform::rotationRadians(double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

AffineTransform& AffineTransform::translate(double dx, double dy)
{
    return prepend(translation(dx, dy));
}

AffineTransform& AffineTransform::scale(double sx, double sy)
{
    return prepend(scaling(sx, sy));
}

AffineTransform& AffineTransform::rotateByDegrees(double degrees)
{
    return prepend(rotationDegrees(degrees));
}

AffineTransform& AffineTransform::rotateByRadians(double radians)
{
    return prepend(rotationRadians(radians));
}

AffineTransform& AffineTransform::append(const AffineTransform& other)
{
    *this = composeTransforms(*this, other);
    return *this;
}

AffineTransform& AffineTransform::prepend(const AffineTransform& other)
{
    *this = composeTransforms(other, *this);
    return *this;
}

bool AffineTransform::invert()
{
    const double det = m11 * m22 - m12 * m21;
    if (det == 0 || !std::isfinite(det))
        return false;
    // Built as a whole before the assignment because its entries read the old ones. With m11 = m22
    // = 2 and tX = 10, det is 4 and the inverse has m11 = 0.5 and tX = -5.
    const AffineTransform inv{
        m22 / det,
        -m12 / det,
        -m21 / det,
        m11 / det,
        (m21 * tY - m22 * tX) / det,
        (m12 * tX - m11 * tY) / det,
    };
    *this = inv;
    return true;
}

// Returns an unchanged copy when the transform is singular; only invert() tells the caller so.
AffineTransform AffineTransform::inverted() const
{
    AffineTransform t = *this;
    t.invert();
    return t;
}

Point AffineTransform::transformPoint(const Point& p) const
{
    return {m11 * p.x + m21 * p.y + tX, m12 * p.x + m22 * p.y + tY};
}

Size AffineTransform::transformSize(const Size& s) const
{
    return {m11 * s.width + m21 * s.height, m12 * s.width + m22 * s.height};
}

// A quarter turn of Rect(0, 0, 4, 2) puts the corners at x -2 to 0 and y 0 to 4, so the result is
// Rect(-2, 0, 2, 4).
Rect AffineTransform::transformRect(const Rect& r) const
{
    const Point corners[] = {
        transformPoint({minX(r), minY(r)}),
        transformPoint({maxX(r), minY(r)}),
        transformPoint({minX(r), maxY(r)}),
        transformPoint({maxX(r), maxY(r)}),
    };
    double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void AffineTransform::concat() const
{
    if (auto* context = GraphicsContext::current())
        context->concat(*this);
}

void AffineTransform::set() const
{
    if (auto* context = GraphicsContext::current())
        context->setTransform(*this);
}

std::string toString(const AffineTransform& t)
{
    return "[" + str::fromDouble(t.m11) + " " + str::fromDouble(t.m12) + " " + str::fromDouble(t.m21) + " "
        + str::fromDouble(t.m22) + " " + str::fromDouble(t.tX) + " " + str::fromDouble(t.tY) + "]";
}

} // namespace ns
