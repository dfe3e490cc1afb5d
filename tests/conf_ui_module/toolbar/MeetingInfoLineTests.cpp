// The meeting's info line driven through the simulated core and the event
// hub: "Connecting..." before the meeting is ready, the wait for an invited
// room system for the original host, hiding 0.5 s after the last video
// change with two people or more, and its box's size and place.

#include "conf_ui_module/CoreAnswers.h"
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "toolbar/KXConfInfoView.h"
#include "toolbar/KXConfInfoViewController.h"
#include "video/KXConfVideoMainViewController.h"

#include "ns/Font.h"
#include "ns/TextField.h"
#include "ns/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace confuitest {
namespace meetinginfolinetest {

// Follows the info line from the meeting's start to its clean-up. The tests set core answers, send
// messages or video events, and let simulated time pass, then read the line back through shown and
// shownText. Both cope with a line that doesn't exist, so a missing line reads as hidden and empty
// and does not crash the test.
class MeetingInfoLineTest : public MeetingUITest {
protected:
    KXConfInfoViewController* info() const { return main()->confInfoViewController(); }
    KXConfInfoView* line() const { return info() ? info()->infoView() : nullptr; }
    ns::View* mainView() const { return main()->mainViewController()->view(); }
    bool shown() const { return line() && !line()->isHidden(); }
    // An empty result can mean a hidden line, no text field or an empty text. Where the difference
    // matters, a test has to check shown() as well.
    std::string shownText() const
    {
        auto* field = line() ? dynamic_cast<ns::TextField*>(line()->viewWithTag(0)) : nullptr;
        return shown() && field ? field->stringValue() : std::string();
    }
    // The core has the meeting UI show, before the meeting is ready.
    void connecting() { confUI({"20", "1"}); }
    // The assertion ends only this helper and not the calling test, and it needs a function that
    // returns void.
    void videoChanges(uint32_t user, bool on)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("video", {std::to_string(user), on ? "on" : "off"}, error)) << error;
    }
};

TEST_F(MeetingInfoLineTest, ComesHiddenAtTheTopCentreOfTheMainView)
{
    startMeeting();
    ASSERT_NE(line(), nullptr);
    EXPECT_EQ(line()->superview(), mainView());
    EXPECT_TRUE(line()->isHidden());
    EXPECT_EQ(info()->infoString(), "");
    const double width = mainView()->frame().size.width;
    // Before it has any text the box is 50 by 17, centred across the main view.
    EXPECT_EQ(line()->frame(), ns::Rect((width - 50) / 2, 0, 50, 17));
    // Both side margins stretch, so the box stays centred when the main view changes its width.
    EXPECT_EQ(line()->autoresizingMask(), ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin);
}

TEST_F(MeetingInfoLineTest, SaysConnectingAndHidesAfterTheLastVideoChangeWithTwoPeople)
{
    startMeeting();
    connecting();
    EXPECT_EQ(shownText(), "Connecting...");
    // Ann's video changes twice; the line goes 0.5 s after the last change.
    videoChanges(kAnn, true);
    runFor(0.3);
    // Switching the video off counts as a change just like switching it on, and starts the 0.5 s
    // again.
    videoChanges(kAnn, false);
    runFor(0.4);
    // 0.7 s after the first change and 0.4 s after the second: without the restart the line would
    // have gone at 0.5 s.
    EXPECT_EQ(shownText(), "Connecting...");
    // This brings it to 0.7 s after the second change, past the 0.5 s wait.
    runFor(0.3);
    EXPECT_FALSE(shown());
    EXPECT_EQ(info()->infoString(), "");
}

TEST_F(MeetingInfoLineTest, StaysWhileAloneInTheMeeting)
{
    startMeeting();
    connecting();
    // The core answers that one person is in the meeting; further down the answer becomes two.
    core().setAnswer("IRnxConfMgrAPI", 0, 90, 1);
    videoChanges(kAnn, true);
    runFor(2);
    EXPECT_EQ(shownText(), "Connecting...") << "alone in the meeting";
    core().setAnswer("IRnxConfMgrAPI", 0, 90, 2);
    // A new change is needed: the earlier one has long passed its 0.5 s without hiding the line.
    videoChanges(kAnn, false);
    runFor(2);
    EXPECT_FALSE(shown());
}

