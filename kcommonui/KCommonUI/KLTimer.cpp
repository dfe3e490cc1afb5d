/*
 * Drives many named handlers from one repeating run-loop timer. Adding a handler turns its
 * interval into a count of ticks and starts the timer if it is idle; tick counts each entry down
 * and runs those that reach zero. Removal marks an entry first and erases it later, because a
 * handler may add or remove entries while tick is still walking them. When no live handler is left
 * the timer is invalidated, and the next addTimer makes a new one.
 */
#include "KCommonUI/KLTimer.h"

#include "ns/RunLoop.h"
#include "ns/Timer.h"

#include <algorithm>
#include <cmath>

KLTimer::~KLTimer()
{
    if (timer_)
        timer_->invalidate();
}

void KLTimer::initWithInterval(double tick)
{
    // Zero or a negative tick becomes one second, which also keeps the division in addTimer valid.
    tick_ = tick > 0 ? tick : 1.0;
}

void KLTimer::addTimer(const ns::Object* target, const std::string& name, double interval, int repeatNumber,
                       Handler handler)
{
    if (!handler)
        return;
    // Replacing a handler restarts its countdown and its run count; the old entry is marked, so a
    // tick in progress skips it.
    removeTimer(target, name);
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    if (target) {
        entry->targetRef = target->weak_from_this();
        // Remembers whether the target had a weak reference to begin with. Without this, a target
        // not owned by a Ref would look dead from the start and its handler would never run.
        entry->targetOwned = !entry->targetRef.expired();
    }
    entry->name = name;
    // With a tick of 0.5, an interval of 1.2 gives 2.4 and so 2 ticks; an interval of 0.1 rounds
    // to 0 and is raised to 1.
    entry->ticksPerRun = std::max<int64_t>(1, std::llround(interval / tick_));
    entry->ticksLeft = entry->ticksPerRun;
    entry->runsLeft = repeatNumber > 0 ? repeatNumber : 0;
    entry->handler = std::move(handler);
    entries_.push_back(std::move(entry));
    startTicking();
}

void KLTimer::removeTimer(const ns::Object* target, const std::string& name)
{
    for (const auto& entry : entries_) {
        if (entry->target == target && entry->name == name)
            entry->removed = true;
    }
    purgeRemoved();
    stopTickingIfIdle();
}

bool KLTimer::isExistTimer(const ns::Object* target, const std::string& name) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) {
        // The liveness test matters beside the address test: a new object may occupy the address
        // of a dead target whose entry is still listed.
        return !entry->removed && entryAlive(*entry) && entry->target == target && entry->name == name;
    });
}

void KLTimer::removeTimerWithTarget(const ns::Object* target)
{
    for (const auto& entry : entries_) {
        if (entry->target == target)
            entry->removed = true;
    }
    purgeRemoved();
    stopTickingIfIdle();
}

void KLTimer::removeAllTimers()
{
    for (const auto& entry : entries_)
        entry->removed = true;
    purgeRemoved();
    stopTickingIfIdle();
}

size_t KLTimer::handlerCount() const
{
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [this](const auto& entry) { return !entry->removed && entryAlive(*entry); }));
}

bool KLTimer::isTicking() const
{
    return timer_ && timer_->isValid();
}

bool KLTimer::entryAlive(const Entry& entry) const
{
    return !entry.targetOwned || !entry.targetRef.expired();
}

void KLTimer::tick()
{
    // While the depth is above zero purgeRemoved does nothing, so handlers can remove entries
    // freely during the walk.
    ++tickDepth_;
    // Handlers added by a handler wait for the next tick.
    const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& entry : snapshot) {
        if (entry->removed)
            continue;
        if (!entryAlive(*entry)) {
            entry->removed = true;
            continue;
        }
        if (--entry->ticksLeft > 0)
            continue;
        // Reloaded before the handler runs, so the next run is due a full count of ticks later.
        entry->ticksLeft = entry->ticksPerRun;
        bool stop = false;
        // The target stays alive while its handler runs.
        const auto keepTarget = entry->targetRef.lock();
        entry->handler(&stop);
        // A count of 3 goes 3, 2, 1, 0 and stops after the third run; an unlimited entry stays at
        // 0 and skips this test.
        if (entry->runsLeft > 0 && --entry->runsLeft == 0)
            stop = true;
        if (stop)
            entry->removed = true;
    }
    --tickDepth_;
    purgeRemoved();
    stopTickingIfIdle();
}

void KLTimer::startTicking()
{
    // An invalidated timer counts as not ticking, so it is replaced here by a new one.
    if (isTicking())
        return;
    // The tick holds this object weakly, so a KLTimer that goes away stops it.
    timer_ = ns::Timer::timer(tick_, true, this, [this](ns::Timer&) { tick(); });
    ns::RunLoop::main().addTimer(timer_, ns::RunLoopMode::Common);
}

void KLTimer::stopTickingIfIdle()
{
    if (handlerCount() > 0 || !timer_)
        return;
    // Kept (invalid) rather than released: this may run inside the tick's
    // own block, and the timer must outlive it.
    timer_->invalidate();
}

void KLTimer::purgeRemoved()
{
    // Entries are only erased outside a tick; the tick walks a snapshot.
    if (tickDepth_ > 0)
        return;
    std::erase_if(entries_, [](const auto& entry) { return entry->removed; });
}
