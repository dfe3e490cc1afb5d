/*
 * Turns a path into a list of measured pieces once, in the constructor, and answers distance
 * queries from that list. Each piece stores its length and the total length before it, so a query
 * finds its piece by distance, parameterAt turns the rest into a curve or line parameter, and the
 * geometry helpers evaluate or cut the piece there. Queries change nothing, and the path itself is
 * not read again after construction.
 */
#include "ca/PathMeasure.h"

#include "ns/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace ca {

namespace {

// Sizes the chordEnds table and is the divisor that turns a chord index into a parameter, so the
// constructor and parameterAt must use the same value.
constexpr int kMeasureChords = 32;

double measureDistance(ns::Point a, ns::Point b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

ns::Point measureLerp(ns::Point a, ns::Point b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Weights the four points by the Bernstein polynomials, which sum to 1: at t = 0.5 the weights are
// 0.125, 0.375, 0.375 and 0.125.
ns::Point measureCubicAt(ns::Point p0, ns::Point c1, ns::Point c2, ns::Point p1, double t)
{
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y};
}

struct MeasureCubic {
    ns::Point p0, c1, c2, p1;
};

// The part of a cubic between parameters t0 and t1 (de Casteljau).
MeasureCubic measureCubicPart(const MeasureCubic& k, double t0, double t1)
{
    // Left part [0, t1].
    ns::Point a = measureLerp(k.p0, k.c1, t1), b = measureLerp(k.c1, k.c2, t1), c = measureLerp(k.c2, k.p1, t1);
    // Each round of interpolation has one point fewer; the last point, f, lies on the curve at t1
    // and ends the left part.
    ns::Point d = measureLerp(a, b, t1), e = measureLerp(b, c, t1);
    ns::Point f = measureLerp(d, e, t1);
    MeasureCubic left{k.p0, a, d, f};
    if (t0 <= 0 || t1 <= 0)
        return left;
    // Right part of the left piece, from t0 / t1.
    double s = t0 / t1;
    // The left piece has its own 0...1 range, so t0 has to be rescaled to it: cutting 0.25 to 0.75
    // splits the left piece at s = 1/3.
    ns::Point g = measureLerp(left.p0, left.c1, s), h = measureLerp(left.c1, left.c2, s),
              i = measureLerp(left.c2, left.p1, s);
    ns::Point j = measureLerp(g, h, s), l = measureLerp(h, i, s);
    ns::Point m = measureLerp(j, l, s);
    return {m, l, i, left.p1};
}

} // namespace

PathMeasure::PathMeasure(const ns::BezierPath& path)
{
    // The pen position and the point a close returns to; they move with the elements, while
    // pendingMove marks the next piece as the first of its subpath.
    ns::Point current, subpathStart;
    bool pendingMove = true;
    auto addPiece = [&](Piece piece) {
        piece.startsSubpath = pendingMove;
        pendingMove = false;
        // The start is taken before the piece's own length is added: pieces of length 3 and 4
        // start at 0 and 3 and leave a total of 7.
        piece.start = length_;
        length_ += piece.length;
        pieces_.push_back(std::move(piece));
    };
    for (const auto& element : path.elements()) {
        switch (element.type) {
        case ns::PathElementType::MoveTo:
            current = subpathStart = element.points[0];
            // Until a piece exists, the latest move wins, so a path of moves alone reports its
            // last one as the origin.
            if (pieces_.empty())
                origin_ = current;
            pendingMove = true;
            break;
        case ns::PathElementType::LineTo: {
            Piece line;
            line.p0 = current;
            line.p1 = element.points[0];
            line.length = measureDistance(line.p0, line.p1);
            addPiece(std::move(line));
            current = element.points[0];
            break;
        }
        case ns::PathElementType::CurveTo: {
            Piece curve;
            curve.curve = true;
            curve.p0 = current;
            curve.c1 = element.points[0];
            curve.c2 = element.points[1];
            curve.p1 = element.points[2];
            ns::Point previous = current;
            for (int i = 1; i <= kMeasureChords; ++i) {
                ns::Point next = measureCubicAt(curve.p0, curve.c1, curve.c2, curve.p1, double(i) / kMeasureChords);
                curve.length += measureDistance(previous, next);
                // Stores the running total, not the single chord's length, so parameterAt can
                // compare a distance with it directly.
                curve.chordEnds.push_back(curve.length);
                previous = next;
            }
            addPiece(std::move(curve));
            current = element.points[2];
            break;
        }
        case ns::PathElementType::ClosePath:
            // A subpath whose pen is already back at its start gets no extra piece, so closing it
            // adds no length.
            if (current != subpathStart) {
                Piece line;
                line.p0 = current;
                line.p1 = subpathStart;
                line.length = measureDistance(line.p0, line.p1);
                addPiece(std::move(line));
            }
            current = subpathStart;
            // Drawing that goes on after a close without a move begins a new subpath at the old
            // start point.
            pendingMove = true;
            break;
        }
    }
}

// Inverts the length measure: finds the chord that holds the distance and interpolates linearly
// inside it. Halfway along the chord with index 8 gives (8 + 0.5) / 32 = 0.265625. Distances
// before the piece give 0, which lets segment pass values that lie outside it.
double PathMeasure::parameterAt(const Piece& piece, double into) const
{
    // Guards the divisions below; a piece without length has only its start to offer.
    if (piece.length <= 0)
        return 0;
    if (!piece.curve)
        return std::clamp(into / piece.length, 0.0, 1.0);
    double before = 0;
    for (int i = 0; i < kMeasureChords; ++i) {
        double end = piece.chordEnds[size_t(i)];
        // The last chord also takes distances slightly past the end, which rounding can produce.
        if (into <= end || i == kMeasureChords - 1) {
            double chord = end - before;
            double within = chord > 0 ? std::clamp((into - before) / chord, 0.0, 1.0) : 0;
            return (i + within) / kMeasureChords;
        }
        before = end;
    }
    return 1;
}

ns::Point PathMeasure::pointAtLength(double distance) const
{
    if (pieces_.empty())
        return origin_;
    distance = std::clamp(distance, 0.0, length_);
    for (const auto& piece : pieces_) {
        // A distance exactly on a boundary stays with the earlier piece, so between two subpaths
        // the result is the end of the first. The last piece is never skipped, whatever the
        // rounding of the sums.
        if (distance > piece.start + piece.length && &piece != &pieces_.back())
            continue;
        double t = parameterAt(piece, distance - piece.start);
        return piece.curve ? measureCubicAt(piece.p0, piece.c1, piece.c2, piece.p1, t) : measureLerp(piece.p0, piece.p1, t);
    }
    return pieces_.back().p1;
}

// Walks the pieces in order, cuts each one that overlaps the range and appends the cut to a new
// path. With two lines of length 10, the range 5 to 15 gives the second half of the first and the
// first half of the second.
ns::Ref<ns::BezierPath> PathMeasure::segment(double from, double to) const
{
    auto out = ns::BezierPath::create();
    from = std::clamp(from, 0.0, length_);
    to = std::clamp(to, 0.0, length_);
    if (from >= to)
        return out;
    bool started = false;
    for (const auto& piece : pieces_) {
        double pieceEnd = piece.start + piece.length;
        if (pieceEnd < from || piece.start > to || piece.length <= 0)
            continue;
        double t0 = parameterAt(piece, from - piece.start);
        double t1 = parameterAt(piece, to - piece.start);
        // A piece that only touches the range at one end has equal parameters and would add an
        // empty element.
        if (t1 <= t0)
            continue;
        ns::Point startPoint, endPoint;
        MeasureCubic part{};
        if (piece.curve) {
            part = measureCubicPart({piece.p0, piece.c1, piece.c2, piece.p1}, t0, t1);
            startPoint = part.p0;
            endPoint = part.p1;
        } else {
            startPoint = measureLerp(piece.p0, piece.p1, t0);
            endPoint = measureLerp(piece.p0, piece.p1, t1);
        }
        // Pieces that continue a subpath join the previous end point; a new subpath entered at its
        // beginning needs its own move, or a line would bridge the gap.
        if (!started || (piece.startsSubpath && t0 == 0))
            out->moveTo(startPoint);
        started = true;
        if (piece.curve)
            out->curveTo(endPoint, part.c1, part.c2);
        else
            out->lineTo(endPoint);
    }
    return out;
}

} // namespace ca
