// The participants panel kept current by the core's events and driven by its
// button bar, through the real panel over the simulated core: joins and
// leaves by the panel shown or hidden and the tab, the buttons my role and
// the panel's place allow, the commands that reach the core (and what the
// core refuses), the mute-all tips and the talking and recording flashes on
// the virtual clock.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "alerts/KXAlertManager.h"
#include "chat/KXConfChatMgr.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLAutoTipButton.h"
#include "participants/KLFeedbackViewController.h"
#include "participants/KLHCContainView.h"
#include "participants/KLHCImageView.h"
#include "participants/KLHCTableItemView.h"
#include "participants/KLHCTableView.h"
#include "participants/KLHCTipView.h"
#include "participants/KLHCTopView.h"
#include "participants/KLUser.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "participants/KXMuteAllWindowController.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLSpeecher.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace confuitest {
namespace {

using Row = KLHCTableItemView;

// Fixture for the real panel over the simulated core. Events go in through fire(), time passes
// through runFor(), and what the panel sent is read back from the core's recorder. Me (id 1) and
// Ann (id 7) are in the meeting from the start, so a user who joins makes three. The helpers read
// the panel again at each call, because its lists and rows change as the clock runs.
class ParticipantPanelEventsTest : public MeetingUITest {
protected:
    // Tests with a table of cases call TearDown() and SetUp() by hand, so that each case begins in
    // a new meeting and no role or answer carries over. The framework's own TearDown() then ends
    // the last one. Called by hand, a failed ASSERT here leaves this function but not the test's
    // loop.
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        ASSERT_NE(plist(), nullptr);
    }
    KXHCWindowController* plist() const { return main() ? main()->plistMgr() : nullptr; }
    // Feeds one event to the simulated core as its name and words, the first word being a user id
    // for the events used here. An event the core rejects fails the test with the core's error
    // text, but the ASSERT returns from this helper alone and the caller carries on.
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // Leaves the panel closed. The answer for slot 47 is set after the 1.5 s wait, so whatever
    // asks during the wait gets the answer set before. A test that needs another answer there has
    // to set it after ready() or open(), as the More menu test does before docking.
    void ready()
    {
        meetingReady();
        runFor(1.5);
        core().setAnswer("IRnxConfMgrAPI", 0, 47, 1);
    }
    // For tests that start with the panel on screen; those about changes made while it is hidden
    // call ready() alone. Roles and answers set before this call are in place when the panel first
    // lays itself out.
    void open()
    {
        ready();
        main()->openParticipantPanel();
        runFor(0.1);
    }
    // Reads the panel's display list and not the table, so it also works while the panel is
    // hidden. The names come from the user helper by id, without whatever a row may add to them.
    std::vector<std::string> shownNames() const
    {
        std::vector<std::string> names;
        for (const auto& user : plist()->displayUsersArray())
            names.push_back(KLUserHelper::getUserNameById(int(user->userId())));
        return names;
    }
    // Descriptions of the recorded calls in the order they were made, so back() is the newest.
    // Slot 16 carries the user commands and slot 17 the conference commands. Each call builds a
    // new vector: keep the result in a variable before taking iterators from it, and use back()
    // only after something was sent.
    std::vector<std::string> commands(int slot = 16)
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, slot))
            out.push_back(call.description());
        return out;
    }
    static bool shown(const KLAutoTipButton* button) { return button && !button->isHidden(); }
    // Finds a row by how its display name begins, as rfind(prefix, 0) matches at position 0 alone.
    // The enumeration does not stop at a match, so with two names of the same beginning the last
    // one visited wins. Null when no available row matches.
    Row* row(const std::string& namePrefix)
    {
        Row* found = nullptr;
        plist()->tableView()->enumerateAvailableRowViews([&](ns::TableRowView* view, long) {
            auto* item = dynamic_cast<Row*>(view);
            if (item && item->displayName().rfind(namePrefix, 0) == 0)
                found = item;
        });
        return found;
    }
    // Name of the picture in the row's audio icon. A missing row, icon or image gives an empty
    // string and no crash, so a test that collects names would count that empty string as one more
    // name.
    static std::string audioImage(Row* item)
    {
        KLHCImageView* icon = item ? item->imageViewWithTag(Row::kTagAudio) : nullptr;
        return icon && icon->image() ? icon->image()->name() : std::string();
    }
};

