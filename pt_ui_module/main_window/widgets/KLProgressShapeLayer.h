#pragma once
// KLProgressShapeLayer: the base of the progress layers. It keeps a target
// progress (0 to 1) and the progress shown (animateProgress, an animatable
// key); while isNeedAnimate is on, a change of the progress animates the
// shown value towards it (0.4 s for a rise above 0.8, 0.2 s above 0.4, the
// default otherwise) and an animation whose target is exactly 1 reports
// through progressFinish when it stops. Subclasses draw in showProgress.
// Owned by its view or superlayer; main thread only.

#include "ca/Animation.h"
#include "ca/ShapeLayer.h"

#include <functional>
#include <string_view>

namespace ca {
class BasicAnimation;
}

class KLProgressShapeLayer : public ca::ShapeLayer, public ca::AnimationDelegate {
public:
    static constexpr const char* kAnimateProgressKey = "animateProgress";

    KLProgressShapeLayer() = default;

    // --- Progress ---------------------------------------------------------------
    float progress() const { return progress_; }
    // Stores the target and moves the shown value to it (animated while
    // isNeedAnimate is on).
    void setProgress(float progress);
    // The value shown without animation (the model value).
    float animateProgress() const;
    bool isNeedAnimate() const { return isNeedAnimate_; }
    // Turning it off stops a running animation of the shown value.
    void setIsNeedAnimate(bool on);
    ns::Ref<ns::Color> tintColor() const { return tintColor_; }
    virtual void setTintColor(ns::Ref<ns::Color> color) { tintColor_ = std::move(color); }
    void setProgressFinish(std::function<void(bool)> handler) { progressFinish_ = std::move(handler); }

    // --- Actions and display ------------------------------------------------------
    // The animation a change of the key runs now; null for none.
    ns::Ref<ca::BasicAnimation> actionForKey(std::string_view key);
    bool needsDisplayForKey(std::string_view key) const override;
    // Shows the target, or the animated value while animating.
    void display() override;
    virtual void showProgress(float progress);
    void animationDidStop(ca::Animation* animation, bool finished) override;

private:
    void setAnimateProgress(float value);

    float progress_ = 0;
    bool isNeedAnimate_ = false;
    ns::Ref<ns::Color> tintColor_;
    std::function<void(bool)> progressFinish_;
};
