/*
 * Setters store their state and ask for a redraw, and drawRect works the picture out afresh from
 * that state. startAnimation and stopAnimation bracket a repeating timer whose ticks go through
 * animate, which moves the frame counter that places the spokes and the stripe. Both limits and
 * the value pass through one clamp, so the stored value lies between the limits whichever is set
 * first.
 */
#include "ns/ProgressIndicator.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/Timer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ns {

namespace {

// Both size tables are indexed by progressSizeIndex, in the order regular, small, mini, large.
constexpr double kProgressBarThickness[] = {20, 12, 10, 24};
constexpr double kProgressSpinnerSide[] = {32, 16, 10, 40};
constexpr int kProgressSpokes = 12;

size_t progressSizeIndex(ControlSize size)
{
    const int i = int(size);
    // A size outside the tables falls back to the regular entry instead of reading past the end.
    return i >= 0 && i < 4 ? size_t(i) : 0;
}

} // namespace

ProgressIndicator::ProgressIndicator(Rect frame) : View(frame)
{
    updateRole();
}

ProgressIndicator::~ProgressIndicator()
{
    // The tick callback holds a bare pointer to this view, so the timer has to be invalidated
    // before the view goes away.
    stopTicking();
}

void ProgressIndicator::updateRole()
{
    const bool busy = style_ == ProgressIndicatorStyle::Spinning && indeterminate_;
    setAccessibility("AXRole", Value(busy ? "AXBusyIndicator" : "AXProgressIndicator"));
}