// Each entry point by the panel shown or hidden and the tab it shows.
TEST_F(ParticipantPanelEventsTest, JoinsAndLeavesFollowThePanelAndItsTab)
{
    struct Case {
        bool showing;
        bool attendeeTab;
        size_t rowsAfterJoin;     // table rows once Cy joined
        bool cyShownAfterJoin;    // Cy in the shown list
        bool annShownAfterLeave;  // Ann still in the shown list after her leave
    };
    // While the panel is hidden a join still reaches the display list, but a leave does not take
    // the name out of it, hence Ann stays in the second case. On the attendees tab neither Ann nor
    // Cy is listed. The full user list goes from 2 to 3 and back to 2 in each case.
    const Case cases[] = {
        {true, false, 3, true, false},
        {false, false, 0, true, true},
        {true, true, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.showing ? "shown" : "hidden") + (c.attendeeTab ? ", attendees" : ", panelists"));
        TearDown();
        SetUp();
        ready();
        // Chosen before the panel opens, so that in the third case the panel already has the
        // attendees tab when it comes up.
        if (c.attendeeTab)
            plist()->didSelectedTab(KXHCWindowController::kAttendeeTab);
        if (c.showing)
            main()->openParticipantPanel();
        runFor(0.1);
        ASSERT_EQ(plist()->isPlistViewShowing(), c.showing);
        fire("join", {"9", "Cy"});
        runFor(0.1);
        EXPECT_EQ(plist()->usersArray().size(), 3u);
        const auto names = shownNames();
        EXPECT_EQ(std::find(names.begin(), names.end(), "Cy") != names.end(), c.cyShownAfterJoin);
        if (c.showing && !c.attendeeTab) {
            // In the participants order: me first, then by name.
            EXPECT_EQ(names, (std::vector<std::string>{"Me", "Ann", "Cy"}));
            EXPECT_EQ(size_t(plist()->tableView()->numberOfRows()), c.rowsAfterJoin);
        }
        // A second join of the same user changes nothing.
        plist()->userJoinById(9);
        EXPECT_EQ(plist()->usersArray().size(), 3u);
        // Told to the panel directly, with no leave event fired at the core, so the lists are read
        // at once without running the clock.
        plist()->userLeftById(kAnn);
        EXPECT_EQ(plist()->usersArray().size(), 2u);
        const auto after = shownNames();
        EXPECT_EQ(std::find(after.begin(), after.end(), "Ann") != after.end(), c.annShownAfterLeave);
    }
}

// What changes while the panel is hidden (the meeting readied again, a join,
// the host leaving) waits for it to show: opened afterwards, or moved into a
// shown window by the side panel alone, it shows the same rows and buttons
// as a panel open all along.
TEST_F(ParticipantPanelEventsTest, APanelShownAfterChangesWhileHiddenShowsThemAsIfOpenAllAlong)
{
    // The three ways to reach a showing panel: open before the changes, opened by the main window
    // after them, or its view moved into a visible window with no call to open it.
    enum class Shown { AllAlong, OpenedAfter, MovedAfter };
    struct Seen {
        std::vector<std::string> rows;
        std::vector<std::string> buttons;
    };
    // Takes what a user would see. Rows keep their table order, so a different order counts as a
    // difference. Buttons are recorded by title, so a button that is visible in both but worded
    // differently also fails the comparison.
    auto seen = [&] {
        Seen out;
        plist()->tableView()->enumerateAvailableRowViews([&](ns::TableRowView* view, long) {
            if (auto* item = dynamic_cast<Row*>(view))
                out.rows.push_back(item->displayName());
        });
        for (KLAutoTipButton* button : {plist()->muteAllButton(), plist()->unmuteAllButton(),
                                        plist()->claimHostButton(), plist()->moreButton(), plist()->handButton(),
                                        plist()->muteMyselfButton()}) {
            if (shown(button))
                out.buttons.push_back(button->title());
        }
        std::sort(out.buttons.begin(), out.buttons.end());
        return out;
    };
    std::vector<Seen> results;
    // Lives outside the branch that makes it, so the window is still there while the rows and
    // buttons are read, and is let go at the end of that round.
    ns::Ref<ns::Window> elsewhere;
    for (Shown how : {Shown::AllAlong, Shown::OpenedAfter, Shown::MovedAfter}) {
        SCOPED_TRACE(int(how));
        TearDown();
        SetUp();
        // Bob is host until he leaves below, and then nobody is. That is what should bring up
        // Claim Host, a change of buttons that the hidden panel has to catch up with.
        fire("join", {"8", "Bob"});
        fire("role", {"8", "host"});
        ready();
        if (how == Shown::AllAlong)
            main()->openParticipantPanel();
        runFor(0.1);
        ASSERT_EQ(plist()->isPlistViewShowing(), how == Shown::AllAlong);
        // Me, Ann and Bob are three; Cy makes four and Bob's leave makes three again. The count
        // alone would look unchanged, so the names of the rows are compared as well.
        fire("join", {"9", "Cy"});
        fire("leave", {"8"});
        runFor(0.1);
        meetingReady();
        runFor(1.5);
        if (how == Shown::OpenedAfter) {
            main()->openParticipantPanel();
        } else if (how == Shown::MovedAfter) {
            elsewhere = ns::make<ns::Window>(ns::Rect(0, 0, 320, 600), uint64_t(0));
            // The window is on screen before the view goes in, so the move itself is what makes
            // the panel showing.
            elsewhere->makeKeyAndOrderFront();
            plist()->moveViewToSuperView(elsewhere->contentView());
        }
        runFor(0.1);
        ASSERT_TRUE(plist()->isPlistViewShowing());
        results.push_back(seen());
        if (elsewhere) {
            // The view leaves the window before the window closes, so the panel is not left inside
            // a closed window when the meeting is torn down.
            plist()->moveViewToSuperView(nullptr);
            elsewhere->close();
            elsewhere.reset();
        }
    }
    // Fixed expectations for the panel that was open all along. Without them the comparisons below
    // would also pass if all three runs showed nothing.
    EXPECT_EQ(results[0].rows.size(), 3u);
    EXPECT_NE(std::find(results[0].buttons.begin(), results[0].buttons.end(), "Claim Host"), results[0].buttons.end());
    for (size_t i = 1; i < results.size(); ++i) {
        EXPECT_EQ(results[i].rows, results[0].rows) << i;
        EXPECT_EQ(results[i].buttons, results[0].buttons) << i;
    }
}

