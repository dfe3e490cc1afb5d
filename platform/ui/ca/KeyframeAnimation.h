#pragma once
// ca::KeyframeAnimation: a property animation through a list of values, or
// along a path (for point properties such as "position").
//
// Key times (0...1, one per value) place the values in time; without them
// the values are evenly spaced. Between two values the fraction is paced by
// the segment's timing function when one is given per segment. Calculation
// mode "discrete" holds each value until the next key time (with n values
// it takes n + 1 key times, or even spacing of n steps); the other modes
// interpolate linearly. A path wins over values: the point moves along it
// at constant speed.

#include "ca/Animation.h"

#include <vector>

namespace ns {
class BezierPath;
}

namespace ca {

inline constexpr const char* AnimationLinear = "linear";
inline constexpr const char* AnimationDiscrete = "discrete";
inline constexpr const char* AnimationPaced = "paced";
inline constexpr const char* AnimationCubic = "cubic";
inline constexpr const char* AnimationCubicPaced = "cubicPaced";

class KeyframeAnimation : public PropertyAnimation {
public:
    static ns::Ref<KeyframeAnimation> withKeyPath(std::string keyPath);

    ns::Ref<Animation> copy() const override;

    const ns::Array& values() const { return values_; }
    void setValues(ns::Array values) { values_ = std::move(values); }
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> times) { keyTimes_ = std::move(times); }
    const std::vector<MediaTimingFunction>& timingFunctions() const { return timingFunctions_; }
    void setTimingFunctions(std::vector<MediaTimingFunction> functions) { timingFunctions_ = std::move(functions); }
    const std::string& calculationMode() const { return calculationMode_; }
    void setCalculationMode(std::string mode) { calculationMode_ = std::move(mode); }
    // Kept as a copy.
    const ns::Ref<ns::BezierPath>& path() const { return path_; }
    void setPath(const ns::BezierPath* path);

    // The value shown at a paced fraction; nil when there is nothing to show.
    ns::Value valueAt(double progress) const;

    void applyTo(Layer& presentation, double elapsed, double durationIfUnset = 0) const override;

private:
    ns::Array values_;
    std::vector<double> keyTimes_;
    std::vector<MediaTimingFunction> timingFunctions_;
    std::string calculationMode_ = AnimationLinear;
    ns::Ref<ns::BezierPath> path_;
};

} // namespace ca
