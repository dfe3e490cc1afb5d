// Attention tracking on the virtual clock, through the registry's manager,
// the hub's activation notifications and the simulated core: the delayed
// reports of going away and coming back, what keeps me attending, a refused
// report, tracking off, and the core's attention event refreshing the rows'
// clocks for hosts.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "participants/KLAttentionTrackEventSink.h"
#include "participants/KLAttentionTrackMgr.h"
#include "participants/KLHCTableItemView.h"
#include "participants/KLHCTableView.h"
#include "participants/KXHCWindowController.h"

#include "frame/main_window/KLMainUIMgr.h"

#include "ns/Application.h"
#include "ns/NotificationCenter.h"
#include "ns/TableRowView.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// Drives the attention manager through going away and coming back on a virtual clock. Helpers
// first put the shared application into a state, then post the notification that makes the manager
// look at it. The manager counts down, looks again and reports 0 for away or 1 for back through
// slot 3 of the simulated core, whose recorder the tests read. Answers given with setAnswer decide
// whether tracking is on and whether a report is accepted, so they must be in place before the
// step that makes the manager ask.
constexpr const char* kResigned = "Noti_KeloApplicationDidResignActive";
constexpr const char* kBecameActive = "kNoti_KeloApplicationDidBecomeActive";

class AttentionTrackingTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        // Both answers are set before meetingReady(), so they already hold when the meeting
        // becomes ready. Slot 2 is the switch that a later test sets to 0 to turn tracking off.
        core().setAnswer("IRnxAttentionTrackMgrAPI", 0, 1, 1);
        core().setAnswer("IRnxAttentionTrackMgrAPI", 0, 2, 1);
        meetingReady();
        runFor(1.5);
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use
        // manager() without checking it again.
        ASSERT_NE(manager(), nullptr);
        // r = 3: away reports after 25.3 s (the 26th tick), back after 0.3 s.
        manager()->setRandomSource([] { return uint32_t(3); });
        ns::Application::shared().activateIgnoringOtherApps();
    }
    KXHCWindowController* plist() const { return main() ? main()->plistMgr() : nullptr; }
    KLAttentionTrackMgr* manager() const { return registry() ? registry()->attentionTrackMgr() : nullptr; }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // The application goes to the background with no key window, as the
    // host reports it.
    void leave()
    {
        ns::Application& app = ns::Application::shared();
        // The key window and the active state must be gone before the notification is posted,
        // because the manager judges them while handling it: the tests expect isCountingDown() to
        // be right as soon as leave() returns.
        app.setKeyWindow(nullptr);
        app.deactivate();
        ns::NotificationCenter::defaultCenter().postNotificationName(kResigned);
    }
    void comeBack()
    {
        ns::Application::shared().activateIgnoringOtherApps();
        ns::NotificationCenter::defaultCenter().postNotificationName(kBecameActive);
    }
    // Collects the first argument of each slot 3 call in order, refused calls included; -1 marks a
    // call recorded without arguments.
    std::vector<int64_t> reports()
    {
        std::vector<int64_t> out;
        for (const auto& call : core().recorder().callsTo("IRnxAttentionTrackMgrAPI", 0, 3))
            out.push_back(call.arguments.empty() ? -1 : call.arguments[0].toInt64());
        return out;
    }
};

TEST_F(AttentionTrackingTest, AwayAMinuteReportsOnceAfterTheDelayAndBackSoonAfterTheReturn)
{
    leave();
    EXPECT_TRUE(manager()->isCountingDown());
    EXPECT_FLOAT_EQ(manager()->delayTime(), 25.3f);
    runFor(25.5);
    EXPECT_TRUE(reports().empty()) << "25 ticks are short of 25.3 s";
    runFor(0.6);
    EXPECT_EQ(reports(), std::vector<int64_t>{0});
    EXPECT_FALSE(manager()->isInSilentMode());
    EXPECT_FALSE(manager()->isCountingDown());
    runFor(34);
    EXPECT_EQ(reports().size(), 1u) << "the 5 s checks see nothing new";
    comeBack();
    runFor(0.2);
    EXPECT_EQ(reports().size(), 1u);
    runFor(0.2);
    EXPECT_EQ(reports(), (std::vector<int64_t>{0, 1}));
    EXPECT_TRUE(manager()->isInSilentMode());
}

