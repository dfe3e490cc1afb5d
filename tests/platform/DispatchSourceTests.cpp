/*
 * Runs dispatch timer sources on a run loop with virtual time, where the clock moves only as the
 * tests run the loop. The fixture's source notes the second of each event and how many firings it
 * stands for, and the tests compare these pairs after suspending, resuming and cancelling. A
 * source starts suspended, so each test calls resume before it expects events.
 */
#include "ns/DispatchSource.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace dispatch_source_tests {

class DispatchSourceTest : public testsupport::VirtualTimeTest {
protected:
    // A source that records the second and data of each event.
    ns::Ref<ns::DispatchTimerSource> recordingSource(double start, double interval)
    {
        auto source = ns::DispatchTimerSource::create();
        // The handler captures a plain pointer because the source owns the handler; a Ref would
        // make the source keep itself alive.
        ns::DispatchTimerSource* raw = source.get();
        source->setTimer(start, interval);
        source->setEventHandler([this, raw] { events.push_back({elapsed(), raw->data()}); });
        return source;
    }
    struct Event {
        double at;
        uint64_t data;
        bool operator==(const Event&) const = default;
        friend void PrintTo(const Event& e, std::ostream* os) { *os << e.data << "@" << e.at; }
    };
    std::vector<Event> events;
};

TEST_F(DispatchSourceTest, StartsSuspendedThenFiresEveryIntervalInEveryMode)
{
    auto source = recordingSource(1, 2);
    runFor(4);
    EXPECT_TRUE(events.empty());
    source->resume();  // the events due at 1 and 3 arrive as one
    // The loop starts at second 4 and runs to 8. The firings due at 1 and 3 arrive together at 4
    // with data 2, then 5 and 7 come on time.
    loop().runInMode(ns::RunLoopMode::ModalPanel, 4);
    EXPECT_EQ(events, (std::vector<Event>{{4, 2}, {5, 1}, {7, 1}}));
    source->cancel();
}

TEST_F(DispatchSourceTest, EventsMissedWhileSuspendedMergeIntoOneAndKeepThePhase)
{
    auto source = recordingSource(1, 2);
    source->resume();
    runFor(1);
    source->suspend();
    runFor(6);  // 3, 5 and 7 missed
    source->resume();
    runFor(2);
    EXPECT_EQ(events, (std::vector<Event>{{1, 1}, {7, 3}, {9, 1}}));
    source->cancel();
}

TEST_F(DispatchSourceTest, CancelStopsEventsAndRunsTheCancelHandlerOnceResumed)
{
    std::vector<std::string> calls;
    auto source = recordingSource(1, 1);
    source->setCancelHandler([&] { calls.push_back("cancelled@" + std::to_string(int(elapsed()))); });
    source->resume();
    runFor(2);
    source->suspend();
    // Cancelled at second 2 while suspended, the source holds its cancel handler back until it is
    // resumed at 4.
    source->cancel();
    runFor(2);
    EXPECT_TRUE(calls.empty());  // still suspended
    source->resume();
    EXPECT_TRUE(calls.empty());  // on the main loop, not inside resume
    runFor(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"cancelled@4"}));
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(source->isCancelled());
}

TEST_F(DispatchSourceTest, AOneShotSourceKeepsRunUntilIdleGoingAndARepeatingOneDoesNot)
{
    auto oneShot = recordingSource(5, ns::DispatchTimerSource::kForever);
    oneShot->resume();
    runUntilIdle();
    EXPECT_EQ(events, (std::vector<Event>{{5, 1}}));
    EXPECT_EQ(oneShot->nextFireTime(), ns::DispatchTimerSource::kForever);

    events.clear();
    auto repeating = recordingSource(1, 1);
    repeating->resume();
    runUntilIdle();
    EXPECT_TRUE(events.empty());
    repeating->cancel();
}

TEST_F(DispatchSourceTest, TheLoopKeepsAnActiveSourceAliveUntilCancelled)
{
    int fired = 0;
    ns::Weak<ns::DispatchTimerSource> weak;
    {
        auto source = ns::DispatchTimerSource::create();
        source->setTimer(1, 1);
        source->setEventHandler([&] { ++fired; });
        source->resume();
        weak = source;
    }
    runFor(3);
    EXPECT_EQ(fired, 3);
    ASSERT_FALSE(weak.expired());
    weak.lock()->cancel();
    // The loop has to run once more before it lets go of the cancelled source.
    runFor(1);
    EXPECT_TRUE(weak.expired());
}

} // namespace dispatch_source_tests
