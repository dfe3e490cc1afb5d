// The toolbar controller: showing and hiding on the virtual clock, what
// keeps the toolbar up, and what showing and hiding reach in the meeting
// window.

#include "conf_ui_module/toolbar/ToolbarFixture.h"

#include "chat/KXConfChatMgr.h"
#include "toolbar/KLConfTopbarView.h"
#include "recording/KLRecordingView.h"
#include "toolbar/KXConfButtonContainer.h"

#include "KCommonUI/KLButtons.h"
#include "ns/ProcessInfo.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace toolbarcontrollertest {

// Drives the toolbar with pointer moves on the virtual clock and with direct show and hide calls,
// and reads the outcome through hidden(). A test calls startMeeting() and then meetingReady()
// before it relies on a visible toolbar, because the toolbar is created hidden and disabled. The
// waits end just before and just after a timer is due. The system version is pinned to one without
// fading, so showing and hiding take effect at once unless a test switches fading on.
class ToolbarShowHideTest : public ToolbarTest {
protected:
    void SetUp() override
    {
        ToolbarTest::SetUp();
        // Systems from version 12 on show and hide without fading.
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 0});
    }
    void TearDown() override
    {
        // The override sits in the process-wide info object, so leaving it set would carry it into
        // tests that run later in the same process.
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        ToolbarTest::TearDown();
    }
    // Uses 10.11, just under the cut-off at 12, to get fading, and 10.15 to get none. It also
    // works once the meeting is ready, since the version counts at the moment of showing or
    // hiding.
    void useFading(bool fade)
    {
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, fade ? 11 : 15, 0});
    }
    bool hidden() const { return toolbar()->isToolbarHidden(); }
};


TEST_F(ToolbarShowHideTest, TheReadyMeetingShowsTheToolbarAndThePointerRestingHidesItOnTheThirdTick)
{
    startMeeting();
    EXPECT_TRUE(hidden()) << "created hidden";
    EXPECT_FALSE(toolbar()->isToolbarEnabled());
    meetingReady();
    EXPECT_FALSE(hidden());
    EXPECT_TRUE(toolbar()->isToolbarEnabled());
    // The ready meeting asked for the long limit, 8: the seventh tick.
    movePointer(windowMiddle());
    EXPECT_EQ(toolbar()->timeInterval(), 4) << "a move asks for the brief limit";
    // A limit of 4 hides on tick 3, as a limit of 8 does on tick 7. The two waits end at 2.9 s and
    // 3.1 s, on either side of that third tick.
    runFor(2.9);
    EXPECT_FALSE(hidden());
    runFor(0.2);
    EXPECT_TRUE(hidden()) << "hidden on the third 1 s tick after the last move";
    // A move shows it again, and the count starts over.
    movePointer(ns::Point(windowMiddle().x + 5, windowMiddle().y));
    EXPECT_FALSE(hidden());
    // The two 2.5 s waits add up to 5 s, past the 3 s at which the toolbar would hide if the
    // second move had not restarted the count. The last 0.6 s makes it 3.1 s since that move.
    runFor(2.5);
    movePointer(windowMiddle());
    runFor(2.5);
    EXPECT_FALSE(hidden());
    runFor(0.6);
    EXPECT_TRUE(hidden());
}