// Sets up who is host, opens the panel, then compares the titles of the visible buttons as a
// whole, so an extra button fails as surely as a missing one. The positions are checked afterwards
// from the same panel.
TEST_F(ParticipantPanelEventsTest, TheButtonBarFollowsMyRoleAndThePanelsPlace)
{
    struct Case {
        const char* what;
        const char* myRole;  // "host", "none"; nullptr: nobody is host
        bool joinedAudio;
        std::vector<const char*> shownButtons;
        bool barShows;
    };
    const Case cases[] = {
        {"host", "host", false, {"Mute All", "Unmute All", "More"}, true},
        // My user joins the simulated meeting on computer audio.
        {"participant with audio", "none", false, {"Raise Hand", "Mute Me", "Merge to meeting window"}, true},
        {"nobody is host", nullptr, false, {"Raise Hand", "Mute Me", "Claim Host", "Merge to meeting window"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Bob takes the host role first. For "host" it then passes to me, for "none" it stays with
        // him, and with a null role Bob does not join at all, which leaves the meeting without a
        // host and brings in Claim Host.
        if (c.myRole) {
            fire("join", {"8", "Bob"});
            fire("role", {"8", "host"});
            if (std::string(c.myRole) == "host")
                fire("role", {"1", "host"});
        }
        open();
        if (c.joinedAudio) {
            core().setAnswer("IRnxAudioAPI", 0, 8, 0);
            fire("audio-join", {"1", "computer"});
            fire("audio", {"1", "computer"});
            runFor(0.2);
        }
        std::vector<std::string> visible;
        for (KLAutoTipButton* button :
             {plist()->muteAllButton(), plist()->unmuteAllButton(), plist()->claimHostButton(), plist()->moreButton(),
              plist()->handButton(), plist()->renameButton(), plist()->lowerAllHandButton(),
              plist()->muteMyselfButton(), plist()->dockToWindowButton()}) {
            if (shown(button))
                visible.push_back(button->title());
        }
        std::vector<std::string> expected(c.shownButtons.begin(), c.shownButtons.end());
        // Both lists are sorted because the cases name the buttons in reading order and the loop
        // visits them in another.
        std::sort(visible.begin(), visible.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(visible, expected);
        EXPECT_EQ(!plist()->topView()->isHidden(), c.barShows);
        // One row, 15 points up, equal gaps at both ends and between.
        std::vector<ns::Rect> frames;
        // The order of this list must be the order from left to right on the bar, since each frame
        // is measured against the one before it. dockToWindowButton() is left out, so its place is
        // not part of the equal-gap rule.
        for (KLAutoTipButton* button : {plist()->muteAllButton(), plist()->unmuteAllButton(),
                                        plist()->muteMyselfButton(), plist()->handButton(),
                                        plist()->claimHostButton(), plist()->moreButton()}) {
            if (shown(button))
                frames.push_back(button->frame());
        }
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].origin.y, 15);
            EXPECT_GE(frames[i].size.width, 60);
            if (i > 0) {
                // The gap before a button equals the left margin. With a first button at x 12 and
                // 80 wide, the second has to start at 12 + 80 + 12 = 104.
                EXPECT_EQ(frames[i].origin.x - ns::maxX(frames[i - 1]), frames[0].origin.x);
            }
        }
    }
}

// A host's bar has three of these buttons and the test shows four more by hand. Seven at 60 points
// need 420, far more than the 200 the bar is given, so the smallest width has to win over fitting
// the bar.
TEST_F(ParticipantPanelEventsTest, SevenButtonsOnANarrowBarAreEachAtLeastSixtyWide)
{
    fire("role", {"1", "host"});
    open();
    // Shown against the role's own choice. updateTopView() must not run after this, since it
    // decides again whether the hand button shows.
    for (KLAutoTipButton* button : {plist()->claimHostButton(), plist()->handButton(), plist()->muteMyselfButton(),
                                    plist()->renameButton()})
        button->setHidden(false);
    // The bar gets its narrow size first, then the buttons their fitted sizes, then the layout
    // runs over both. The widths checked below are those the last step leaves.
    plist()->topView()->setFrameSize(ns::Size(200, 53));
    plist()->resetButtonsSizeToFit();
    plist()->relayoutTopView();
    EXPECT_EQ(plist()->getShowingButtonsCount(), 7);
    for (KLAutoTipButton* button : {plist()->muteAllButton(), plist()->unmuteAllButton(), plist()->claimHostButton(),
                                    plist()->moreButton(), plist()->handButton(), plist()->renameButton(),
                                    plist()->muteMyselfButton()})
        EXPECT_GE(button->frame().size.width, 60) << button->title();
}

TEST_F(ParticipantPanelEventsTest, UnmuteAllSendsTheCommandAndItsTipHidesTwoSecondsLater)
{
    fire("role", {"1", "host"});
    open();
    plist()->unmuteAllButton()->performClick(nullptr);
    // 4294967295 is 0xFFFFFFFF, passed in the place where a command for one person carries that
    // person's id.
    EXPECT_EQ(commands().back(), "IRnxConfMgrAPI slot 16 UserCommand(50, 4294967295)");
    EXPECT_FALSE(plist()->tipView()->isHidden());
    EXPECT_EQ(plist()->tipView()->tipTextField()->stringValue(), "All participants are unmuted");
    // The two waits close in on the two seconds: at 0.9 s the tip must still be up, and at 0.9 +
    // 1.2 = 2.1 s it must be gone.
    runFor(0.9);
    EXPECT_FALSE(plist()->tipView()->isHidden());
    runFor(1.2);
    EXPECT_TRUE(plist()->tipView()->isHidden());
    // A refused unmute-all shows no tip.
    core().setAnswer("IRnxConfMgrAPI", 0, 16, 0);
    // The tip appears within the click when the core accepts, as seen above, so checking straight
    // after this click is enough to show that a refusal brings none.
    plist()->unmuteAllButton()->performClick(nullptr);
    EXPECT_TRUE(plist()->tipView()->isHidden());
}

