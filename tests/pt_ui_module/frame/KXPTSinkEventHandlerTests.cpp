// Posting now and queued, the user-info shapes observers read, and
// parseNotify.
#include "pt_ui_module/AppSinkFixture.h"

#include "frame/KXPTSinkEventHandler.h"

namespace ptuitest {
namespace {

using H = KXPTSinkEventHandler;
using KXPTSinkEventHandlerTest = AppSinkTest;

TEST_F(KXPTSinkEventHandlerTest, UserInfoShapes)
{
    struct Case {
        const char* what;
        std::function<void()> post;
        std::vector<std::string> posted;
    };
    const ns::Value object("thing");
    const Case cases[] = {
        {"notify:object:", [&] { H::notify("N", object); }, {"now N {param = \"thing\"}"}},
        {"notify:object: nil", [&] { H::notify("N", {}); }, {"now N"}},
        {"notify:info:", [&] { H::notifyInfo("N", {{"k", 1}}); }, {"now N {k = 1}"}},
        {"notify:wparam:lparam:", [&] { H::notifyWparamLparam("N", 7, 9); }, {"now N {wparam = 7}"}},
        {"notify:object:lparam:", [&] { H::notifyObjectLparam("N", object, 9); }, {"now N {wparam = \"thing\"}"}},
        {"notify:object:object:", [&] { H::notifyObjectObject("N", object, ns::Value(2)); },
         {"now N {lparam = 2; wparam = \"thing\"}"}},
        {"notify:object:object: nil first", [&] { H::notifyObjectObject("N", {}, ns::Value(2)); }, {}},
        {"notify:object:object: nil second", [&] { H::notifyObjectObject("N", object, {}); }, {}},
        {"notify:object:object: empty name", [&] { H::notifyObjectObject("", object, object); }, {}},
        {"asynNotify:object:", [&] { H::asynNotify("N", object); }, {"queued N {param = \"thing\"}"}},
        {"asynNotify:object: nil", [&] { H::asynNotify("N", {}); }, {"queued N"}},
        {"asynNotify:dict:", [&] { H::asynNotifyDict("N", {{"k", "v"}}); }, {"queued N {k = \"v\"}"}},
        {"asynNotify:wparam:lparam:", [&] { H::asynNotifyWparamLparam("N", -3, 9); }, {"queued N {wparam = -3}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fire(c.post), c.posted);
    }
}

TEST_F(KXPTSinkEventHandlerTest, ParseNotifyReadsTheParamEntry)
{
    fire([] {
        H::notify("A", ns::Value(42));
        H::notify("B", {});
        H::notifyWparamLparam("C", 5, 0);
    });
    ASSERT_EQ(notifications().size(), 3u);
    EXPECT_EQ(H::parseNotify(notifications()[0]), ns::Value(42));
    EXPECT_TRUE(H::parseNotify(notifications()[1]).isNil());
    EXPECT_TRUE(H::parseNotify(notifications()[2]).isNil());
    for (const auto& notification : notifications())
        EXPECT_EQ(notification.object(), nullptr);
}

TEST_F(KXPTSinkEventHandlerTest, AMissingObjectForAWparamPostIsRefusedAndLogged)
{
    EXPECT_TRUE(fire([] { H::notifyObjectLparam("Noti_IM_Received", {}, 0); }).empty());
    EXPECT_TRUE(log().contains("Not posting Noti_IM_Received"));
}

TEST_F(KXPTSinkEventHandlerTest, QueuedPostsArriveAfterTheCallerReturnsAndAreNeverMerged)
{
    std::vector<std::string> order;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        "", nullptr, [&order](const ns::Notification& n) { order.push_back(n.name()); });
    const double before = now();
    H::asynNotify("Q", ns::Value(1));
    H::notify("Now", {});
    H::asynNotify("Q", ns::Value(1));
    H::asynNotifyWparamLparam("Q", 2, 0);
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
    for (ns::RunLoopMode mode : {ns::RunLoopMode::ModalPanel, ns::RunLoopMode::EventTracking}) {
        H::asynNotify("Q", {});
        runFor(0, mode);
        EXPECT_EQ(ns::NotificationQueue::defaultQueue().queuedCount(), 0u);
    }
}

} // namespace
} // namespace ptuitest
