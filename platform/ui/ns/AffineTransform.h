#pragma once
// A 2-D affine transform, as the platform's: a point (x, y) maps to
// (m11 x + m21 y + tX, m12 x + m22 y + tY).
//
// translate/scale/rotate modify the transform so that the new operation
// happens first, in the transform's own coordinates (the platform's
// "prepend" order), which is how drawing code reads: "move there, then
// rotate about that point". append/prepend combine whole transforms. Angles
// of rotateByDegrees that are multiples of 90 give exact 0/1 entries.
//
// A value type; concat() and set() act on the current graphics context.

#include "ns/Geometry.h"

#include <string>

namespace ns {

struct AffineTransform {
    double m11 = 1;
    double m12 = 0;
    double m21 = 0;
    double m22 = 1;
    double tX = 0;
    double tY = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotationDegrees(double degrees);
    static AffineTransform rotationRadians(double radians);

    // ---- Building (the new operation applies before the existing ones) ----
    AffineTransform& translate(double dx, double dy);
    AffineTransform& scale(double s) { return scale(s, s); }
    AffineTransform& scale(double sx, double sy);
    AffineTransform& rotateByDegrees(double degrees);
    AffineTransform& rotateByRadians(double radians);
    // this = this then other (other applies to the results of this).
    AffineTransform& append(const AffineTransform& other);
    // this = other then this.
    AffineTransform& prepend(const AffineTransform& other);
    // Inverts in place; false (and unchanged) when singular.
    bool invert();
    AffineTransform inverted() const;

    // ---- Applying ----
    Point transformPoint(const Point& p) const;
    // Sizes ignore translation.
    Size transformSize(const Size& s) const;
    // The bounding box of the four transformed corners.
    Rect transformRect(const Rect& r) const;

    bool isIdentity() const { return *this == AffineTransform(); }
    bool operator==(const AffineTransform&) const = default;

    // The current graphics context's transform becomes this one applied
    // first, then the old one (concat), or is replaced by it (set).
    void concat() const;
    void set() const;
};

// "[m11 m12 m21 m22 tX tY]"
std::string toString(const AffineTransform& t);

} // namespace ns
