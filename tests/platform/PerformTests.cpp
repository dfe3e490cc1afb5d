/*
 * Checks delayed calls that are queued on a target object under a name, with an optional argument
 * and run loop mode. Each test queues performs whose closures append to a local record, moves the
 * loop's clock forward with runFor or runUntilIdle, then compares the record with the expected
 * order. Pending counts and weak references show what the queue still holds. The closures capture
 * locals by reference, so what they touch must outlive the loop run.
 */
#include "ns/Perform.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace perform_tests {

class PerformTarget : public ns::Object {};

class PerformTest : public testsupport::VirtualTimeTest {};

TEST_F(PerformTest, CancelsByTargetOrByNameAndEqualArgument)
{
    struct Case {
        const char* what;
        std::function<void(const ns::Object* t)> cancel;
        std::vector<std::string> survivors;
    };
    // Numbers match by value, so 1.0 cancels the perform queued with the integer 1, while the
    // string "1" matches nothing. Leaving the argument out matches only the perform queued without
    // one; leaving the name out as well takes all of the target's. The survivors are listed in
    // request order, because all five share the same delay.
    const std::vector<Case> cases = {
        {"all of the target", [](const ns::Object* t) { ns::cancelPerforms(t); }, {"other:a:1"}},
        {"name and equal number",
         [](const ns::Object* t) { ns::cancelPerforms(t, "a", 1.0); },
         {"t:a:2", "t:a:nil", "t:b:1", "other:a:1"}},
        {"name and nil", [](const ns::Object* t) { ns::cancelPerforms(t, "a"); },
         {"t:a:1", "t:a:2", "t:b:1", "other:a:1"}},
        {"argument of another type", [](const ns::Object* t) { ns::cancelPerforms(t, "a", "1"); },
         {"t:a:1", "t:a:2", "t:a:nil", "t:b:1", "other:a:1"}},
        {"unknown name", [](const ns::Object* t) { ns::cancelPerforms(t, "c", 1); },
         {"t:a:1", "t:a:2", "t:a:nil", "t:b:1", "other:a:1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = ns::make<PerformTarget>();
        auto other = ns::make<PerformTarget>();
        std::vector<std::string> ran;
        // The inner closure copies the label, since the parameter is gone once note returns, long
        // before the perform runs.
        auto note = [&](std::string label) { return [&ran, label] { ran.push_back(label); }; };
        ns::perform(t.get(), "a", 1, note("t:a:1"), 1);
        ns::perform(t.get(), "a", 1, note("t:a:2"), 2);
        ns::perform(t.get(), "a", 1, note("t:a:nil"));
        ns::perform(t.get(), "b", 1, note("t:b:1"), 1);
        ns::perform(other.get(), "a", 1, note("other:a:1"), 1);
        c.cancel(t.get());
        runUntilIdle();
        EXPECT_EQ(ran, c.survivors);
        EXPECT_EQ(ns::pendingPerformCount(t.get()), 0u);
    }
}

// Performs that ran leave their name's list lazily: counting and cancelling
// by name must still see exactly the pending ones.
TEST_F(PerformTest, CancellingANameAfterSomeOfItsPerformsRanStopsTheRest)
{
    auto t = ns::make<PerformTarget>();
    std::vector<int> ran;
    for (int i = 0; i < 10; ++i) {
        ns::perform(t.get(), "tick", i, [&ran, i] { ran.push_back(i); });
        ns::perform(t.get(), "tock", i, [] {});
    }
    runFor(6.5);
    // After 6.5 seconds the delays 0 to 6 have run, which leaves 7, 8 and 9 under both names: six
    // pending, and three once the ticks are cancelled.
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ns::pendingPerformCount(t.get()), 6u);
    ns::cancelPerforms(t.get(), "tick");
    EXPECT_EQ(ns::pendingPerformCount(t.get()), 3u);
    // Cancelling a name affects only what was pending then, so a later request under the same name
    // still runs.
    ns::perform(t.get(), "tick", 0, [&ran] { ran.push_back(100); });
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 100}));
    EXPECT_EQ(ns::pendingPerformCount(), 0u);
}

