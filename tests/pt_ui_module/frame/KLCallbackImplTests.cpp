// The callback registry on the virtual clock: answers by callback key and by
// module key, progress reports, listeners by identity, and time-outs ended
// by the one-second sweep, which runs in the default mode only and stops
// once nothing can time out.
#include "frame/KLCallbackImpl.h"

#include "support/VirtualTime.h"

#include "ns/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs KLCallbackImpl on virtual time with handlers that write each call as one line in a shared
// log, so that a single comparison covers order, arguments and silence. A registration puts a
// handler under a key; an answer, a time-out or a removal ends it, while progress reports and
// listener events leave it in place. runFor moves the clock and with it the sweep that ends
// overdue handlers. Each test starts with a new registry.
class KLCallbackImplTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        registry_ = ns::make<KLCallbackImpl>();
    }
    void TearDown() override
    {
        // A registry with time-outs waiting has a sweep on the run loop; cleanUp stops it before
        // the registry and the virtual clock go away.
        registry_->cleanUp();
        registry_.reset();
        VirtualTimeTest::TearDown();
    }

    // A handler that writes "label key param error" to the log.
    KLCallbackImpl::Completion recorder(const std::string& label)
    {
        // The label is copied, but the log is reached through this, so a handler must not be
        // called after the fixture is gone. An error is written as domain/code, and a missing
        // param or error as nil.
        return [this, label](const std::string& key, const ns::Value& param, const ns::Error* error) {
            calls_.push_back(label + " " + key + " " + (param.isNil() ? "nil" : param.toString()) + " " +
                             (error ? error->domain + "/" + std::to_string(error->code) : "nil"));
        };
    }

    ns::Ref<KLCallbackImpl> registry_;
    std::vector<std::string> calls_;
};

TEST_F(KLCallbackImplTest, AnAnswerCallsEveryHandlerOfTheKeyOnceInRegistrationOrder)
{
    registry_->addCallBackKey("searchBuddy-ann", "k1", recorder("first"));
    registry_->addCallBackKey("searchBuddy-ann", "k2", recorder("second"));
    registry_->addCallBackKey("searchBuddy-bob", "k3", recorder("other"));
    // The first argument selects the handlers, and the second is the key they are given, which is
    // why the log says "answer" and not "k1" or "k2". Progress uses up no handler: both are still
    // there for "done".
    registry_->callBackProgressBlockByKey("searchBuddy-ann", "answer", ns::Value("half"), nullptr);
    registry_->callBackByKey("searchBuddy-ann", "answer", ns::Value("done"), nullptr);
    // The answer before this one took both handlers, so "again" adds nothing and the log stays at
    // four lines.
    registry_->callBackByKey("searchBuddy-ann", "answer", ns::Value("again"), nullptr);
    EXPECT_EQ(calls_, (std::vector<std::string>{"first answer half nil", "second answer half nil",
                                                "first answer done nil", "second answer done nil"}));
    // With a plain key the table entry goes along with its handlers, unlike a module key, which
    // outlives them.
    EXPECT_FALSE(registry_->hasTableKey("searchBuddy-ann"));
    registry_->removeCallbakByKey("searchBuddy-bob");
    registry_->callBackByKey("searchBuddy-bob", "answer", ns::Value("late"), nullptr);
    EXPECT_EQ(calls_.size(), 4u);
}

TEST_F(KLCallbackImplTest, EmptyKeysAndMissingHandlersAreIgnored)
{
    registry_->addCallBackKey("", "k", recorder("empty"));
    registry_->addCallBackKey("key", "k", nullptr);
    // The 30 s time-out matters: had either module registration been accepted, the sweep would be
    // running at the last check.
    registry_->addCallBackByModuleKey("", "id", 30, std::nullopt, recorder("module"));
    registry_->addCallBackByModuleKey("module", "", 30, std::nullopt, recorder("module"));
    registry_->addListenCallbakByTarget(nullptr, "type", recorder("listener"));
    registry_->addListenCallbakByTarget(registry_.get(), "", recorder("listener"));
    EXPECT_FALSE(registry_->hasTableKey(""));
    EXPECT_FALSE(registry_->hasTableKey("key"));
    EXPECT_FALSE(registry_->hasTableKey("module"));
    EXPECT_EQ(registry_->listenerCount(""), 0u);
    EXPECT_FALSE(registry_->isTimeoutCheckRunning());
}

