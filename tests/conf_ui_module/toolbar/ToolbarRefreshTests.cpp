// The toolbar buttons follow the meeting: each refresh rule through the
// controller's entry points, the core's answers and what the user sees.

#include "conf_ui_module/toolbar/ToolbarFixture.h"

#include "chat/KXConfChatMgr.h"
#include "recording/KLRecordMgr.h"
#include "toolbar/KLToolbarRecordButton.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Event.h"
#include "ns/GraphicsContext.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace toolbarrefreshtest {

// Sets up a meeting, drives the toolbar's refresh methods and reads back what the buttons then
// show. The usual path is readyMeeting(), then a change to a user's attribute or to a canned core
// answer, then the matching refresh call, then checks on title, tooltip, width, badge or wanted
// state. The refresh call has to come between the change and the check. "Wanted" is the toolbar's
// decision about a button, and several tests check isHidden() beside it. Text expectations mostly
// go through L(), so they compare with the localized string and not with fixed English.
std::string L(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

class ToolbarRefreshTest : public ToolbarTest {
protected:
    // My audio as the core reports it: type 0 computer, 1 telephone, 2 none.
    void myAudio(int type, bool muted)
    {
        // Attribute 15 holds four numbers, of which only the first (type) and the third (muted)
        // vary here. Muted telephone audio, myAudio(1, true), is stored as {1, 0, 1, 0}. This only
        // changes the data; the caller still has to trigger the refresh.
        conf().user(kMe)->set(15, ns::Value(ns::Array{ns::Value(type), ns::Value(0), ns::Value(muted ? 1 : 0),
                                                      ns::Value(0)}));
    }
};


// Runs the type and mute combinations through one meeting, so each refresh must also replace the
// title and tip that the case before it left behind.
TEST_F(ToolbarRefreshTest, TheAudioButtonFollowsMyAudioTypeAndMute)
{
    readyMeeting();
    struct Case {
        const char* name;
        int type;
        bool muted;
        std::string title;
        std::string tip;
    };
    // Title and tip vary separately: the title depends on mute alone, while the tip also tells
    // computer audio from the telephone. Type 2 ignores mute and expects no tip.
    const Case cases[] = {
        {"computer audio, muted", 0, true, L("Unmute"), L("Unmute My Audio")},
        {"computer audio, talking", 0, false, L("Mute"), L("Mute My Audio")},
        {"telephone, muted", 1, true, L("Unmute"), L("Unmute My Phone")},
        {"telephone, talking", 1, false, L("Mute"), L("Mute My Phone")},
        {"no audio", 2, false, L("Join Audio"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        myAudio(c.type, c.muted);
        toolbar()->updateAudioButton(true);
        KLButton* audio = button(501);
        EXPECT_EQ(audio->title(), c.title);
        // rfind(tip, 0) == 0 is a "starts with" test, so the tooltip may carry more text after the
        // expected words.
        EXPECT_EQ(audio->toolTip().rfind(c.tip, 0), 0u) << audio->toolTip();
        // An empty prefix matches any string, so the "no audio" case needs this exact comparison
        // to prove that the tooltip is really empty.
        if (c.tip.empty()) {
            EXPECT_EQ(audio->toolTip(), "");
        }
        EXPECT_GE(audio->frame().size.width, 64);
        // 500 and 501 take turns: whoever may talk has 501, even before joining audio, and 500
        // must stay away.
        EXPECT_TRUE(view()->isWanted(501));
        EXPECT_FALSE(view()->isWanted(500));
    }
    // Talking on computer audio runs the level timer; leaving audio stops it.
    myAudio(0, false);
    // The loop ended on type 2, so audio is first set back to talking. The timer is then checked
    // through activeSpeakerChanged(), in both directions, and not through the button refresh.
    view()->activeSpeakerChanged();
    EXPECT_TRUE(view()->isAudioTimerRunning());
    myAudio(2, false);
    view()->activeSpeakerChanged();
    EXPECT_FALSE(view()->isAudioTimerRunning());
}

// Both attributes matter together: view-only with no permission to talk turns 501 into 500, but
// only while there is audio. With type 2 the same attendee is offered 501 again.
TEST_F(ToolbarRefreshTest, AnAttendeeWhoMayNotTalkGetsTheAudioSettingsButton)
{
    readyMeeting();
    conf().user(kMe)->set(60, 1);  // view-only
    conf().user(kMe)->set(61, 0);  // not allowed to talk
    myAudio(0, true);
    toolbar()->updateAudioButton(true);
    EXPECT_TRUE(view()->isWanted(500));
    EXPECT_FALSE(view()->isWanted(501));
    EXPECT_TRUE(button(501)->isHidden());
    // Without audio: "Join Audio" again, settings gone.
    myAudio(2, false);
    toolbar()->updateAudioButton(true);
    EXPECT_FALSE(view()->isWanted(500));
    EXPECT_TRUE(view()->isWanted(501));
    EXPECT_EQ(button(501)->title(), L("Join Audio"));
}

// Goes from participant to host inside one meeting, so the host's refresh has to overwrite the
// participant's titles and widths.
TEST_F(ToolbarRefreshTest, TheLeaveAndParticipantsButtonsFollowTheHost)
{
    readyMeeting();
    struct Case {
        const char* name;
        bool host;
        std::string leave;
        std::string participants;
        double minParticipants;
    };
    const Case cases[] = {
        {"participant", false, L("Leave Meeting"), L("Participants"), 104},
        {"host", true, L("End Meeting"), L("Manage Participants"), 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host role is given twice, as my user's attribute and as a core answer, and both are
        // switched together so that they agree in each case.
        conf().user(kMe)->set(37, c.host ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 2, c.host ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 30, 1);
        toolbar()->updateHost();
        EXPECT_EQ(button(520)->title(), c.leave);
        // The tooltip is the button's own title followed by the shortcut, for example "Leave
        // Meeting (⌘W)".
        EXPECT_EQ(button(520)->toolTip(), c.leave + " (\u2318W)");
        EXPECT_GE(button(520)->frame().size.width, 84);
        EXPECT_EQ(button(525)->title(), c.participants);
        // The host's title is longer, so its minimum width is larger: 128 against 104.
        EXPECT_GE(button(525)->frame().size.width, c.minParticipants);
        EXPECT_EQ(button(525)->badgeString(), "2") << "me and Ann";
        // Comparing with c.host checks both directions: absent for the participant, present for
        // the host.
        EXPECT_EQ(view()->isWanted(511), c.host) << "the share arrow is the host's";
    }
}

// The roster is the same in both cases and only the role changes the number: me, Ann and the
// waiting Bo make 3 for the host, while an attendee hears 2, without Bo.
TEST_F(ToolbarRefreshTest, OnlyAHostHearsTheWaitingRoomInTheParticipantsCount)
{
    readyMeeting();
    conf().addUser(9, "Bo");
    conf().user(9)->set(43, 1);  // in the waiting room
    struct Case {
        const char* name;
        bool host;
        std::string spoken;
    };
    const Case cases[] = {
        {"host", true, "Open the manage participants panel, 3 participants"},
        {"attendee", false, "Open the participants panel, 2 participants"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conf().user(kMe)->set(37, c.host ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 2, c.host ? 1 : 0);
        toolbar()->updateHost();
        EXPECT_EQ(button(525)->accessibilityLabel(), c.spoken);
    }
}

// Covers the title, tip and width of the button while my video is off, then its removal once the
// core's answer changes.
TEST_F(ToolbarRefreshTest, TheVideoButtonFollowsMyVideo)
{
    readyMeeting();
    toolbar()->updateVideoButton(true);
    EXPECT_EQ(button(506)->title(), L("Start Video"));
    EXPECT_EQ(button(506)->toolTip().rfind(L("Start Video"), 0), 0u);
    EXPECT_GE(button(506)->frame().size.width, 72);
    // The accessibility text follows a second later.
    runFor(1.1);
    EXPECT_EQ(button(506)->accessibilityLabel(), L("Start Video"));
    // The answer alone is not expected to move the button; the refresh on the next line applies
    // it.
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    toolbar()->updateVideoButton(true);
    EXPECT_FALSE(view()->isWanted(506));
    EXPECT_TRUE(button(506)->isHidden());
}

TEST_F(ToolbarRefreshTest, RecordingSplitsTheRecordButtonIntoPauseAndStopHalves)
{
    readyMeeting();
    auto* record = dynamic_cast<KLToolbarRecordButton*>(button(521));
    // The later lines use the cast pointer directly, so a button of another class must end the
    // test here.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->title(), L("Record"));
    EXPECT_FALSE(record->isRecording());
    // I record locally: pause and stop are possible.
    core().setAnswer("IRnxRecordAPI", 0, 4, 1);
    // Both answers are in place before recordStarted(), so the refresh it causes already finds the
    // halves usable.
    core().setAnswer("IRnxRecordAPI", 0, 16, 1);
    core().setAnswer("IRnxRecordAPI", 0, 12, 1);
    view()->recordStarted();
    EXPECT_TRUE(record->isRecording());
    EXPECT_EQ(record->title(), L("Pause/Stop Recording"));
    // While recording, each half has its own tip and the button's common tooltip is empty, so one
    // tip does not cover both halves.
    EXPECT_EQ(record->leftBtnCustomTooltip().rfind(L("Pause Recording"), 0), 0u);
    EXPECT_EQ(record->rightBtnCustomTooltip().rfind(L("Stop Recording"), 0), 0u);
    EXPECT_EQ(record->toolTip(), "");
    // Recording with neither pause nor resume nor stop possible: unwanted.
    core().setAnswer("IRnxRecordAPI", 0, 16, 0);
    // Answer 4 stays at 1: the recording goes on, but there is nothing left to press, so the whole
    // button goes away.
    core().setAnswer("IRnxRecordAPI", 0, 12, 0);
    view()->updateRecordButton();
    EXPECT_FALSE(view()->isWanted(521));
    EXPECT_TRUE(record->isHidden());
    // Stopped: the plain button again.
    core().setAnswer("IRnxRecordAPI", 0, 4, 0);
    // Answers 16 and 12 are still 0 here. They hide the button only during a recording, so it
    // comes back once answer 4 is 0.
    view()->recordStopped();
    EXPECT_FALSE(record->isRecording());
    EXPECT_EQ(record->title(), L("Record"));
    EXPECT_TRUE(view()->isWanted(521));
}

// The count is changed in the chat manager first and the toolbar is told afterwards. Zero unread
// gives an empty badge, not "0".
TEST_F(ToolbarRefreshTest, TheChatBadgeCountsUnreadMessages)
{
    readyMeeting();
    registry()->chatMgr()->setUnread(4);
    view()->updateChatBadge();
    EXPECT_EQ(button(516)->badgeString(), "4");
    registry()->chatMgr()->setUnread(0);
    toolbar()->cleanChatUnreadBadge();
    EXPECT_EQ(button(516)->badgeString(), "");
}

TEST_F(ToolbarRefreshTest, TheCaptionButtonAndArrowFollowTheCaptionRules)
{
    readyMeeting();
    // Without captions or a host there is no caption button.
    toolbar()->updateClosedCaptionButton(true);
    EXPECT_FALSE(view()->isWanted(529));
    EXPECT_FALSE(view()->isWanted(530));
    EXPECT_TRUE(button(530)->isHidden());
    EXPECT_FALSE(view()->isCloseCaptionBtnVisible());
}

// The record button's halves, drawn and tracked in a window of its own.
TEST_F(ToolbarRefreshTest, TheRecordButtonsHalvesTrackThePointerOnlyWhileRecording)
{
    readyMeeting();
    auto* record = dynamic_cast<KLToolbarRecordButton*>(button(521));
    ASSERT_NE(record, nullptr);
    // The points lie at a quarter and three quarters of the width, the middle of each half: a
    // button 80 wide starting at x = 100 gives 120 and 160. With no width both would fall on the
    // same spot, hence the assertion.
    const ns::Rect screen = record->getRectInScreen();
    ASSERT_GT(screen.size.width, 0);
    const ns::Point left(screen.origin.x + screen.size.width / 4, screen.origin.y + screen.size.height / 2);
    const ns::Point right(screen.origin.x + screen.size.width * 3 / 4, screen.origin.y + screen.size.height / 2);
    // Sets the application's mouse location in screen coordinates and sends the same point in
    // window coordinates, so code reading either one sees the pointer in the same place.
    auto moved = [&](ns::Point p) {
        ns::Application::shared().setMouseLocation(p);
        auto event = ns::Event::mouseEvent(ns::EventType::MouseMoved, window()->convertPointFromScreen(p), window());
        record->mouseMoved(*event);
    };
    record->setLeftBtnCustomTooltip("Pause Recording");
    record->setRightBtnCustomTooltip("Stop Recording");
    moved(left);
    EXPECT_FALSE(record->isMouseInLeftPart()) << "not recording: no halves";
    // The pointer is sent to the same left point again; only the recording state differs from the
    // check above.
    record->setIsRecording(true);
    moved(left);
    EXPECT_TRUE(record->isMouseInLeftPart());
    EXPECT_TRUE(KLTooltipMgr::sharedMgr().isTooltipShowingWith("Pause Recording"));
    moved(right);
    EXPECT_FALSE(record->isMouseInLeftPart());
    EXPECT_TRUE(record->isMouseInRightPart());
    EXPECT_TRUE(KLTooltipMgr::sharedMgr().isTooltipShowingWith("Stop Recording"));
    // The shared mouse location still lies on the right half, so it is the exit call itself that
    // must clear the half and close the tip.
    auto exited = ns::Event::mouseEvent(ns::EventType::MouseMoved, {0, 0}, window());
    record->mouseExited(*exited);
    EXPECT_FALSE(record->isMouseInRightPart());
    EXPECT_FALSE(KLTooltipMgr::sharedMgr().isShowing());
    record->setIsRecording(false);
}

} // namespace toolbarrefreshtest
} // namespace confuitest
