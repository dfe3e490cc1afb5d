#pragma once
// A dispatch timer source on the main queue: calls its event handler on the
// main loop, in every mode, at a start time and then every interval.
//
// Like the platform's sources it is created suspended: set the timer and the
// handlers, then resume(). suspend()/resume() nest (a resume without a
// matching suspend is logged and ignored). Firings missed while the loop was
// busy or the source suspended are merged into one event, whose data() is
// the number of intervals it covers; later firings keep the original phase.
// cancel() stops further events and runs the cancel handler on the main loop
// (once resumed, if suspended). While it can fire, the loop keeps it alive.

#include "ns/Object.h"
#include "ns/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ns {

class DispatchTimerSource : public Object {
public:
    // A one-shot source: fires at its start and never again.
    static constexpr double kForever = RunLoop::kForever;

    static Ref<DispatchTimerSource> create();

    // Use create(); public for ns::make.
    DispatchTimerSource();
    ~DispatchTimerSource() override;

    // --- Configuration -----------------------------------------------------

    // First event `startDelay` seconds from now, then every `interval`
    // (kForever: none). Replaces an earlier setting. The leeway is kept for
    // callers; events are always on time in this loop.
    void setTimer(double startDelay, double interval, double leeway = 0);
    void setEventHandler(std::function<void()> handler);
    void setCancelHandler(std::function<void()> handler);

    // --- State -------------------------------------------------------------

    void resume();
    void suspend();
    void cancel();
    bool isCancelled() const { return cancelled_; }
    bool isSuspended() const { return suspendCount_ > 0; }

    // Intervals covered by the event being handled (1 unless some were missed).
    uint64_t data() const { return data_; }
    double interval() const { return interval_; }
    double leeway() const { return leeway_; }
    // Absolute time of the next event; kForever when none is due.
    double nextFireTime() const { return armed_ ? nextFire_ : kForever; }

private:
    class SourceJob;
    friend class SourceJob;

    void fireFromLoop();
    void update();
    void runCancelHandlerWhenResumed();

    unsigned suspendCount_ = 1;
    bool cancelled_ = false;
    bool cancelHandlerPending_ = false;
    bool armed_ = false;
    double nextFire_ = 0;
    double interval_ = kForever;
    double leeway_ = 0;
    uint64_t data_ = 0;
    std::shared_ptr<std::function<void()>> eventHandler_;
    std::function<void()> cancelHandler_;
    std::shared_ptr<SourceJob> job_;
};

} // namespace ns
