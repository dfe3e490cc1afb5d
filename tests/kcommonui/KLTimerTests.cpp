// The shared tick with named handlers.
#include "KCommonUI/KLTimer.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh timer with a tick of 0.1 seconds, run on virtual time, so that waiting
// costs nothing and runs fall at exact moments.
class KLTimerTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        timer_ = ns::make<KLTimer>();
        timer_->initWithInterval(0.1);
    }
    void TearDown() override
    {
        // The timer goes before the base class takes down the virtual time it ticks on.
        timer_.reset();
        VirtualTimeTest::TearDown();
    }

    ns::Ref<KLTimer> timer_;
};

TEST_F(KLTimerTest, TicksOnlyWhileHandlersExist)
{
    EXPECT_FALSE(timer_->isTicking());
    auto owner = ns::make<ns::Object>();
    timer_->addTimer(owner.get(), "a", 0.1, 0, [](bool*) {});
    EXPECT_TRUE(timer_->isTicking());
    timer_->removeTimer(owner.get(), "a");
    EXPECT_FALSE(timer_->isTicking());
    // A dead owner's handler stops the tick at the next tick.
    timer_->addTimer(owner.get(), "a", 0.1, 0, [](bool*) {});
    // Nobody calls removeTimer here: the timer must notice by itself that the target is gone.
    // Running 0.15 seconds covers exactly one tick.
    owner.reset();
    runFor(0.15);
    EXPECT_FALSE(timer_->isTicking());
}

TEST_F(KLTimerTest, IntervalsRoundToWholeTicks)
{
    struct Case {
        double interval;
        double firstRun;
    };
    // With a tick of 0.1, 0.24 is 2.4 ticks and rounds to 2, while 0.26 rounds up to 3. Intervals
    // of 0.01 and 0 would round to no tick at all, so they are raised to one.
    for (const Case& c : {Case{0.1, 0.1}, Case{0.24, 0.2}, Case{0.26, 0.3}, Case{0.01, 0.1}, Case{0, 0.1}}) {
        SCOPED_TRACE(c.interval);
        auto owner = ns::make<ns::Object>();
        // A handler that never runs leaves -1, which matches no expected time.
        double ranAt = -1;
        const double start = now();
        timer_->addTimer(owner.get(), "r", c.interval, 1, [&](bool*) { ranAt = now() - start; });
        runFor(1);
        EXPECT_NEAR(ranAt, c.firstRun, 1e-5);
    }
}

TEST_F(KLTimerTest, AddingAgainReplacesTheHandlerOfThatTargetAndName)
{
    auto owner = ns::make<ns::Object>();
    auto other = ns::make<ns::Object>();
    std::vector<std::string> runs;
    timer_->addTimer(owner.get(), "n", 0.1, 1, [&](bool*) { runs.push_back("first"); });
    timer_->addTimer(owner.get(), "n", 0.1, 1, [&](bool*) { runs.push_back("second"); });
    timer_->addTimer(other.get(), "n", 0.1, 1, [&](bool*) { runs.push_back("other"); });
    // Target and name together form the key: the second "n" of the same owner replaces the first,
    // while the other owner's "n" stands beside it.
    EXPECT_EQ(timer_->handlerCount(), 2u);
    runFor(0.5);
    EXPECT_EQ(runs, (std::vector<std::string>{"second", "other"}));
}

TEST_F(KLTimerTest, HandlersMayChangeTheTimerWhileItTicks)
{
    auto owner = ns::make<ns::Object>();
    int added = 0;
    // The running handler removes its own entry and adds a new one, so the timer's walk over its
    // handlers must survive both. "a" runs at 0.1 and "b" at 0.2; 0.35 leaves one more tick in
    // which a second run of "b" would show.
    timer_->addTimer(owner.get(), "a", 0.1, 1, [&](bool*) {
        timer_->removeTimerWithTarget(owner.get());
        timer_->addTimer(owner.get(), "b", 0.1, 1, [&](bool*) { ++added; });
    });
    runFor(0.35);
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(timer_->isTicking());
}

} // namespace
