#pragma once
// ns::Animation: a timed progress from 0 to 1 on the main run loop, as the
// platform's animation object; ns::ViewAnimation moves, resizes and fades
// views and windows with it.
//
// Started, the animation advances at its frame rate (60 frames a second
// unless set) on the run loop's clock, in the common modes, so a test
// drives it with the virtual clock: runFor(duration) plays it to its end.
// Each frame sets the current progress (the time gone over the duration;
// the last frame lands exactly on the end) through setCurrentProgress,
// which subclasses override to apply it; currentValue is the progress
// passed through the curve (or the delegate's own value).
//
// Delegate (weak): asked before starting; told when the animation reaches
// its end (animationDidEnd) or is stopped before it (animationDidStop).
// While it runs, the animation is kept alive by the run loop, so its owner
// may release it in the delegate's calls.
//
// Progress marks: each mark the progress passes while the animation runs
// (a mark at the start progress counts when it starts) is told to the
// delegate (animationDidReachProgressMark) and posted as
// AnimationProgressMarkNotification, in ascending order, after the frame
// that passed it was applied; several marks passed by one frame are each
// told. Another animation can start or stop when this one reaches a mark
// (startWhenAnimationReachesProgress / stopWhenAnimationReachesProgress).
//
// Blocking modes: a blocking animation runs the loop in the event-tracking
// mode until it ends, so startAnimation returns after the end (work of the
// default mode waits; work of the common modes runs beside it). The
// threaded mode runs on the main loop as the non-blocking one does, so its
// delegate is called on the main thread.

#include "ns/Delegate.h"
#include "ns/Object.h"

#include <optional>
#include <vector>

namespace ns {

class Animation;
class Timer;

// Posted by the animation when it passes a mark; the mark (a double) is
// under AnimationProgressMarkKey.
extern const char* const AnimationProgressMarkNotification;  // "NSAnimationProgressMarkNotification"
extern const char* const AnimationProgressMarkKey;           // "NSAnimationProgressMark"

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };
enum class AnimationBlockingMode { Blocking, Nonblocking, NonblockingThreaded };

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    // False keeps the animation from starting.
    virtual bool animationShouldStart(Animation*) { return true; }
    virtual void animationDidStop(Animation*) {}
    virtual void animationDidEnd(Animation*) {}
    // The value for a progress in place of the curve's; none: the curve's.
    virtual std::optional<double> valueForProgress(Animation*, double /*progress*/) { return std::nullopt; }
    virtual void animationDidReachProgressMark(Animation*, double /*progress*/) {}
};

class Animation : public Object {
public:
    Animation(double duration, AnimationCurve curve);
    ~Animation() override;

    // Settings ----------------------------------------------------------------------------
    double duration() const { return duration_; }
    // A negative duration counts as 0 (the animation ends at its first frame).
    void setDuration(double seconds);
    AnimationCurve animationCurve() const { return curve_; }
    void setAnimationCurve(AnimationCurve curve) { curve_ = curve; }
    double frameRate() const { return frameRate_; }
    // 0 or less: the default, 60 frames a second.
    void setFrameRate(double framesPerSecond);
    AnimationBlockingMode animationBlockingMode() const { return blockingMode_; }
    void setAnimationBlockingMode(AnimationBlockingMode mode) { blockingMode_ = mode; }
    AnimationDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(AnimationDelegate* delegate) { delegate_.set(delegate); }

    // Running -----------------------------------------------------------------------------
    // Starts from the current progress (from 0 once it reached 1); nothing
    // while it runs or when the delegate refuses.
    void startAnimation();
    // Stops where it is, telling the delegate; nothing when not running.
    void stopAnimation();
    bool isAnimating() const;

    // Progress ----------------------------------------------------------------------------
    double currentProgress() const { return progress_; }
    // Clamped to 0...1. Subclasses apply the progress here, after calling
    // the base. Set while running, the animation goes on from there.
    virtual void setCurrentProgress(double progress);
    double currentValue();

    // Progress marks ----------------------------------------------------------------------
    // Ascending, without repeats, each clamped to 0...1.
    const std::vector<double>& progressMarks() const { return marks_; }
    void setProgressMarks(std::vector<double> marks);
    void addProgressMark(double progress);
    void removeProgressMark(double progress);

    // Linked animations -------------------------------------------------------------------
    // Starts (stops) this animation when animation reaches progress; one
    // link of each kind, a new one replacing the old. animation is held
    // weakly, and so is this one by it.
    void startWhenAnimationReachesProgress(Animation* animation, double progress);
    void stopWhenAnimationReachesProgress(Animation* animation, double progress);
    void clearStartAnimation() { clearLink(startLink_); }
    void clearStopAnimation() { clearLink(stopLink_); }

protected:
    // Right before the first frame, once the delegate agreed.
    virtual void animationWillStart() {}
    // After the last frame, before the delegate hears of the end.
    virtual void animationReachedEnd() {}

private:
    // This animation's side of a link: the animation whose mark acts on it.
    struct Link {
        Weak<Animation> animation;
        double progress = 0;
    };
    // The other side: what to do to whom when a mark is reached.
    struct Follower {
        Weak<Animation> animation;
        double progress = 0;
        bool starts = false;
    };

    void frame();
    // Tells every mark in (passedUpTo_, progress_] (from passedUpTo_ itself
    // when inclusive) and moves passedUpTo_ on.
    void reachMarks(bool inclusive);
    void linkTo(Link& link, Animation* animation, double progress, bool starts);
    void clearLink(Link& link);
    void finish(bool reachedEnd);
    double interval() const;

    double duration_;
    AnimationCurve curve_;
    double frameRate_ = 60;
    AnimationBlockingMode blockingMode_ = AnimationBlockingMode::Blocking;
    WeakDelegate<AnimationDelegate> delegate_;
    double progress_ = 0;
    double startTime_ = 0;  // clock time at which progress 0 was (or would have been)
    Ref<Timer> timer_;
    std::vector<double> marks_;
    double passedUpTo_ = 0;  // marks up to here were told in this run
    std::vector<Follower> followers_;
    Link startLink_;
    Link stopLink_;
};

} // namespace ns