void ProgressIndicator::setStyle(ProgressIndicatorStyle style)
{
    style_ = style;
    if (style == ProgressIndicatorStyle::Spinning)
        displayedWhenStopped_ = false;
    updateRole();
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

void ProgressIndicator::setIndeterminate(bool on)
{
    indeterminate_ = on;
    updateRole();
    setNeedsDisplay(true);
}

void ProgressIndicator::setBezeled(bool on)
{
    bezeled_ = on;
    setNeedsDisplay(true);
}

void ProgressIndicator::setControlSize(ControlSize size)
{
    controlSize_ = size;
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

void ProgressIndicator::setDisplayedWhenStopped(bool on)
{
    displayedWhenStopped_ = on;
    setNeedsDisplay(true);
}

// Takes effect in mid-animation without touching the animating state or the frame. With it on
// there is no timer, and the frame moves only when animate is called.
void ProgressIndicator::setUsesThreadedAnimation(bool on)
{
    threaded_ = on;
    if (isAnimating()) {
        if (on)
            stopTicking();
        else
            startTicking();
    }
}

// Setting a limit clamps the value again: with a value of 0, a minimum of 10 lifts it to 10, and
// lowering the minimum later does not bring the 0 back.
void ProgressIndicator::setMinValue(double value)
{
    min_ = value;
    setDoubleValue(value_);
}

void ProgressIndicator::setMaxValue(double value)
{
    max_ = value;
    setDoubleValue(value_);
}

void ProgressIndicator::setDoubleValue(double value)
{
    // std::clamp needs its bounds in order, and the limits can cross while they are changed one at
    // a time. Starting from 0 to 100, a minimum of 200 clamps into 100 to 200 until the maximum
    // follows.
    value_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    setNeedsDisplay(true);
}

double ProgressIndicator::fractionCompleted() const
{
    if (max_ <= min_)
        return 0;
    return (value_ - min_) / (max_ - min_);
}

// Animation ------------------------------------------------------------------------------------------

void ProgressIndicator::startAnimation(Object*)
{
    if (isAnimating())
        return;
    frame_ = 0;
    animating_.set(true);
    if (!threaded_)
        startTicking();
    setNeedsDisplay(true);
}

void ProgressIndicator::stopAnimation(Object*)
{
    if (!isAnimating())
        return;
    // The frame is kept, so an indicator still displayed when stopped rests in its last pose.
    stopTicking();
    animating_.set(false);
    setNeedsDisplay(true);
}

void ProgressIndicator::animate(Object*)
{
    ++frame_;
    setNeedsDisplay(true);
}

void ProgressIndicator::startTicking()
{
    // One timer at most: a second would advance two frames per interval, and the first could no
    // longer be stopped.
    if (timer_)
        return;
    timer_ = Timer::timer(kAnimationInterval, true, this, [this](Timer&) { animate(); });
    RunLoop::main().addTimer(timer_, RunLoopMode::Common);
}

void ProgressIndicator::stopTicking()
{
    if (!timer_)
        return;
    timer_->invalidate();
    timer_.reset();
}

// Size and drawing -------------------------------------------------------------------------------------

Size ProgressIndicator::intrinsicContentSize() const
{
    const size_t i = progressSizeIndex(controlSize_);
    if (style_ == ProgressIndicatorStyle::Spinning)
        return {kProgressSpinnerSide[i], kProgressSpinnerSide[i]};
    return {ViewNoIntrinsicMetric, kProgressBarThickness[i]};
}

void ProgressIndicator::sizeToFit()
{
    Size size = intrinsicContentSize();
    // A bar has no width of its own, which shows as a negative metric; it keeps the width it has.
    if (size.width < 0)
        size.width = frame().size.width;
    setFrameSize(size);
}

void ProgressIndicator::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context || (!isAnimating() && !displayedWhenStopped_))
        return;
    const Rect b = bounds();
    if (style_ == ProgressIndicatorStyle::Spinning) {
        const double side = std::min(b.size.width, b.size.height);
        const Point c = center(b);
        if (!indeterminate_) {
            // A pie of the completed fraction, from twelve o'clock clockwise.
            auto pie = BezierPath::create();
            pie->moveTo(c);
            // Angles are in degrees and fall as the pie grows: a fraction of 0.25 ends at 90 - 90
            // = 0, a quarter turn.
            pie->appendArc(c, side / 2, 90, 90 - 360 * fractionCompleted(), true);
            pie->closePath();
            context->setFillColor(Color::controlAccentColor());
            context->fillPath(*pie);
            return;
        }
        // Twelve spokes; the brightest turns one step per frame.
        for (int i = 0; i < kProgressSpokes; ++i) {
            const double angle = 2 * std::numbers::pi * i / kProgressSpokes;
            auto spoke = BezierPath::create();
            spoke->moveTo({c.x + std::cos(angle) * side * 0.25, c.y + std::sin(angle) * side * 0.25});
            spoke->lineTo({c.x + std::cos(angle) * side * 0.45, c.y + std::sin(angle) * side * 0.45});
            spoke->setLineWidth(std::max(1.0, side / 12));
            spoke->setLineCapStyle(LineCap::Round);
            // Adding the spoke count first keeps the unsigned subtraction from going below zero.
            // At frame 14 the remainder is 2, so spoke 2 has age 0 and is opaque; age 11 leaves an
            // alpha of 1/12.
            const int age = int((uint64_t(kProgressSpokes) + uint64_t(i) - frame_ % kProgressSpokes) % kProgressSpokes);
            context->setStrokeColor(Color::gray()->withAlpha(1.0 - age / double(kProgressSpokes)));
            context->strokePath(*spoke);
        }
        return;
    }
    const double thickness = std::min(b.size.height, 6.0);
    const Rect track(b.origin.x, midY(b) - thickness / 2, b.size.width, thickness);
    if (bezeled_) {
        context->setFillColor(Color::system("quaternaryLabelColor"));
        context->fillPath(*BezierPath::withRoundedRect(track, thickness / 2, thickness / 2));
    }
    context->setFillColor(Color::controlAccentColor());
    if (indeterminate_) {
        // A quarter-width stripe that travels along the track.
        const double stripe = track.size.width / 4;
        // The path is one stripe longer than the track, so the stripe starts out fully hidden. On
        // a track of 200 the stripe is 50: frame 0 gives -50, frame 62 gives 198, and frame 63
        // wraps to -48.
        const double offset = std::fmod(double(frame_) * 4, track.size.width + stripe) - stripe;
        Rect part = intersectionRect(Rect(track.origin.x + offset, track.origin.y, stripe, thickness), track);
        if (!isEmpty(part))
            context->fillPath(*BezierPath::withRoundedRect(part, thickness / 2, thickness / 2));
        return;
    }
    const double width = track.size.width * fractionCompleted();
    if (width > 0)
        context->fillPath(*BezierPath::withRoundedRect(Rect(track.origin.x, track.origin.y, width, thickness),
                                                       thickness / 2, thickness / 2));
}

std::string ProgressIndicator::dumpSummary() const
{
    std::string summary = style_ == ProgressIndicatorStyle::Spinning ? "spinning" : "bar";
    if (indeterminate_)
        summary += " indeterminate";
    else
        summary += " value=" + str::fromDouble(value_) + " min=" + str::fromDouble(min_) + " max=" +
                   str::fromDouble(max_);
    if (isAnimating())
        summary += " animating";
    return summary;
}

} // namespace ns