TEST_F(AttentionTrackingTest, ADelayIsDrawnFromTheRandomRange)
{
    // (r mod 150) / 10 + 25 and (r mod 50) / 10: the range's ends.
    const struct {
        uint32_t random;
        float away;
        double back;
    } cases[] = {{0, 25.0f, 0.0}, {149, 39.9f, 4.9}, {150 * 7 + 49, 29.9f, 4.9}};
    for (const auto& c : cases) {
        // Each case needs a fresh count, since a running one keeps its smaller delay: without
        // this, the 25.0 of the first case would survive into the second, which expects 39.9.
        manager()->cleanUp();
        manager()->setRandomSource([r = c.random] { return r; });
        // For 149 this gives 14.9 + 25 = 39.9; for 150 * 7 + 49 = 1099 the remainder is 49, which
        // gives 29.9.
        manager()->exitAttentionMode(float(c.random % 150) / 10.0f + 25.0f);
        EXPECT_FLOAT_EQ(manager()->delayTime(), c.away) << c.random;
        // A second going-away keeps the count and the smaller delay.
        manager()->exitAttentionMode(30.0f);
        // Against 30.0 the three cases end at 25.0, 30.0 and 29.9, so only the second is
        // shortened.
        EXPECT_FLOAT_EQ(manager()->delayTime(), std::min(c.away, 30.0f));
    }
    manager()->cleanUp();
    EXPECT_FALSE(manager()->isCountingDown());
    EXPECT_TRUE(manager()->isInSilentMode());
}

// The count begun by leave() ends about 6 s after the return. The state is looked at again then,
// so no 0 is sent, and with no 0 before it no 1 follows either.
TEST_F(AttentionTrackingTest, AwayTwentySecondsReportsNothing)
{
    leave();
    runFor(20);
    comeBack();
    // The countdown goes on, but at its end I am attending again.
    runFor(30);
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(manager()->isInSilentMode());
}

TEST_F(AttentionTrackingTest, SharingOrAKeyWindowKeepsMeAttending)
{
    core().setAnswer("IRnxShareAPI", 0, 5, 2);  // my share is sending
    leave();
    EXPECT_TRUE(manager()->isCurrentAttentMode());
    runFor(60);
    EXPECT_TRUE(reports().empty());
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    // A key window alone is attending too.
    ns::Window* meeting = window();
    ASSERT_NE(meeting, nullptr);
    meeting->makeKeyAndOrderFront();
    // Deactivating comes after the window is made key, which leaves the key window as the one
    // remaining reason to count as attending.
    ns::Application::shared().deactivate();
    EXPECT_TRUE(manager()->isCurrentAttentMode());
}

// The refused call is still recorded, but isInSilentMode() stays true, so the next check finds the
// away state unreported. That check comes within 5 s and the new count takes 26 ticks, about 31 s
// at the most, which fits into the 35 s run and leaves no time for a third report.
TEST_F(AttentionTrackingTest, ARefusedReportKeepsTheStateAndIsMadeAgain)
{
    core().setAnswer("IRnxAttentionTrackMgrAPI", 0, 3, 0);
    leave();
    runFor(26.1);
    EXPECT_EQ(reports(), std::vector<int64_t>{0});
    EXPECT_TRUE(manager()->isInSilentMode());
    core().setAnswer("IRnxAttentionTrackMgrAPI", 0, 3, 1);
    // The next 5 s check starts a new countdown, which reports again.
    runFor(35);
    EXPECT_EQ(reports(), (std::vector<int64_t>{0, 0}));
    EXPECT_FALSE(manager()->isInSilentMode());
}

