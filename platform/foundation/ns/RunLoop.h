#pragma once
// The main run loop: the one place where deferred work of the process runs.
//
// Timers, delayed performs, async and delayed blocks, dispatch timer sources,
// background completions and queued notifications all run here, on the main
// thread, on the process clock (ns::Clock::current()). With a real clock the
// loop sleeps until the next item is due or it is woken; with a virtual clock
// runFor() and runUntilIdle() move time forward instantly to each item in
// turn, so tests are deterministic.
//
// Guarantees:
// - Items run in order of due time; items due at the same moment run in the
//   order they were scheduled.
// - An item runs only while the loop runs in one of the modes it names.
// - A pass runs the items that are due when it starts (items scheduled during
//   a pass wait for the next one), then posts the as-soon-as-possible queued
//   notifications, then, when nothing else is due, the when-idle ones, then
//   calls the end-of-pass observers (where layout and display are flushed).
// - In virtual time, each pass first waits for outstanding background jobs,
//   so their completions arrive at a deterministic point.
// - async(), stop(), wakeUp() and the background-work counters may be used
//   from any thread; everything else belongs to the main thread.
//
// There is one loop per process (main()); it lives until the process exits.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace ns {

class Clock;
class NotificationQueue;
class RunLoop;
class Timer;

// A run-loop mode, or a set of them (items name a set; the loop runs in one).
enum class RunLoopMode : uint8_t {
    Default = 1 << 0,
    ModalPanel = 1 << 1,
    EventTracking = 1 << 2,
    Common = Default | ModalPanel | EventTracking,
};

constexpr RunLoopMode operator|(RunLoopMode a, RunLoopMode b)
{
    return RunLoopMode(uint8_t(a) | uint8_t(b));
}
constexpr bool modesIntersect(RunLoopMode a, RunLoopMode b)
{
    return (uint8_t(a) & uint8_t(b)) != 0;
}

// The platform's names, so that code reads like the design.
inline constexpr RunLoopMode NSDefaultRunLoopMode = RunLoopMode::Default;
inline constexpr RunLoopMode NSModalPanelRunLoopMode = RunLoopMode::ModalPanel;
inline constexpr RunLoopMode NSEventTrackingRunLoopMode = RunLoopMode::EventTracking;
inline constexpr RunLoopMode NSRunLoopCommonModes = RunLoopMode::Common;

// The platform's string for a mode ("kCFRunLoopDefaultMode", ...).
const char* runLoopModeName(RunLoopMode mode);

// Moments of a run at which observers are called.
enum class RunLoopActivity : uint8_t {
    Entry = 1 << 0,      // a run (runFor, runUntilIdle, run) begins
    BeforePass = 1 << 1, // a pass begins
    EndOfPass = 1 << 2,  // a pass ends, after the queued notifications
    Exit = 1 << 3,       // a run ends
    All = Entry | BeforePass | EndOfPass | Exit,
};

constexpr RunLoopActivity operator|(RunLoopActivity a, RunLoopActivity b)
{
    return RunLoopActivity(uint8_t(a) | uint8_t(b));
}

namespace runloop_detail {

// Something the loop fires when due. The scheduling fields belong to the
// loop; subclasses (timers, performs, dispatch sources, blocks) implement
// fire() and, when they must forget the loop on a reset, dropped().
class Job {
public:
    virtual ~Job();
    virtual void fire() = 0;
    // The loop discarded the job without firing it (resetForTesting).
    virtual void dropped() {}
    // What the job would run, for ns::HeldObjects.
    virtual void visitHeld(const std::function<void(const void*, const std::string&)>&) const {}

    bool isScheduled() const { return scheduled_; }
    double time() const { return time_; }
    uint64_t sequence() const { return sequence_; }
    RunLoopMode modes() const { return modes_; }

private:
    friend class ns::RunLoop;
    double time_ = 0;
    uint64_t sequence_ = 0;
    uint64_t version_ = 0;
    RunLoopMode modes_ = RunLoopMode::Default;
    bool keepsAlive_ = true;
    bool scheduled_ = false;
    std::shared_ptr<const void> retained_;
};

} // namespace runloop_detail

class RunLoop {
public:
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    static RunLoop& main();

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // --- Running -----------------------------------------------------------

    // Runs in the default mode until stop(). With a virtual clock it also
    // returns once nothing is scheduled for the mode any more.
    void run();
    // Runs mode's items for `seconds` of clock time (instantly with a virtual
    // clock, which ends exactly `seconds` later); items due at the end run.
    // In virtual time it stops early, and logs, after idlePassLimit() passes
    // at one instant (work that reschedules itself with no delay).
    void runFor(double seconds, RunLoopMode mode = RunLoopMode::Default);
    void runInMode(RunLoopMode mode, double seconds) { runFor(seconds, mode); }
    // Runs mode's items until the loop is idle: no one-shot item (timer,
    // perform, delayed or async block, one-shot dispatch source), no queued
    // notification and no background job is pending for the mode. Repeating
    // timers and sources fire as time passes but do not keep it going.
    // Returns false, and logs, when it gave up: idlePassLimit() passes in a
    // row without the pending one-shot work falling to a new low (work that
    // reschedules itself forever, such as a poll that performs itself again).
    bool runUntilIdle(RunLoopMode mode = RunLoopMode::Default);
    // Ends the innermost run after the item in progress; a stop requested
    // while nothing runs ends the next run at once. Any thread.
    void stop();
    // Makes a sleeping loop re-check its work. Any thread.
    void wakeUp();

