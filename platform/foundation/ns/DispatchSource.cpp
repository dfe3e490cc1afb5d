/*
 * Runs a timer on the main loop by keeping one job scheduled there whenever the source is armed,
 * resumed and not cancelled. Setters and state changes alter the fields and then call update(),
 * which schedules or unschedules the job to match. When the job fires, fireFromLoop() works out
 * how many intervals have passed, moves the next time forward and calls the event handler. A new
 * source has a suspend count of one, so nothing fires before the first resume().
 */
#include "ns/DispatchSource.h"

#include "ns/Log.h"

#include <cmath>

namespace ns {

// The job is shared with the loop and may outlive the source, so it holds a plain pointer that the
// source's destructor clears through forget().
class DispatchTimerSource::SourceJob : public runloop_detail::Job {
public:
    explicit SourceJob(DispatchTimerSource* source) : source_(source) {}
    void fire() override
    {
        if (source_)
            source_->fireFromLoop();
    }
    void dropped() override
    {
        // The loop forgot it: it will never fire again, like a cancelled one,
        // but nobody is told.
        if (!source_)
            return;
        source_->cancelled_ = true;
        source_->armed_ = false;
        source_->eventHandler_.reset();
        source_->cancelHandler_ = nullptr;
        source_->cancelHandlerPending_ = false;
    }
    void forget() { source_ = nullptr; }

private:
    DispatchTimerSource* source_;
};

Ref<DispatchTimerSource> DispatchTimerSource::create()
{
    return make<DispatchTimerSource>();
}

DispatchTimerSource::DispatchTimerSource() : job_(std::make_shared<SourceJob>(this)) {}

DispatchTimerSource::~DispatchTimerSource()
{
    job_->forget();
    RunLoop::main().unschedule(*job_);
}

// An interval that is NaN, zero or negative makes the timer one-shot, which also keeps
// fireFromLoop() from dividing by zero. A negative delay means now.
void DispatchTimerSource::setTimer(double startDelay, double interval, double leeway)
{
    if (cancelled_)
        return;
    nextFire_ = RunLoop::now() + std::max(0.0, startDelay);
    interval_ = (std::isnan(interval) || interval <= 0) ? kForever : interval;
    leeway_ = std::max(0.0, leeway);
    armed_ = true;
    update();
}

void DispatchTimerSource::setEventHandler(std::function<void()> handler)
{
    // Held by shared pointer so that fireFromLoop() can keep the running handler alive while it
    // replaces itself or cancels.
    eventHandler_ = handler ? std::make_shared<std::function<void()>>(std::move(handler)) : nullptr;
}

void DispatchTimerSource::setCancelHandler(std::function<void()> handler)
{
    cancelHandler_ = std::move(handler);
}

void DispatchTimerSource::resume()
{
    if (suspendCount_ == 0) {
        Log::write(LogSeverity::Error, "Dispatch", "resume() of a source that is not suspended; ignored");
        return;
    }
    if (--suspendCount_ > 0)
        return;
    // A cancel during suspension left its handler waiting; a cancelled source has nothing to
    // schedule, so update() is not needed.
    if (cancelHandlerPending_) {
        runCancelHandlerWhenResumed();
        return;
    }
    update();
}

// The next fire time is left as it is, so the intervals that pass while suspended are counted at
// the first event after resume().
void DispatchTimerSource::suspend()
{
    ++suspendCount_;
    update();
}

void DispatchTimerSource::cancel()
{
    if (cancelled_)
        return;
    cancelled_ = true;
    armed_ = false;
    cancelHandlerPending_ = true;
    update();
    auto handler = std::move(eventHandler_);  // released last: it may hold us
    eventHandler_.reset();
    if (suspendCount_ == 0)
        runCancelHandlerWhenResumed();
}

// Clears the flag and the stored handler before queuing, so the handler runs at most once.
void DispatchTimerSource::runCancelHandlerWhenResumed()
{
    cancelHandlerPending_ = false;
    auto handler = std::move(cancelHandler_);
    cancelHandler_ = nullptr;
    if (handler)
        RunLoop::main().async(std::move(handler));
}

void DispatchTimerSource::update()
{
    auto& loop = RunLoop::main();
    if (cancelled_ || !armed_ || suspendCount_ > 0) {
        loop.unschedule(*job_);
        return;
    }
    // Every mode, as the main queue; a one-shot source keeps runUntilIdle
    // going until it has fired.
    loop.schedule(job_, nextFire_, RunLoopMode::Common, interval_ == kForever, weak_from_this().lock());
}

void DispatchTimerSource::fireFromLoop()
{
    if (cancelled_ || !armed_ || suspendCount_ > 0)
        return;
    double now = RunLoop::now();
    data_ = 1;
    if (interval_ == kForever) {
        armed_ = false;
    } else {
        // With the next time at 10, an interval of 2 and now at 15, two firings were missed: data_
        // becomes 3 and the next time 16, still in phase.
        double missed = std::floor((now - nextFire_) / interval_);
        if (missed > 0)
            data_ += uint64_t(missed);
        nextFire_ += interval_ * double(data_);
        // Rounding can leave the new time at or before now; one more step keeps it in the future.
        if (nextFire_ <= now)
            nextFire_ += interval_;
    }
    auto handler = eventHandler_;
    if (handler && *handler)
        (*handler)();
    // The handler may have cancelled, suspended or reset the timer.
    if (!job_->isScheduled())
        update();
}

} // namespace ns
