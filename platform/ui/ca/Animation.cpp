/*
 * Works out where an animation stands from elapsed clock time, and holds the copying and writing
 * that subclasses build on. progressAt() scales the time by speed, folds it into one cycle and
 * applies the timing function; subclasses turn the resulting fraction into values in applyTo().
 * Copying is layered: copy() makes its own type, then calls a helper that carries over the shared
 * state.
 */
#include "ca/Animation.h"

#include "ca/Layer.h"
#include "ca/ValueInterpolation.h"

#include <cmath>

namespace ca {

ns::Ref<Animation> Animation::copy() const
{
    auto copy = ns::make<Animation>();
    copyAnimationStateTo(*copy);
    return copy;
}

void Animation::copyAnimationStateTo(Animation& other) const
{
    other.timing_ = timing_;
    other.delegate_ = delegate_;
    other.key_ = key_;
}

bool Animation::repeatsForever() const
{
    // A speed of zero or less counts as endless because local time never advances; this also keeps
    // activeDuration() from dividing by zero.
    return timing_.repeatCount >= RepeatCountForever || std::isinf(timing_.repeatCount) ||
           std::isinf(timing_.repeatDuration) || timing_.speed <= 0;
}

double Animation::activeDuration() const
{
    if (repeatsForever())
        return std::numeric_limits<double>::infinity();
    // Duration 2 with autoreverse, repeat count 1.5 and speed 2: a cycle of 4, so 6 local seconds,
    // or 3 on the clock.
    double cycle = timing_.duration * (timing_.autoreverses ? 2 : 1);
    double local = timing_.repeatDuration > 0 ? timing_.repeatDuration
                                              : cycle * (timing_.repeatCount > 0 ? timing_.repeatCount : 1);
    return local / timing_.speed;
}

std::optional<double> Animation::progressAt(double elapsed, double durationIfUnset) const
{
    bool fillsBackwards = timing_.fillMode == FillMode::Backwards || timing_.fillMode == FillMode::Both;
    bool fillsForwards = timing_.fillMode == FillMode::Forwards || timing_.fillMode == FillMode::Both;
    double d = timing_.duration > 0 ? timing_.duration : durationIfUnset;
    if (elapsed < 0)
        return fillsBackwards ? std::optional<double>(timing_.timingFunction.evaluate(0)) : std::nullopt;
    // Returns before the divisions by d and the fmod by cycle, which zero would turn into NaN.
    if (d <= 0)
        return fillsForwards ? std::optional<double>(1.0) : std::nullopt;
    double speed = timing_.speed > 0 ? timing_.speed : 0;
    double t = elapsed * speed;
    double cycle = d * (timing_.autoreverses ? 2 : 1);
    auto fractionAt = [&](double localTime) {
        double within = std::fmod(localTime, cycle);
        if (!timing_.autoreverses)
            return within / d;
        // The second half runs back: with d = 2, local time 3 gives 2 - 1.5 = 0.5.
        return within < d ? within / d : 2 - within / d;
    };
    if (!repeatsForever()) {
        double active = timing_.repeatDuration > 0 ? timing_.repeatDuration
                                                   : cycle * (timing_.repeatCount > 0 ? timing_.repeatCount : 1);
        if (t >= active) {
            if (!fillsForwards)
                return std::nullopt;
            // Whole cycles leave 0, which fractionAt() would read as the start, so the end is set
            // directly: 0 after a reverse, else 1. Duration 2 repeated 1.5 times leaves 1 and
            // holds at 0.5.
            double rest = std::fmod(active, cycle);
            double fraction = rest == 0 ? (timing_.autoreverses ? 0.0 : 1.0) : fractionAt(active);
            return timing_.timingFunction.evaluate(fraction);
        }
    }
    return timing_.timingFunction.evaluate(fractionAt(t));
}

void Animation::applyTo(Layer&, double, double) const {}

// PropertyAnimation ------------------------------------------------------------------------------

ns::Ref<Animation> PropertyAnimation::copy() const
{
    auto copy = ns::make<PropertyAnimation>();
    copyPropertyStateTo(*copy);
    return copy;
}

void PropertyAnimation::copyPropertyStateTo(PropertyAnimation& other) const
{
    copyAnimationStateTo(other);
    other.keyPath_ = keyPath_;
    other.additive_ = additive_;
}

void PropertyAnimation::writeValue(Layer& presentation, const ns::Value& value) const
{
    // Additive values build on what earlier animations wrote; each further call on the same layer
    // adds again.
    if (additive_)
        presentation.setValueForKeyPath(addValues(presentation.valueForKeyPath(keyPath_), value), keyPath_);
    else
        presentation.setValueForKeyPath(value, keyPath_);
}

} // namespace ca
