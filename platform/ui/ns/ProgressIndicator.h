#pragma once
// ns::ProgressIndicator: a bar or a spinner, determinate (a value between a
// minimum and a maximum) or indeterminate. startAnimation/stopAnimation
// switch the animating state, which observers can follow; while animating
// (and not on a thread of its own) the indicator advances one animation
// frame every kAnimationInterval on the main run loop, in every mode, and
// redraws. A spinner that is not displayed when stopped draws nothing then.
//
// Sizes (the one place they live): a bar is 20 points high (12 small, 10
// mini, 24 large); a spinner 32 points square (16 small, 10 mini, 40 large).

#include "ns/Cell.h"
#include "ns/Observable.h"
#include "ns/View.h"

namespace ns {

class Timer;

// Numeric values as on the platform.
enum class ProgressIndicatorStyle : int { Bar = 0, Spinning = 1 };

class ProgressIndicator : public View {
public:
    static constexpr double kAnimationInterval = 1.0 / 12;

    explicit ProgressIndicator(Rect frame = {});
    ~ProgressIndicator() override;

    ProgressIndicatorStyle style() const { return style_; }
    // A spinner is not displayed when stopped unless asked afterwards.
    void setStyle(ProgressIndicatorStyle style);
    bool isIndeterminate() const { return indeterminate_; }
    void setIndeterminate(bool on);
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool on);
    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size);
    bool isDisplayedWhenStopped() const { return displayedWhenStopped_; }
    void setDisplayedWhenStopped(bool on);
    bool usesThreadedAnimation() const { return threaded_; }
    void setUsesThreadedAnimation(bool on);

    // Values -------------------------------------------------------------------------
    double minValue() const { return min_; }
    void setMinValue(double value);
    double maxValue() const { return max_; }
    void setMaxValue(double value);
    double doubleValue() const { return value_; }
    // Kept between the minimum and the maximum.
    void setDoubleValue(double value);
    void incrementBy(double delta) { setDoubleValue(value_ + delta); }
    // Where the value lies between minimum and maximum, 0 to 1.
    double fractionCompleted() const;

    // Animation --------------------------------------------------------------------------
    void startAnimation(Object* sender = nullptr);
    void stopAnimation(Object* sender = nullptr);
    bool isAnimating() const { return animating_.get(); }
    // Observers hear each start and stop (old, new).
    Observable<bool>& animatingProperty() { return animating_; }
    // Frames advanced since the animation started.
    uint64_t animationFrame() const { return frame_; }
    void animate(Object* sender = nullptr);

    Size intrinsicContentSize() const override;
    void sizeToFit();
    void drawRect(Rect dirtyRect) override;
    std::string dumpSummary() const override;
    // Accessibility code asks controls for their item; an indicator has
    // none, and answers so rather than leaving the question unanswered.
    Ref<Object> item() const { return {}; }

private:
    void updateRole();
    void startTicking();
    void stopTicking();

    ProgressIndicatorStyle style_ = ProgressIndicatorStyle::Bar;
    bool indeterminate_ = true;
    bool bezeled_ = true;
    ControlSize controlSize_ = ControlSize::Regular;
    bool displayedWhenStopped_ = true;
    bool threaded_ = false;
    double min_ = 0;
    double max_ = 100;
    double value_ = 0;
    Observable<bool> animating_{false};
    uint64_t frame_ = 0;
    Ref<Timer> timer_;
};

} // namespace ns