// The button's title follows the core's event and not the click. A refused command is therefore
// recorded and yet leaves "Raise Hand" in place, while an accepted one turns the title once the
// clock has run.
TEST_F(ParticipantPanelEventsTest, MyHandGoesUpOnlyWhenTheCoresEventComesBackAndIsSpokenShort)
{
    // With my audio joined, the click goes on to the command. Without it, and with a phone-only
    // listener present, the panel would ask about audio first, as the next test shows.
    fire("audio-join", {"1", "computer"});
    open();
    ASSERT_TRUE(shown(plist()->handButton()));
    EXPECT_EQ(plist()->handButton()->title(), "Raise Hand");
    // Drops whatever was spoken while the meeting opened, so the exact comparison below sees the
    // hand alone.
    KLSpeecher::resetForTesting();
    core().setAnswer("IRnxConfMgrAPI", 0, 16, 0);  // the core does not take it
    plist()->handButton()->performClick(nullptr);
    // My own hand goes out with id 0, not with my user id 1; another person's goes out with their
    // id, as Ann's 7 in the next test.
    EXPECT_EQ(commands().back(), "IRnxConfMgrAPI slot 16 UserCommand(36, 0)");
    EXPECT_EQ(plist()->handButton()->title(), "Raise Hand");
    core().setAnswer("IRnxConfMgrAPI", 0, 16, 1);
    plist()->handButton()->performClick(nullptr);
    runFor(0.1);
    EXPECT_EQ(plist()->handButton()->title(), "Lower Hand");
    EXPECT_EQ(KLSpeecher::spokenStrings(), (std::vector<std::string>{"Your hand is raised"}));
    plist()->handButton()->performClick(nullptr);
    runFor(0.1);
    EXPECT_EQ(commands().back(), "IRnxConfMgrAPI slot 16 UserCommand(37, 0)");
    EXPECT_EQ(plist()->handButton()->title(), "Raise Hand");
}

TEST_F(ParticipantPanelEventsTest, MyHandWithoutAudioWhilePhonesListenAsksToJoinAudioFirst)
{
    fire("join", {"9", "Phil"});
    fire("user", {"9", "phone-only=1"});
    open();
    // The count is compared and not the last command, because the last one could be an older call
    // and would not prove that nothing was sent.
    const size_t before = commands().size();
    // Id 0 means my own hand. The alert must take the place of the command, so the count stays and
    // the participant alert exists.
    plist()->onRaiseHandForUser(0);
    EXPECT_EQ(commands().size(), before);
    EXPECT_NE(registry()->alertManager()->participantAlert(), nullptr);
    // Another user's hand never asks.
    plist()->onRaiseHandForUser(kAnn);
    EXPECT_EQ(commands().back(), "IRnxConfMgrAPI slot 16 UserCommand(36, 7)");
}

// The panel passes the command on whatever my role is, and the core decides. For a host the codes
// are checked in the order of the calls; after the role is lost the same kind of command is still
// recorded but changes nothing. My own id becomes 0 on the way out while Ann keeps 7.
TEST_F(ParticipantPanelEventsTest, CommandsCarryTheirCodesAndTheCoreRefusesHostCommandsFromOthers)
{
    fire("role", {"1", "host"});
    open();
    plist()->onMuteById(kMe);
    plist()->onMuteById(kAnn);
    plist()->onUnmuteById(kAnn);
    plist()->onAllowRecordById(kAnn);
    plist()->onForbinRecordById(kAnn);
    plist()->setAttendeeTempTalk(kAnn, true);
    plist()->onLowerAllHands();
    // Kept in one vector, since the range below needs both ends from the same one. The ASSERT on
    // its size makes end() - 7 valid, and comparing the last seven leaves aside commands sent
    // earlier.
    const auto sent = commands();
    ASSERT_GE(sent.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 7, sent.end()),
              (std::vector<std::string>{"IRnxConfMgrAPI slot 16 UserCommand(47, 0)", "IRnxConfMgrAPI slot 16 UserCommand(47, 7)",
                                        "IRnxConfMgrAPI slot 16 UserCommand(48, 7)", "IRnxConfMgrAPI slot 16 UserCommand(32, 7)",
                                        "IRnxConfMgrAPI slot 16 UserCommand(33, 7)", "IRnxConfMgrAPI slot 16 UserCommand(28, 7)",
                                        "IRnxConfMgrAPI slot 16 UserCommand(38, 0)"}));
    // One switch for both directions, chosen by the present state: 59 while unlocked, 60 while
    // locked. The helper's locked flag is read after each call to show that the core took it.
    plist()->changeLockMeetingStatus();
    EXPECT_EQ(commands(17).back(), "IRnxConfMgrAPI slot 17 ConfCommand(59, 0)");
    EXPECT_TRUE(KXConfHelper::sharedConfHelper()->isMeetingLocked());
    // Locked: the same switch unlocks.
    plist()->changeLockMeetingStatus();
    EXPECT_EQ(commands(17).back(), "IRnxConfMgrAPI slot 17 ConfCommand(60, 0)");
    EXPECT_FALSE(KXConfHelper::sharedConfHelper()->isMeetingLocked());
    // No longer host: the panel only hides the command, the core refuses it.
    fire("role", {"1", "none"});
    runFor(0.1);
    plist()->onExpelById(kAnn);
    // Gives an expulsion time to reach the panel. Had the core carried it out, Ann's row would be
    // gone and one user would be left instead of two.
    runFor(0.6);
    EXPECT_EQ(commands().back(), "IRnxConfMgrAPI slot 16 UserCommand(30, 7)");
    EXPECT_NE(row("Ann"), nullptr);
    EXPECT_EQ(plist()->usersArray().size(), 2u);
    // The flag is off, so the switch sends 59 again. The refusal shows in the flag staying off,
    // not in a missing command.
    plist()->changeLockMeetingStatus();
    EXPECT_EQ(commands(17).back(), "IRnxConfMgrAPI slot 17 ConfCommand(59, 0)");
    EXPECT_FALSE(KXConfHelper::sharedConfHelper()->isMeetingLocked());
}