TEST_F(AttentionTrackingTest, WithTrackingOffACheckDoesNothingAndSchedulesNone)
{
    core().setAnswer("IRnxAttentionTrackMgrAPI", 0, 2, 0);
    leave();
    EXPECT_FALSE(manager()->isCountingDown());
    // The baseline is taken after leave(), as leaving may itself ask slot 2. An unchanged number
    // after 60 s shows that no 5 s check is running.
    const size_t asked = core().recorder().callsTo("IRnxAttentionTrackMgrAPI", 0, 2).size();
    runFor(60);
    EXPECT_EQ(core().recorder().callsTo("IRnxAttentionTrackMgrAPI", 0, 2).size(), asked);
    EXPECT_TRUE(reports().empty());
}

// Uses the base fixture because AttentionTrackingTest would make the meeting ready in its SetUp.
// The test therefore makes a manager of its own and sets both answers to on, so that readiness is
// the only thing lacking.
TEST_F(MeetingUITest, BeforeTheMeetingIsReadyIAmAttendingAndNothingIsReported)
{
    startMeeting();
    core().setAnswer("IRnxAttentionTrackMgrAPI", 0, 1, 1);
    core().setAnswer("IRnxAttentionTrackMgrAPI", 0, 2, 1);
    auto early = ns::make<KLAttentionTrackMgr>();
    early->setRandomSource([] { return uint32_t(3); });
    ns::Application::shared().setKeyWindow(nullptr);
    ns::Application::shared().deactivate();
    EXPECT_TRUE(early->isCurrentAttentMode());
    early->updateMyAttentionMode();
    EXPECT_FALSE(early->isCountingDown());
    // Starts the count by hand, since updateMyAttentionMode() starts none here. The 27 s run goes
    // past its 26th tick, so the end of the count is reached and still reports nothing.
    early->exitAttentionMode(25.3f);
    runFor(27);
    EXPECT_TRUE(core().recorder().callsTo("IRnxAttentionTrackMgrAPI", 0, 3).empty());
    early->cleanUp();
    // The application object is shared, so its active state is put back for whatever runs next.
    ns::Application::shared().activateIgnoringOtherApps();
}

TEST_F(AttentionTrackingTest, TheCoreEventShowsTheClockOnAnInattentiveRowForAHost)
{
    fire("role", {"1", "host"});
    core().setAnswer("IRnxConfMgrAPI", 0, 47, 1);
    main()->openParticipantPanel();
    runFor(0.1);
    // Registered once, at ready.
    const auto registered = core().recorder().callsTo("IRnxAttentionTrackMgrAPI", 0, 0);
    ASSERT_FALSE(registered.empty());
    fire("share", {"1", "on"});
    fire("user", {"7", "attention=0"});
    auto annRow = [this]() -> KLHCTableItemView* {
        KLHCTableItemView* found = nullptr;
        plist()->tableView()->enumerateAvailableRowViews([&](ns::TableRowView* view, long) {
            auto* item = dynamic_cast<KLHCTableItemView*>(view);
            // rfind with position 0 can match only at the start, so this is a prefix test that
            // still holds when the row adds something after the name.
            if (item && item->displayName().rfind("Ann", 0) == 0)
                found = item;
        });
        return found;
    };
    KLHCTableItemView* ann = annRow();
    ASSERT_NE(ann, nullptr);
    ns::View* clock = ann->subviewWithTag(KLHCTableItemView::kTagAttention);
    ASSERT_NE(clock, nullptr);
    // Hidden by hand so that only the core's event can account for the clock showing again.
    clock->setHidden(true);
    fire("attention-changed", {});
    EXPECT_FALSE(clock->isHidden());
    // Someone who is neither host nor co-host sees nothing refreshed.
    fire("role", {"1", "none"});
    clock->setHidden(true);
    KLAttentionTrackEventSink* sink = KLAttentionTrackEventSink::sharedSink();
    // The sink's own answer is checked before the event is fired, so a failure tells a wrong role
    // decision from a wrong refresh.
    EXPECT_FALSE(sink->IsEnableUpdatePanelistAttentionTrack());
    fire("attention-changed", {});
    EXPECT_TRUE(clock->isHidden());
}

} // namespace
} // namespace confuitest
