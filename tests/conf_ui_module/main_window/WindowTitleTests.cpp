// The meeting window's title for each kind of meeting and participant, as
// the real window shows it, with the facts given by the simulated core.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "simcore/SimConfObjects.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// Sets facts in the simulated core, has the main UI manager rebuild the title and compares the
// window's exact text. Every test starts from a ready meeting with number 123456789, topic
// "Weekly" and participant ID 4242, and then changes single facts.
class WindowTitleTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        // The edition is kept outside the fixture and some tests change it, so it is noted here
        // and put back in TearDown().
        edition_ = KLProductBuildMgr::edition();
        startMeeting();
        // Ready: the toolbar shows, so the title carries the meeting's identity.
        meetingReady();
        core().setAnswer("IRnxConfContext", 0, 40, "123456789");
        core().setAnswer("ICVMeetingItem", 0, 20, "Weekly");
        conf().user(kMe)->set(54, 4242);
    }
    void TearDown() override
    {
        MeetingUITest::TearDown();
        KLProductBuildMgr::setEdition(edition_);
    }

    std::string title()
    {
        // The setters below just change the core's answers, so the title is rebuilt before it is
        // read. Tests that read window()->title() directly check that something else has refreshed
        // it.
        main()->updateWindowTitle();
        return window()->title();
    }
    // My audio as the core reports it: computer audio, else telephone.
    void setVoip(bool on) { core().setAnswer("IRnxAudioAPI", 0, 8, on ? 0 : 1); }
    // The participant ID is offered unless a telephony provider is on.
    void setParticipantIDOffered(bool on) { core().setAnswer("IRnxConfContext", 0, 163, on ? 0 : 1); }
    void setDuration(int minutes) { core().setAnswer("IRnxConfStatus", 0, 31, minutes); }
    void setLocked(bool on) { core().setAnswer("IRnxConfStatus", 0, 15, on ? 1 : 0); }
    // Inside a room the context names it as the meeting's topic.
    void setBreakout(bool on)
    {
        core().setAnswer("IRnxBOMgrAPI", 0, 8, on ? 1 : 0);
        core().setAnswer("IRnxConfContext", 0, 199, on ? "Weekly" : "");
    }
    void setViewOnly(bool on) { core().setAnswer("IRnxConfMgrAPI", 0, 34, on ? 1 : 0); }

    KLProductBuildMgr::Edition edition_ = KLProductBuildMgr::Edition::KeloApp;
};

