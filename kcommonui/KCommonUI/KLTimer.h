#pragma once
// KLTimer: one repeating tick on the main run loop on which many owners hang
// named handlers, instead of each owning a timer of its own.
//
// A handler belongs to a target and a name; adding one again under the same
// pair replaces it. It runs every `interval` seconds, rounded to a whole
// number of ticks (at least one), starting one interval after it was added,
// `repeatNumber` times (0: until removed). It can end itself by setting the
// stop flag it is handed. Targets are held weakly: once a target owned by an
// ns::Ref has died its handlers are dropped. The tick runs in every run-loop
// mode (modal panels and tracking included) and only while handlers exist,
// so an idle KLTimer costs nothing; the first tick after a quiet spell comes
// one tick after the handler that woke it was added.
//
// Created with ns::make, then initWithInterval. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ns {
class Timer;
}

class KLTimer : public ns::Object {
public:
    // Set *stop to true to remove the handler after this run.
    using Handler = std::function<void(bool* stop)>;

    KLTimer() = default;
    ~KLTimer() override;

    // --- Lifecycle -----------------------------------------------------------

    // The tick in seconds (positive); called once, right after make.
    void initWithInterval(double tick);
    double tickInterval() const { return tick_; }

    // --- Handlers --------------------------------------------------------------

    void addTimer(const ns::Object* target, const std::string& name, double interval, int repeatNumber,
                  Handler handler);
    void removeTimer(const ns::Object* target, const std::string& name);
    bool isExistTimer(const ns::Object* target, const std::string& name) const;
    void removeTimerWithTarget(const ns::Object* target);
    // Drops every handler and stops the tick.
    void removeAllTimers();

    // --- Queries ---------------------------------------------------------------

    // Handlers registered and not yet dropped.
    size_t handlerCount() const;
    // Whether the tick is scheduled on the run loop.
    bool isTicking() const;

private:
    struct Entry {
        const ns::Object* target = nullptr;
        ns::Weak<const ns::Object> targetRef;
        bool targetOwned = false;
        std::string name;
        int64_t ticksPerRun = 1;
        int64_t ticksLeft = 1;
        int runsLeft = 0;  // 0: unlimited
        Handler handler;
        bool removed = false;
    };

    bool entryAlive(const Entry& entry) const;
    void tick();
    void startTicking();
    void stopTickingIfIdle();
    void purgeRemoved();

    double tick_ = 1.0;
    std::vector<std::shared_ptr<Entry>> entries_;
    ns::Ref<ns::Timer> timer_;
    int tickDepth_ = 0;
};