TEST_F(PerformTest, PassesTheArgumentAndKeepsRequestOrderForTheSameMoment)
{
    auto t = ns::make<PerformTarget>();
    std::vector<std::string> got;
    for (const char* word : {"one", "two", "three"})
        ns::perform(t.get(), "say", 0, [&](const ns::Value& v) { got.push_back(v.toString()); }, word);
    EXPECT_EQ(ns::pendingPerformCount(t.get()), 3u);
    // Even with no delay a perform waits for the loop, so all three are still pending before this
    // zero-length run.
    runFor(0);
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(PerformTest, APendingPerformKeepsItsTargetAndArgumentAliveUntilItRuns)
{
    // A toast whose only owner is its own pending dismissal.
    struct Toast : ns::Object {
        explicit Toast(std::vector<std::string>& log) : log(log) {}
        ~Toast() override { log.push_back("destroyed"); }
        std::vector<std::string>& log;
    };
    std::vector<std::string> log;
    auto argument = ns::make<PerformTarget>();
    ns::Weak<PerformTarget> weakArgument = argument;
    {
        // Leaving this block drops the only outside owner of the toast, so from then on the queued
        // perform alone keeps it alive.
        auto toast = ns::make<Toast>(log);
        ns::perform(toast.get(), "dismiss", 3, [&log](const ns::Value& v) {
            log.push_back(v.objectValue() ? "dismissed with argument" : "dismissed");
        }, ns::Value(argument));
    }
    argument.reset();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(weakArgument.expired());
    runUntilIdle();
    // The order matters: the closure finishes before the queue lets go of the target.
    EXPECT_EQ(log, (std::vector<std::string>{"dismissed with argument", "destroyed"}));
    EXPECT_TRUE(weakArgument.expired());
    ns::perform(nullptr, "a", 1, [&] { log.push_back("nil"); });
    runUntilIdle();
    EXPECT_EQ(log.size(), 2u);  // a message to nil does nothing
}

TEST_F(PerformTest, CancellingReleasesTheTargetAtOnce)
{
    ns::Weak<PerformTarget> weak;
    const ns::Object* address = nullptr;
    int ran = 0;
    {
        auto t = ns::make<PerformTarget>();
        weak = t;
        // Kept only as a key for the count below. It is never dereferenced, as the object is gone
        // by then.
        address = t.get();
        ns::perform(t.get(), "a", 1, [&] { ++ran; });
        ns::perform(t.get(), "b", 2, [&] { ++ran; });
    }
    ASSERT_FALSE(weak.expired());
    // The temporary from lock() holds the target through the call and is released at the end of
    // the statement, so the check that follows sees only the queue's own hold. The perform named
    // "b" still has one.
    ns::cancelPerforms(weak.lock().get(), "a");
    EXPECT_FALSE(weak.expired());
    ns::cancelPerforms(weak.lock().get());
    EXPECT_TRUE(weak.expired());
    // Nothing of the old target is left to be matched at its address.
    EXPECT_EQ(ns::pendingPerformCount(address), 0u);
    runUntilIdle();
    EXPECT_EQ(ran, 0);
}

TEST_F(PerformTest, APerformWaitsForOneOfItsModes)
{
    auto t = ns::make<PerformTarget>();
    std::vector<std::string> ran;
    ns::perform(t.get(), "default", 1, [&] { ran.push_back("default"); });
    ns::perform(t.get(), "common", 1, [&] { ran.push_back("common"); }, {}, ns::RunLoopMode::Common);
    // Two seconds pass both deadlines, yet only the common perform may run in the tracking mode.
    // The other stays queued, overdue, until the loop runs again below.
    loop().runInMode(ns::RunLoopMode::EventTracking, 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"common"}));
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"common", "default"}));
}

TEST_F(PerformTest, APerformCancellingItsOwnTargetStopsTheRest)
{
    auto t = ns::make<PerformTarget>();
    std::vector<int> ran;
    ns::perform(t.get(), "first", 1, [&] {
        ran.push_back(1);
        // Cancels from inside a running perform. The second one is due at the same moment and must
        // still be skipped, so the loop cannot simply run through everything it found due.
        ns::cancelPerforms(t.get());
    });
    ns::perform(t.get(), "second", 1, [&] { ran.push_back(2); });
    ns::perform(t.get(), "third", 2, [&] { ran.push_back(3); });
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{1}));
}

} // namespace perform_tests