TEST_F(ParticipantPanelEventsTest, TalkingAndRecordingFlashOnlyWhileThePanelShows)
{
    fire("join", {"8", "Bob"});
    open();
    KLTimerMgr* fast = KLTimerMgr::shareTimer_0_01();
    KLTimerMgr* slow = KLTimerMgr::shareTimer_0_1();
    EXPECT_FALSE(fast->isExistTimer(plist(), "kKLTimerPlistVoipAudioFlash"));
    fire("audio", {"7", "computer", "talking"});
    runFor(1.0);
    ASSERT_TRUE(fast->isExistTimer(plist(), "kKLTimerPlistVoipAudioFlash"));
    // Frames 0 ... 14 and back, one every 0.03 s.
    std::set<std::string> frames;
    // Up from 0 to 14 and back is 28 steps, so 30 steps of 0.03 s cover a whole round wherever the
    // flash happens to be. A round has 15 different images, since the way back repeats them.
    for (int i = 0; i < 30; ++i) {
        runFor(0.03);
        frames.insert(audioImage(row("Ann")));
    }
    EXPECT_EQ(frames.size(), 15u);
    EXPECT_TRUE(frames.count("hostcontrol_mic_0") && frames.count("hostcontrol_mic_14"));
    // Bob goes on talking by phone to the end of the test. The computer flash must still stop when
    // Ann falls quiet, so phone talk does not keep that timer alive.
    fire("audio", {"8", "phone", "talking"});
    fire("user", {"1", "recording=1"});
    plist()->userRecordStateChangedById(0xFFFFFFFF);
    runFor(1.0);
    EXPECT_TRUE(slow->isExistTimer(plist(), "kKLTimerPlistRecordFlash"));
    // Quiet again: the still icon, and the computer flash stops.
    fire("audio", {"7", "computer"});
    runFor(1.0);
    EXPECT_FALSE(fast->isExistTimer(plist(), "kKLTimerPlistVoipAudioFlash"));
    EXPECT_EQ(audioImage(row("Ann")), "audio_normal");
    // Hidden: nothing flashes.
    fire("audio", {"7", "computer", "talking"});
    runFor(1.0);
    // Ann is talking again and the recording goes on, so both flashes still have a reason to run.
    // Closing the panel is what has to end them.
    plist()->close();
    runFor(0.1);
    EXPECT_FALSE(fast->isExistTimer(plist(), "kKLTimerPlistVoipAudioFlash"));
    EXPECT_FALSE(slow->isExistTimer(plist(), "kKLTimerPlistRecordFlash"));
}

// Changes that come close together share one sort, and later ones do not push it back. Sorting
// after each change would disturb the rows ten times for one burst.
TEST_F(ParticipantPanelEventsTest, TenAudioChangesGiveOneResortTimedFromTheFirst)
{
    open();
    const uint64_t before = plist()->resortCountForBench();
    // The changes fall at 0, 0.07 and so on up to 0.63 s, by turns for me and for Ann, and the
    // loop ends at 0.7 s.
    for (int i = 0; i < 10; ++i) {
        plist()->updateUserAudioStatusById(i % 2 ? kAnn : kMe);
        runFor(0.07);
    }
    // 0.7 s after the first change: still waiting.
    EXPECT_EQ(plist()->resortCountForBench(), before);
    // Now 0.9 s after the first change. A wait that began anew with each change would have
    // outlasted 0.7 s from 0.63 s and ended after 1.33 s, so a sort by now proves it is timed from
    // the first.
    runFor(0.2);
    EXPECT_EQ(plist()->resortCountForBench(), before + 1);
    runFor(2.0);
    EXPECT_EQ(plist()->resortCountForBench(), before + 1);
}

