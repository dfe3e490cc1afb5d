/*
 * Checks in what order, at what time and in which modes the run loop does its work: delayed
 * blocks, timers, performs, notifications, observers, blocks from other threads and file sources.
 * Most tests schedule work that appends to a log, run the loop on a virtual clock and compare the
 * log, so order and time are exact and no real time passes. The tests about sleeping and waking
 * install a real clock first, because only then does the loop truly wait for other threads or for
 * a pipe.
 */
#include "ns/RunLoop.h"

#include "ns/Clock.h"
#include "ns/Log.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/Perform.h"
#include "ns/Timer.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace runloop_tests {

// Has no behaviour of its own; it only gives a perform an object to belong to, by which it can be
// counted or cancelled.
class Target : public ns::Object {};

// The log belongs to the fixture, and scheduled blocks reach it through this, so they must not run
// after the test object is gone.
class RunLoopTest : public testsupport::VirtualTimeTest {
protected:
    // Records the label and the virtual second at which it ran.
    std::function<void()> record(std::string label)
    {
        // The time is read when the block runs, not when it is made. The cast drops fractions, so
        // a block that runs at 2.5 is logged as "@2".
        return [this, label] { log.push_back(label + "@" + std::to_string(int(elapsed()))); };
    }
    std::vector<std::string> log;
};

TEST_F(RunLoopTest, ItemsRunByDueTimeAndSameTimeItemsInSchedulingOrderAcrossKinds)
{
    auto target = ns::make<Target>();
    loop().after(3, record("late"));
    loop().after(1, record("a"));
    // record() only builds the block, hence the second pair of parentheses: the timer makes it and
    // calls it at once, when it fires.
    auto timer = ns::Timer::scheduledTimer(1, false, [this](ns::Timer&) { record("b")(); });
    ns::perform(target.get(), "c", 1, record("c"));
    loop().after(1, record("d"));
    loop().after(2, record("middle"));
    runUntilIdle();
    // Four items of three kinds fall due at 1 and come out in the order they were scheduled.
    // "late" was scheduled first of all and still runs last, because the due time counts before
    // that order.
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1", "c@1", "d@1", "middle@2", "late@3"}));
    EXPECT_EQ(elapsed(), 3);
}

TEST_F(RunLoopTest, ItemsRunOnlyInTheirModesAndAsyncBlocksRunInEvery)
{
    struct Case {
        const char* label;
        ns::RunLoopMode modes;
        bool runsInModal;
    };
    const Case cases[] = {
        {"default", ns::RunLoopMode::Default, false},
        {"modal", ns::RunLoopMode::ModalPanel, true},
        {"tracking", ns::RunLoopMode::EventTracking, false},
        {"modal+tracking", ns::RunLoopMode::ModalPanel | ns::RunLoopMode::EventTracking, true},
        {"common", ns::RunLoopMode::Common, true},
    };
    for (const auto& c : cases)
        loop().after(1, record(c.label), c.modes);
    // Takes no mode and no delay, so it is due at once in whichever mode runs next.
    loop().async(record("async"));

    // Runs for the full 5 seconds although the last modal item is done at 1, which is why the
    // default item below is logged at 5 and not at its due time of 1.
    loop().runInMode(ns::RunLoopMode::ModalPanel, 5);
    std::vector<std::string> expected{"async@0"};
    for (const auto& c : cases) {
        if (c.runsInModal)
            expected.push_back(std::string(c.label) + "@1");
    }
    EXPECT_EQ(log, expected);

    // Default-mode work waited and runs once the default mode runs again.
    log.clear();
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"default@5"}));
    // The tracking-only block is still scheduled, yet runUntilIdle() returned: work that the
    // running mode cannot reach does not keep it going.
    EXPECT_EQ(loop().scheduledCount(), 1u);  // the tracking-only block
}

