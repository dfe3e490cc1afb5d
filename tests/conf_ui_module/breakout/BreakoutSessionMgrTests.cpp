// The breakout-room manager the registry made, over the simulated core: its
// answers to the toolbar and menus, the windows its button opens, and NO, 0
// or none when the core has no breakout interface.

#include "conf_ui_module/CoreAnswers.h"
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "ns/Window.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace confuitest {
namespace bosessiontest {
namespace {

// A scripted answer is addressed by one of these interface names plus a slot number, so a number
// means nothing without its interface: slots 7 to 17 below are used with kBO, 198 and 199 with
// kContext.
constexpr const char* kBO = "IRnxBOMgrAPI";
constexpr const char* kContext = "IRnxConfContext";
constexpr const char* kConf = "IRnxConfMgrAPI";
constexpr const char* kStatus = "IRnxConfStatus";
// Slots of the breakout interface and the context.
constexpr int kMyRoom = 7;
constexpr int kInRoom = 8;
// Values used below: 1 for rooms not open, 2 for open, 3 for closing.
constexpr int kControlStatus = 9;
constexpr int kRoomsHost = 10;
constexpr int kCoHostAllowed = 11;
constexpr int kModerator = 15;
constexpr int kConfig = 16;
constexpr int kRunTime = 17;
constexpr int kEnabled = 198;
constexpr int kRoomName = 199;

// Cases pair this with breakout answers that would otherwise count, so a NO or 0 there comes from
// the absent interface and not from unscripted slots.
const CoreAnswer kNoBreakout{kConf, 89, false};
const CoreAnswer kRoomsEnabled{kContext, kEnabled, 1};
// Assigned to "Room 1" with member status 1 (not joined yet).
const CoreAnswer kAssigned{kBO, kMyRoom, ns::Array{"r1", "Room 1", "guid-me", 1}};
// The second element is the permission to return to the main session, which the noReturn record
// further down sets to 0. With this record the timer cases expect a countdown inside a room, or
// for the rooms' host once the control status is 2.
const CoreAnswer kAutoClose{kBO, kConfig, ns::Array{0, 1, 60, 1}};

class BreakoutSessionMgrTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    // Asks the registry on each call, so a test that installs another manager with setBOMgr
    // reaches the new one straight away.
    KLBreakoutSessionMgr* bo() const { return registry()->BOMgr(); }
    // A null window counts as not visible, which lets a test ask about a window that was never
    // opened.
    bool visible(ns::Window* window) const { return window && window->isVisible(); }
};

TEST_F(BreakoutSessionMgrTest, QueriesAnswerFromTheCoreAndNoWithoutIt)
{
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        // The order matches the seven expectations in the loop, and the rows are filled by
        // position; a new query needs its column and its check in the same place.
        bool session, host, moderator, stopping, button, unassignedTip, timer;
    };
    // Enabling gates the button but not the host answer: a host with rooms disabled is still host,
    // with no button. For an assigned member the button also needs open rooms, so status 2 shows
    // it and status 1 does not. A member record cut down to "r1" gives neither the button nor the
    // unassigned tip.
    const Case cases[] = {
        {"no breakout interface", {kNoBreakout, kRoomsEnabled, {kBO, kRoomsHost, 1}, {kBO, kInRoom, 1}},
         false, false, false, false, false, false, false},
        {"nothing scripted", {}, false, false, false, false, false, false, false},
        {"rooms' host, rooms disabled", {{kBO, kRoomsHost, 1}}, false, true, false, false, false, false, false},
        {"rooms' host, rooms open and closing by themselves",
         {kRoomsEnabled, {kBO, kRoomsHost, 1}, {kBO, kControlStatus, 2}, kAutoClose},
         false, true, false, false, true, false, true},
        {"rooms' host, rooms not open", {kRoomsEnabled, {kBO, kRoomsHost, 1}, kAutoClose},
         false, true, false, false, true, false, false},
        {"moderating a room", {kRoomsEnabled, {kBO, kInRoom, 1}, {kBO, kModerator, 1}, {kBO, kControlStatus, 2}},
         true, false, true, false, true, false, false},
        {"in a room that closes by itself", {kRoomsEnabled, {kBO, kInRoom, 1}, kAutoClose},
         true, false, false, false, true, false, true},
        {"assigned to an open room", {kRoomsEnabled, kAssigned, {kBO, kControlStatus, 2}},
         false, false, false, false, true, false, false},
        {"assigned, rooms not open", {kRoomsEnabled, kAssigned, {kBO, kControlStatus, 1}},
         false, false, false, false, false, false, false},
        {"unassigned while rooms are open", {kRoomsEnabled, {kBO, kControlStatus, 2}},
         false, false, false, false, false, true, false},
        {"a room without my member record", {kRoomsEnabled, {kBO, kMyRoom, ns::Array{"r1"}}, {kBO, kControlStatus, 2}},
         false, false, false, false, false, false, false},
        {"rooms closing, inside one", {kRoomsEnabled, {kBO, kInRoom, 1}, {kBO, kControlStatus, 3}, kAutoClose},
         true, false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers stay in the core until cleared, so without this a row would inherit those of the
        // row before it.
        core().clearAnswers();
        applyAnswers(core(), c.answers);
        EXPECT_EQ(bo()->isBOSession(), c.session);
        EXPECT_EQ(bo()->isBOHost(), c.host);
        EXPECT_EQ(bo()->isBOModerator(), c.moderator);
        EXPECT_EQ(bo()->isBOInStopping(), c.stopping);
        EXPECT_EQ(bo()->isBOButtonVisible(), c.button);
        EXPECT_EQ(bo()->shouldShowBOUnassignedTip(), c.unassignedTip);
        EXPECT_EQ(bo()->shouldShowBORemainTimer(), c.timer);
    }
}

// The record holds the elapsed time, then the scheduled time: {100, 1800} leaves 1700. The result
// is unsigned, so {1900, 1800} must be clamped to 0; a bare subtraction would wrap to 4294967196.
// A text element also yields 0.
TEST_F(BreakoutSessionMgrTest, TheRemainingTimeNeverGoesBelowZero)
{
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        uint32_t remain;
    };
    const Case cases[] = {
        {"running", {{kBO, kRunTime, ns::Array{100, 1800}}}, 1700},
        {"past the schedule", {{kBO, kRunTime, ns::Array{1900, 1800}}}, 0},
        {"a run time that is not numbers", {{kBO, kRunTime, ns::Array{"x", "1800"}}}, 0},
        {"no breakout interface", {kNoBreakout, {kBO, kRunTime, ns::Array{100, 1800}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().clearAnswers();
        applyAnswers(core(), c.answers);
        EXPECT_EQ(bo()->getBORemainTime(), c.remain);
    }
}

TEST_F(BreakoutSessionMgrTest, CoHostsShowAsSuchOnlyWhenCoHostsGetTheRoomsAndNotAsHost)
{
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        int userSlot;  // set on the user asked about; 0 none
        // 0 asks about myself; 99 is an id nobody in the meeting has.
        uint32_t asked;
        bool coHost;
    };
    const CoreAnswer allowed{kBO, kCoHostAllowed, 1};
    const Case cases[] = {
        {"myself, co-host", {allowed}, 38, 0, true},
        {"myself, holding the co-host role", {allowed}, 39, 0, true},
        {"myself, co-hosts not given the rooms", {}, 38, 0, false},
        {"myself, shown as host", {allowed, {kStatus, 5, 1}}, 38, 0, false},
        {"Ann, co-host", {allowed}, 38, kAnn, true},
        {"Ann, plain participant", {allowed}, 0, kAnn, false},
        {"someone who left", {allowed}, 38, 99, false},
        {"no breakout interface", {allowed, kNoBreakout}, 38, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().clearAnswers();
        applyAnswers(core(), c.answers);
        // Roles live on the simulated users and survive clearAnswers(), so both slots are reset on
        // both users before the row sets its own.
        for (uint32_t id : {kMe, kAnn}) {
            conf().user(id)->set(38, 0);
            conf().user(id)->set(39, 0);
        }
        // For id 99 the role goes to Ann, so the expected NO shows that an unknown id does not
        // pick up another user's role. A userSlot of 0 sets nothing, as in Ann's plain participant
        // row.
        if (c.userSlot)
            conf().user(c.asked == 0 ? kMe : c.asked == 99 ? kAnn : c.asked)->set(c.userSlot, 1);
        EXPECT_EQ(bo()->IsDisplayAsCoHost(c.asked), c.coHost);
    }
}

TEST_F(BreakoutSessionMgrTest, TheRoomsNameComesFromTheContext)
{
    // With no name scripted the answer is none, which callers can tell apart from an empty name.
    EXPECT_EQ(bo()->getMeetingName(), std::nullopt);
    core().setAnswer(kContext, 0, kRoomName, "Room 1");
    EXPECT_EQ(bo()->getMeetingName(), std::optional<std::string>("Room 1"));
    // The room name set above is still scripted here, so the none that follows comes from the
    // context being withheld.
    core().setAnswer(kConf, 0, 101, false);
    EXPECT_EQ(bo()->getMeetingName(), std::nullopt);
}

TEST_F(BreakoutSessionMgrTest, ReturningToTheMainSessionFollowsTheRoomsOption)
{
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        bool mayReturn;
    };
    // The 0 in second place forbids the return. Being the rooms' host, a permitted co-host, or in
    // rooms that are closing each overrides it, and so does having no breakout interface.
    const CoreAnswer noReturn{kBO, kConfig, ns::Array{0, 0}};
    const Case cases[] = {
        {"defaults", {}, true},
        {"no way back", {noReturn}, false},
        {"no way back, but the rooms' host", {noReturn, {kBO, kRoomsHost, 1}}, true},
        {"no way back, but the rooms close", {noReturn, {kBO, kControlStatus, 3}}, true},
        {"no way back, but a co-host", {noReturn, {kBO, kCoHostAllowed, 1}}, true},
        {"no breakout interface", {noReturn, kNoBreakout}, true},
    };
    conf().user(kMe)->set(38, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().clearAnswers();
        applyAnswers(core(), c.answers);
        EXPECT_EQ(bo()->canLeaveBOandReturnToMain(), c.mayReturn);
    }
}

TEST_F(BreakoutSessionMgrTest, TheButtonOpensTheWindowMyPlaceInTheRoomsAsksFor)
{
    enum class Opens { Nothing, Main, Status, AskHelp };
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        Opens opens;
        int32_t status;
        // Null in the Nothing rows, where the loop moves on before reading it.
        const char* title;
    };
    // Inside a room the window depends on more than kInRoom: status 2 gives the help request,
    // status 3 the status window, and a permitted co-host gets the main window. The status window
    // is titled "Room 1" from the member record when assigned, and "Breakout Rooms" while closing.
    const Case cases[] = {
        {"the rooms' host", {kRoomsEnabled, {kBO, kRoomsHost, 1}}, Opens::Main, 0, "Breakout Rooms"},
        {"assigned to an open room", {kRoomsEnabled, kAssigned, {kBO, kControlStatus, 2}}, Opens::Status, 1, "Room 1"},
        {"unassigned", {kRoomsEnabled, {kBO, kControlStatus, 2}}, Opens::Nothing, 0, nullptr},
        {"assigned, in the waiting room",
         {kRoomsEnabled, kAssigned, {kBO, kControlStatus, 2}, {kContext, 117, 1}}, Opens::Nothing, 0, nullptr},
        {"rooms disabled", {{kBO, kRoomsHost, 1}}, Opens::Nothing, 0, nullptr},
        {"without the main session's list", {kRoomsEnabled, {kBO, kRoomsHost, 1}, {kBO, 12, false}}, Opens::Nothing,
         0, nullptr},
        {"inside a room", {kRoomsEnabled, {kBO, kInRoom, 1}, {kBO, kControlStatus, 2}}, Opens::AskHelp, 2,
         "Ask for Help"},
        {"inside a closing room", {kRoomsEnabled, {kBO, kInRoom, 1}, {kBO, kControlStatus, 3}}, Opens::Status, 4,
         "Breakout Rooms"},
        {"inside a room as co-host", {kRoomsEnabled, {kBO, kInRoom, 1}, {kBO, kCoHostAllowed, 1}}, Opens::Main, 0,
         "Breakout Rooms"},
    };
    conf().user(kMe)->set(38, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh manager per row keeps windows and the attendee status of an earlier row from
        // satisfying or spoiling this one.
        registry()->setBOMgr(ns::make<KLBreakoutSessionMgr>());
        core().clearAnswers();
        applyAnswers(core(), c.answers);
        bo()->onBOButtonClicked();
        EXPECT_EQ(visible(bo()->mainDlg()), c.opens == Opens::Main);
        EXPECT_EQ(visible(bo()->attendeeDlg()), c.opens == Opens::Status);
        EXPECT_EQ(visible(bo()->askHelpDlg()), c.opens == Opens::AskHelp);
        // No window was opened, so there is no status, title or hiding to check.
        if (c.opens == Opens::Nothing)
            continue;
        EXPECT_EQ(bo()->attendeeDlgStatus(), c.status);
        ns::Window* shown = c.opens == Opens::Main ? bo()->mainDlg()
                            : c.opens == Opens::Status ? bo()->attendeeDlg()
                                                       : bo()->askHelpDlg();
        EXPECT_EQ(shown->title(), c.title);
        // The pointer taken above is read again after this call, so hiding has to leave the window
        // object alive.
        bo()->hideAllDlg();
        EXPECT_FALSE(shown->isVisible());
    }
}

TEST_F(BreakoutSessionMgrTest, TheUnassignedCountReachesTheToolbarWhenItChanges)
{
    EXPECT_EQ(bo()->unsignedAttendeeCount(), 0);
    bo()->setUnsignedAttendeeCount(3);
    EXPECT_EQ(bo()->unsignedAttendeeCount(), 3);
    // The count is set on the manager and read back from the toolbar controller, which proves it
    // was passed on and not just stored.
    EXPECT_EQ(main()->toolbarController()->boUnsignedUserCount(), 3);
}

TEST_F(BreakoutSessionMgrTest, LeavingARoomHidesItsWindowsOnce)
{
    applyAnswers(core(), {kRoomsEnabled, {kBO, kInRoom, 1}, {kBO, kControlStatus, 2}});
    bo()->onBOButtonClicked();
    // Stops the test here if the window never opened; otherwise the later check that it is hidden
    // would pass for nothing.
    ASSERT_TRUE(visible(bo()->askHelpDlg()));
    bo()->leaveBO();
    EXPECT_TRUE(bo()->hadLeaved());
    EXPECT_FALSE(visible(bo()->askHelpDlg()));
}

} // namespace
} // namespace bosessiontest
} // namespace confuitest
