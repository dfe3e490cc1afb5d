// Growth of the run loop's and the notification centre's hot paths:
// posting to many observers, and scheduling and running many timers,
// performs and blocks in virtual time. Read the Big-O lines.
#include "ns/Clock.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// An empty object: the benches need only its identity, as the observer to register or the target
// that performs are queued and cancelled under.
class BenchObserver : public ns::Object {};

// Fresh virtual time and an empty loop for each measured batch.
void resetLoop()
{
    // Each call hands the main loop a new clock, so no round starts from the time the last one
    // reached. Callers pause timing around it to keep the reset out of the result.
    ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
}

// Spread over a minute, with many same-time collisions, in an order that
// is not the firing order.
double delayFor(int64_t i, int64_t n)
{
    // The result stays at or above 0 and below 60. With n = 64, i = 1 gives slot 7919 % 64 = 47,
    // so 44.0625 s, while i = 2 gives slot 30, so 28.125 s: the later call is due first. The
    // counts used here are powers of two and 7919 is odd, so each i below n gets its own slot. n
    // must not be 0.
    return double((i * 7919) % n) * 60.0 / double(n);
}

void BM_PostToObservers(benchmark::State& state)
{
    ns::NotificationCenter center;
    // Registration below passes bare pointers; these references keep the observers alive while
    // posting is timed.
    std::vector<ns::Ref<BenchObserver>> observers;
    int64_t calls = 0;
    for (int64_t i = 0; i < state.range(0); ++i) {
        observers.push_back(ns::make<BenchObserver>());
        center.addObserver(observers.back().get(), "Bench", nullptr, [&calls](const ns::Notification&) { ++calls; });
        // Registrations for other names must not slow this one down.
        center.addObserver(observers.back().get(), "Other", nullptr, [&calls](const ns::Notification&) { ++calls; });
    }
    const ns::Notification notification("Bench");
    for (auto _ : state)
        center.postNotification(notification);
    benchmark::DoNotOptimize(calls);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PostToObservers)->RangeMultiplier(4)->Range(16, 65536)->Complexity();

void BM_ScheduleAndRunTimers(benchmark::State& state)
{
    const int64_t n = state.range(0);
    int64_t fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetLoop();
        state.ResumeTiming();
        // Created after timing resumes, so reserving, scheduling, firing and releasing the timers
        // all count.
        std::vector<ns::Ref<ns::Timer>> timers;
        timers.reserve(size_t(n));
        for (int64_t i = 0; i < n; ++i)
            timers.push_back(ns::Timer::scheduledTimer(delayFor(i, n), false, [&fired](ns::Timer&) { ++fired; }));
        ns::RunLoop::main().runUntilIdle();
    }
    benchmark::DoNotOptimize(fired);
    state.SetComplexityN(n);
}
BENCHMARK(BM_ScheduleAndRunTimers)->RangeMultiplier(4)->Range(64, 65536)->Complexity()->Unit(benchmark::kMillisecond);

void BM_RepeatingTimersForAMinute(benchmark::State& state)
{
    const int64_t n = state.range(0);
    int64_t fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetLoop();
        std::vector<ns::Ref<ns::Timer>> timers;
        // Dividing the delay by 6 gives intervals from 10 s to just under 20 s. With n = 64, timer
        // 1 repeats every 17.34 s or so and fits three firings into the minute.
        for (int64_t i = 0; i < n; ++i)
            timers.push_back(ns::Timer::scheduledTimer(10 + delayFor(i, n) / 6, true, [&fired](ns::Timer&) { ++fired; }));
        state.ResumeTiming();
        // A fixed span bounds the round, since repeating timers keep rescheduling themselves.
        ns::RunLoop::main().runFor(60);  // about five firings each
        state.PauseTiming();
        // Stopped while timing is paused, so only the minute of firing and the release of the
        // timers are measured.
        for (auto& t : timers)
            t->invalidate();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(fired);
    state.SetComplexityN(n);
}
BENCHMARK(BM_RepeatingTimersForAMinute)->RangeMultiplier(4)->Range(64, 65536)->Complexity()->Unit(benchmark::kMillisecond);

void BM_PerformThenCancelHalf(benchmark::State& state)
{
    const int64_t n = state.range(0);
    auto target = ns::make<BenchObserver>();
    int64_t ran = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetLoop();
        state.ResumeTiming();
        // Odd and even indexes split the performs evenly between two names on one target: 32 each
        // when n = 64.
        for (int64_t i = 0; i < n; ++i)
            ns::perform(target.get(), i % 2 ? "odd" : "even", delayFor(i, n), [&ran] { ++ran; });
        // Must come before the loop runs, while the odd half is still pending; its cost is part of
        // the measured time.
        ns::cancelPerforms(target.get(), "odd");
        ns::RunLoop::main().runUntilIdle();
    }
    benchmark::DoNotOptimize(ran);
    state.SetComplexityN(n);
}
BENCHMARK(BM_PerformThenCancelHalf)->RangeMultiplier(4)->Range(64, 65536)->Complexity()->Unit(benchmark::kMillisecond);

void BM_AsyncBlocksWithAsapNotifications(benchmark::State& state)
{
    const int64_t n = state.range(0);
    int64_t posted = 0;
    // Registered on the default centre, once for all rounds; posted is not compared with n.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        "BenchAsap", nullptr, [&posted](const ns::Notification&) { ++posted; });
    for (auto _ : state) {
        state.PauseTiming();
        resetLoop();
        state.ResumeTiming();
        for (int64_t i = 0; i < n; ++i) {
            ns::RunLoop::main().async([] {
                ns::NotificationQueue::defaultQueue().enqueueNotification(ns::Notification("BenchAsap"),
                                                                          ns::PostingStyle::ASAP);
            });
        }
        // Has to drain the blocks and also the notifications they enqueue as they run.
        ns::RunLoop::main().runUntilIdle();
    }
    benchmark::DoNotOptimize(posted);
    state.SetComplexityN(n);
}
BENCHMARK(BM_AsyncBlocksWithAsapNotifications)->RangeMultiplier(4)->Range(64, 65536)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
