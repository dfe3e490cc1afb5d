// The conference styles through the registry: a normal meeting and a
// share-only meeting (a direct share from this client to a room), chosen
// when the meeting becomes ready, with every sharing row the registry
// forwards to the style's action.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/entry/CCVConfUI.h"
#include "frame/loader/KLConfStyleActionProtocol.h"
#include "frame/loader/KLConfStyleActionShareOnly.h"
#include "frame/loader/KLConfStyleHelper.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "ns/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace confuitest {
namespace {

using Calls = std::vector<std::string>;

// Two recording doubles stand in for the managers that the style actions call, and both append to
// the one Calls vector in the fixture, so a test can check which manager was reached and also in
// what order. startReadyMeeting sets the core's direct-share answer, swaps the doubles into the
// registry and only then makes the meeting ready, because that is when the style is picked. The
// tests then drive the registry and read the outcome from the style, the window, the recorded
// entries and the simulated core's recorder.
class StyleShareMgr : public KLShareMgr {
public:
    explicit StyleShareMgr(Calls& calls) : calls_(calls) {}
    // Neither override calls the base class, so KLShareMgr's own handling stays out of the test
    // and the entry is the only effect.
    void showSelectShareWindow() override { calls_.push_back("share.showSelectShareWindow"); }
    void closeSelectShareWindow() override { calls_.push_back("share.closeSelectShareWindow"); }

private:
    // Only a reference is kept, so the vector must stay alive as long as a call can still reach
    // the double.
    Calls& calls_;
};

class StyleSending : public KXConfSendingSharingController {
public:
    explicit StyleSending(Calls& calls) : calls_(calls) {}
    // The entry is written before the base class runs, so whatever the base triggers in turn is
    // listed after it.
    void onSharingStopped() override
    {
        calls_.push_back("sending.onSharingStopped");
        KXConfSendingSharingController::onSharingStopped();
    }
    // Unlike onSharingStopped, this replaces the base behaviour entirely.
    void stopSharing() override { calls_.push_back("sending.stopSharing"); }

private:
    Calls& calls_;
};

class ConfStyleTest : public MeetingUITest {
protected:
    // A ready meeting, share-only when this client shares directly to a
    // room; the managers the style actions call record into calls.
    void startReadyMeeting(bool directShare)
    {
        startMeeting();
        // This has to come before meetingReady: an answer of 1 leads to the share-only style and 0
        // to the normal one.
        core().setAnswer("IRnxConfContext", 0, 160, directShare ? 1 : 0);
        registry()->setShareMgr(ns::make<StyleShareMgr>(calls));
        registry()->setSharingSendingController(ns::make<StyleSending>(calls));
        meetingReady();
        // Work queued by meetingReady gets its turn here, so that clearCalls also drops the core
        // calls of the start and later counts begin at zero.
        runFor(0.01);
        clearCalls();
    }
    KLConfStyleHelper* style() const { return registry()->confStyleHelper(); }
    // The core heard the meeting left (meeting command 0 with 0).
    bool left()
    {
        // Leaving may reach the core with a delay, so the check waits first. A test that expects
        // false therefore only proves that nothing was sent within these 0.2 s.
        runFor(0.2);
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 17)) {
            // The slot carries other commands too, so a call counts only if it has two arguments
            // and the first is 0.
            if (call.arguments.size() == 2 && call.arguments[0].toInt64() == 0)
                return true;
        }
        return false;
    }

    Calls calls;
};

TEST_F(ConfStyleTest, ANormalMeetingShowsItsWindowAndAnswersMeetingEvents)
{
    startReadyMeeting(false);
    ASSERT_EQ(style()->confStyle(), KLConfStyleHelper::kStyleNormal);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(registry()->isAble2ShowMeetingWindow());
    EXPECT_TRUE(registry()->respondsMeetingUIEvents());
    EXPECT_TRUE(main()->isAble2EnterFullscreen());
    EXPECT_FALSE(registry()->shouldStartShareDirectly());
    EXPECT_FALSE(registry()->shouldHideExitingBackgroundWindow());

    // Another's share takes the share tip away.
    KXConfToolbarTipsMgr* tips = main()->toolbarController()->tipsMgr();
    ASSERT_NE(tips, nullptr);
    registry()->onFailed2StartSharing();
    registry()->onStopSharing(false, false);
    tips->showShareScreenTip(ns::Rect(400, 0, 72, 53), window(), true);
    // Without a tip that is really showing, the later check that it has gone would pass for
    // nothing.
    ASSERT_TRUE(tips->isShareScreenTipShowing());
    registry()->onAnotherSharingActived();
    EXPECT_FALSE(tips->isShareScreenTipShowing());
    registry()->cancelSelectingSharing();
    registry()->cancelLeavingMeetinAction();
    // Five sharing calls on the registry leave just three entries. A failed start does not reopen
    // the selection here, as it does in a share-only meeting.
    EXPECT_EQ(calls, (Calls{"sending.onSharingStopped", "sending.stopSharing", "share.closeSelectShareWindow"}));
    EXPECT_FALSE(left());
}