TEST_F(KLCallbackImplTest, AModuleKeyAnswerTakesTheFirstHandlerWithThatCallbackKeyAndKeepsTheEntry)
{
    registry_->addCallBackByModuleKey("messageContextKey", "req1", 0, std::nullopt, recorder("a"));
    registry_->addCallBackByModuleKey("messageContextKey", "req2", 0, std::nullopt, recorder("b"));
    registry_->addCallBackByModuleKey("messageContextKey", "req1", 0, std::nullopt, recorder("c"));
    // Both "a" and "c" wait under req1. One answer serves one handler, the earliest, so "c" is
    // still registered afterwards.
    registry_->callBackByModuleKey("messageContextKey", "req1", ns::Value("msgs"), nullptr);
    EXPECT_EQ(calls_, (std::vector<std::string>{"a req1 msgs nil"}));
    // Removes the waiting "c" but leaves req2 alone, so the next req1 answer is silent and the
    // req2 answer still reaches "b".
    registry_->removeModuleCallbackByKey("messageContextKey", "req1");
    registry_->callBackByModuleKey("messageContextKey", "req1", ns::Value("msgs"), nullptr);
    registry_->callBackByModuleKey("messageContextKey", "req2", ns::Value("more"), nullptr);
    EXPECT_EQ(calls_, (std::vector<std::string>{"a req1 msgs nil", "b req2 more nil"}));
    EXPECT_TRUE(registry_->hasTableKey("messageContextKey"));
    EXPECT_EQ(registry_->callbackCount("messageContextKey"), 0u);
    // Without a callback key the whole module entry is removed, which answering or removing its
    // last handler does not do.
    registry_->removeModuleCallbackByKey("messageContextKey");
    EXPECT_FALSE(registry_->hasTableKey("messageContextKey"));
}

TEST_F(KLCallbackImplTest, TimeOutsEndOnTheSweepAfterTheirTimeWithTheirError)
{
    // The code is 0 on purpose of the check below: the handler must still receive an error object,
    // logged as KLBuddySearchDomian/0 and not as nil.
    const ns::Error searchError{"KLBuddySearchDomian", 0, "search failed"};
    registry_->addCallBackKey("searchBuddy-ann", "k", 30, searchError, recorder("search"));
    registry_->addCallBackKey("queryProfile-u1", "k", recorder("profile"));
    // Without an error of its own, a time-out calls the handler with nil for both param and error.
    registry_->addCallBackKey("download-7", "k", 2.5f, std::nullopt, recorder("download"));
    EXPECT_TRUE(registry_->isTimeoutCheckRunning());

    // At 2.9 s the sweep has run at 1 s and 2 s, both too early for the 2.5 s time-out.
    runFor(2.9);
    EXPECT_TRUE(calls_.empty());
    runFor(0.1); // the sweep at 3 s is the first at or after 2.5 s
    EXPECT_EQ(calls_, (std::vector<std::string>{"download download-7 nil nil"}));
    // The clock is now at 29.9 s and the last sweep was at 29 s, so the 30 s time-out has to wait
    // for the next tick.
    runFor(26.9);
    EXPECT_EQ(calls_.size(), 1u);
    runFor(0.1);
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[1], "search searchBuddy-ann nil KLBuddySearchDomian/0");

    // Nothing with a time-out waits any more: the next tick stops the sweep,
    // while the handler without a time-out stays.
    runFor(1.0);
    EXPECT_FALSE(registry_->isTimeoutCheckRunning());
    EXPECT_EQ(registry_->callbackCount("queryProfile-u1"), 1u);
    // An answer after the time-out finds nothing.
    registry_->callBackByKey("searchBuddy-ann", "k", ns::Value("late"), nullptr);
    EXPECT_EQ(calls_.size(), 2u);
}