TEST_F(RunLoopTest, PassEndsWithAsapNotificationsThenIdleOnesWhenNothingElseIsDue)
{
    auto& queue = ns::NotificationQueue::defaultQueue();
    auto& center = ns::NotificationCenter::defaultCenter();
    // The filter keeps notifications other than these two out of the log.
    auto token = center.addObserverForName("", nullptr, [this](const ns::Notification& n) {
        if (n.name() == "Asap" || n.name() == "Idle")
            log.push_back(n.name());
    });
    // Adds a bar only when something was logged since the last one, so passes that did nothing
    // leave no trace and each bar closes a pass that did work.
    auto endOfPass = loop().addObserver(ns::RunLoopActivity::EndOfPass, [this](ns::RunLoopActivity) {
        if (!log.empty() && log.back() != "|")
            log.push_back("|");
    });

    loop().after(0, [&] {
        log.push_back("a");
        // Idle is queued before Asap on purpose: the posting style, not the order in the queue,
        // must decide which comes first.
        queue.enqueueNotification(ns::Notification("Idle"), ns::PostingStyle::WhenIdle);
        queue.enqueueNotification(ns::Notification("Asap"), ns::PostingStyle::ASAP);
        loop().after(0, [this] { log.push_back("next pass"); });
    });
    loop().after(0, [this] { log.push_back("b"); });
    loop().after(1, [this] { log.push_back("later"); });
    runUntilIdle();

    // The block scheduled during the first pass is due, so the idle
    // notification waits for the pass after it; the later block waits for
    // the idle notification.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "Asap", "|", "next pass", "Idle", "|", "later", "|"}));
    // The default center is shared, and the observer refers to this test's log, so it has to be
    // removed before the test ends.
    center.removeObserver(token.get());
}

