// Other participants' shares as the simulated core reports them: which
// share each meeting window shows in one window and in two, the new-share
// tip, the share chosen next, the announcements and the monitor log, and
// the sink's delivery of events on the main thread.
#include "conf_ui_module/share/ShareFixture.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareEventSink.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingContent.h"
#include "share/KXConfSharingMainViewController.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "KCommonUI/KLTipWindow.h"
#include "ns/Event.h"
#include "ns/Screen.h"
#include "ns/Window.h"
#include "rnx/Policy.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace confuitest {
namespace {

// Each test calls start() itself, because the number of windows has to be settled before the
// meeting begins. In the helpers 0 stands both for a window that shows no share and for one
// without a sharing controller.
class ReceivedSharesTest : public ShareTest {
protected:
    static constexpr uint32_t kCy = 11;

    // One window, or two on two screens (dual-monitor mode).
    void start(bool dual)
    {
        // Policy and screens go in before startReadyMeeting(), so the meeting comes up with them.
        // The second screen begins at x 1440, exactly where the first ends.
        if (dual) {
            Rnx::SetPolicyValue(kPolicyDualMonitorMode, 1);
            ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1280, 800))});
        }
        startReadyMeeting();
        conf().addUser(kCy, "Cy");
        // A failed ASSERT leaves start() but not the test that called it, so the test's own checks
        // still run after a wrong mode.
        ASSERT_EQ(registry()->isDualMode(), dual);
    }
    uint32_t mainShows() const
    {
        KXConfSharingMainViewController* c = main()->sharingViewController();
        return c ? c->getShareViewUserId() : 0;
    }
    uint32_t auxShows() const
    {
        KLAuxUIMgr* aux = registry()->auxUIMgr();
        KXConfSharingMainViewController* c = aux ? aux->viewSharingController() : nullptr;
        return c ? c->getShareViewUserId() : 0;
    }
    KLTipWindow* newShareTip() const
    {
        KLFitStatusWindow* status = main()->fitWindow();
        return status ? status->newViewShareTip() : nullptr;
    }
};

TEST_F(ReceivedSharesTest, OneWindowShowsTheFirstShareAndOnlyAnnouncesTheNext)
{
    start(false);
    line("share 7 on 2");
    EXPECT_EQ(mainShows(), kAnn);
    // The bar over the share reads out its new text too.
    EXPECT_EQ(said(), (std::vector<std::string>{"You are viewing Ann's screen", "Ann has started screen share"}));
    // The third field is the sharer's id. The last but one is 0 here and 7 for Bob's share below,
    // which arrives while Ann's is on show.
    EXPECT_EQ(monitorLog().back(), "RAS, newAS, 7, 0, 0, 0, 0, 0, 0");

    KLSpeecher::resetForTesting();
    line("share 9 on 2");
    EXPECT_EQ(mainShows(), kAnn);
    ASSERT_NE(newShareTip(), nullptr);
    EXPECT_TRUE(newShareTip()->isVisible());
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(monitorLog().back(), "RAS, newAS, 9, 0, 0, 0, 0, 7, 0");
    // The tip is up at once and must be gone, not just hidden, after 6.1 seconds.
    runFor(6.1);
    EXPECT_EQ(newShareTip(), nullptr);
    KLSpeecher::resetForTesting();

    // Ann stops: the next share not shown and not mine takes her place.
    line("share 7 off");
    EXPECT_EQ(mainShows(), kBob);
    EXPECT_EQ(said(), (std::vector<std::string>{"You are viewing Bob's screen", "Ann has stopped screen share"}));
    line("share 9 off");
    EXPECT_EQ(mainShows(), 0u);
}

TEST_F(ReceivedSharesTest, WhileISendWithoutTheMeetingWindowsANewShareShowsNothing)
{
    start(false);
    registry()->sharingSendingController()->startShareWithWindowID(0, 1, 1, true);
    runFor(0.05);
    // Without this check the zero below would also pass if my own share had not started.
    ASSERT_TRUE(KXConfHelper::sharedConfHelper()->isSendingSharing());
    line("share 7 on 2");
    EXPECT_EQ(mainShows(), 0u);
    EXPECT_EQ(newShareTip(), nullptr);
}

