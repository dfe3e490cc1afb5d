#pragma once
// Lengths along a path (internal to shape layers and keyframe animations):
// the point at a distance from the start, and the part of the path between
// two distances (what a stroke from strokeStart to strokeEnd covers).
//
// Curves are measured by flattening each into 32 chords, so lengths are a
// close, deterministic approximation; cut curves stay curves. A close
// counts as a line back to the subpath's start.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <vector>

namespace ns {
class BezierPath;
}

namespace ca {

class PathMeasure {
public:
    explicit PathMeasure(const ns::BezierPath& path);

    double length() const { return length_; }
    // Clamped to the path; the start point for an empty path.
    ns::Point pointAtLength(double distance) const;
    // The part of the path from one distance to another (clamped, in order);
    // empty when from >= to.
    ns::Ref<ns::BezierPath> segment(double from, double to) const;

private:
    struct Piece {
        bool curve = false;
        bool startsSubpath = false;
        ns::Point p0, c1, c2, p1;
        double start = 0;
        double length = 0;
        std::vector<double> chordEnds;  // curves: length at t = (i + 1) / 32
    };
    double parameterAt(const Piece& piece, double distanceIntoPiece) const;

    std::vector<Piece> pieces_;
    double length_ = 0;
    ns::Point origin_;
};

} // namespace ca
