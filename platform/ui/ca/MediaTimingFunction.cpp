/*
 * Maps a fraction of elapsed time to paced progress along a cubic Bezier curve from (0, 0) to (1,
 * 1). Curves come from a table of names or from explicit control points, and both routes end in
 * the constructor that limits the x coordinates. Evaluation treats the fraction as x, solves
 * numerically for the curve parameter t, then returns y at that t.
 */
#include "ca/MediaTimingFunction.h"

#include "ns/String.h"

#include <algorithm>
#include <cmath>

namespace ca {

namespace {

struct TimingFunctionPoints {
    const char* name;
    double c1x, c1y, c2x, c2y;
};

// The platform's predefined curves.
constexpr TimingFunctionPoints kTimingFunctionTable[] = {
    {MediaTimingFunctionLinear, 0.0, 0.0, 1.0, 1.0},
    {MediaTimingFunctionEaseIn, 0.42, 0.0, 1.0, 1.0},
    {MediaTimingFunctionEaseOut, 0.0, 0.0, 0.58, 1.0},
    {MediaTimingFunctionEaseInEaseOut, 0.42, 0.0, 0.58, 1.0},
    {MediaTimingFunctionDefault, 0.25, 0.1, 0.25, 1.0},
};

// One coordinate of the cubic from 0 through a and b to 1.
double timingBezier(double a, double b, double t)
{
    double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

// Derivative of timingBezier with respect to t, which the Newton steps divide by.
double timingBezierSlope(double a, double b, double t)
{
    double u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}

} // namespace

MediaTimingFunction::MediaTimingFunction() : MediaTimingFunction(MediaTimingFunctionLinear, 0, 0, 1, 1) {}

// Keeping both x values in 0...1 means x never decreases as t grows, which the bisection in
// evaluate() relies on. The y values stay unclamped, so a curve may overshoot 0...1.
MediaTimingFunction::MediaTimingFunction(std::string name, double c1x, double c1y, double c2x, double c2y)
    : name_(std::move(name)), c1_{std::clamp(c1x, 0.0, 1.0), c1y}, c2_{std::clamp(c2x, 0.0, 1.0), c2y}
{
}

MediaTimingFunction MediaTimingFunction::named(std::string_view name)
{
    for (const auto& entry : kTimingFunctionTable)
        if (name == entry.name)
            return MediaTimingFunction(entry.name, entry.c1x, entry.c1y, entry.c2x, entry.c2y);
    // An unknown name is kept but paces linearly.
    return MediaTimingFunction(std::string(name), 0, 0, 1, 1);
}

MediaTimingFunction MediaTimingFunction::withControlPoints(double c1x, double c1y, double c2x, double c2y)
{
    return MediaTimingFunction(std::string(), c1x, c1y, c2x, c2y);
}

ns::Point MediaTimingFunction::controlPoint(int index) const
{
    switch (index) {
    case 0:
        return {0, 0};
    case 1:
        return c1_;
    case 2:
        return c2_;
    default:
        return {1, 1};
    }
}

double MediaTimingFunction::evaluate(double fraction) const
{
    double x = std::clamp(fraction, 0.0, 1.0);
    // Control points on the diagonal pace linearly; answer exactly.
    if (x == 0 || x == 1 || (c1_.x == c1_.y && c2_.x == c2_.y))
        return x;
    // Solve bezierX(t) = x: Newton steps, then bisection if they stall.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        double error = timingBezier(c1_.x, c2_.x, t) - x;
        if (std::fabs(error) < 1e-12)
            return timingBezier(c1_.y, c2_.y, t);
        double slope = timingBezierSlope(c1_.x, c2_.x, t);
        if (std::fabs(slope) < 1e-9)
            break;
        // For ease-in at fraction 0.5, the first step has error 0.1575 and slope 1.185, moving t
        // from 0.5 to about 0.367.
        t -= error / slope;
        if (t < 0 || t > 1)
            break;
    }
    double lo = 0, hi = 1;
    // Newton may have left t outside 0...1, so the search restarts from x inside the full bracket.
    t = x;
    for (int i = 0; i < 60; ++i) {
        double value = timingBezier(c1_.x, c2_.x, t);
        if (std::fabs(value - x) < 1e-12)
            break;
        if (value < x)
            lo = t;
        else
            hi = t;
        t = (lo + hi) / 2;
    }
    return timingBezier(c1_.y, c2_.y, t);
}

bool MediaTimingFunction::operator==(const MediaTimingFunction& other) const
{
    // Names are ignored, so an unknown name equals the linear curve.
    return c1_ == other.c1_ && c2_ == other.c2_;
}

std::string toString(const MediaTimingFunction& function)
{
    if (!function.name().empty())
        return function.name();
    ns::Point a = function.controlPoint(1), b = function.controlPoint(2);
    return "(" + ns::str::fromDouble(a.x) + ", " + ns::str::fromDouble(a.y) + ", " + ns::str::fromDouble(b.x) +
           ", " + ns::str::fromDouble(b.y) + ")";
}

} // namespace ca