TEST_F(ParticipantPanelEventsTest, OthersHandsAreSpokenOnlyToHostsAndCoHosts)
{
    struct Case {
        const char* myRole;
        bool heard;
    };
    // Bob is host to begin with. The first two cases give me a role of my own, and "none" leaves
    // me a plain participant for whom the same two events must stay silent.
    for (const Case& c : {Case{"host", true}, Case{"cohost", true}, Case{"none", false}}) {
        SCOPED_TRACE(c.myRole);
        TearDown();
        SetUp();
        fire("join", {"8", "Bob"});
        fire("role", {"8", "host"});
        if (std::string(c.myRole) != "none")
            fire("role", {"1", c.myRole});
        open();
        // Reset after the panel is open, so joins and role changes before it do not count. The
        // whole list is compared, which also catches words spoken twice or in the wrong order.
        KLSpeecher::resetForTesting();
        fire("hand", {"7", "up"});
        fire("hand", {"7", "down"});
        runFor(0.1);
        const std::vector<std::string> heard{"Ann has raised their hand", "Ann has lowered their hand"};
        EXPECT_EQ(KLSpeecher::spokenStrings(), c.heard ? heard : std::vector<std::string>{});
    }
}

TEST_F(ParticipantPanelEventsTest, LosingHostClosesTheMuteAllConfirmation)
{
    fire("role", {"1", "host"});
    open();
    // Mute All opens a confirmation, unlike Unmute All, which sends its command from the click.
    plist()->muteAllButton()->performClick(nullptr);
    KXMuteAllWindowController* confirm = registry()->alertManager()->muteAllAlert();
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(confirm->window(), nullptr);
    EXPECT_TRUE(confirm->window()->isVisible());
    // Making Ann host takes the role from me with no event for my own id; the check of
    // amIHostCoHost() below confirms it. The confirmation has to close by itself, as nobody
    // presses a button in it.
    fire("role", {"7", "host"});
    runFor(0.2);
    EXPECT_FALSE(KLUserHelper::amIHostCoHost());
    EXPECT_FALSE(confirm->window()->isVisible());
    EXPECT_TRUE(plist()->muteAllButton()->isHidden());
}

TEST_F(ParticipantPanelEventsTest, ACoHostChangeTipsOnlyWhileSomeoneElseIsInTheMeeting)
{
    fire("role", {"1", "host"});
    open();
    // Begins to record after the panel is open, so the tips from setting up are not in it.
    NotificationLog tips({kNotiConfPoppingUpTipRequest});
    // Picks out the co-host tips by their wording, because other tips may come through the same
    // notification. Entries without a message are passed over. The log keeps growing, so the
    // second check expects Ann's tip and mine together.
    auto coHostTips = [&tips] {
        std::vector<std::string> out;
        for (const auto& entry : tips.entries()) {
            auto message = entry.userInfo.find("Param_ConfPoppingUpTipMessage");
            if (message != entry.userInfo.end() && message->second.toString().find("co-host now") != std::string::npos)
                out.push_back(message->second.toString());
        }
        return out;
    };
    fire("role", {"7", "cohost"});
    runFor(0.2);
    EXPECT_EQ(coHostTips(), (std::vector<std::string>{"Ann is the co-host now"}));
    fire("role", {"7", "none"});
    fire("role", {"1", "cohost"});
    runFor(0.2);
    EXPECT_EQ(coHostTips(), (std::vector<std::string>{"Ann is the co-host now", "You are the co-host now"}));
    // Alone in the meeting: no tip at all.
    fire("role", {"1", "host"});
    // Ann leaves and the log is cleared before my role changes, so the last part sees that one
    // change alone. There the unfiltered log must be empty too, not just its co-host tips.
    fire("leave", {"7"});
    runFor(0.2);
    tips.clear();
    fire("role", {"1", "cohost"});
    runFor(0.2);
    EXPECT_TRUE(coHostTips().empty());
    EXPECT_TRUE(tips.entries().empty());
}

// Two separate ways lead to lowered hands: the button on the attendees tab, which asks the
// webinar's raise-hand interface, and the menu's command, which depends on whether feedback is on.
// The test follows both and ends with a user who may use neither.
TEST_F(ParticipantPanelEventsTest, LowerAllHandsAsksTheWebinarHandsAndTheAttendeesHandsComeDown)
{
    core().setAnswer("IRnxConfContext", 0, 63, 1);  // a webinar
    core().setAnswer("IRnxConfStatus", 0, 27, 1);   // attendees may raise hands
    fire("role", {"1", "host"});
    open();
    fire("attendee", {"30", "Zed", "hand=1"});
    fire("attendee", {"31", "Yan", "hand=1"});
    fire("attendee", {"32", "Xia"});
    plist()->didSelectedTab(KXHCWindowController::kAttendeeTab);
    plist()->updateTopView();
    KLAutoTipButton* lower = plist()->lowerAllHandButton();
    ASSERT_TRUE(shown(lower));
    EXPECT_TRUE(lower->isEnabled());
    // Zed and Yan came with a raised hand and Xia without, so two hands are up.
    EXPECT_EQ(KLUserHelper::getWebinarAttendeeRaiseHandUserCount(), 2);
    lower->performClick(nullptr);
    EXPECT_EQ(core().recorder().callsTo("IKeloRaiseHandInWebinar", 0, 2).size(), 1u);
    EXPECT_EQ(KLUserHelper::getWebinarAttendeeRaiseHandUserCount(), 0);
    plist()->updateTopView();
    EXPECT_FALSE(lower->isEnabled());
    // The More menu's lower-all-hands is user command 38 without feedback,
    // and clears all feedback (slot 1) with it on.
    plist()->onLowerAllHands();
    EXPECT_EQ(commands().back(), "IRnxConfMgrAPI slot 16 UserCommand(38, 0)");
    core().setAnswer("IRnxConfContext", 0, 211, 1);
    // With feedback on, the request goes to the feedback interface instead of the user commands.
    // An unchanged count here and one call there show that it is not sent twice.
    const size_t sent = commands().size();
    plist()->onLowerAllHands();
    EXPECT_EQ(commands().size(), sent);
    EXPECT_EQ(core().recorder().callsTo("IRnxFeedbackMgrAPI", 0, 1).size(), 1u);
    // Someone who is neither host nor co-host lowers nothing.
    core().setAnswer("IRnxConfContext", 0, 211, 0);
    fire("attendee-hand", {"30", "up"});
    fire("role", {"1", "none"});
    plist()->onLowerAllHandsButtonClicked();
    EXPECT_EQ(KLUserHelper::getWebinarAttendeeRaiseHandUserCount(), 1);
}