class DualModeSharesTest : public ReceivedSharesTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The policy is set outside the fixture's own objects, so it is put back here, after the base
    // class has taken the meeting down. A test that calls start(true) belongs in this class for
    // that reason.
    void TearDown() override
    {
        ReceivedSharesTest::TearDown();
        Rnx::SetPolicyValue(kPolicyDualMonitorMode, 0);
    }
};

TEST_P(DualModeSharesTest, OneSharePerWindowAndTheRemainingOneMovesToTheSecondWhicheverStops)
{
    const uint32_t stops = GetParam();
    start(true);
    line("share-setting 3");
    line("share 7 on 2");
    EXPECT_EQ(auxShows(), kAnn);
    line("share 9 on 2");
    // Which share sits in which window is left open at this point. When 7 stops, Bob must end up
    // in the second window; when 9 stops, Ann must. The main window is empty either way.
    ASSERT_NE(mainShows(), 0u);
    ASSERT_NE(auxShows(), mainShows());
    line("share " + std::to_string(stops) + " off");
    EXPECT_EQ(auxShows(), stops == kAnn ? kBob : kAnn);
    EXPECT_EQ(mainShows(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EitherStops, DualModeSharesTest, ::testing::Values(7u, 9u));

TEST_F(ReceivedSharesTest, TheNextShareIsTheActiveOneWhenTheCoreHasAViewStateForIt)
{
    start(false);
    line("share 7 on");
    line("share 9 on");
    line("share 11 on");
    struct Case {
        const char* name;
        const char* source;
        uint32_t expected;
    };
    // The rows build on one another, as nothing is reset between them. Cy is active with value 4
    // but loses to Bob until the second row gives view state 0. The third row makes Ann active,
    // and she wins although the window already shows her. The fourth sets her value to 0, and Bob
    // is next again. Reordering the rows changes the expected ids.
    const Case cases[] = {
        {"a view state", "share-source 11 active=yes view-value=4", kBob},
        {"view state 0 with a value", "share-source 11 view-state=0", kCy},
        {"shown elsewhere still wins", "share-source 7 active=yes view-state=0 view-value=4", kAnn},
        {"no value", "share-source 7 view-value=0", kBob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line(c.source);
        EXPECT_EQ(share()->getAvaliableViewShareUserId(), c.expected);
    }
}

TEST_F(ReceivedSharesTest, LookupsByViewAndUser)
{
    start(false);
    // The result is signed because -1 is the answer while nobody shares. Once Ann shares, the same
    // null view gives my own id instead.
    EXPECT_EQ(share()->getShareSourceIdWithShareView(nullptr), -1);
    line("share 7 on");
    EXPECT_EQ(share()->getShareSourceIdWithShareView(nullptr), int(kMe));
    KXConfSharingMainViewController* shown = main()->sharingViewController();
    EXPECT_EQ(share()->getShareSourceIdWithShareView(shown->sharingVideo()), int(kAnn));
    EXPECT_EQ(share()->getReceivingShareMgrWithUserId(int(kAnn)), shown);
    EXPECT_EQ(share()->getReceivingShareMgrWithUserId(0), nullptr);
    EXPECT_EQ(share()->getReceivingShareMgrArrayWithUserId(int(kBob)).size(), 0u);
}

TEST_F(ReceivedSharesTest, SilentModeOnlyLogs)
{
    start(false);
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    line("share 7 on");
    EXPECT_EQ(mainShows(), 0u);
    EXPECT_TRUE(said().empty());
    EXPECT_TRUE(monitorLog().empty());
    // The start left no log line, so the stop is the whole log.
    line("share 7 off");
    EXPECT_EQ(monitorLog(), (std::vector<std::string>{"RAS, stopAS, 7"}));
}

TEST_F(ReceivedSharesTest, AMouseMoveOverAShownShareBringsItsStatusWindow)
{
    start(false);
    line("share 7 on");
    KLFitStatusWindow* status = main()->fitWindow();
    ASSERT_NE(status, nullptr);
    status->hideAsChildWnd(true);
    ASSERT_FALSE(status->isVisible());
    const ns::Point inside(window()->frame().size.width / 2, window()->frame().size.height / 2);
    // A press at the same point shows that the move brings the status window back, not just any
    // event inside the window.
    auto down = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, inside, window());
    share()->receiveEvent(*down);
    EXPECT_FALSE(status->isVisible());
    auto moved = ns::Event::mouseEvent(ns::EventType::MouseMoved, inside, window());
    share()->receiveEvent(*moved);
    EXPECT_TRUE(status->isVisible());
}

TEST_F(ReceivedSharesTest, FocusReachesTheCoreOnlyWhileIControlTheShownShare)
{
    start(false);
    line("share 7 on");
    share()->windowDidBecomeKey(window());
    EXPECT_TRUE(shareCalls(70).empty());

    // Privilege alone is not control; with both, the key window and the
    // share's surface taking first responder each sync the focus.
    KXConfSharingMainViewController* shown = registry()->mainUIMgr()->sharingViewController();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->sharingContent(), nullptr);
    line("share-source 7 controller=1");
    share()->windowDidBecomeKey(window());
    EXPECT_TRUE(shareCalls(70).empty());
    line("share-source 7 controlled=1");
    auto focus = [this] {
        std::vector<int64_t> flags;
        // The second value of each call is the focus flag. Calls are not cleared between the
        // checks, so the list grows from {0} to {0, 1}; the first list also shows that gaining
        // control sent nothing by itself.
        for (const auto& call : shareCalls(70))
            flags.push_back(call.at(1));
        return flags;
    };
    share()->windowDidResignKey(window());
    EXPECT_EQ(focus(), (std::vector<int64_t>{0}));
    ASSERT_TRUE(window()->makeFirstResponder(shown->sharingContent()));
    EXPECT_EQ(focus(), (std::vector<int64_t>{0, 1}));
}

TEST_F(ReceivedSharesTest, AVanishedSourceEndsAContentTypeChange)
{
    start(false);
    line("share 7 on");
    line("share-source 7 screen-selectable=1 monitors=1");
    clearCalls();
    // User 9 has not shared here and so has no source: the event has to end before slot 8 is
    // called. The same event for user 7 is the counterpart that does reach a source.
    line("share-event OnShareSourceContentTypeChanged 9 2");
    EXPECT_TRUE(core().recorder().callsTo("IRnxShareSource", 0, 8).empty());
    line("share-event OnShareSourceContentTypeChanged 7 2");
    EXPECT_EQ(core().recorder().callsTo("IRnxShareSource", 0, 17).size(), 1u);
}

TEST_F(ReceivedSharesTest, AnEventFromAnotherThreadRunsOnTheMainLoopInArrivalOrder)
{
    start(false);
    KXConfSendingSharingController* sending = registry()->sharingSendingController();
    sending->setSharedWindowId(5);
    IRnxShareEventSink* sink = conf().shareSim().eventSink();
    ASSERT_NE(sink, nullptr);
    // The local name hides the fixture's core() for the rest of the test. Run in order, the two
    // calls take the window id from 5 to 6 to 7; run in reverse they would end at 6.
    std::thread core([sink] {
        sink->OnCaptureWindowChanged(5, 6);
        sink->OnCaptureWindowChanged(6, 7);
    });
    core.join();
    // The thread has been joined, so both calls have returned. The id is still 5 because the main
    // loop has not run since.
    EXPECT_EQ(sending->sharedWindowId(), 5u);
    runFor(0.01);
    EXPECT_EQ(sending->sharedWindowId(), 7u);
    bool logged = false;
    for (const auto& entry : log().lines())
        logged |= entry.message.find("Assert failed") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ReceivedSharesTest, EveryEventWaitsForTheShareManagerAndDoesNothingWithoutOne)
{
    start(false);
    IRnxShareEventSink* sink = conf().shareSim().eventSink();
    ASSERT_NE(sink, nullptr);
    // The registry drops its share manager: the sink finds none.
    auto kept = ns::refOf(share());
    // The kept reference lets the manager outlive its removal, so that it can be handed back
    // before the fixture tears down.
    registry()->setShareMgr(nullptr);
    conf().shareSim().setUserSharing(kAnn, true);
    sink->OnNewShareSourceStarted(kAnn);
    sink->OnMyShareStarted();
    sink->OnStopShareRequestReceived();
    // The loop has to run while the registry is still without a manager. Otherwise the queued
    // events would still be waiting, and the empty results would prove nothing.
    runFor(0.05);
    EXPECT_EQ(mainShows(), 0u);
    EXPECT_TRUE(monitorLog().empty());
    registry()->setShareMgr(kept);
}

} // namespace
} // namespace confuitest
