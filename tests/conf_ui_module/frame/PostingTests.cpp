// Posting notifications now and queued, the coalescing windows of the seven
// coalescers on the virtual clock, and the event-tracking record.
#include "conf_ui_module/ConfUIModuleFixture.h"

#include "frame/entry/ConfUIDelayCallCMD.h"
#include "frame/entry/KLConfEventLog.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"

#include "ns/NotificationCenter.h"

#include "ns/Perform.h"

namespace confuitest {
namespace {

using PostingTest = ConfUIModuleTest;

// A single value is wrapped as a dictionary under the key "param", so notify with 7 arrives as
// {"param": 7}. notifyDict sends the caller's dictionary as it is, with no wrapping. The size is
// checked straight after the calls, without running the loop, which is what shows that delivery is
// synchronous.
TEST_F(PostingTest, NotifyPostsAtOnceWithTheParamShape)
{
    NotificationLog posts({"Noti_A", "Noti_B", "Noti_C"});
    KXConfEventHandler::notify("Noti_A", ns::Value(7));
    KXConfEventHandler::notify("Noti_B", ns::Value());
    KXConfEventHandler::notifyDict("Noti_C", ns::Dict{{"Param_X", 1}, {"Param_Y", "y"}});
    ASSERT_EQ(posts.size(), 3u);
    ASSERT_GE(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].userInfo, (ns::Dict{{"param", 7}}));
    // A nil value travels without userInfo, and reads back as nil.
    EXPECT_TRUE(posts.entries()[1].userInfo.empty());
    EXPECT_EQ(posts.entries()[2].userInfo, (ns::Dict{{"Param_X", 1}, {"Param_Y", "y"}}));
    for (const auto& entry : posts.entries())
        EXPECT_FALSE(entry.hasObject);
    // parseNotify undoes the wrapping done by notify: it takes the value under "param", and gives
    // nil when the notification carries no userInfo.
    EXPECT_EQ(KXConfEventHandler::parseNotify(ns::Notification("n", nullptr, {{"param", "v"}})), ns::Value("v"));
    EXPECT_TRUE(KXConfEventHandler::parseNotify(ns::Notification("n")).isNil());
}

TEST_F(PostingTest, TheHelperPostsNamedMessagesAtOnceAndNothingWithoutAName)
{
    std::vector<std::string> seen;
    // The observer captures seen by reference, so it has to be removed before the test returns and
    // the vector goes away.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        "", nullptr, [&seen](const ns::Notification& n) { seen.push_back(n.name()); });
    KXConfHelper::sharedConfHelper()->postMessage("", ns::Dict{{"param", 1}});
    KXConfHelper::sharedConfHelper()->postMessage("Noti_P", ns::Dict{{"param", 1}});
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
    EXPECT_EQ(seen, std::vector<std::string>{"Noti_P"});
}

TEST_F(PostingTest, AParamReadAsANumberMustBeOne)
{
    // The expected value is 64 bits wide, so 4294967295 must come back as itself and not wrap to
    // -1. A double is truncated, 12.9 to 12, and true reads as 1.
    const struct {
        ns::Value param;
        int64_t read;
    } cases[] = {
        {ns::Value(7), 7},
        {ns::Value(uint64_t{4294967295}), 4294967295},
        {ns::Value(true), 1},
        {ns::Value(12.9), 12},
        // Anything else counts as missing, even text that begins with digits.
        {ns::Value("7"), 0},
        {ns::Value(ns::Array{7}), 0},
        {ns::Value(ns::Dict{{"param", 7}}), 0},
        {ns::Value(), 0},
    };
    for (const auto& c : cases) {
        ns::Dict info;
        // A nil case leaves the key out altogether, so the last row exercises a notification
        // without "param" and not one holding a nil.
        if (!c.param.isNil())
            info["param"] = c.param;
        EXPECT_EQ(KXConfEventHandler::parseNotifyInt(ns::Notification("n", nullptr, info)), c.read)
            << c.param.description();
    }
}

TEST_F(PostingTest, AsynNotifyPostsAtTheEndOfThePassWithoutMerging)
{
    NotificationLog posts({"Noti_Q"});
    KXConfEventHandler::asynNotify("Noti_Q", ns::Value(1));
    KXConfEventHandler::asynNotify("Noti_Q", ns::Value(2));
    KXConfEventHandler::asynNotifyDict("Noti_Q", ns::Dict{{"Param_Z", 3}});
    // Nothing may arrive until the run loop gets a turn. The three posts share a name, and the
    // first two differ only in value, so a queue that merged by name would deliver fewer than
    // three.
    EXPECT_EQ(posts.size(), 0u);
    runUntilIdle();
    ASSERT_EQ(posts.size(), 3u);
    ASSERT_GE(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].userInfo, (ns::Dict{{"param", 1}}));
    EXPECT_EQ(posts.entries()[1].userInfo, (ns::Dict{{"param", 2}}));
    EXPECT_EQ(posts.entries()[2].userInfo, (ns::Dict{{"Param_Z", 3}}));
}