TEST_F(KLCallbackImplTest, TheSweepStopsAlthoughAnEmptiedModuleKeyStaysInTheTable)
{
    registry_->addCallBackByModuleKey("localMessageContextKey", "req", 30, std::nullopt, recorder("ctx"));
    registry_->callBackByModuleKey("localMessageContextKey", "req", ns::Value("ok"), nullptr);
    EXPECT_TRUE(registry_->hasTableKey("localMessageContextKey"));
    // The sweep must decide by waiting handlers, not by keys: the key is still in the table, but
    // one tick is enough to stop it.
    runFor(1.0);
    EXPECT_FALSE(registry_->isTimeoutCheckRunning());
    EXPECT_EQ(ns::RunLoop::main().scheduledCount(), 0u);
    // The next registration with a time-out starts it again and it fires.
    registry_->addCallBackByModuleKey("localMessageContextKey", "req2", 5, std::nullopt, recorder("ctx"));
    // The time-out counts from the registration at 1 s, and the restarted sweep reaches it on its
    // fifth tick.
    runFor(5.0);
    EXPECT_EQ(calls_, (std::vector<std::string>{"ctx req ok nil", "ctx req2 nil nil"}));
}

TEST_F(KLCallbackImplTest, TimeOutsWaitWhileTheLoopRunsAModalPanel)
{
    registry_->addCallBackKey("fileId", "fileId", 2, std::nullopt, recorder("preview"));
    // Ten seconds is far beyond the 2 s time-out, but the sweep does not tick in this mode.
    runFor(10.0, ns::RunLoopMode::ModalPanel);
    EXPECT_TRUE(calls_.empty());
    // The overdue handler is ended by the first tick back in the default mode; its time-out does
    // not start over.
    runFor(1.0);
    EXPECT_EQ(calls_, (std::vector<std::string>{"preview fileId nil nil"}));
}

TEST_F(KLCallbackImplTest, ListenersAreKeptPerObjectAndTypeAndStayAfterEvents)
{
    auto first = ns::make<ns::Object>();
    auto second = ns::make<ns::Object>();
    registry_->addListenCallbakByTarget(first.get(), "PTMeetingEventStateChange", recorder("first-old"));
    // A second registration for the same object and type replaces the first, so "first-old" never
    // appears in the log and the count is 2, not 3.
    registry_->addListenCallbakByTarget(first.get(), "PTMeetingEventStateChange", recorder("first"));
    registry_->addListenCallbakByTarget(second.get(), "PTMeetingEventStateChange", recorder("second"));
    registry_->addListenCallbakByTarget(second.get(), "PTMeetingEventLeave", recorder("leave"));
    EXPECT_EQ(registry_->listenerCount("PTMeetingEventStateChange"), 2u);

    registry_->callbackListenByTypekey("PTMeetingEventStateChange", "state", ns::Value(int64_t{2}), nullptr);
    registry_->callbackListenByTypekey("PTMeetingEventStateChange", "state", ns::Value(int64_t{0}), nullptr);
    EXPECT_EQ(calls_, (std::vector<std::string>{"first state 2 nil", "second state 2 nil", "first state 0 nil",
                                                "second state 0 nil"}));

    // Removal goes by object alone and clears both types that second listened to, while first
    // keeps its place.
    registry_->removeListenCallbakByTarget(second.get());
    EXPECT_EQ(registry_->listenerCount("PTMeetingEventStateChange"), 1u);
    EXPECT_EQ(registry_->listenerCount("PTMeetingEventLeave"), 0u);
}

TEST_F(KLCallbackImplTest, CleanUpDropsWaitingHandlersWithoutCallingThem)
{
    registry_->addCallBackKey("blockUser-x", "k", 30, std::nullopt, recorder("block"));
    registry_->addListenCallbakByTarget(registry_.get(), "type", recorder("listener"));
    registry_->cleanUp();
    EXPECT_FALSE(registry_->isTimeoutCheckRunning());
    // Twice the time-out passes, so a handler that had survived cleanUp would have shown up in the
    // log.
    runFor(60);
    registry_->callbackListenByTypekey("type", "k", {}, nullptr);
    EXPECT_TRUE(calls_.empty());
}

} // namespace
