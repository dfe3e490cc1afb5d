// The three shared clocks and the named handlers the meeting's features hang
// on them, on the virtual clock.
#include "conf_ui_module/ConfUIModuleFixture.h"

#include "frame/entry/KLTimerMgr.h"

#include <cmath>
#include <thread>

namespace confuitest {
namespace {

using SharedTimerTest = ConfUIModuleTest;

// An accessor gives the same clock on a second call from the main thread and null from another
// thread, so a caller off the main thread has to expect null.
TEST_F(SharedTimerTest, OneInstancePerClockOnTheMainThreadOnly)
{
    struct Case {
        KLTimerMgr* (*accessor)();
        double tick;
    };
    const Case cases[] = {{&KLTimerMgr::shareTimer_0_01, 0.01},
                          {&KLTimerMgr::shareTimer_0_1, 0.1},
                          {&KLTimerMgr::shareTimer_1_0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        KLTimerMgr* clock = c.accessor();
        ASSERT_NE(clock, nullptr);
        EXPECT_EQ(c.accessor(), clock);
        EXPECT_EQ(clock->tickInterval(), c.tick);
        EXPECT_EQ(KLTimerMgrForTick(c.tick), clock);
        // Starting from the valid clock means a null afterwards can only have come from the
        // accessor's call on the other thread.
        KLTimerMgr* elsewhere = clock;
        std::thread([&] { elsewhere = c.accessor(); }).join();
        EXPECT_EQ(elsewhere, nullptr);
    }
    // 0.5 is none of the three ticks, and the lookup answers null instead of picking the nearest
    // clock.
    EXPECT_EQ(KLTimerMgrForTick(0.5), nullptr);
}

TEST_F(SharedTimerTest, EveryNamedHandlerRunsAtItsIntervalOnItsClock)
{
    for (const KLTimerHandlerRow& row : kKLTimerHandlerRows) {
        SCOPED_TRACE(row.name);
        KLTimerMgr* clock = KLTimerMgrForTick(row.tick);
        ASSERT_NE(clock, nullptr);
        auto owner = ns::make<ns::Object>();
        std::vector<double> runs;
        const double start = now();
        clock->addTimer(owner.get(), row.name, row.interval, row.repeatNumber,
                        [&](bool*) { runs.push_back(now() - start); });
        EXPECT_TRUE(clock->isExistTimer(owner.get(), row.name));
        // Long enough for a limited handler to finish, and for an unlimited
        // one to run five times.
        const int expectedRuns = row.repeatNumber > 0 ? row.repeatNumber : 5;
        // The extra half tick lets the last expected run happen without reaching the next one. An
        // unlimited handler with interval 1 on the one-second clock would be driven for 5.5 s:
        // five runs, the sixth not yet due.
        runFor(row.interval * expectedRuns + row.tick / 2);
        ASSERT_EQ(runs.size(), size_t(expectedRuns));
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_NEAR(runs[i], row.interval * double(i + 1), 1e-4);
        // A limited handler is gone after its last run; an unlimited one stays
        // until its owner removes it.
        EXPECT_EQ(clock->isExistTimer(owner.get(), row.name), row.repeatNumber == 0);
        clock->removeTimer(owner.get(), row.name);
        EXPECT_FALSE(clock->isExistTimer(owner.get(), row.name));
        // Two more intervals would bring further runs if the removal had left the handler
        // scheduled.
        runFor(row.interval * 2);
        EXPECT_EQ(runs.size(), size_t(expectedRuns));
    }
}

TEST_F(SharedTimerTest, RemoveTimerWithTargetClearsAllThreeClocks)
{
    auto owner = ns::make<ns::Object>();
    auto other = ns::make<ns::Object>();
    int ownerRuns = 0;
    int otherRuns = 0;
    // Repeat number 0 overrides the limits in the table, so no handler can vanish by finishing.
    for (const KLTimerHandlerRow& row : kKLTimerHandlerRows)
        KLTimerMgrForTick(row.tick)->addTimer(owner.get(), row.name, row.interval, 0, [&](bool*) { ++ownerRuns; });
    // The name may also be in the table under the first owner, so this handler's survival shows
    // that the removal goes by owner and not by name.
    KLTimerMgr::shareTimer_1_0()->addTimer(other.get(), "kKLTimerConfClockTime", 1.0, 0, [&](bool*) { ++otherRuns; });
    KLTimerMgr::removeTimerWithTarget(owner.get());
    // The one-second clock is left out because the second owner's handler still keeps it busy.
    for (KLTimerMgr* clock : {KLTimerMgr::shareTimer_0_01(), KLTimerMgr::shareTimer_0_1()}) {
        EXPECT_EQ(clock->handlerCount(), 0u);
        EXPECT_FALSE(clock->isTicking());
    }
    runFor(3);
    EXPECT_EQ(ownerRuns, 0);
    EXPECT_EQ(otherRuns, 3);
}

TEST_F(SharedTimerTest, HandlersTickDuringModalPanelsAndCanStopThemselves)
{
    auto owner = ns::make<ns::Object>();
    int runs = 0;
    // Setting the flag in the third run, due at 0.3 s, removes the handler, though the loop goes
    // on to 1 s, time for about ten runs.
    KLTimerMgr::shareTimer_0_1()->addTimer(owner.get(), "kKLTimerPushToTalk", 0.1, 0, [&](bool* stop) {
        if (++runs == 3)
            *stop = true;
    });
    runFor(1, ns::RunLoopMode::ModalPanel);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(KLTimerMgr::shareTimer_0_1()->isExistTimer(owner.get(), "kKLTimerPushToTalk"));
}

TEST_F(SharedTimerTest, AHandlerGoesWithItsOwner)
{
    auto owner = ns::make<ns::Object>();
    int runs = 0;
    KLTimerMgr::shareTimer_1_0()->addTimer(owner.get(), "kKLTimerMonitorMemoryDisk", 20.0, 0, [&](bool*) { ++runs; });
    runFor(20);
    EXPECT_EQ(runs, 1);
    // Nobody calls removeTimer here: releasing the owner must be enough. The 40 s that follow
    // would otherwise bring two more runs.
    owner.reset();
    runFor(40);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(KLTimerMgr::shareTimer_1_0()->handlerCount(), 0u);
}

} // namespace
} // namespace confuitest
