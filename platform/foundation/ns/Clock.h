#pragma once
// The process clock. Everything that reads the time (dates, timers, delayed
// performs, the run loop) reads it here, so tests can swap the real clock for
// a virtual one that only moves when the run loop is told to advance it.
//
// Time is seconds since the Unix epoch, as a double.

#include <memory>

namespace ns {

class Clock {
public:
    virtual ~Clock();
    virtual double now() const = 0;
    virtual bool isVirtual() const { return false; }

    // The clock in force; the real clock until setCurrent is called.
    static Clock& current();
    static std::shared_ptr<Clock> currentShared();
    static void setCurrent(std::shared_ptr<Clock> clock);
};

class RealClock : public Clock {
public:
    double now() const override;
};

// Starts at a fixed moment so test output is the same on every run, and
// moves only through advanceBy/advanceTo (the run loop does this in runFor
// and runUntilIdle).
class VirtualClock : public Clock {
public:
    static constexpr double kDefaultStart = 1767603600.0;  // a Monday, 09:00 UTC

    explicit VirtualClock(double start = kDefaultStart) : now_(start) {}
    double now() const override { return now_; }
    bool isVirtual() const override { return true; }
    void advanceBy(double seconds)
    {
        if (seconds > 0)
            now_ += seconds;
    }
    // Never moves backwards.
    void advanceTo(double time)
    {
        if (time > now_)
            now_ = time;
    }

private:
    double now_;
};

} // namespace ns
