// The shared minute clock: its watchers hear each new minute of the wall
// clock and, after it, a new local day; a clock set or a time-zone change
// is checked at once; a watcher that went away is skipped, and the clock
// stops its timer with its last watcher.
#include "KCommonUI/KLClock.h"

#include "ns/SystemState.h"
#include "ns/TimeZone.h"
#include "ns/Timer.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace klclock_tests {

class Watcher : public ns::Object, public KLClockWatcher {
public:
    void minuteChanged() override { heard.push_back("minute"); }
    void dayChanged() override { heard.push_back("day"); }
    std::vector<std::string> heard;
};

class KLClockTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::TimeZone::setSystem(ns::TimeZone::withName("UTC"));
        ns::TimeZone::setDefault(std::nullopt);
    }
    void TearDown() override
    {
        clockUnderTest()->removeWatcher(first);
        clockUnderTest()->removeWatcher(second);
        VirtualTimeTest::TearDown();
    }
    static KLClock* clockUnderTest() { return KLClock::sharedClock(); }

    ns::Ref<Watcher> first = ns::make<Watcher>();
    ns::Ref<Watcher> second = ns::make<Watcher>();
};

TEST_F(KLClockTest, WatchersHearEachMinuteAndANewDayAfterIt)
{
    clockUnderTest()->addWatcher(first);
    clockUnderTest()->addWatcher(first);
    EXPECT_EQ(clockUnderTest()->watcherCount(), 1u);
    // The clock starts at 09:00:00: the next minute is a whole one away.
    runFor(59);
    EXPECT_TRUE(first->heard.empty());
    runFor(1);
    EXPECT_EQ(first->heard, std::vector<std::string>{"minute"});
    first->heard.clear();
    // To 23:59:30, then over midnight.
    clock().advanceBy(14 * 3600 + 58 * 60 + 30);
    ns::SystemState::shared().systemClockDidChange();
    runFor(0);
    EXPECT_TRUE(first->heard.empty());
    runFor(30);
    EXPECT_EQ(first->heard, (std::vector<std::string>{"minute", "day"}));
}

TEST_F(KLClockTest, AGoneWatcherIsSkippedAndTheLastOneStopsTheClock)
{
    clockUnderTest()->addWatcher(first);
    clockUnderTest()->addWatcher(second);
    first.reset();
    runFor(60);
    EXPECT_EQ(second->heard, std::vector<std::string>{"minute"});
    EXPECT_EQ(clockUnderTest()->watcherCount(), 1u);
    clockUnderTest()->removeWatcher(second);
    EXPECT_EQ(clockUnderTest()->watcherCount(), 0u);
    EXPECT_EQ(ns::RunLoop::main().scheduledCount(), 0u);
}

} // namespace klclock_tests
