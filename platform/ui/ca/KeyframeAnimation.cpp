/*
 * Turns an animation's progress into a value, either a point along the path or a blend of two
 * neighbouring keyframes, and hands it to a presentation layer. Control enters at applyTo:
 * progressAt maps elapsed time to a fraction, valueAt maps the fraction to a value and writeValue
 * stores it. No fraction or a nil value leaves the layer as it is.
 */
#include "ca/KeyframeAnimation.h"

#include "ca/Layer.h"
#include "ca/PathMeasure.h"
#include "ca/ValueInterpolation.h"
#include "ns/BezierPath.h"

namespace ca {

ns::Ref<KeyframeAnimation> KeyframeAnimation::withKeyPath(std::string keyPath)
{
    auto animation = ns::make<KeyframeAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

ns::Ref<Animation> KeyframeAnimation::copy() const
{
    auto copy = ns::make<KeyframeAnimation>();
    copyPropertyStateTo(*copy);
    copy->values_ = values_;
    copy->keyTimes_ = keyTimes_;
    copy->timingFunctions_ = timingFunctions_;
    copy->calculationMode_ = calculationMode_;
    copy->path_ = path_;
    return copy;
}

void KeyframeAnimation::setPath(const ns::BezierPath* path)
{
    path_ = path ? path->copy() : nullptr;
}

ns::Value KeyframeAnimation::valueAt(double progress) const
{
    if (path_) {
        PathMeasure measure(*path_);
        return measure.pointAtLength(progress * measure.length());
    }
    size_t n = values_.size();
    if (n == 0)
        return {};
    if (n == 1)
        return values_.front();
    if (calculationMode_ == AnimationDiscrete) {
        bool given = keyTimes_.size() == n + 1;
        // Walks back from the last value to the latest start that progress has reached. With 4
        // evenly spaced values the starts are 0, 0.25, 0.5 and 0.75, so 0.6 picks index 2.
        for (size_t i = n; i-- > 0;) {
            double start = given ? keyTimes_[i] : double(i) / double(n);
            if (progress >= start)
                return values_[i];
        }
        return values_.front();
    }
    bool given = keyTimes_.size() == n;
    auto timeAt = [&](size_t i) { return given ? keyTimes_[i] : double(i) / double(n - 1); };
    if (progress <= timeAt(0))
        return values_.front();
    if (progress >= timeAt(n - 1))
        return values_.back();
    size_t i = 0;
    // Stops at n - 2 so that i + 1 stays a valid index. With key times 0, 0.2 and 1, progress 0.6
    // ends at i = 1 and local = 0.4 / 0.8 = 0.5.
    while (i + 2 < n && progress >= timeAt(i + 1))
        ++i;
    double span = timeAt(i + 1) - timeAt(i);
    double local = span > 0 ? (progress - timeAt(i)) / span : 1;
    if (timingFunctions_.size() == n - 1)
        local = timingFunctions_[i].evaluate(local);
    return interpolateValues(values_[i], values_[i + 1], local);
}

void KeyframeAnimation::applyTo(Layer& presentation, double elapsed, double durationIfUnset) const
{
    auto progress = progressAt(elapsed, durationIfUnset);
    if (!progress)
        return;
    ns::Value value = valueAt(*progress);
    if (!value.isNil())
        writeValue(presentation, value);
}

} // namespace ca
