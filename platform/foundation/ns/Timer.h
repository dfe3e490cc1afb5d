#pragma once
// A timer on the main run loop: fires its block once after an interval, or
// repeatedly every interval, while the loop runs in one of its modes.
//
// The run loop keeps a scheduled timer alive until it is invalidated, so a
// caller may keep only a weak reference. The target, when given, is held
// weakly: once it has died the timer is invalid and never fires again. A
// repeating timer that missed several intervals (the loop was busy or in
// another mode) fires once, then realigns to the next multiple of its
// interval after its original fire date that lies in the future. A
// non-repeating timer is invalidated once it has fired.

#include "ns/Object.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace ns {

class Timer : public Object {
public:
    using Block = std::function<void(Timer&)>;

    // Creates a timer and schedules it in the main loop's default mode.
    static Ref<Timer> scheduledTimer(double interval, bool repeats, const Object* target, Block block);
    static Ref<Timer> scheduledTimer(double interval, bool repeats, Block block);
    // Creates a timer, due `interval` from now, that is not scheduled yet
    // (see RunLoop::addTimer).
    static Ref<Timer> timer(double interval, bool repeats, const Object* target, Block block);

    // Use the factories; public for ns::make.
    Timer(double interval, bool repeats, const Object* target, Block block);
    ~Timer() override;

    // --- Firing ------------------------------------------------------------

    // Runs the block now. A repeating timer keeps its schedule; any other is
    // invalidated afterwards. Nothing happens once the timer is invalid.
    void fire();
    // Stops the timer for good and releases its block. Safe inside the block.
    void invalidate();
    bool isValid() const;

    // --- Schedule ----------------------------------------------------------

    // Absolute time (ns::Clock seconds) of the next firing.
    double fireDate() const { return fireDate_; }
    // Moves the next firing (of a valid timer); inside the block it replaces
    // the repeat, unless it is earlier than the date being fired (ignored).
    void setFireDate(double date);
    // The repeat interval; 0 for a non-repeating timer.
    double timeInterval() const { return repeats_ ? interval_ : 0; }
    // Kept for callers; firing is always on time in this loop.
    double tolerance() const { return tolerance_; }
    void setTolerance(double tolerance) { tolerance_ = tolerance < 0 ? 0 : tolerance; }
    const Value& userInfo() const { return userInfo_; }
    void setUserInfo(Value userInfo) { userInfo_ = std::move(userInfo); }
    // Adds modes of the main loop to the timer's (schedules it if needed).
    void addToRunLoop(RunLoopMode modes);
    // The modes it is scheduled in; meaningless before it is scheduled.
    RunLoopMode modes() const { return modes_; }
    // Its target and block, for ns::HeldObjects.
    void visitHeld(const std::function<void(const void*, const std::string&)>& visitor) const;

private:
    class TimerJob;
    friend class TimerJob;

    void fireFromLoop();
    void runBlock();
    bool targetDead() const { return targetOwned_ && target_.expired(); }
    void scheduleAt(double date, uint64_t sequence);

    double interval_;
    bool repeats_;
    Weak<const Object> target_;
    bool targetOwned_;
    Block block_;
    int blockDepth_ = 0;  // calls of the block in progress
    double fireDate_ = 0;
    double firingDate_ = 0;  // the date the block in progress fires for
    double tolerance_ = 0;
    Value userInfo_;
    RunLoopMode modes_ = RunLoopMode::Default;
    bool inRunLoop_ = false;
    bool valid_ = true;
    bool firing_ = false;
    bool movedWhileFiring_ = false;
    std::shared_ptr<TimerJob> job_;
};

} // namespace ns
