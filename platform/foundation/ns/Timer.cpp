#include "ns/Timer.h"

#include "ns/HeldObjects.h"
#include "ns/Thread.h"

#include <cmath>

namespace ns {

namespace {

// The platform's floor for repeating intervals, so a zero interval cannot
// stall the loop.
constexpr double kTimerMinimumRepeatInterval = 0.0001;

} // namespace

class Timer::TimerJob : public runloop_detail::Job {
public:
    explicit TimerJob(Timer* timer) : timer_(timer) {}
    void fire() override
    {
        if (timer_)
            timer_->fireFromLoop();
    }
    void dropped() override
    {
        if (timer_)
            timer_->invalidate();
    }
    void forget() { timer_ = nullptr; }
    void visitHeld(const std::function<void(const void*, const std::string&)>& visitor) const override
    {
        if (timer_)
            timer_->visitHeld(visitor);
    }

private:
    Timer* timer_;
};

void Timer::visitHeld(const std::function<void(const void*, const std::string&)>& visitor) const
{
    if (auto target = target_.lock())
        visitor(HeldObjects::anchorOf(target.get()), "run loop: timer's target");
    visitor(HeldObjects::anchorOfClosure(block_), "run loop: timer's block");
}

Ref<Timer> Timer::scheduledTimer(double interval, bool repeats, const Object* target, Block block)
{
    auto timer = Timer::timer(interval, repeats, target, std::move(block));
    timer->addToRunLoop(RunLoopMode::Default);
    return timer;
}

Ref<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block)
{
    return scheduledTimer(interval, repeats, nullptr, std::move(block));
}

Ref<Timer> Timer::timer(double interval, bool repeats, const Object* target, Block block)
{
    return make<Timer>(interval, repeats, target, std::move(block));
}

Timer::Timer(double interval, bool repeats, const Object* target, Block block)
    : interval_(repeats ? std::max(interval, kTimerMinimumRepeatInterval) : std::max(interval, 0.0)),
      repeats_(repeats),
      target_(weakRef(target)),
      targetOwned_(!target_.expired()),
      block_(std::move(block)),
      fireDate_(RunLoop::now() + interval_),
      job_(std::make_shared<TimerJob>(this))
{
}

Timer::~Timer()
{
    job_->forget();
    RunLoop::main().unschedule(*job_);
}

bool Timer::isValid() const
{
    return valid_ && !targetDead();
}

void Timer::invalidate()
{
    NS_ASSERT_MAIN_THREAD("Timer::invalidate");
    if (!valid_)
        return;
    valid_ = false;
    target_.reset();
    RunLoop::main().unschedule(*job_);
    if (blockDepth_ > 0)
        return;  // released when the block returns
    // Released last: the block may hold the last reference to this timer.
    auto block = std::move(block_);
    block_ = nullptr;
}

void Timer::runBlock()
{
    auto protect = ns::protect(this);
    auto keepTarget = target_.lock();
    ++blockDepth_;
    if (block_)
        block_(*this);
    --blockDepth_;
    if (valid_ || blockDepth_ > 0)
        return;
    auto block = std::move(block_);  // invalidated inside the block
    block_ = nullptr;
}

void Timer::scheduleAt(double date, uint64_t sequence)
{
    // The loop keeps a scheduled timer alive; a non-repeating one keeps
    // runUntilIdle going until it has fired.
    RunLoop::main().schedule(job_, date, modes_, !repeats_, weak_from_this().lock(), sequence);
}

void Timer::addToRunLoop(RunLoopMode modes)
{
    NS_ASSERT_MAIN_THREAD("Timer::addToRunLoop");
    if (!isValid())
        return;
    modes_ = inRunLoop_ ? (modes_ | modes) : modes;
    inRunLoop_ = true;
    if (firing_)
        return;  // scheduled again, in the new modes, once the block returns
    scheduleAt(fireDate_, job_->isScheduled() ? job_->sequence() : 0);
}

void Timer::setFireDate(double date)
{
    NS_ASSERT_MAIN_THREAD("Timer::setFireDate");
    if (!isValid())
        return;
    if (firing_) {
        // As on the platform: the block cannot move the timer before the
        // date it is firing for.
        if (date < firingDate_)
            return;
        fireDate_ = date;
        movedWhileFiring_ = true;
        return;
    }
    fireDate_ = date;
    if (inRunLoop_)
        scheduleAt(fireDate_, 0);
}

void Timer::fire()
{
    auto protect = ns::protect(this);
    if (!isValid())
        return;
    runBlock();
    if (!repeats_)
        invalidate();
}

void Timer::fireFromLoop()
{
    auto protect = ns::protect(this);
    if (!isValid()) {
        invalidate();
        return;
    }
    firing_ = true;
    firingDate_ = fireDate_;
    movedWhileFiring_ = false;
    runBlock();
    firing_ = false;
    if (!isValid() || !repeats_) {
        invalidate();
        return;
    }
    if (!movedWhileFiring_) {
        double now = RunLoop::now();
        double next = fireDate_ + interval_;
        if (next <= now) {
            // Missed intervals are not made up: one firing, then back in step.
            next = fireDate_ + interval_ * (std::floor((now - fireDate_) / interval_) + 1);
            if (next <= now)
                next += interval_;
        }
        fireDate_ = next;
    }
    scheduleAt(fireDate_, 0);
}

} // namespace ns