TEST_F(RunLoopTest, ActivityObserversRunByOrderWhileTheirTokenLives)
{
    std::vector<std::string> calls;
    // Registered first but with order 10, so it must run after the observer registered next with
    // order -10: lower orders run first.
    auto late = loop().addObserver(ns::RunLoopActivity::EndOfPass, [&](ns::RunLoopActivity) { calls.push_back("late"); },
                                   10);
    auto early = loop().addObserver(ns::RunLoopActivity::EndOfPass,
                                    [&](ns::RunLoopActivity) { calls.push_back("early"); }, -10);
    // One observer may watch several activities; it is told by its argument which of them is
    // happening.
    auto entryExit = loop().addObserver(ns::RunLoopActivity::Entry | ns::RunLoopActivity::Exit,
                                        [&](ns::RunLoopActivity a) {
                                            calls.push_back(a == ns::RunLoopActivity::Entry ? "entry" : "exit");
                                        });
    auto modalOnly = loop().addObserver(ns::RunLoopActivity::EndOfPass,
                                        [&](ns::RunLoopActivity) { calls.push_back("modal"); }, 0,
                                        ns::RunLoopMode::ModalPanel);
    runFor(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"entry", "early", "late", "exit"}));

    calls.clear();
    // Shows both ways to end an observer: dropping its token, and removing it explicitly while the
    // token is still held.
    early.reset();
    loop().removeObserver(entryExit.get());
    runFor(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST_F(RunLoopTest, AnObserverThatRunsTheLoopAgainLeavesItsCallersListWhole)
{
    // The first observer runs a nested pass, which calls every observer of
    // the nested run (and removes one); the outer pass then still calls the
    // ones after it that remain registered, once each.
    std::vector<std::string> calls;
    // Declared ahead of the first observer so that its block can capture it. The third observer's
    // token is put in later.
    ns::Ref<ns::Object> removed;
    int depth = 0;
    auto first = loop().addObserver(ns::RunLoopActivity::EndOfPass,
                                    [&](ns::RunLoopActivity) {
                                        calls.push_back("first" + std::to_string(depth));
                                        // Only the outermost call starts a nested run; without
                                        // this test each nested pass would start another without
                                        // end.
                                        if (depth++ == 0) {
                                            runFor(0);
                                            removed.reset();
                                        }
                                        // Undoes the increment, so depth is back at 0 when the
                                        // outer pass goes on and the second observer logs
                                        // "second0".
                                        --depth;
                                    },
                                    -10);
    auto second = loop().addObserver(ns::RunLoopActivity::EndOfPass,
                                     [&](ns::RunLoopActivity) { calls.push_back("second" + std::to_string(depth)); });
    removed = loop().addObserver(ns::RunLoopActivity::EndOfPass,
                                 [&](ns::RunLoopActivity) { calls.push_back("third" + std::to_string(depth)); }, 10);
    runFor(0);
    // The outer pass logs first0 and nests; the nested pass logs first1, second1 and third1. The
    // third token is then dropped, so the outer pass has only second0 left to call.
    EXPECT_EQ(calls, (std::vector<std::string>{"first0", "first1", "second1", "third1", "second0"}));

    calls.clear();
    runFor(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first0", "first1", "second1", "second0"}));
}

TEST_F(RunLoopTest, RunUntilIdleStopsWhenOnlyRepeatingWorkRemains)
{
    int ticks = 0;
    auto repeating = ns::Timer::scheduledTimer(1, true, [&](ns::Timer&) { ++ticks; });
    runUntilIdle();
    // A repeating timer alone is not work to wait for: the loop returns at once, without a tick
    // and without moving the clock.
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(elapsed(), 0);

    bool oneShot = false;
    loop().after(3.5, [&] { oneShot = true; });
    runUntilIdle();
    EXPECT_TRUE(oneShot);
    // While the one-shot block at 3.5 is pending the loop keeps going, so the timer fires at 1, 2
    // and 3 along the way.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(elapsed(), 3.5);
    EXPECT_TRUE(repeating->isValid());
    // The timer's block refers to the local ticks, so it must not fire once the test has returned.
    repeating->invalidate();
}

TEST_F(RunLoopTest, RunUntilIdleGivesUpOnlyOnWorkThatReschedulesItself)
{
    // The limit counts passes that make no headway, so 200 blocks at 200 different times stay
    // within a limit of 50.
    loop().setIdlePassLimit(50);
    // Far more passes than the limit, but each one drains some work.
    int ran = 0;
    for (int i = 0; i < 200; ++i)
        loop().after(i, [&] { ++ran; });
    EXPECT_TRUE(loop().runUntilIdle());
    EXPECT_EQ(ran, 200);

    auto target = ns::make<Target>();
    int polls = 0;
    // Each call schedules the next one 5 seconds later. The function is a named variable so that
    // its block can refer to itself.
    std::function<void()> poll = [&] {
        ++polls;
        ns::perform(target.get(), "poll", 5, poll);
    };
    poll();
    loop().after(20, [&] { ++ran; });
    // Returns false because it gave up. The block at 20 still runs first, which brings ran to 201;
    // from then on only the polling is left, and the limit is reached.
    EXPECT_FALSE(loop().runUntilIdle());
    loop().setIdlePassLimit(100000);
    EXPECT_EQ(ran, 201);
    EXPECT_GT(polls, 50);
    // The pending poll refers to local variables and would outlive them if it stayed scheduled.
    ns::cancelPerforms(target.get());
}

TEST_F(RunLoopTest, RunForEndsExactlyAtItsEndAndRunsWhatIsDueThen)
{
    loop().after(2, record("at2"));
    loop().after(2.5, record("at2.5"));
    // Nothing is due at 1.5, yet the clock must stop there and not at the next item's time.
    runFor(1.5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(elapsed(), 1.5);
    // Reaches 2 exactly: an item due at the very end of a run still belongs to that run.
    runFor(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"at2@2"}));
    EXPECT_EQ(elapsed(), 2);
    // The next fire time is an absolute clock time, not a delay from now.
    EXPECT_EQ(loop().nextFireTime(), ns::VirtualClock::kDefaultStart + 2.5);
}

TEST_F(RunLoopTest, RunForGivesUpOnWorkThatReschedulesItselfWithoutDelay)
{
    std::vector<std::string> warnings;
    // Keeps lines of warning level and above. The sink writes to a local list, so the previous
    // sink must be put back before the test returns.
    auto previous = ns::Log::setSink([&](const ns::LogLine& line) {
        if (line.severity >= int(ns::LogSeverity::Warning))
            warnings.push_back(line.message);
    });
    loop().setIdlePassLimit(50);
    auto target = ns::make<Target>();
    int polls = 0;
    std::function<void()> poll = [&] {
        ++polls;
        // With no delay the next poll is due at once, so virtual time stands still and runFor(1)
        // could not reach its end without giving up.
        ns::perform(target.get(), "poll", 0, poll);
    };
    poll();
    runFor(1);
    loop().setIdlePassLimit(100000);
    ns::Log::setSink(previous);
    ns::cancelPerforms(target.get());
    EXPECT_GT(polls, 50);
    // The exact number of polls is left open: more than the limit of 50, but far from running on
    // without bound. There must be a single warning, not one for each pass.
    EXPECT_LT(polls, 1000);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(RunLoopTest, StopEndsTheInnermostRunAndTheOuterOneGoesOn)
{
    loop().after(1, [&] {
        log.push_back("outer");
        loop().after(1, [&] {
            EXPECT_EQ(loop().currentMode(), ns::RunLoopMode::ModalPanel);
            log.push_back("modal");
            loop().stop();
        }, ns::RunLoopMode::ModalPanel);
        // Due at 6, within the modal run's 100 seconds, so its absence from the log proves that
        // stop() ended that run early.
        loop().after(5, record("modal-late"), ns::RunLoopMode::ModalPanel);
        // Runs the loop again from inside one of its own blocks; the line after it waits until the
        // modal block at 2 calls stop().
        loop().runInMode(ns::RunLoopMode::ModalPanel, 100);
        log.push_back("modal ended");
    });
    loop().after(3, record("default"));
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "modal", "modal ended", "default@3"}));
    EXPECT_FALSE(loop().isRunning());

    // A stop while nothing runs ends the next run at once.
    loop().stop();
    runFor(10);
    // The run was meant to last 10 seconds, but the clock is still at 3: the earlier stop was kept
    // and used up by this run.
    EXPECT_EQ(elapsed(), 3);
}