TEST_F(ParticipantPanelEventsTest, WithFeedbackOnTheStripSitsOverTheBarAndOffersTheHand)
{
    core().setAnswer("IRnxConfContext", 0, 211, 1);
    fire("audio-join", {"1", "computer"});
    open();
    ASSERT_NE(plist()->feedbackViewController(), nullptr);
    // Holds its own reference, so the strip can still be examined after cleanUp(), when the panel
    // has given up its pointer.
    const ns::Ref<ns::View> strip = ns::protect(plist()->feedbackView());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->superview(), plist()->containerViewIfMade());
    // Heights run upwards: the bottom edge of the strip lies exactly on the top edge of the bar,
    // with neither gap nor overlap.
    EXPECT_EQ(strip->frame().origin.y, ns::maxY(plist()->topView()->frame()));
    EXPECT_EQ(strip->frame().size.height, KLFeedbackViewController::kStripHeight);
    // The strip offers the hand, so the bar does not.
    EXPECT_FALSE(shown(plist()->handButton()));
    core().setAnswer("IRnxConfContext", 0, 211, 0);
    plist()->updateTopView();
    EXPECT_TRUE(shown(plist()->handButton()));
    // The panel has to do both: forget the strip and take it out of its superview. Forgetting
    // alone would leave a strip on screen that nothing controls.
    plist()->cleanUp();
    EXPECT_EQ(plist()->feedbackView(), nullptr);
    EXPECT_EQ(strip->superview(), nullptr);
}

TEST_F(ParticipantPanelEventsTest, TheWaitingRoomTipConcernsOnlyAHostWithThePanelClosed)
{
    fire("role", {"1", "host"});
    // ready() and not open(): the tip is meant for a closed panel, and an open one would suppress
    // it.
    ready();
    KXConfToolbarController* toolbar = main()->toolbarController();
    ASSERT_NE(toolbar, nullptr);
    fire("join", {"9", "Dee", "waiting"});
    runFor(0.1);
    // One person waiting is named; from the second arrival on, the text gives the count instead,
    // while the list keeps the ids in order of arrival.
    EXPECT_EQ(plist()->waitingListTipText(), "Dee has entered the waiting room for this meeting");
    EXPECT_TRUE(toolbar->isParticipantFlashing());
    fire("join", {"10", "Eve", "waiting"});
    runFor(0.1);
    EXPECT_EQ(plist()->waitingListTipText(), "2 people have entered the waiting room for this meeting");
    EXPECT_EQ(plist()->waitingListTipUsers(), (std::vector<uint32_t>{9, 10}));
    // A user the tip names leaves: still concerned; nobody waiting stops the flash.
    EXPECT_TRUE(plist()->shouldUpdateWaitListTip(9));
    EXPECT_FALSE(plist()->shouldUpdateWaitListTip(kAnn));
    fire("leave", {"9"});
    fire("leave", {"10"});
    runFor(0.1);
    EXPECT_TRUE(plist()->waitingListTipUsers().empty());
    EXPECT_FALSE(toolbar->isParticipantFlashing());
    // A co-host, or a host with the panel open, gets no tip.
    fire("join", {"11", "Fay", "waiting"});
    runFor(0.1);
    EXPECT_TRUE(plist()->shouldUpdateWaitListTip(11));
    main()->openParticipantPanel();
    runFor(0.1);
    EXPECT_FALSE(plist()->shouldUpdateWaitListTip(11));
    // Closed again before the role changes, so the open panel can no longer be the reason and the
    // co-host role alone has to give the false below.
    plist()->close();
    fire("role", {"1", "cohost"});
    runFor(0.1);
    EXPECT_FALSE(plist()->shouldUpdateWaitListTip(11));
}

TEST_F(ParticipantPanelEventsTest, ChatByJidOpensTheChatWithAKnownAttendeeOnly)
{
    core().setAnswer("IRnxConfContext", 0, 63, 1);  // a webinar
    open();
    fire("attendee", {"30", "Zed"});
    // No attendee has this jid, so the chat must keep its empty selection. The known one
    // afterwards sets both the jid and the user id 30.
    plist()->onChatByJid("nobody@webinar");
    EXPECT_TRUE(registry()->chatMgr()->webinarAttendeeJid().empty());
    plist()->onChatByJid("attendee-30@webinar");
    EXPECT_EQ(registry()->chatMgr()->webinarAttendeeJid(), "attendee-30@webinar");
    EXPECT_EQ(registry()->chatMgr()->selectedChatId(), 30u);
}

// "tag title [x]" per item (x: checked, "(off)": disabled), "-" for a separator.
std::vector<std::string> moreMenuLines(ns::Menu* menu)
{
    std::vector<std::string> lines;
    for (const auto& item : menu->itemArray()) {
        if (item->isSeparatorItem()) {
            lines.push_back("-");
            continue;
        }
        std::string line = std::to_string(item->tag()) + " " + item->title();
        if (item->state() != 0)
            line += " [x]";
        if (!item->isEnabled())
            line += " (off)";
        lines.push_back(line);
    }
    return lines;
}

