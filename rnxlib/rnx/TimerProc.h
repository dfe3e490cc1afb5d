#pragma once
// Rnx::CTimerProc: base of objects that receive timer callbacks from the
// common library. Its first virtual slot is the callback, then the
// destructor. SetTimer schedules numbered timers on the platform clock; they
// fire on the thread that calls FireDueTimers, which the main run loop (the
// host, or a test) calls; the destructor cancels the object's timers, so a
// timer never reaches a destroyed object.
//
// A timer that fell behind fires once and is then scheduled one interval
// after the moment it fired.

#include <cstdint>

namespace Rnx {

class CTimerProc {
public:
    CTimerProc() = default;
    CTimerProc(const CTimerProc&) = delete;
    CTimerProc& operator=(const CTimerProc&) = delete;

    // Slot 0: a timer of this object fired. Does nothing by default.
    virtual void OnTimer(uint32_t nTimerId);
    // Slots 1, 2.
    virtual ~CTimerProc();

    // Schedules timer nTimerId (replacing one of that id) to fire after
    // nIntervalMs milliseconds (at least 1), and again every interval when
    // bRepeat is set.
    void SetTimer(uint32_t nTimerId, uint32_t nIntervalMs, bool bRepeat = true);
    void KillTimer(uint32_t nTimerId);
    void KillAllTimers();
    bool IsTimerSet(uint32_t nTimerId) const;

    // Fires every timer due at the clock's current time, earliest first
    // (ties in scheduling order); returns how many fired.
    static int FireDueTimers();
    // The clock time (seconds) when the next timer is due; negative when none.
    static double NextDueTime();
};

} // namespace Rnx