TEST_F(MeetingInfoLineTest, AtReadyTheOriginalHostWaitsForTheInvitedRoomSystem)
{
    // An empty text stands for a line that must stay hidden.
    struct Case {
        const char* name;
        bool originalHost;
        const char* roomSystem;
        const char* text;
    };
    const Case cases[] = {
        {"a room system", true, "Room01", "Waiting for Room01 to join..."},
        {"blanks and a line end around it", true, " \tBoard room\r\n ", "Waiting for Board room to join..."},
        {"a name that is not ASCII", true, "Salle \u00C9quipe \u4F1A", "Waiting for Salle \u00C9quipe \u4F1A to join..."},
        {"only blanks", true, " \t\r\n", ""},
        {"none", true, "", ""},
        {"not the original host", false, "Room01", ""},
    };
    startMeeting();
    // The cases share one meeting, so each has to replace what the one before it left. The blank
    // name follows a visible line and must hide it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answers are in place before the meeting becomes ready, because the text is made from
        // them.
        applyAnswers(core(), {{"IRnxConfContext", 32, c.originalHost ? 1 : 0}, {"IRnxConfContext", 254, c.roomSystem}});
        // The blanks, tab and line end around the name are cut off, while the blank inside "Board
        // room" stays.
        EXPECT_EQ(info()->getInfoText(), c.text);
        meetingReady();
        EXPECT_EQ(shownText(), c.text);
        // shownText alone can't tell a hidden line from an empty visible box, so the visibility is
        // checked separately.
        EXPECT_EQ(shown(), *c.text != '\0');
    }
}

TEST_F(MeetingInfoLineTest, AnInvitedRoomSystemIsAwaitedUntilItsCallFails)
{
    startMeeting();
    meetingReady();
    // No core answer names a room system here; the name comes from the message itself.
    confUI({"15", "<r><RoomSystemArr><RoomSystem name='Room01'/></RoomSystemArr></r>"});
    runUntilIdle();
    EXPECT_EQ(shownText(), "Waiting for Room01 to join...");
    confUI({"18", "0", "7"});
    EXPECT_FALSE(shown());
    // The failure is passed on exactly once, besides hiding the line.
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 108), 1u) << "the core hears of the failure";
}

TEST_F(MeetingInfoLineTest, TheBoxIsFivePointsWiderThanTheTextEachSideAndFollowsTheWindow)
{
    startMeeting();
    connecting();
    // Measured with the line's own font, so the expected box holds whatever the font's widths are.
    const ns::Size text = KXConfInfoView::infoFont()->sizeOfString("Connecting...");
    ns::Rect frame = line()->frame();
    EXPECT_EQ(frame.size, ns::Size(text.width + 10, text.height));
    EXPECT_EQ(frame.origin, ns::Point((mainView()->frame().size.width - frame.size.width) / 2, 0));
    // The text field sits in the middle of the box.
    ns::View* field = line()->viewWithTag(0);
    ASSERT_NE(field, nullptr);
    // Half a point is allowed for rounding.
    EXPECT_NEAR(field->frame().origin.x + field->frame().size.width / 2, frame.size.width / 2, 0.5);

    // Say a text 200 points wide in a main view 800 wide: 210 at x = 295.
    mainView()->setFrameSize(ns::Size(800, mainView()->frame().size.height));
    const double oneWidth = KXConfInfoView::infoFont()->sizeOfString("Connecting...").width;
    // The main view was resized first and the controller is told by hand, with the same width of
    // 800, so the box is centred in the new width.
    info()->windowDidResize(ns::Size(800, 600));
    frame = line()->frame();
    EXPECT_EQ(frame.size.width, oneWidth + 10);
    EXPECT_EQ(frame.origin.x, (800 - (oneWidth + 10)) / 2);
    EXPECT_EQ(frame.origin.y, 0);
}

TEST_F(MeetingInfoLineTest, CleanUpTakesTheLineAway)
{
    startMeeting();
    connecting();
    // The reference keeps the view alive past cleanUp, so that its detachment can still be checked
    // after the controller has let it go.
    ns::Ref<ns::View> view = ns::protect(line());
    ASSERT_TRUE(view);
    info()->cleanUp();
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(info()->view(), nullptr);
    EXPECT_EQ(info()->infoString(), "");
}

} // namespace meetinginfolinetest
} // namespace confuitest
