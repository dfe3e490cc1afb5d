// The timer base on a virtual clock.
#include "RnxTestSupport.h"

#include "rnx/TimerProc.h"

#include "ns/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Drives timers on a clock that moves only when told to, so firing order and counts are exact.
// Each RecordingTimer appends itself and the timer id to a log the test owns, then runs an
// optional hook that can change timers from inside the callback. FireDueTimers is static and
// serves the timers of all objects, so the tests set timers, advance the clock, fire, and compare
// the log. The last fixture leaves the firing to the main run loop.
class RecordingTimer : public Rnx::CTimerProc {
public:
    explicit RecordingTimer(std::vector<std::pair<RecordingTimer*, uint32_t>>* log) : m_log(log) {}
    void OnTimer(uint32_t id) override
    {
        m_log->push_back({this, id});
        if (onFire)
            onFire(id);
    }
    std::function<void(uint32_t)> onFire;

private:
    std::vector<std::pair<RecordingTimer*, uint32_t>>* m_log;
};

class TimerProcTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        // The current clock is saved before it is replaced, so TearDown can put it back ahead of
        // the base class teardown.
        m_previous = ns::Clock::currentShared();
        m_clock = std::make_shared<ns::VirtualClock>();
        ns::Clock::setCurrent(m_clock);
    }
    void TearDown() override { ns::Clock::setCurrent(m_previous); ProcessStateTest::TearDown(); }
    void advance(double seconds) { m_clock->advanceBy(seconds); }

    // Belongs to the fixture, so it outlives the timers local to a test body that hold a pointer
    // to it.
    std::vector<std::pair<RecordingTimer*, uint32_t>> fired;

private:
    std::shared_ptr<ns::Clock> m_previous;
    std::shared_ptr<ns::VirtualClock> m_clock;
};

TEST_F(TimerProcTest, TheCallbackIsTheFirstSlot)
{
    EXPECT_EQ(rnxtest::VtableSlot(&Rnx::CTimerProc::OnTimer), 0u);
}

TEST_F(TimerProcTest, RepeatingAndOneShotTimersFireWhenDue)
{
    RecordingTimer timer(&fired);
    timer.SetTimer(1, 160);
    timer.SetTimer(2, 100, false);
    EXPECT_EQ(Rnx::CTimerProc::FireDueTimers(), 0);
    // At 100 ms only the one-shot timer 2 is due; timer 1 follows at 160 ms and, being repeating,
    // again at 320 ms.
    advance(0.1);
    EXPECT_EQ(Rnx::CTimerProc::FireDueTimers(), 1);
    advance(0.06);
    EXPECT_EQ(Rnx::CTimerProc::FireDueTimers(), 1);
    advance(0.16);
    EXPECT_EQ(Rnx::CTimerProc::FireDueTimers(), 1);
    const std::vector<std::pair<RecordingTimer*, uint32_t>> expected = {{&timer, 2}, {&timer, 1}, {&timer, 1}};
    EXPECT_EQ(fired, expected);
    EXPECT_TRUE(timer.IsTimerSet(1));
    EXPECT_FALSE(timer.IsTimerSet(2));
}

TEST_F(TimerProcTest, DueTimersFireEarliestFirstThenInSchedulingOrder)
{
    RecordingTimer a(&fired);
    RecordingTimer b(&fired);
    // Scheduling b before a makes the 50 ms tie depend on scheduling order, not on which object
    // was declared first.
    b.SetTimer(1, 50, false);
    a.SetTimer(1, 50, false);
    a.SetTimer(2, 20, false);
    advance(1);
    EXPECT_EQ(Rnx::CTimerProc::FireDueTimers(), 3);
    const std::vector<std::pair<RecordingTimer*, uint32_t>> expected = {{&a, 2}, {&b, 1}, {&a, 1}};
    EXPECT_EQ(fired, expected);
}

TEST_F(TimerProcTest, KilledAndDestroyedTimersNeverFire)
{
    auto doomed = std::make_unique<RecordingTimer>(&fired);
    RecordingTimer killer(&fired);
    RecordingTimer killed(&fired);
    doomed->SetTimer(1, 10);
    killed.SetTimer(1, 10);
    killer.SetTimer(1, 5);
    // Both timers are due in the same pass, but the killer's 5 ms comes before 10 ms, so a kill
    // made in a callback must still stop a timer that is already due.
    killer.onFire = [&](uint32_t) { killed.KillTimer(1); };
    doomed.reset();
    advance(1);
    // The 5 ms timer repeats, yet a whole second of delay gives one call, not 200.
    EXPECT_EQ(Rnx::CTimerProc::FireDueTimers(), 1);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, &killer);
    killer.KillAllTimers();
    // A negative due time means that nothing is scheduled.
    EXPECT_LT(Rnx::CTimerProc::NextDueTime(), 0);
}

TEST_F(TimerProcTest, ACallbackThatReschedulesItselfDoesNotSpin)
{
    RecordingTimer timer(&fired);
    // The new one-shot is due 1 ms after a clock that stands still during the pass, so it waits
    // for a later one. Finishing the old one-shot must not erase this new entry with the same id.
    timer.onFire = [&](uint32_t id) { timer.SetTimer(id, 1, false); };
    timer.SetTimer(9, 1, false);
    advance(1);
    EXPECT_EQ(Rnx::CTimerProc::FireDueTimers(), 1);
    EXPECT_TRUE(timer.IsTimerSet(9));
    timer.KillAllTimers();
}

} // namespace

#include "ns/RunLoop.h"
#include "support/VirtualTime.h"
#include "support/ProcessState.h"

namespace {

class TimerProcRunLoopTest : public testsupport::VirtualTimeTest {};

TEST_F(TimerProcRunLoopTest, TimersFireWhileTheMainRunLoopRuns)
{
    std::vector<std::pair<RecordingTimer*, uint32_t>> log;
    RecordingTimer timer(&log);
    timer.SetTimer(7, 100, true);
    // Calls fall at 100, 200 and 300 ms; the fourth, at 400 ms, lies beyond the 350 ms run.
    loop().runFor(0.35);
    EXPECT_EQ(log.size(), 3u);
    timer.KillTimer(7);
    loop().runFor(1.0);
    EXPECT_EQ(log.size(), 3u);
}

} // namespace
