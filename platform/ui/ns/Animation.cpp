#include "ns/Animation.h"

#include "ca/MediaTimingFunction.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"

#include <algorithm>

namespace ns {

namespace {

constexpr double kDefaultFrameRate = 60;
// Clock times are large doubles (microsecond resolution at best); a frame
// this close to the end is the end.
constexpr double kEndSlack = 1e-5;

ca::MediaTimingFunction timingOf(AnimationCurve curve)
{
    switch (curve) {
    case AnimationCurve::EaseInOut: return ca::MediaTimingFunction::easeInEaseOut();
    case AnimationCurve::EaseIn: return ca::MediaTimingFunction::easeIn();
    case AnimationCurve::EaseOut: return ca::MediaTimingFunction::easeOut();
    case AnimationCurve::Linear: break;
    }
    return ca::MediaTimingFunction::linear();
}

} // namespace

Animation::Animation(double duration, AnimationCurve curve) : duration_(std::max(0.0, duration)), curve_(curve) {}

Animation::~Animation()
{
    if (timer_)
        timer_->invalidate();
}

void Animation::setDuration(double seconds)
{
    duration_ = std::max(0.0, seconds);
    if (isAnimating())
        startTime_ = RunLoop::now() - progress_ * duration_;
}

void Animation::setFrameRate(double framesPerSecond)
{
    frameRate_ = framesPerSecond > 0 ? framesPerSecond : kDefaultFrameRate;
}

bool Animation::isAnimating() const
{
    // A timer the run loop dropped (a reset) ends the animation silently.
    return timer_ && timer_->isValid();
}

double Animation::interval() const
{
    return 1.0 / frameRate_;
}

void Animation::setCurrentProgress(double progress)
{
    progress_ = std::clamp(progress, 0.0, 1.0);
    if (isAnimating())
        startTime_ = RunLoop::now() - progress_ * duration_;
}

double Animation::currentValue()
{
    auto protect = ns::protect(this);
    if (auto delegate = ns::protect(delegate_))
        if (auto value = delegate->valueForProgress(this, progress_))
            return *value;
    return timingOf(curve_).evaluate(progress_);
}

void Animation::startAnimation()
{
    if (isAnimating())
        return;
    auto protect = ns::protect(this);
    if (auto delegate = ns::protect(delegate_))
        if (!delegate->animationShouldStart(this))
            return;
    if (progress_ >= 1)
        progress_ = 0;
    // The timer holds the animation until it ends or is stopped.
    auto self = std::static_pointer_cast<Animation>(shared_from_this());
    timer_ = Timer::timer(interval(), true, nullptr, [self](Timer&) { self->frame(); });
    startTime_ = RunLoop::now() - progress_ * duration_;
    animationWillStart();
    setCurrentProgress(progress_);
    RunLoop::main().addTimer(timer_, RunLoopMode::Common);
    if (blockingMode_ != AnimationBlockingMode::Blocking)
        return;
    while (isAnimating())
        RunLoop::main().runFor(interval(), RunLoopMode::EventTracking);
}

void Animation::stopAnimation()
{
    if (isAnimating())
        finish(false);
}

void Animation::frame()
{
    if (!isAnimating())
        return;
    auto protect = ns::protect(this);
    const double now = RunLoop::now();
    const double end = startTime_ + duration_;
    const bool atEnd = duration_ <= 0 || now >= end - kEndSlack;
    setCurrentProgress(atEnd ? 1.0 : (now - startTime_) / duration_);
    if (!isAnimating())
        return;  // stopped by the subclass's frame
    if (atEnd) {
        finish(true);
        return;
    }
    // The last frame lands on the end rather than a frame after it.
    timer_->setFireDate(std::min(now + interval(), startTime_ + duration_));
}

void Animation::finish(bool reachedEnd)
{
    auto protect = ns::protect(this);
    auto timer = std::move(timer_);
    timer_.reset();
    if (timer)
        timer->invalidate();
    if (reachedEnd)
        animationReachedEnd();
    if (auto delegate = ns::protect(delegate_)) {
        if (reachedEnd)
            delegate->animationDidEnd(this);
        else
            delegate->animationDidStop(this);
    }
}

} // namespace ns