TEST_F(PostingTest, QueuedNotificationsReachObserversDuringModalPanelsAndTracking)
{
    NotificationLog posts({"Noti_Q"});
    // A modal panel or a tracking loop runs the run loop in its own mode, and work queued for the
    // default mode alone would wait until it ended. Clearing the log for each mode keeps the
    // expected count at one.
    for (ns::RunLoopMode mode : {ns::RunLoopMode::ModalPanel, ns::RunLoopMode::EventTracking}) {
        posts.clear();
        KXConfEventHandler::asynNotify("Noti_Q", ns::Value(1));
        runFor(0.01, mode);
        EXPECT_EQ(posts.size(), 1u);
    }
}

struct CoalescingCase {
    const char* label;
    // (time since the start, user id) of each request.
    std::vector<std::pair<double, uint32_t>> requests;
    // (time, user id) of each notification observed.
    std::vector<std::pair<double, uint32_t>> posts;
};

TEST_F(PostingTest, CoalescingWindowsOnTheVirtualClock)
{
    const CoalescingCase cases[] = {
        {"one request", {{0, 5}}, {{0.15, 5}}},
        {"two requests 0.1 s apart", {{0, 1}, {0.1, 2}}, {{0.15, 2}}},
        {"a third request opens a new window", {{0, 1}, {0.1, 2}, {0.2, 3}}, {{0.15, 2}, {0.35, 3}}},
        {"a burst of five", {{0, 1}, {0.03, 2}, {0.06, 3}, {0.09, 4}, {0.12, 5}}, {{0.15, 5}}},
        {"requests far apart", {{0, 1}, {1, 2}}, {{0.15, 1}, {1.15, 2}}},
    };
    ASSERT_NE(init(), nullptr);
    for (const CoalescingCase& c : cases) {
        SCOPED_TRACE(c.label);
        NotificationLog posts({kNotiUserVideoStatus});
        const double start = now();
        for (const auto& [time, userId] : c.requests) {
            // The wait is worked out from the start time and not from the previous request, so
            // small clock differences do not add up over a burst.
            runFor(time - (now() - start));
            g_delayVideoStatus->callCMD(kNotiUserVideoStatus, userId);
        }
        // Runs until one second after the last request, well past its window, so a surplus post
        // would be counted too.
        runFor(c.requests.back().first + 1 - (now() - start));
        ASSERT_EQ(posts.size(), c.posts.size());
        for (size_t i = 0; i < c.posts.size(); ++i) {
            EXPECT_NEAR(posts.entries()[i].time - start, c.posts[i].first, 1e-5);
            // The coalescer takes a 32-bit id, and the expected value is built from an unsigned
            // long to match the number it posts.
            EXPECT_EQ(posts.entries()[i].userInfo.at("param"),
                      ns::Value(static_cast<unsigned long>(c.posts[i].second)));
        }
        EXPECT_FALSE(g_delayVideoStatus->hasDelayCall());
    }
}