TEST_F(RunLoopTest, AsyncFromOtherThreadsRunsOnTheMainThreadInPostingOrder)
{
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> seen;
    bool allOnMain = true;
    std::thread poster([&] {
        for (int i = 0; i < 500; ++i) {
            // The number is copied into the block, since the loop has moved on by the time the
            // block runs. The other variables are shared and touched only when the main thread
            // runs the loop.
            loop().async([&, i] {
                seen.push_back(i);
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
            });
        }
    });
    poster.join();
    // The posting thread has finished and still nothing has run: async() only queues a block,
    // whichever thread calls it.
    EXPECT_TRUE(seen.empty());
    runUntilIdle();
    ASSERT_EQ(seen.size(), 500u);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(seen[size_t(i)], i);
    EXPECT_TRUE(allOnMain);
}

TEST_F(RunLoopTest, WithARealClockRunSleepsUntilDueWorkOrAWakeUpFromAnotherThread)
{
    ns::Clock::setCurrent(std::make_shared<ns::RealClock>());
    // Declared outside the timer's block, so that the thread started there can be joined after the
    // loop returns.
    std::thread other;
    bool stopped = false;
    // The loop sleeps until the timer is due, then with nothing scheduled
    // until the other thread's block arrives; that block stops it.
    auto timer = ns::Timer::scheduledTimer(0.001, false, [&](ns::Timer&) {
        other = std::thread([&] {
            loop().async([&] {
                stopped = true;
                loop().stop();
            });
        });
    });
    // Has no time limit: it returns only because the other thread's block calls stop().
    loop().run();
    other.join();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, WithARealClockRunUntilIdleReturnsWhenBackgroundWorkEndsAtAnyMoment)
{
    ns::Clock::setCurrent(std::make_shared<ns::RealClock>());
    // The end may come between the loop's look at the count and its sleep;
    // a wake-up lost there would keep it asleep for good.
    for (int i = 0; i < 3000; ++i) {
        // Counted before the thread starts. If the worker did it, the loop might find nothing to
        // wait for and return before the work had begun.
        loop().beginBackgroundWork();
        std::thread worker([&] { loop().endBackgroundWork(); });
        EXPECT_TRUE(loop().runUntilIdle());
        // Each worker is joined before the next round, so the rounds do not overlap.
        worker.join();
    }
}

