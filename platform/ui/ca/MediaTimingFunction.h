#pragma once
// ca::MediaTimingFunction: the pacing of an animation, a cubic Bézier curve
// from (0, 0) to (1, 1) through two control points, as the platform's.
//
// A small value type. The named functions have the platform's control
// points; a function made from control points has an empty name. A
// default-constructed function is linear (an animation without a timing
// function is paced linearly).

#include "ns/Geometry.h"

#include <string>
#include <string_view>

namespace ca {

// Names of the predefined functions, as the platform spells them.
inline constexpr const char* MediaTimingFunctionLinear = "linear";
inline constexpr const char* MediaTimingFunctionEaseIn = "easeIn";
inline constexpr const char* MediaTimingFunctionEaseOut = "easeOut";
inline constexpr const char* MediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr const char* MediaTimingFunctionDefault = "default";

class MediaTimingFunction {
public:
    MediaTimingFunction();
    // The named function; linear (with that name kept) for an unknown name.
    static MediaTimingFunction named(std::string_view name);
    static MediaTimingFunction linear() { return named(MediaTimingFunctionLinear); }
    static MediaTimingFunction easeIn() { return named(MediaTimingFunctionEaseIn); }
    static MediaTimingFunction easeOut() { return named(MediaTimingFunctionEaseOut); }
    static MediaTimingFunction easeInEaseOut() { return named(MediaTimingFunctionEaseInEaseOut); }
    static MediaTimingFunction defaultFunction() { return named(MediaTimingFunctionDefault); }
    // Control point coordinates are clamped to 0...1 along x.
    static MediaTimingFunction withControlPoints(double c1x, double c1y, double c2x, double c2y);

    const std::string& name() const { return name_; }
    // index 0: (0, 0); 1 and 2: the control points; 3: (1, 1).
    ns::Point controlPoint(int index) const;
    // The paced fraction for a fraction of time in 0...1 (clamped).
    double evaluate(double fraction) const;

    bool operator==(const MediaTimingFunction& other) const;

private:
    MediaTimingFunction(std::string name, double c1x, double c1y, double c2x, double c2y);

    std::string name_;
    ns::Point c1_;
    ns::Point c2_;
};

// "easeIn", or "(0.1, 0.2, 0.3, 0.4)" for a function of control points.
std::string toString(const MediaTimingFunction& function);

} // namespace ca
