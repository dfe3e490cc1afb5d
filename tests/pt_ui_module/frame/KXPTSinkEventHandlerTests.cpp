// Posting now and queued, the user-info shapes observers read, and
// parseNotify.
#include "pt_ui_module/AppSinkFixture.h"

#include "frame/KXPTSinkEventHandler.h"

namespace ptuitest {
namespace {

using SinkPoster = KXPTSinkEventHandler;
using KXPTSinkEventHandlerTest = AppSinkTest;

TEST_F(KXPTSinkEventHandlerTest, UserInfoShapes)
{
    struct Case {
        const char* what;
        std::function<void()> post;
        std::vector<std::string> posted;
    };
    const ns::Value object("thing");
    // Each expected line reads as timing, name, then user info. A single object travels under
    // param, and a nil one leaves the user info out altogether. The lparam of 9 appears in none of
    // the expected lines, so the forms that take a number for it carry wparam alone. The
    // two-object form carries both entries, and it posts nothing when either object is nil or the
    // name is empty.
    const Case cases[] = {
        {"notify:object:", [&] { SinkPoster::notify("N", object); }, {"now N {param = \"thing\"}"}},
        {"notify:object: nil", [&] { SinkPoster::notify("N", {}); }, {"now N"}},
        {"notify:info:", [&] { SinkPoster::notifyInfo("N", {{"k", 1}}); }, {"now N {k = 1}"}},
        {"notify:wparam:lparam:", [&] { SinkPoster::notifyWparamLparam("N", 7, 9); }, {"now N {wparam = 7}"}},
        {"notify:object:lparam:", [&] { SinkPoster::notifyObjectLparam("N", object, 9); }, {"now N {wparam = \"thing\"}"}},
        {"notify:object:object:", [&] { SinkPoster::notifyObjectObject("N", object, ns::Value(2)); },
         {"now N {lparam = 2; wparam = \"thing\"}"}},
        {"notify:object:object: nil first", [&] { SinkPoster::notifyObjectObject("N", {}, ns::Value(2)); }, {}},
        {"notify:object:object: nil second", [&] { SinkPoster::notifyObjectObject("N", object, {}); }, {}},
        {"notify:object:object: empty name", [&] { SinkPoster::notifyObjectObject("", object, object); }, {}},
        {"asynNotify:object:", [&] { SinkPoster::asynNotify("N", object); }, {"queued N {param = \"thing\"}"}},
        {"asynNotify:object: nil", [&] { SinkPoster::asynNotify("N", {}); }, {"queued N"}},
        {"asynNotify:dict:", [&] { SinkPoster::asynNotifyDict("N", {{"k", "v"}}); }, {"queued N {k = \"v\"}"}},
        {"asynNotify:wparam:lparam:", [&] { SinkPoster::asynNotifyWparamLparam("N", -3, 9); }, {"queued N {wparam = -3}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Immediate and queued rows are compared in the same way, because the lines fire returns
        // include what was delivered from the queue.
        EXPECT_EQ(fire(c.post), c.posted);
    }
}

TEST_F(KXPTSinkEventHandlerTest, ParseNotifyReadsTheParamEntry)
{
    fire([] {
        SinkPoster::notify("A", ns::Value(42));
        SinkPoster::notify("B", {});
        SinkPoster::notifyWparamLparam("C", 5, 0);
    });
    // The checks below index into this list, so a wrong count has to end the test here.
    ASSERT_EQ(notifications().size(), 3u);
    EXPECT_EQ(SinkPoster::parseNotify(notifications()[0]), ns::Value(42));
    EXPECT_TRUE(SinkPoster::parseNotify(notifications()[1]).isNil());
    // C does carry user info, {wparam = 5}, but no param entry, so it reads as nil just like B,
    // which carries none.
    EXPECT_TRUE(SinkPoster::parseNotify(notifications()[2]).isNil());
    for (const auto& notification : notifications())
        EXPECT_EQ(notification.object(), nullptr);
}

TEST_F(KXPTSinkEventHandlerTest, AMissingObjectForAWparamPostIsRefusedAndLogged)
{
    EXPECT_TRUE(fire([] { SinkPoster::notifyObjectLparam("Noti_IM_Received", {}, 0); }).empty());
    EXPECT_TRUE(log().contains("Not posting Noti_IM_Received"));
}

TEST_F(KXPTSinkEventHandlerTest, QueuedPostsArriveAfterTheCallerReturnsAndAreNeverMerged)
{
    std::vector<std::string> order;
    // The block holds order by reference, so the observer has to be removed before this test
    // returns; a later post would otherwise write into a destroyed vector.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        "", nullptr, [&order](const ns::Notification& n) { order.push_back(n.name()); });
    const double before = now();
    SinkPoster::asynNotify("Q", ns::Value(1));
    SinkPoster::notify("Now", {});
    // Same name and value as the first queued post: a queue that coalesced equal notifications
    // would drop one, and order would end up shorter than four.
    SinkPoster::asynNotify("Q", ns::Value(1));
    SinkPoster::asynNotifyWparamLparam("Q", 2, 0);
    // Only the immediate post is there when the poster returns.
    EXPECT_EQ(order, std::vector<std::string>{"Now"});
    runFor(0);
    EXPECT_EQ(order, (std::vector<std::string>{"Now", "Q", "Q", "Q"}));
    // As soon as possible: on the next pass, at the same moment.
    EXPECT_EQ(now(), before);
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(KXPTSinkEventHandlerTest, QueuedPostsAreDeliveredWhileAModalPanelRunsOrTheUserDrags)
{
    // A post tied to the default run-loop mode would still sit in the queue after a pass in either
    // of these modes, so a count of zero shows that it was delivered.
    for (ns::RunLoopMode mode : {ns::RunLoopMode::ModalPanel, ns::RunLoopMode::EventTracking}) {
        SinkPoster::asynNotify("Q", {});
        runFor(0, mode);
        EXPECT_EQ(ns::NotificationQueue::defaultQueue().queuedCount(), 0u);
    }
}

} // namespace
} // namespace ptuitest