// A pipe whose read end is a file source; closed at the end of the test.
struct TestPipe {
    TestPipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~TestPipe()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void write(char c) { EXPECT_EQ(::write(fds[1], &c, 1), 1); }
    // Makes a single read of at most 16 bytes, which is enough for the single characters written
    // here. On an empty pipe it would block, so it is called only from a source that has found the
    // pipe readable.
    std::string readAll()
    {
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, size_t(n)) : std::string();
    }
    int fds[2] = {-1, -1};
};

TEST_F(RunLoopTest, AFileSourceFiresInItsModesWhileReadableAndWhileItsTokenLives)
{
    TestPipe pipe;
    // The block must read what has arrived: left in the pipe, it would keep the source readable
    // and firing.
    auto token = loop().addFileSource(pipe.fds[0], [&] { log.push_back("read " + pipe.readAll()); },
                                      ns::RunLoopMode::Default | ns::RunLoopMode::ModalPanel);
    runFor(1);
    EXPECT_TRUE(log.empty()) << "nothing to read";
    pipe.write('a');
    loop().runInMode(ns::RunLoopMode::EventTracking, 1);
    EXPECT_TRUE(log.empty()) << "a mode the source does not name";
    // The 'a' was left in the pipe by the tracking run, so this run finds it even with a length of
    // 0.
    loop().runInMode(ns::RunLoopMode::ModalPanel, 0);
    pipe.write('b');
    runFor(0);
    EXPECT_EQ(log, (std::vector<std::string>{"read a", "read b"}));

    // Dropping the token ends the source, so the 'c' written next stays unread and the log keeps
    // its two entries.
    token.reset();
    pipe.write('c');
    runFor(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RunLoopTest, WithARealClockASleepingRunWakesForAFileSource)
{
    ns::Clock::setCurrent(std::make_shared<ns::RealClock>());
    TestPipe pipe;
    auto token = loop().addFileSource(pipe.fds[0], [&] {
        log.push_back(pipe.readAll());
        loop().stop();
    });
    // Nothing is scheduled: only the pipe can end the sleep.
    std::thread writer([&] { pipe.write('x'); });
    const double start = ns::RunLoop::now();
    // The 30 seconds are only an upper bound: a missed wake-up fails the time check below instead
    // of hanging the test.
    loop().runFor(30);
    writer.join();
    EXPECT_EQ(log, std::vector<std::string>{"x"});
    EXPECT_LT(ns::RunLoop::now() - start, 10);
    // Other threads' wake-ups still end a sleep on the source.
    std::thread other([&] { loop().async([&] { loop().stop(); }); });
    loop().runFor(30);
    other.join();
    // Measured from the same start as before, so both sleeps together must take less than 20
    // seconds.
    EXPECT_LT(ns::RunLoop::now() - start, 20);
}

TEST_F(RunLoopTest, ResetDropsEverythingPending)
{
    auto target = ns::make<Target>();
    auto timer = ns::Timer::scheduledTimer(1, true, [&](ns::Timer&) { log.push_back("timer"); });
    ns::perform(target.get(), "p", 1, [&] { log.push_back("perform"); });
    loop().after(1, [&] { log.push_back("after"); });
    loop().async([&] { log.push_back("async"); });
    // Together with the four lines above, this leaves one pending item of each kind for the reset
    // to drop.
    ns::NotificationQueue::defaultQueue().enqueueNotification(ns::Notification("Q"), ns::PostingStyle::ASAP);

    loop().resetForTesting();
    EXPECT_EQ(loop().scheduledCount(), 0u);
    EXPECT_EQ(ns::pendingPerformCount(target.get()), 0u);
    EXPECT_EQ(ns::NotificationQueue::defaultQueue().queuedCount(), 0u);
    // The timer object is still held here, and the reset must mark it invalid as well as
    // unschedule it.
    EXPECT_FALSE(timer->isValid());
    // Everything above was due within the first second, so anything that survived the reset would
    // show up in the log.
    runFor(10);
    EXPECT_TRUE(log.empty());
}

} // namespace runloop_tests
