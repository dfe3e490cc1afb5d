#pragma once
// KLClock: the minute clock shared by the views and models that show times
// relative to now (sharedClock). Its watchers hear minuteChanged at every
// new minute of the wall clock and dayChanged, after it, when the minute
// lies on another local day than the last one told; a clock set or a time
// zone change is checked at once. Watchers are held weakly and told in the
// order added; the clock runs a timer only while it has watchers, so it
// leaves nothing on the run loop once the last one is removed. Main thread
// only.

#include "ns/Object.h"

#include <optional>
#include <vector>

namespace ns {
class Timer;
}

class KLClockWatcher {
public:
    virtual ~KLClockWatcher() = default;
    virtual void minuteChanged() {}
    virtual void dayChanged() {}
};

class KLClock : public ns::Object {
public:
    static KLClock* sharedClock();
    KLClock();
    ~KLClock() override;

    // Adds a watcher not yet present / removes a present one.
    void addWatcher(const ns::Ref<KLClockWatcher>& watcher);
    void removeWatcher(const ns::Ref<KLClockWatcher>& watcher);
    size_t watcherCount() const;

private:
    void startIfNeeded();
    void stop();
    void scheduleNextMinute();
    void tick(bool minute);
    // Days since 1970 of the local day that holds now.
    static long long currentDay();

    std::vector<ns::Weak<KLClockWatcher>> watchers_;
    ns::Ref<ns::Timer> timer_;
    std::optional<long long> lastDay_;
    bool observing_ = false;
};