TEST_F(ConfStyleTest, AShareOnlyMeetingHidesItsWindowAndWaitsForMyShare)
{
    startReadyMeeting(true);
    ASSERT_EQ(style()->confStyle(), KLConfStyleHelper::kStyleShareOnly);
    EXPECT_FALSE(window()->isVisible());
    registry()->showUI(true);
    EXPECT_FALSE(window()->isVisible()) << "never shown, whatever is asked";
    EXPECT_FALSE(registry()->isAble2ShowMeetingWindow());
    EXPECT_FALSE(registry()->isAble2ShowVideosInMeeting());
    EXPECT_TRUE(registry()->shouldStartShareDirectly());
    EXPECT_TRUE(registry()->shouldHideExitingBackgroundWindow());
    EXPECT_FALSE(registry()->respondsMeetingUIEvents()) << "until my share started";
    EXPECT_FALSE(main()->isAble2EnterFullscreen()) << "the window answers no meeting events yet";

    // A failed start reopens the selection; the meeting goes on.
    registry()->onFailed2StartSharing();
    EXPECT_EQ(calls, (Calls{"sending.onSharingStopped", "share.showSelectShareWindow"}));
    EXPECT_FALSE(left());

    // Meeting-window events are not answered yet: a received share changes
    // nothing.
    core().setAnswer("IRnxShareAPI", 0, 20, 1);
    registry()->startReceivingShareWithUserId(kAnn);
    EXPECT_EQ(main()->sharingViewController()->getShareViewUserId(), 0u);
    // The answer is taken back so that the next step sees another's share only through the
    // registry call.
    core().setAnswer("IRnxShareAPI", 0, 20, 0);

    // Another's share before mine started does not make the meeting normal.
    registry()->onAnotherSharingActived();
    // The switch to the normal style comes 0.1 s after another's share when mine has started, so
    // 0.2 s is long enough to notice one that should not happen.
    runFor(0.2);
    EXPECT_EQ(style()->confStyle(), KLConfStyleHelper::kStyleShareOnly);
}

TEST_F(ConfStyleTest, ClosingTheSelectionBeforeSharingLeavesTheShareOnlyMeeting)
{
    startReadyMeeting(true);
    registry()->cancelSelectingSharing();
    EXPECT_TRUE(left());
}

TEST_F(ConfStyleTest, OnceMyShareStartedClosingTheSelectionStays)
{
    startReadyMeeting(true);
    // From this call on, the action treats my share as started: meeting events are answered and
    // cancelling the selection no longer leaves.
    registry()->onSharingSendingStarted();
    EXPECT_TRUE(registry()->respondsMeetingUIEvents());
    registry()->cancelSelectingSharing();
    EXPECT_FALSE(left());
}

TEST_F(ConfStyleTest, StoppingMyShareEndsTheShareOnlyMeeting)
{
    startReadyMeeting(true);
    registry()->onSharingSendingStarted();
    registry()->onStopSharing(false, true);
    // The selection window is not reopened, which is what separates a stopped share from a failed
    // start.
    EXPECT_EQ(calls, (Calls{"sending.stopSharing"}));
    EXPECT_TRUE(left());
}

TEST_F(ConfStyleTest, AnothersShareTurnsTheMeetingNormalOnceMineStarted)
{
    startReadyMeeting(true);
    registry()->onSharingSendingStarted();
    registry()->onAnotherSharingActived();
    runFor(0.05);
    EXPECT_EQ(style()->confStyle(), KLConfStyleHelper::kStyleShareOnly) << "0.1 s later";
    // The two waits add up to 0.15 s, past the 0.1 s delay, while the first alone stops at half of
    // it.
    runFor(0.1);
    EXPECT_EQ(style()->confStyle(), KLConfStyleHelper::kStyleNormal);
    // The normal meeting's window shows and its events are answered; the
    // new action starts fresh.
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(registry()->respondsMeetingUIEvents());
    EXPECT_FALSE(registry()->shouldStartShareDirectly());
    registry()->cancelSelectingSharing();
    EXPECT_FALSE(left());
}

TEST_F(ConfStyleTest, APendingSwitchToNormalEndsWithTheStyle)
{
    startReadyMeeting(true);
    registry()->onSharingSendingStarted();
    registry()->onAnotherSharingActived();
    // The style is set to the value it already has while the switch is still pending. If the
    // setter ignored equal values, the old switch would go through and the check below would find
    // the normal style.
    style()->setConfStyle(KLConfStyleHelper::kStyleShareOnly);
    runFor(0.2);
    EXPECT_EQ(style()->confStyle(), KLConfStyleHelper::kStyleShareOnly);
    EXPECT_FALSE(window()->isVisible());
}

TEST_F(ConfStyleTest, VideoOnOrOffInAShareOnlyMeetingReachesTheSharingLayouts)
{
    startReadyMeeting(true);
    registry()->onSharingSendingStarted();
    core().setAnswer("IRnxConfStatus", 0, 2, 1);
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    // The notification is the only trigger, so the layout can go out only if the style's action
    // observes it.
    ns::NotificationCenter::defaultCenter().postNotificationName(kNotiVideoOnOffInSharingOnly, nullptr);
    // The host's layout goes out again: the videos changed during my share.
    EXPECT_EQ(core().recorder().count("IRnxConfStatus", 0, 44), 1u);
    // After cleanup the recorder is cleared as well, since otherwise the layout sent above would
    // be counted again.
    style()->cleanup();
    clearCalls();
    ns::NotificationCenter::defaultCenter().postNotificationName(kNotiVideoOnOffInSharingOnly, nullptr);
    EXPECT_EQ(core().recorder().count("IRnxConfStatus", 0, 44), 0u) << "no longer observed";
}

} // namespace
} // namespace confuitest