// Compares the whole menu as text, so order, separators, check marks and disabled items all count.
// Bob is host first, which lets the co-host and the participant cases run with a host present.
TEST_F(ParticipantPanelEventsTest, TheMoreMenuOffersTheSwitchesByMyRoleAndMeetingKind)
{
    struct Case {
        const char* what;
        const char* myRole;
        bool webinar;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"meeting host", "host", false,
         {"3226 Mute Participants on Entry", "3227 Allow participants to unmute themselves [x]",
          "3228 Play Enter/Exit Chime [x]", "3230 Lock Meeting", "3229 Lower All Hands (off)", "-",
          "3238 Merge to meeting window"}},
        {"webinar co-host", "cohost", true,
         {"3226 Mute Participants on Entry", "3227 Allow participants to unmute themselves [x]",
          "3228 Play Enter/Exit Chime [x]", "3230 Lock Webinar", "3234 Allow Panelists to Start Video [x]",
          "3229 Lower All Hands (off)", "-", "0 Allow attendees to: (off)", "3235 Raise hand",
          "3233 View the participant count", "-", "3238 Merge to meeting window"}},
        {"participant", "none", false, {"3238 Merge to meeting window"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.webinar)
            core().setAnswer("IRnxConfContext", 0, 63, 1);
        fire("join", {"8", "Bob"});
        fire("role", {"8", "host"});
        if (std::string(c.myRole) != "none")
            fire("role", {"1", c.myRole});
        open();
        const ns::Ref<ns::Menu> menu = plist()->getMoreMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(moreMenuLines(menu.get()), c.lines);
    }
    // Docked in the side panel, merging is not offered.
    core().setAnswer("IRnxConfMgrAPI", 0, 47, 0);
    plist()->onDockToMeetingWindow();
    runFor(0.2);
    EXPECT_TRUE(plist()->getMoreMenu()->itemArray().empty());
}

TEST_F(ParticipantPanelEventsTest, MoreMenuItemsSendTheirCommands)
{
    core().setAnswer("IRnxConfContext", 0, 63, 1);  // a webinar
    fire("role", {"1", "host"});
    open();
    // Makes a loose item that has nothing but the tag, so the action is chosen by tag and not by
    // title or by the menu it came from.
    auto choose = [this](int tag) {
        ns::MenuItem item("x");
        item.setTag(tag);
        plist()->onMenuAction(&item);
    };
    choose(KXHCWindowController::kMenuAttendeeCount);
    EXPECT_EQ(commands(17).back(), "IRnxConfMgrAPI slot 17 ConfCommand(85, 0)");
    choose(KXHCWindowController::kMenuNotifyChime);
    EXPECT_EQ(commands(17).back(), "IRnxConfMgrAPI slot 17 ConfCommand(93, 0)");
    // This switch starts checked, so the first choice turns it off with 90 and the second turns it
    // on again with 89. The waiting room switch below starts off, hence 1 and then 0.
    choose(KXHCWindowController::kMenuAllowUnmuteSelf);
    EXPECT_EQ(commands(17).back(), "IRnxConfMgrAPI slot 17 ConfCommand(90, 0)");
    choose(KXHCWindowController::kMenuAllowUnmuteSelf);
    EXPECT_EQ(commands(17).back(), "IRnxConfMgrAPI slot 17 ConfCommand(89, 0)");
    choose(KXHCWindowController::kMenuWaitingOnEntry);
    choose(KXHCWindowController::kMenuWaitingOnEntry);
    const auto waiting = core().recorder().callsTo("IRnxConfMgrAPI", 0, 44);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].description(), "IRnxConfMgrAPI slot 44 SetPutInWaitingRoomOnEntry(1)");
    EXPECT_EQ(waiting[1].description(), "IRnxConfMgrAPI slot 44 SetPutInWaitingRoomOnEntry(0)");
    for (int tag : {KXHCWindowController::kMenuVideoActive, KXHCWindowController::kMenuVideoWall,
                    KXHCWindowController::kMenuVideoFollow})
        choose(tag);
    const auto modes = core().recorder().callsTo("IRnxConfStatus", 0, 49);
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[2].description(), "IRnxConfStatus slot 49 SetAttendeeVideoControlMode(2)");
    // 3232 and tags outside the menu do nothing.
    const size_t before = core().recorder().calls().size();
    for (int tag : {3232, 3224, 3244, 0})
        choose(tag);
    EXPECT_EQ(core().recorder().calls().size(), before);
    // The lock item asks first: nothing reaches the core until OK.
    choose(KXHCWindowController::kMenuLockMeeting);
    // Still the 89 of the unmute switch above: choosing the lock item has sent nothing, whereas
    // changeLockMeetingStatus() sends its command at once.
    EXPECT_EQ(commands(17).back(), "IRnxConfMgrAPI slot 17 ConfCommand(89, 0)");
    EXPECT_FALSE(KXConfHelper::sharedConfHelper()->isMeetingLocked());
    plist()->muteAttendeeVideoById(kAnn);
    EXPECT_EQ(commands().back(), "IRnxConfMgrAPI slot 16 UserCommand(62, 7)");
}

} // namespace
} // namespace confuitest
