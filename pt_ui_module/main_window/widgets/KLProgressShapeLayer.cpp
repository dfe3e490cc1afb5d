/*
 * Moves a layer's shown progress to a target, at once or through a basic animation, and passes the
 * value to draw to showProgress. setProgress stores the target and then writes the animatable key;
 * actionForKey answers that write with an animation or a plain redraw, and display picks the value
 * for each pass. The target must be stored before the key is written, as the animation ends at it.
 */
#include "main_window/widgets/KLProgressShapeLayer.h"

#include "ca/BasicAnimation.h"
#include "ca/MediaTimingFunction.h"

#include <string>

namespace {
constexpr double kLongRise = 0.8;
constexpr double kShortRise = 0.4;
constexpr double kLongDuration = 0.4;
constexpr double kShortDuration = 0.2;
} // namespace

void KLProgressShapeLayer::setProgress(float progress)
{
    progress_ = progress;
    setAnimateProgress(progress);
}

float KLProgressShapeLayer::animateProgress() const
{
    return static_cast<float>(valueForKeyPath(kAnimateProgressKey).toDouble());
}

void KLProgressShapeLayer::setAnimateProgress(float value)
{
    // The action starts from what is shown now, so it is made before the
    // value changes.
    ns::Ref<ca::BasicAnimation> action = actionForKey(kAnimateProgressKey);
    setValueForKeyPath(ns::Value(static_cast<double>(value)), kAnimateProgressKey);
    if (action)
        addAnimation(action, kAnimateProgressKey);
}

void KLProgressShapeLayer::setIsNeedAnimate(bool on)
{
    if (!on && isNeedAnimate_)
        removeAnimationForKey(kAnimateProgressKey);
    isNeedAnimate_ = on;
}

ns::Ref<ca::BasicAnimation> KLProgressShapeLayer::actionForKey(std::string_view key)
{
    if (key != kAnimateProgressKey)
        return nullptr;
    if (!isNeedAnimate_) {
        // Nothing animates the key here, so the redraw is asked for by hand and display then draws
        // the target.
        setNeedsDisplay();
        return nullptr;
    }
    // The presentation value is what is on screen, so a change made halfway through an animation
    // carries on from there without a jump.
    const double from = presentationLayer()->valueForKeyPath(kAnimateProgressKey).toDouble();
    auto animation = ca::BasicAnimation::withKeyPath(std::string(kAnimateProgressKey));
    animation->setFromValue(ns::Value(from));
    animation->setToValue(ns::Value(static_cast<double>(progress_)));
    animation->setTimingFunction(ca::MediaTimingFunction::easeInEaseOut());
    animation->setDelegate(this);
    // A rise from 0.1 to 0.6 is 0.5 and takes 0.2 s, while a fall is negative and keeps the
    // default duration.
    const double rise = progress_ - from;
    if (rise > kLongRise)
        animation->setDuration(kLongDuration);
    else if (rise > kShortRise)
        animation->setDuration(kShortDuration);
    return animation;
}

bool KLProgressShapeLayer::needsDisplayForKey(std::string_view key) const
{
    // Animated steps of this key have to lead to display, which makes the drawing follow the
    // animation.
    if (key == kAnimateProgressKey)
        return true;
    if (key == "path" || key == "progress" || key == "isNeedAnimate")
        return false;
    return ca::ShapeLayer::needsDisplayForKey(key);
}

void KLProgressShapeLayer::display()
{
    float value = progress_;
    if (isNeedAnimate_)
        value = static_cast<float>(presentationLayer()->valueForKeyPath(kAnimateProgressKey).toDouble());
    showProgress(value);
}

void KLProgressShapeLayer::showProgress(float)
{
}

void KLProgressShapeLayer::animationDidStop(ca::Animation* animation, bool)
{
    auto* basic = dynamic_cast<ca::BasicAnimation*>(animation);
    if (!basic || basic->keyPath() != kAnimateProgressKey)
        return;
    // The handler may drop the last reference to this layer.
    auto protect = ns::protect(this);
    // The last frame shows where the animation ended.
    setNeedsDisplay();
    if (basic->toValue().toDouble() == 1.0 && progressFinish_)
        progressFinish_(true);
}