    bool isRunning() const;
    // The mode of the innermost run; the default mode when not running.
    RunLoopMode currentMode() const;

    // --- Blocks ------------------------------------------------------------

    // Runs block on the main loop in every mode, at the next pass. Any thread.
    void async(std::function<void()> block);
    // Runs block once `delay` seconds have passed, in `modes` (every mode by
    // default, as blocks on the main queue do).
    void after(double delay, std::function<void()> block, RunLoopMode modes = RunLoopMode::Common);

    // --- Timers ------------------------------------------------------------

    // Schedules timer in modes (adds the modes when it is already scheduled).
    void addTimer(const Ref<Timer>& timer, RunLoopMode modes);

    // --- Observers ---------------------------------------------------------

    // Calls callback at each of `activities` while the loop runs in one of
    // `modes`; lower `order` first, then registration order. The observer
    // lasts while the returned token lives or until removeObserver(token).
    [[nodiscard]] Ref<Object> addObserver(RunLoopActivity activities, std::function<void(RunLoopActivity)> callback,
                            int order = 0, RunLoopMode modes = RunLoopMode::Common);
    void removeObserver(const Object* token);

    // --- File descriptors --------------------------------------------------

    // Calls onReadable on the main thread, in a pass of a run in one of
    // `modes`, whenever fd has something to read (or was hung up); a waiting
    // loop sleeps on fd as well as on its timers. The source lasts while the
    // returned token lives or until removeFileSource(token). The caller
    // keeps fd open meanwhile and reads it, else the source fires again at
    // every pass.
    [[nodiscard]] Ref<Object> addFileSource(int fd, std::function<void()> onReadable,
                                            RunLoopMode modes = RunLoopMode::Common);
    void removeFileSource(const Object* token);

    // --- Scheduling primitives (timers, performs, sources, queues) ---------

    // Schedules job at `time` in `modes`, replacing an earlier schedule of
    // it. `sequence` 0 takes a new place in line; a job's old sequence keeps
    // its place among same-time items. `keepsAlive` makes runUntilIdle wait
    // for it. The loop holds `retain` while the job is scheduled.
    void schedule(const std::shared_ptr<runloop_detail::Job>& job, double time, RunLoopMode modes, bool keepsAlive,
                  std::shared_ptr<const void> retain = {}, uint64_t sequence = 0);
    void unschedule(runloop_detail::Job& job);
    // A new place in line. Any thread.
    uint64_t nextSequence();
    // Background jobs whose results will come back through async(); while
    // any is outstanding runUntilIdle keeps going. Any thread.
    void beginBackgroundWork();
    void endBackgroundWork();
    // Notification queues register themselves so passes deliver them.
    void registerQueue(NotificationQueue* queue);
    void unregisterQueue(NotificationQueue* queue);

    // --- Queries -----------------------------------------------------------

    // The current time on the process clock.
    static double now();
    // Scheduled items that run in any of `modes`.
    size_t scheduledCount(RunLoopMode modes = RunLoopMode::Common);
    // When the earliest item that runs in `mode` is due; kForever if none.
    double nextFireTime(RunLoopMode mode = RunLoopMode::Default);

    // Each scheduled job's and async block's code, for ns::HeldObjects.
    // Main thread.
    void visitHeld(const std::function<void(const void*, const std::string&)>& visitor);

    // --- Testing -----------------------------------------------------------

    // Drops every pending item, async block, queued notification and stop
    // request (after waiting for outstanding background jobs), and installs
    // `clock` as the process clock when it is given.
    void resetForTesting(std::shared_ptr<Clock> clock = {});
    // 100000 unless changed.
    size_t idlePassLimit() const;
    void setIdlePassLimit(size_t passes);

private:
    struct Impl;

    enum class RunRule { UntilStopped, ForDuration, UntilIdle };
    bool runLoop(RunLoopMode mode, double seconds, RunRule rule);
    void runPass(RunLoopMode mode, bool virtualTime);
    bool hasDueItems(RunLoopMode mode);
    bool hasKeepAliveWork(RunLoopMode mode);
    size_t keepAliveCount(RunLoopMode mode);
    void notifyObservers(RunLoopActivity activity, RunLoopMode mode);
    void waitForBackgroundWork();
    void waitForWakeUp(double until);
    // Sleeps on the file sources of mode too; false when mode has none.
    bool waitForWakeUpOrFiles(double until, RunLoopMode mode);
    // Runs the sources of mode whose descriptors are readable now.
    void fireReadyFileSources(RunLoopMode mode);
    void signalWakeFd();
    void drainInbox();

    std::unique_ptr<Impl> impl_;
};

} // namespace ns
