/*
 * Moves a progress value from 0 to 1 over a duration with a repeating run loop timer, whose
 * presence also marks the animation as running. startAnimation() makes the timer, its firings call
 * frame(), and frame() derives progress from the clock and startTime_, has reachMarks() report
 * what was passed and calls finish() at the end. passedUpTo_ remembers how far marks have been
 * told. Delegates, subclasses and linked animations can stop the animation from inside these
 * calls, so frame() checks isAnimating() again after them.
 */
#include "ns/Animation.h"

#include "ca/MediaTimingFunction.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"

#include <algorithm>

namespace ns {

const char* const AnimationProgressMarkNotification = "NSAnimationProgressMarkNotification";
const char* const AnimationProgressMarkKey = "NSAnimationProgressMark";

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
    // The start time is moved so that progress does not jump: at 0.5, going from 2 to 4 seconds
    // puts the start 2 seconds ago and leaves 2 to run.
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

// Moving forward while running leaves passedUpTo_ alone, so a jump from 0.2 to 0.7 still reports a
// mark at 0.5 on the next frame.
void Animation::setCurrentProgress(double progress)
{
    progress_ = std::clamp(progress, 0.0, 1.0);
    if (!isAnimating())
        return;
    startTime_ = RunLoop::now() - progress_ * duration_;
    // Set back, the marks after the new place are passed again.
    passedUpTo_ = std::min(passedUpTo_, progress_);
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
    // A finished animation starts over; a stopped one resumes. At 0.4 of 5 seconds the start time
    // is set 2 seconds back, leaving 3.
    if (progress_ >= 1)
        progress_ = 0;
    // The timer holds the animation until it ends or is stopped.
    auto self = std::static_pointer_cast<Animation>(shared_from_this());
    timer_ = Timer::timer(interval(), true, nullptr, [self](Timer&) { self->frame(); });
    startTime_ = RunLoop::now() - progress_ * duration_;
    animationWillStart();
    setCurrentProgress(progress_);
    RunLoop::main().addTimer(timer_, RunLoopMode::Common);
    passedUpTo_ = progress_;
    // Inclusive, so that a mark at the starting progress itself, such as 0, is told.
    reachMarks(true);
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
    // A zero duration must count as the end here, or the line below would divide by zero. With
    // start 100 and duration 2, a frame at 100.5 gives 0.25.
    const bool atEnd = duration_ <= 0 || now >= end - kEndSlack;
    setCurrentProgress(atEnd ? 1.0 : (now - startTime_) / duration_);
    if (!isAnimating())
        return;  // stopped by the subclass's frame
    reachMarks(false);
    if (!isAnimating())
        return;  // stopped by whoever heard of a mark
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
    // Taking the timer out first makes isAnimating() false before anyone is told, so a delegate
    // can start the animation again. It also breaks the cycle between the animation and the
    // timer's closure; protect keeps the animation alive until the calls are done.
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

void Animation::setProgressMarks(std::vector<double> marks)
{
    // Clamped, sorted and free of duplicates, as the binary searches need: {0.5, 1.2, 0.5, -1}
    // becomes {0, 0.5, 1}.
    for (double& mark : marks)
        mark = std::clamp(mark, 0.0, 1.0);
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    marks_ = std::move(marks);
}

void Animation::addProgressMark(double progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    auto at = std::lower_bound(marks_.begin(), marks_.end(), progress);
    if (at == marks_.end() || *at != progress)
        marks_.insert(at, progress);
}

void Animation::removeProgressMark(double progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    auto at = std::lower_bound(marks_.begin(), marks_.end(), progress);
    if (at != marks_.end() && *at == progress)
        marks_.erase(at);
}

void Animation::reachMarks(bool inclusive)
{
    const double from = passedUpTo_;
    const double to = progress_;
    if (to < from || (to == from && !inclusive))
        return;
    // Advanced before any callback, so that a nested call does not tell the same marks twice. The
    // range is normally open at from: a step from 0.2 to 0.5 reaches 0.5 but not 0.2 again.
    passedUpTo_ = to;
    auto inRange = [&](double mark) { return (mark > from || (inclusive && mark == from)) && mark <= to; };
    // The marks to tell and the links to act on, in ascending order.
    std::vector<double> reached;
    for (double mark : marks_)
        if (inRange(mark))
            reached.push_back(mark);
    for (const Follower& follower : followers_)
        if (inRange(follower.progress))
            reached.push_back(follower.progress);
    if (reached.empty())
        return;
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());

    auto protect = ns::protect(this);
    for (double mark : reached) {
        // A progress that only a link uses is not announced, nor is a mark that an earlier
        // listener has removed.
        if (std::binary_search(marks_.begin(), marks_.end(), mark)) {
            if (auto delegate = ns::protect(delegate_))
                delegate->animationDidReachProgressMark(this, mark);
            NotificationCenter::defaultCenter().postNotificationName(AnimationProgressMarkNotification, this,
                                                                     Dict{{AnimationProgressMarkKey, Value(mark)}});
        }
        // A copy: a started or stopped animation may change the links.
        const std::vector<Follower> followers = followers_;
        for (const Follower& follower : followers) {
            if (follower.progress != mark)
                continue;
            auto animation = follower.animation.lock();
            if (!animation)
                continue;
            if (follower.starts)
                animation->startAnimation();
            else
                animation->stopAnimation();
        }
        if (!isAnimating())
            return;
    }
}

void Animation::startWhenAnimationReachesProgress(Animation* animation, double progress)
{
    linkTo(startLink_, animation, progress, true);
}

void Animation::stopWhenAnimationReachesProgress(Animation* animation, double progress)
{
    linkTo(stopLink_, animation, progress, false);
}

void Animation::linkTo(Link& link, Animation* animation, double progress, bool starts)
{
    // An animation has at most one start link and one stop link; a new one replaces the old, and
    // null just removes it. Both sides hold weak references, so a link keeps neither animation
    // alive.
    clearLink(link);
    if (!animation)
        return;
    progress = std::clamp(progress, 0.0, 1.0);
    auto self = std::static_pointer_cast<Animation>(shared_from_this());
    animation->followers_.push_back(Follower{self, progress, starts});
    link.animation = std::static_pointer_cast<Animation>(animation->shared_from_this());
    link.progress = progress;
}

void Animation::clearLink(Link& link)
{
    auto animation = link.animation.lock();
    link.animation.reset();
    if (!animation)
        return;
    // The address tells which of the two links this is. Followers of the same kind whose animation
    // is gone are dropped as well.
    const bool starts = &link == &startLink_;
    std::erase_if(animation->followers_, [&](const Follower& follower) {
        auto followerAnimation = follower.animation.lock();
        return follower.starts == starts && (!followerAnimation || followerAnimation.get() == this);
    });
}

} // namespace ns
