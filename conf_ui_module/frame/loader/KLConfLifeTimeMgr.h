#pragma once
// KLConfLifeTimeMgr: ends the meeting's user interface once the core has
// reported that the meeting was left. The report arrives inside a core
// callback, so the teardown runs 0.1 s later, outside it: the loader learns
// the reason bits, destroys the whole meeting UI (which tells the
// main-window module that the window goes and why), reports that the
// meeting ended, and is released.
//
// A process-wide singleton without state, created on first use and never
// released. Main thread only.

#include "ns/Object.h"

#include <cstdint>

class KLConfLifeTimeMgr : public ns::Object {
public:
    static KLConfLifeTimeMgr* sharedLifeTimeMgr();

    // Schedules leaveConfAction with the reason bits 0.1 s later.
    void leaveConference(int32_t reason);
    // The teardown, in order: reason on the loader, the meeting UI destroyed,
    // the meeting's end reported, the loader released. Without a loader only
    // the release runs (it does nothing).
    void leaveConfAction(int32_t reason);
    // Drops a teardown still scheduled (tests start from a clean process).
    void cancelForTesting();
};
