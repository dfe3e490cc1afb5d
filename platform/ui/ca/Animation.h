#pragma once
// ca::Animation: the timing of an animation a layer runs, and the base of
// every animation class (property, basic, keyframe, group, transition).
//
// An animation is a description. Layer::addAnimation() keeps a copy (later
// changes to the caller's object do not reach a running animation; the
// delegate receives the layer's copy), gives it a begin time (now, unless
// one is set) and a duration (the transaction's animation duration when it
// has none), and completes it on the main run loop when its active
// duration has passed: the delegate's animationDidStop(finished = true)
// runs then, and the layer drops it when it is removedOnCompletion. An
// animation that repeats forever never completes; removing an animation
// before it completes stops it with finished = false.
//
// Times are seconds on the process clock (ca::currentMediaTime()), so tests
// in virtual time see animations end exactly on time. The delegate is held
// weakly.

#include "ca/MediaTimingFunction.h"
#include "ns/Delegate.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <limits>
#include <optional>
#include <string>

namespace ca {

class Animation;
class Layer;

// The current time of animations: the process clock.
double currentMediaTime();

// A repeat count that never ends (callers pass the largest float).
inline constexpr double RepeatCountForever = std::numeric_limits<float>::max();

// What the animation shows outside its active time.
enum class FillMode { Removed, Forwards, Backwards, Both };

// All optional.
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation*) {}
    virtual void animationDidStop(Animation*, bool /*finished*/) {}
};

class Animation : public ns::Object {
public:
    static ns::Ref<Animation> animation() { return ns::make<Animation>(); }

    // A copy of the animation with its timing, delegate and key.
    virtual ns::Ref<Animation> copy() const;

    // Timing ---------------------------------------------------------------------
    // Absolute clock time of the start; 0: when it is added.
    double beginTime() const { return timing_.beginTime; }
    void setBeginTime(double time) { timing_.beginTime = time; }
    // One iteration, in seconds; 0: the transaction's duration when added.
    double duration() const { return timing_.duration; }
    void setDuration(double seconds) { timing_.duration = seconds < 0 ? 0 : seconds; }
    // Time runs this many times faster than the clock (2: twice as fast).
    double speed() const { return timing_.speed; }
    void setSpeed(double speed) { timing_.speed = speed; }
    // Iterations (fractions allowed); 0 means one. RepeatCountForever or
    // infinity never ends.
    double repeatCount() const { return timing_.repeatCount; }
    void setRepeatCount(double count) { timing_.repeatCount = count < 0 ? 0 : count; }
    // When positive, the active time in seconds, in place of the repeat count.
    double repeatDuration() const { return timing_.repeatDuration; }
    void setRepeatDuration(double seconds) { timing_.repeatDuration = seconds < 0 ? 0 : seconds; }
    // Each iteration plays forwards, then backwards.
    bool autoreverses() const { return timing_.autoreverses; }
    void setAutoreverses(bool on) { timing_.autoreverses = on; }
    FillMode fillMode() const { return timing_.fillMode; }
    void setFillMode(FillMode mode) { timing_.fillMode = mode; }
    const MediaTimingFunction& timingFunction() const { return timing_.timingFunction; }
    void setTimingFunction(MediaTimingFunction function) { timing_.timingFunction = std::move(function); }
    bool isRemovedOnCompletion() const { return timing_.removedOnCompletion; }
    void setRemovedOnCompletion(bool on) { timing_.removedOnCompletion = on; }

    // Delegate and key ---------------------------------------------------------------
    AnimationDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(AnimationDelegate* delegate) { delegate_.set(delegate); }
    // For ns::protect around a call to the delegate.
    const ns::WeakDelegate<AnimationDelegate>& weakDelegate() const { return delegate_; }
    // The key the layer runs it under (set on the layer's copy); empty for
    // an animation added without one.
    const std::string& key() const { return key_; }
    void setKey(std::string key) { key_ = std::move(key); }

    // Derived timing ------------------------------------------------------------------
    bool repeatsForever() const;
    // Seconds of clock time from the begin time to the end of the last
    // iteration; infinity when it repeats forever.
    double activeDuration() const;
    // The paced fraction (timing function applied) of the current
    // iteration, `elapsed` clock seconds after the begin time; nullopt when
    // the animation shows nothing then (outside its active time without a
    // fill). `durationIfUnset` stands in for a zero duration.
    std::optional<double> progressAt(double elapsed, double durationIfUnset = 0) const;

    // Writes what the animation shows at `elapsed` into a presentation
    // layer. Nothing for a plain animation.
    virtual void applyTo(Layer& presentation, double elapsed, double durationIfUnset = 0) const;

protected:
    struct Timing {
        double beginTime = 0;
        double duration = 0;
        double speed = 1;
        double repeatCount = 0;
        double repeatDuration = 0;
        bool autoreverses = false;
        FillMode fillMode = FillMode::Removed;
        MediaTimingFunction timingFunction;
        bool removedOnCompletion = true;
    };
    void copyAnimationStateTo(Animation& other) const;

private:
    Timing timing_;
    ns::WeakDelegate<AnimationDelegate> delegate_;
    std::string key_;
};

// An animation of one property of a layer, named by a key path such as
// "opacity", "position", "bounds.size.width" or "transform.rotation.z"
// (see Layer::valueForKeyPath).
class PropertyAnimation : public Animation {
public:
    ns::Ref<Animation> copy() const override;

    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
    // The animated value is added to the layer's current value.
    bool isAdditive() const { return additive_; }
    void setAdditive(bool on) { additive_ = on; }

protected:
    void copyPropertyStateTo(PropertyAnimation& other) const;
    // Writes `value` for the key path, adding it to the current value when
    // the animation is additive.
    void writeValue(Layer& presentation, const ns::Value& value) const;

private:
    std::string keyPath_;
    bool additive_ = false;
};

} // namespace ca
