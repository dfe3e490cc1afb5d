/*
 * Checks when ns::Timer fires, who keeps it alive and what ends it, on a run loop with virtual
 * time. A scheduled timer is held by the loop until it becomes invalid, and its block receives the
 * timer itself. The tests move the clock with runFor, runInMode and runUntilIdle, and blocks
 * record elapsed() so that firing times can be compared exactly. Blocks refer to locals of their
 * test, so a repeating timer has to be invalid before the test returns.
 */
#include "ns/Timer.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace timer_tests {

class TimerTarget : public ns::Object {};

class TimerTest : public testsupport::VirtualTimeTest {};

TEST_F(TimerTest, OneShotFiresOnceWithItselfAndIsThenInvalid)
{
    std::vector<double> firedAt;
    ns::Timer* seen = nullptr;
    auto timer = ns::Timer::scheduledTimer(2.5, false, [&](ns::Timer& t) {
        seen = &t;
        firedAt.push_back(elapsed());
    });
    EXPECT_EQ(timer->fireDate(), now() + 2.5);
    // A one-shot timer reports an interval of 0 although 2.5 was passed; the delay shows only in
    // its fire date.
    EXPECT_EQ(timer->timeInterval(), 0);
    runUntilIdle();
    EXPECT_EQ(firedAt, (std::vector<double>{2.5}));
    EXPECT_EQ(seen, timer.get());
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, TheLoopKeepsAScheduledTimerAliveUntilItIsInvalidated)
{
    int fired = 0;
    // The returned reference is dropped at the end of this statement, so from here on only the
    // loop keeps the timer alive.
    ns::Weak<ns::Timer> weak = ns::Timer::scheduledTimer(1, true, [&](ns::Timer&) { ++fired; });
    runFor(3);
    EXPECT_EQ(fired, 3);
    ASSERT_FALSE(weak.expired());
    // lock() makes a strong reference that lasts just for this statement, so the timer is already
    // gone on the next line.
    weak.lock()->invalidate();
    EXPECT_TRUE(weak.expired());
}

TEST_F(TimerTest, RepeatingTimerThatMissedIntervalsFiresOnceThenRealigns)
{
    std::vector<double> firedAt;
    auto timer = ns::Timer::scheduledTimer(10, true, [&](ns::Timer&) { firedAt.push_back(elapsed()); });
    // A modal session keeps the default mode from running for 35 s.
    loop().runInMode(ns::RunLoopMode::ModalPanel, 35);
    EXPECT_TRUE(firedAt.empty());
    // Moves no time but lets the default mode run. The dates 10, 20 and 30 were missed, yet the
    // block runs once, at 35, and the next date is 40.
    runFor(0);
    EXPECT_EQ(firedAt, (std::vector<double>{35}));
    EXPECT_EQ(timer->fireDate(), now() + 5);  // back on the 10 s grid
    runFor(15);
    EXPECT_EQ(firedAt, (std::vector<double>{35, 40, 50}));
    timer->invalidate();
}

TEST_F(TimerTest, InvalidatingInsideItsOwnBlockStopsARepeatingTimer)
{
    int fired = 0;
    auto timer = ns::Timer::scheduledTimer(1, true, [&](ns::Timer& t) {
        // Fires at 1, 2 and 3; the third call ends the timer while its own block is still running.
        if (++fired == 3)
            t.invalidate();
    });
    ns::Weak<ns::Timer> weak = timer;
    timer.reset();  // only the loop holds it now
    runFor(3);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(loop().scheduledCount(), 0u);
    EXPECT_TRUE(weak.expired());
    runFor(10);
    EXPECT_EQ(fired, 3);
}