// One log listens to the whole table, and the ids count up from 101 in row order. A row wired to
// another row's coalescer or name would show up as a wrong name, id or order.
TEST_F(PostingTest, EachCoalescerPostsItsOwnNotification)
{
    ASSERT_NE(init(), nullptr);
    std::vector<std::string> names;
    for (const ConfUIDelayCallRow& row : kConfUIDelayCallRows)
        names.push_back(row.notification);
    NotificationLog posts(names);
    uint32_t userId = 100;
    for (const ConfUIDelayCallRow& row : kConfUIDelayCallRows)
        (*row.global)->callCMD(row.notification, ++userId);
    runFor(0.2);
    ASSERT_EQ(posts.size(), std::size(kConfUIDelayCallRows));
    // Restarting at 100 replays the ids handed out above, so entry 0 must carry 101, entry 1 must
    // carry 102, and so on.
    userId = 100;
    for (size_t i = 0; i < posts.size(); ++i) {
        EXPECT_EQ(posts.entries()[i].name, kConfUIDelayCallRows[i].notification);
        EXPECT_EQ(posts.entries()[i].userInfo.at("param"), ns::Value(static_cast<unsigned long>(++userId)));
    }
}

TEST_F(PostingTest, TheWindowRunsWhileAModalPanelRuns)
{
    ASSERT_NE(init(), nullptr);
    NotificationLog posts({kNotiUserActiveAudio});
    g_delayActiveAudio->callCMD(kNotiUserActiveAudio, 9);
    runFor(0.2, ns::RunLoopMode::ModalPanel);
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(PostingTest, DestroyingACoalescerCancelsItsPost)
{
    NotificationLog posts({"Noti_X"});
    {
        ConfUIDelayCallCMD coalescer;  // not shared: nothing keeps it alive
        coalescer.callCMD("Noti_X", 1);
        EXPECT_TRUE(coalescer.hasDelayCall());
    }
    // Half a second is more than three windows long, so a timer that outlived the coalescer would
    // have fired by now.
    runFor(0.5);
    EXPECT_EQ(posts.size(), 0u);
}

TEST_F(PostingTest, UnloadCancelsEveryScheduledPost)
{
    ASSERT_NE(init(), nullptr);
    NotificationLog posts({kNotiFECCUpdate});
    // The request opens a window that is still pending when the module is terminated; without it
    // there would be nothing to cancel.
    g_delayFECCUpdate->callCMD(kNotiFECCUpdate, 3);
    terminate();
    ConfUIDelayCallCMD::cancelAllScheduled();
    runFor(0.5);
    EXPECT_EQ(posts.size(), 0u);
}

TEST_F(PostingTest, EventLogRecordGoesToTheMainWindowModule)
{
    // Nobody to tell: nothing happens.
    KLConfEventLog::eventLogWithType(0, 3, 39, 40, ns::Value());
    // The recorder is installed after the first call, which is why two events are expected below
    // and not three.
    auto recorder = ns::make<BridgeRecorder>();
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(recorder);
    KLConfEventLog::eventLogWithType(KLConfEventLog::kClientType, KLConfEventLog::kLocation, 39, 40, ns::Value());
    KLConfEventLog::eventLogWithType(0, 3, 12, 40, ns::Value("extra"));
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[0].type, 5);
    EXPECT_EQ(recorder->events[0].subType, 18);
    // The four numbers land under separate keys, here 0, 3, 39 and 40. A nil extra adds no key, so
    // this record has four entries, while the next one, with "extra", has five.
    EXPECT_EQ(recorder->events[0].param, ns::Value(ns::Dict{{"KeloParam_EventTrack_ClientType", 0},
                                                            {"KeloParam_EventTrack_Location", 3},
                                                            {"KeloParam_EventTrack_Event", 39},
                                                            {"KeloParam_EventTrack_SubEvent", 40}}));
    EXPECT_EQ(recorder->events[1].param["KeloParam_EventTrack_ExtraData"], ns::Value("extra"));
    EXPECT_EQ(recorder->events[1].param.count(), 5u);
}

} // namespace
} // namespace confuitest
