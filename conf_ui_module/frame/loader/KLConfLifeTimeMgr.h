#pragma once
// KLConfLifeTimeMgr: ends the meeting's user interface once the core reports
// that this client left. The report arrives inside a core callback, so the
// teardown runs 0.1 s later, outside it: the loader learns the leave-reason
// bits, destroys the meeting UI (telling the main-window module why the
// meeting ended), reports the meeting ended and is released.
//
// A process-wide singleton without state, created on first use; main thread
// only.

#include "ns/Object.h"

#include <cstdint>

class KLConfLifeTimeMgr : public ns::Object {
public:
    static constexpr double kLeaveDelay = 0.1;

    static KLConfLifeTimeMgr* sharedLifeTimeMgr();
    // Cancels a pending teardown: its code goes with the module.
    static void cancelScheduled();
    // The same, for tests (the singleton outlives each test).
    static void resetForTesting() { cancelScheduled(); }

    // Schedules leaveConfAction with the reason bits 0.1 s later.
    virtual void leaveConference(int32_t reason);
    // The teardown itself; nothing without a loader.
    void leaveConfAction(int32_t reason);
};
