// The main-thread check.
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/Thread.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(ThreadTest, OnlyTheThreadThatLoadedTheLibraryIsMain)
{
    EXPECT_TRUE(ns::Thread::isMainThread());
    // Starts as true so that the expectation fails unless the thread really stores false.
    bool elsewhere = true;
    // join() orders the thread's write before the read that follows.
    std::thread([&elsewhere] { elsewhere = ns::Thread::isMainThread(); }).join();
    EXPECT_FALSE(elsewhere);
}

using MainThreadCheckTest = testsupport::VirtualTimeTest;

TEST_F(MainThreadCheckTest, MainThreadOnlyCallsReportOtherThreadsAndTheAnyThreadCallsDoNot)
{
#ifdef NDEBUG
    GTEST_SKIP() << "release builds do not check threads";
#else
    std::mutex mutex;
    std::vector<std::string> reported;
    // Put back whatever happens below.
    struct Restore {
        // Holds the handler that was installed before, as returned by the setter. The new handler
        // refers to mutex and reported, so this object is declared after them and is destroyed
        // first, also when an ASSERT leaves the test early.
        ns::Thread::OffMainThreadHandler previous;
        ~Restore() { ns::Thread::setOffMainThreadHandler(std::move(previous)); }
    } restore{ns::Thread::setOffMainThreadHandler([&](const char* call) {
        std::lock_guard<std::mutex> lock(mutex);
        reported.push_back(call);
    })};
    auto take = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        // Swapping in an empty list means each call sees only what was reported since the previous
        // one.
        return std::exchange(reported, {});
    };
    // The main thread is parked in join() meanwhile, so the calls that go on
    // after the report race with nothing.
    auto onOtherThread = [](auto call) { std::thread(call).join(); };

    int ran = 0;
    // These calls are allowed from any thread. async() only queues its block, so ran stays 0 until
    // the main loop runs near the end, and begin and end are paired so that no background work is
    // left outstanding.
    onOtherThread([&] {
        ns::RunLoop::main().async([&] { ++ran; });
        ns::RunLoop::main().wakeUp();
        ns::RunLoop::main().beginBackgroundWork();
        ns::RunLoop::main().endBackgroundWork();
        (void)ns::RunLoop::main().nextSequence();
    });
    EXPECT_TRUE(take().empty());

    onOtherThread([] { ns::RunLoop::main().after(1, [] {}); });
    auto afterCalls = take();
    // front() on an empty vector is undefined, hence the ASSERT. Only the first report is
    // compared, which leaves room for further reports from calls made inside after().
    ASSERT_FALSE(afterCalls.empty());
    EXPECT_EQ(afterCalls.front(), "RunLoop::after");
    onOtherThread([] { ns::NotificationCenter::defaultCenter().postNotificationName("ThreadCheck", nullptr); });
    // Compares the whole list, so posting has to report exactly once, under the name of the inner
    // post call.
    EXPECT_EQ(take(), std::vector<std::string>{"NotificationCenter::post"});
    auto target = ns::make<ns::Object>();
    onOtherThread([&] { ns::perform(target.get(), "late", 1, [] {}); });
    auto performCalls = take();
    ASSERT_FALSE(performCalls.empty());
    EXPECT_EQ(performCalls.front(), "ns::perform");

    // A private centre is the caller's own business.
    ns::NotificationCenter own;
    onOtherThread([&] { own.postNotificationName("ThreadCheck", nullptr); });
    EXPECT_TRUE(take().empty());

    // The same calls on the main thread report nothing.
    ns::cancelPerforms(target.get());
    ns::RunLoop::main().after(1, [] {});
    ns::NotificationCenter::defaultCenter().postNotificationName("ThreadCheck", nullptr);
    EXPECT_TRUE(loop().runUntilIdle());
    // The block queued from the other thread has now run, once, without a report.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(take().empty());
#endif
}

} // namespace
