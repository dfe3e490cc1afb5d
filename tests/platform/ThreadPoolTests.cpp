/*
 * Checks that ns::ThreadPool runs a job's work on another thread and hands its return value to a
 * completion on the main loop. The tests queue jobs and then drive the loop with runUntilIdle,
 * which has to wait for unfinished work, even for jobs queued by a completion. Waiting costs no
 * virtual time, so a completion comes ahead of a timer due later.
 */
#include "ns/ThreadPool.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace thread_pool_tests {

class ThreadPoolTest : public testsupport::VirtualTimeTest {};

TEST_F(ThreadPoolTest, WorkRunsInTheBackgroundAndItsResultComesBackOnTheMainLoop)
{
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> workOnMain{false};
    std::set<int> results;
    bool completionsOnMain = true;
    for (int i = 0; i < 20; ++i) {
        ns::ThreadPool::shared().run(
            [i, &workOnMain, mainThread] {
                // Written only on a wrong thread; atomic because several jobs could write it at
                // once.
                if (std::this_thread::get_id() == mainThread)
                    workOnMain = true;
                return i * i;
            },
            [&](int square) {
                // The squares of 0 to 19 all differ, so a lost completion would leave fewer than
                // 20 entries. The set needs no lock as long as completions stay on the main
                // thread.
                results.insert(square);
                completionsOnMain = completionsOnMain && std::this_thread::get_id() == mainThread;
            });
    }
    EXPECT_TRUE(results.empty());  // only the main loop delivers them
    runUntilIdle();
    EXPECT_EQ(results.size(), 20u);
    EXPECT_EQ(results.count(19 * 19), 1u);
    EXPECT_FALSE(workOnMain);
    EXPECT_TRUE(completionsOnMain);
    EXPECT_EQ(elapsed(), 0);  // background work takes no virtual time
}

TEST_F(ThreadPoolTest, ACompletionArrivesBeforeVirtualTimeMovesOn)
{
    std::vector<std::string> order;
    loop().after(1, [&] { order.push_back("timer"); });
    ns::ThreadPool::shared().run([] { std::this_thread::yield(); }, [&] { order.push_back("completion"); });
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"completion", "timer"}));
}

TEST_F(ThreadPoolTest, RunUntilIdleWaitsForJobsStartedWhileItRuns)
{
    std::vector<std::string> order;
    auto slowWork = [] {
        // The yields make this job likely to outlast everything else the loop has to do, so a loop
        // that did not wait would return with only "first".
        for (int i = 0; i < 1000; ++i)
            std::this_thread::yield();
        return std::string("second");
    };
    loop().after(2, [&] {
        ns::ThreadPool::shared().run([] { return std::string("first"); }, [&, slowWork](std::string r) {
            order.push_back(r);
            ns::ThreadPool::shared().run(slowWork, [&](std::string r2) { order.push_back(r2); });
        });
    });
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(elapsed(), 2);
}

TEST_F(ThreadPoolTest, APoolFinishesItsQueuedJobsWhenDestroyed)
{
    std::atomic<int> done{0};
    int completions = 0;
    {
        // With one worker, jobs are likely still queued when the scope ends, so the destructor has
        // to run them for done to be 10 right after it. The completions wait for the main loop and
        // run after the pool is gone, which is why their counter lives outside the block.
        ns::ThreadPool pool(1);
        for (int i = 0; i < 10; ++i)
            pool.run([&] { ++done; }, [&] { ++completions; });
    }
    EXPECT_EQ(done, 10);
    runUntilIdle();
    EXPECT_EQ(completions, 10);
}

} // namespace thread_pool_tests