TEST_F(TimerTest, ADeadTargetInvalidatesTheTimerBeforeItFires)
{
    auto target = ns::make<TimerTarget>();
    int fired = 0;
    // The timer does not keep its target alive: releasing the last reference below invalidates
    // both timers at once, before the loop runs again.
    auto oneShot = ns::Timer::scheduledTimer(2, false, target.get(), [&](ns::Timer&) { ++fired; });
    auto repeating = ns::Timer::scheduledTimer(1, true, target.get(), [&](ns::Timer&) { ++fired; });
    runFor(1);
    EXPECT_EQ(fired, 1);  // the repeating one, while its target lived
    target.reset();
    EXPECT_FALSE(oneShot->isValid());
    EXPECT_FALSE(repeating->isValid());
    runUntilIdle();
    runFor(5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(loop().scheduledCount(), 0u);
}

TEST_F(TimerTest, FireDateCanBeMovedAndFireRunsTheBlockAtOnce)
{
    std::vector<double> firedAt;
    auto repeating = ns::Timer::scheduledTimer(10, true, [&](ns::Timer&) { firedAt.push_back(elapsed()); });
    repeating->setFireDate(now() + 3);
    // Runs the block now, at 0, and leaves the moved date at 3. The repeat then counts from there:
    // 3 + 10 = 13.
    repeating->fire();  // keeps the schedule of a repeating timer
    runFor(13);
    EXPECT_EQ(firedAt, (std::vector<double>{0, 3, 13}));
    repeating->invalidate();

    int oneShotFired = 0;
    auto oneShot = ns::Timer::scheduledTimer(10, false, [&](ns::Timer&) { ++oneShotFired; });
    oneShot->fire();
    EXPECT_FALSE(oneShot->isValid());
    // Firing already invalidated the timer, so neither this call nor the date at 10 runs the block
    // again.
    oneShot->fire();
    runUntilIdle();
    EXPECT_EQ(oneShotFired, 1);
}

TEST_F(TimerTest, SettingTheFireDateInsideTheBlockReplacesTheRepeat)
{
    std::vector<double> firedAt;
    auto timer = ns::Timer::scheduledTimer(1, true, [&](ns::Timer& t) {
        firedAt.push_back(elapsed());
        // Overrides the 1 s repeat: fired at 1, the next date is 1 + 5 = 6, then 11. The one
        // after, 16, lies beyond the 12 s run.
        t.setFireDate(now() + 5);
    });
    runFor(12);
    EXPECT_EQ(firedAt, (std::vector<double>{1, 6, 11}));
    timer->invalidate();
}

TEST_F(TimerTest, MovingTheFireDateBeforeTheOneJustFiredInsideTheBlockIsIgnored)
{
    std::vector<double> firedAt;
    auto timer = ns::Timer::scheduledTimer(2, true, [&](ns::Timer& t) {
        firedAt.push_back(elapsed());
        // Inside the block fireDate() is still the date being fired. At 2 this asks for 1, which
        // is ignored, and the normal repeat gives 4.
        t.setFireDate(t.fireDate() - 1);
    });
    runFor(7);
    EXPECT_EQ(firedAt, (std::vector<double>{2, 4, 6}));
    timer->invalidate();
}

TEST_F(TimerTest, ATimerAddedToMoreModesFiresInThem)
{
    int fired = 0;
    // Only creates the timer; its date is set at 1 but no loop knows it until addTimer().
    auto timer = ns::Timer::timer(1, false, nullptr, [&](ns::Timer&) { ++fired; });
    loop().runInMode(ns::RunLoopMode::EventTracking, 2);
    EXPECT_EQ(fired, 0);  // not scheduled yet
    loop().addTimer(timer, ns::RunLoopMode::Default);
    loop().addTimer(timer, ns::RunLoopMode::EventTracking);
    EXPECT_EQ(timer->modes(), ns::RunLoopMode::Default | ns::RunLoopMode::EventTracking);
    // A run of zero length still fires a timer that is already due.
    loop().runInMode(ns::RunLoopMode::EventTracking, 0);  // its fire date has passed
    EXPECT_EQ(fired, 1);
}

} // namespace timer_tests