TEST_F(ToolbarShowHideTest, TheLimitSetByShowToolbarDecidesTheTick)
{
    startMeeting();
    meetingReady();
    struct Case {
        const char* name;
        int limit;
        double visibleUntil;  // seconds after the move; 0: never hides
    };
    const Case cases[] = {{"8: the seventh tick", 8, 7}, {"0: no timed hide", 0, 0}, {"4: the third", 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toolbar()->showToolbar(c.limit);
        movePointer(windowMiddle());
        // The move asked for 4; the feature asks again with its own limit.
        toolbar()->showToolbar(c.limit);
        // Without a timed hide, leaving the window must still work, and 2 s covers its 1.5 s
        // delay. The case then ends like the others, hidden and with the pointer outside.
        if (c.visibleUntil == 0) {
            runFor(30);
            EXPECT_FALSE(hidden());
            movePointer(outsideWindow());
            runFor(2);
            ASSERT_TRUE(hidden());
            continue;
        }
        runFor(c.visibleUntil - 0.1);
        EXPECT_FALSE(hidden());
        runFor(0.2);
        EXPECT_TRUE(hidden());
        // Ends the case with the toolbar hidden, the pointer outside and the leave delay run out,
        // so that no pending hide reaches the next case.
        movePointer(ns::Point(windowMiddle().x + 1, windowMiddle().y));
        toolbar()->hideToolbar();
        movePointer(outsideWindow());
        runFor(2);
    }
}

TEST_F(ToolbarShowHideTest, LeavingTheWindowHidesItAfterOneAndAHalfSeconds)
{
    startMeeting();
    meetingReady();
    movePointer(windowMiddle());
    movePointer(outsideWindow());
    runFor(1.4);
    EXPECT_FALSE(hidden());
    // A second move outside does not restart the delay.
    movePointer(ns::Point(outsideWindow().x + 10, outsideWindow().y));
    // This is 1.6 s after the first move outside. Had the second move restarted the delay, the
    // hide would be due at 2.9 s and the toolbar would still be up.
    runFor(0.2);
    EXPECT_TRUE(hidden());
    // Re-entering within the delay cancels it.
    movePointer(windowMiddle());
    EXPECT_FALSE(hidden());
    movePointer(outsideWindow());
    runFor(1.0);
    movePointer(windowMiddle());
    // Replaces the move's limit of 4. Otherwise the timed hide at 3 s would fall within the next 5
    // s and hide the toolbar even with the leave delay cancelled.
    toolbar()->showToolbar(0);
    runFor(5);
    EXPECT_FALSE(hidden());
}

TEST_F(ToolbarShowHideTest, OverTheToolbarNoTimerRuns)
{
    startMeeting();
    meetingReady();
    // The pointer moves in screen points, so the bounds go from the view to the window, which the
    // null view stands for, and then to the screen.
    const ns::Rect onScreen = window()->convertRectToScreen(view()->convertRectToView(view()->bounds(), nullptr));
    movePointer(ns::Point(onScreen.origin.x + 3, onScreen.origin.y + onScreen.size.height / 2));
    EXPECT_FALSE(toolbar()->isTimerRunning());
    runFor(10);
    EXPECT_FALSE(hidden());
}

TEST_F(ToolbarShowHideTest, UnreadChatOrAnOpenQuestionKeepsTheToolbarUpAndSilentModeLetsItGo)
{
    startMeeting();
    meetingReady();
    struct Case {
        const char* name;
        std::function<void()> keep;
        std::function<void()> release;
    };
    // Each release has to undo its keep, or the first reason would still hold the toolbar up
    // during the second case.
    const Case cases[] = {
        {"unread chat with the chat closed", [&] { registry()->chatMgr()->setUnread(2); },
         [&] { registry()->chatMgr()->setUnread(0); }},
        {"an open question", [&] { core().setAnswer("IKeloQAComponent", 0, 24, 1); },
         [&] { core().setAnswer("IKeloQAComponent", 0, 24, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.keep();
        toolbar()->hideToolbar();
        movePointer(windowMiddle());
        runFor(10);
        EXPECT_FALSE(hidden());
        c.release();
        // No pointer move follows the release, so the timer alone has to hide the toolbar, within
        // one brief count of 3 s.
        runFor(3.1);
        EXPECT_TRUE(hidden());
        movePointer(ns::Point(windowMiddle().x + 1, windowMiddle().y));
        ASSERT_FALSE(hidden());
    }
}

TEST_F(ToolbarShowHideTest, WhileDisabledTheAlwaysShowSwitchHidesAVisibleToolbar)
{
    startMeeting();
    meetingReady();
    ASSERT_FALSE(hidden());
    toolbar()->enableToolbar(false);
    // The same call has opposite results: while disabled it hides the toolbar even though it is
    // passed true, and once enabled it shows it.
    toolbar()->updateToolbarShowing(true);
    EXPECT_TRUE(hidden());
    toolbar()->enableToolbar(true);
    toolbar()->updateToolbarShowing(true);
    EXPECT_FALSE(hidden());
    movePointer(windowMiddle());
    runFor(30);
    EXPECT_TRUE(hidden()) << "the move's brief limit replaced the switch's";
}

TEST_F(ToolbarShowHideTest, ShowingAndHidingReachTheMeetingWindow)
{
    startMeeting();
    meetingReady();
    runFor(0.1);
    const std::string identity = window()->title();
    // If the title were already the bare app name, the comparisons below could not tell shown from
    // hidden.
    ASSERT_NE(identity, "Corvane");
    // The recording view's buttons show only with the toolbar.
    toolbar()->buttonContainer()->showRecordingView();
    auto* recording = dynamic_cast<KLRecordingView*>(
        toolbar()->buttonContainer()->viewWithTag(KXConfButtonContainer::kRecordingViewTag));
    ASSERT_NE(recording, nullptr);
    KLButton* pause = recording->pauseButton();
    toolbar()->hideToolbar();
    EXPECT_EQ(window()->title(), "Corvane") << "the title is the app name alone";
    EXPECT_TRUE(pause->isHidden());
    EXPECT_TRUE(toolbar()->topbarView()->isHidden());
    toolbar()->showToolbar(4);
    EXPECT_EQ(window()->title(), identity);
    EXPECT_FALSE(pause->isHidden());
    EXPECT_FALSE(toolbar()->topbarView()->isHidden());
    EXPECT_TRUE(ns::equalRects(toolbar()->getTopViewRect(), toolbar()->topbarView()->frame()));
    toolbar()->hideToolbar();
    EXPECT_TRUE(ns::equalRects(toolbar()->getTopViewRect(), ns::Rect()));
}

TEST_F(ToolbarShowHideTest, OnOldSystemsTheToolbarFadesAndARepeatedRequestIsIgnored)
{
    startMeeting();
    meetingReady();
    useFading(true);
    toolbar()->hideToolbar();
    EXPECT_FALSE(hidden()) << "fading out";
    // While fading out the toolbar still counts as visible; half a second is enough for the fade
    // to end and the window title to change.
    runFor(0.5);
    EXPECT_TRUE(hidden());
    EXPECT_EQ(window()->title(), "Corvane");
    toolbar()->showToolbar(4);
    // The view shows at once and fades in; the window hears at the end.
    EXPECT_FALSE(hidden());
    toolbar()->showToolbar(4);
    runFor(0.5);
    EXPECT_NE(window()->title(), "Corvane");
}

TEST_F(ToolbarShowHideTest, MouseMovesWhileTheWindowIsHiddenDoNotShowIt)
{
    startMeeting();
    meetingReady();
    toolbar()->mainWindowWillHide();
    EXPECT_TRUE(hidden());
    movePointer(windowMiddle());
    EXPECT_TRUE(hidden());
    // Both calls are made before the check, and no pointer move is needed for the toolbar to come
    // back.
    toolbar()->mainWindowWillShow();
    toolbar()->mainWindowDidShow();
    EXPECT_FALSE(hidden());
}

TEST_F(ToolbarShowHideTest, CleanUpRunsOnceAndTakesTheToolbarOutOfTheWindow)
{
    startMeeting();
    meetingReady();
    // Cleaning up makes the controller drop its view, so both objects are held here to be examined
    // afterwards. The fixture's view() cannot be used then, as it goes through the controller.
    auto controller = ns::protect(toolbar());
    auto toolbarView = ns::protect(view());
    controller->cleanUp();
    EXPECT_EQ(toolbarView->superview(), nullptr);
    EXPECT_EQ(toolbarView->buttonState(), 0u);
    EXPECT_EQ(controller->view(), nullptr);
    EXPECT_EQ(controller->tipsMgr(), nullptr);
    // The second call meets a controller that has neither view nor tips manager and has to return
    // without touching them.
    controller->cleanUp();
}

} // namespace toolbarcontrollertest
} // namespace confuitest
