#pragma once
// ConfUIDelayCallCMD: merges a burst of requests for one notification into
// one queued post. The first request schedules the post 0.15 s later (in
// every run-loop mode); later requests before it runs only replace the name
// and user id, so the observers get one notification per window, carrying
// the last user id, one run-loop turn after the window closes.
//
// The module owns seven, one per notification, made with the module object.
// A scheduled post keeps its coalescer alive until it has run, so
// releasing a coalescer does not cancel what it already scheduled;
// destroying one cancels it. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class ConfUIDelayCallCMD : public ns::Object {
public:
    static constexpr double kDelay = 0.15;

    ConfUIDelayCallCMD() = default;
    ~ConfUIDelayCallCMD() override;

    // Remembers the name and id (each call overwrites both) and schedules
    // the post unless one is scheduled already.
    void callCMD(const std::string& name, uint32_t userID);
    // Queues the remembered name with the remembered id, then accepts a new
    // burst.
    void delayCall();

    bool hasDelayCall() const { return _hasDelayCall; }
    uint32_t userID() const { return _userID; }
    const std::string& CMD() const { return _CMD; }

    // Cancels the scheduled post of every coalescer still alive; run when
    // the module is unloaded, since its code cannot run afterwards.
    static void cancelAllScheduled();

private:
    bool _hasDelayCall = false;
    uint32_t _userID = 0;
    std::string _CMD;
};