TEST_F(WindowTitleTest, AParticipantSeesTheAppPartTheLengthAndTheMeetingID)
{
    struct Case {
        const char* name;
        bool voip;
        bool participantID;
        int duration;
        bool breakout;
        const char* title;
    };
    // The participant ID appears for a phone user to whom it is offered, and a duration of 0
    // leaves the length out. Spacing is part of the expected text: the length follows the app name
    // after three spaces outside a room and after two inside one.
    const Case cases[] = {
        {"computer audio", true, true, 0, false, "Corvane Meeting ID: 123-456-789"},
        {"computer audio, 45 minutes", true, true, 45, false, "Corvane   45-Minutes  Meeting ID: 123-456-789"},
        {"phone, participant ID", false, true, 0, false,
         "Corvane Participant ID: 4242    Meeting ID: 123-456-789"},
        {"phone, participant ID, 45 minutes", false, true, 45, false,
         "Corvane Participant ID: 4242   45-Minutes  Meeting ID: 123-456-789"},
        {"phone without participant ID", false, false, 0, false, "Corvane Meeting ID: 123-456-789"},
        {"breakout room", true, true, 0, true, "Weekly   Corvane Meeting ID: 123-456-789"},
        {"breakout room, phone", false, true, 0, true,
         "Weekly   Corvane Participant ID: 4242    Meeting ID: 123-456-789"},
        {"breakout room, 30 minutes", true, true, 30, true,
         "Weekly   Corvane  30-Minutes  Meeting ID: 123-456-789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one meeting, so each pass sets all four facts and nothing carries over
        // from the case before.
        setVoip(c.voip);
        setParticipantIDOffered(c.participantID);
        setDuration(c.duration);
        setBreakout(c.breakout);
        EXPECT_EQ(title(), c.title);
    }
}

TEST_F(WindowTitleTest, AWebinarAttendeeSeesTheMeetingIDAndTheCountsWhenShown)
{
    setViewOnly(true);
    core().setAnswer("IRnxConfMgrAPI", 0, 93, 4);
    core().setAnswer("IRnxConfMgrAPI", 0, 95, 40);
    // The counts are known already but stay out of the title until the status set next allows
    // them.
    EXPECT_EQ(title(), "Corvane Meeting ID: 123-456-789");
    core().setAnswer("IRnxConfStatus", 0, 28, 1);
    EXPECT_EQ(title(), "Corvane Meeting ID: 123-456-789     Panelist(4)  Attendee(40)");
    // The next title follows a changed count.
    core().setAnswer("IRnxConfMgrAPI", 0, 95, 41);
    main()->updateWindowTitle();
    EXPECT_EQ(window()->title(), "Corvane Meeting ID: 123-456-789     Panelist(4)  Attendee(41)");
}

TEST_F(WindowTitleTest, TheLockNoteFollowsEveryTitleButTheHiddenToolbars)
{
    setVoip(true);
    setLocked(true);
    EXPECT_EQ(title(), "Corvane Meeting ID: 123-456-789 (Meeting Locked)");
    setViewOnly(true);
    EXPECT_EQ(title(), "Corvane Meeting ID: 123-456-789 (Meeting Locked)");
    // Hiding the toolbar leaves the app name alone, even locked; showing it
    // brings the whole title back.
    ASSERT_NE(main()->toolbarController(), nullptr);
    // Hiding and showing the toolbar refresh the title on their own, so it is read without
    // title().
    main()->toolbarController()->hideToolbar();
    EXPECT_EQ(window()->title(), "Corvane");
    main()->toolbarController()->showToolbar(0);
    EXPECT_EQ(window()->title(), "Corvane Meeting ID: 123-456-789 (Meeting Locked)");
}

TEST_F(WindowTitleTest, TheEditionShowsTheNumberAndTopicOutsideBreakoutRooms)
{
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::QWD);
    setVoip(true);
    EXPECT_EQ(title(), "[123-456-789] Weekly");
    // The edition's form has no place for the length or for a view-only attendee, so neither
    // changes it.
    setDuration(60);
    EXPECT_EQ(title(), "[123-456-789] Weekly");
    setViewOnly(true);
    EXPECT_EQ(title(), "[123-456-789] Weekly");
    setViewOnly(false);
    setBreakout(true);
    // Inside a room the ordinary form is used despite the edition. The 60 minutes set earlier
    // therefore show up now.
    EXPECT_EQ(title(), "Weekly   Corvane  60-Minutes  Meeting ID: 123-456-789");
    // Without a topic the app name stands in for it.
    setBreakout(false);
    core().setAnswer("ICVMeetingItem", 0, 20, "");
    EXPECT_EQ(title(), "[123-456-789] Corvane");
}

TEST_F(WindowTitleTest, AMalformedMeetingNumberShowsZeros)
{
    setVoip(true);
    // Nine digits are grouped by threes. A number of another length, such as 8 or 12 digits, is
    // replaced by zeros as a whole and not cut or padded.
    for (const char* number : {"", "12345678", "123456789012"}) {
        SCOPED_TRACE(number);
        core().setAnswer("IRnxConfContext", 0, 40, number);
        EXPECT_EQ(title(), "Corvane Meeting ID: 000-000-000");
    }
}

TEST_F(WindowTitleTest, TheEmbeddingTitleTakesTheNumberGiven)
{
    setVoip(true);
    // The number "0" means that there is none to show, so the app name stands alone, followed by
    // the lock note when the meeting is locked.
    main()->updateSDKWindowTitle("0");
    EXPECT_EQ(window()->title(), "Corvane");
    setLocked(true);
    main()->updateSDKWindowTitle("0");
    EXPECT_EQ(window()->title(), "Corvane (Meeting Locked)");
    setLocked(false);
    // No toolbar check and no edition form.
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::QWD);
    main()->toolbarController()->hideToolbar();
    // The number is printed as given, without dashes, and it appears although the toolbar is
    // hidden, where updateWindowTitle() would leave just the app name.
    main()->updateSDKWindowTitle("987654321");
    EXPECT_EQ(window()->title(), "Corvane Meeting ID: 987654321");
    setViewOnly(true);
    main()->updateSDKWindowTitle("987654321");
    EXPECT_EQ(window()->title(), "Corvane Meeting ID: 987654321");
    main()->toolbarController()->showToolbar(0);
}

} // namespace
} // namespace confuitest
