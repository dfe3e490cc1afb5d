// The attendee chat privilege over the module running on the simulated
// core: what the core's privilege and attendee-chat setting make of the
// input, the hosts' items and the receiver list for each meeting kind and
// role; the host's choices and what reaches the core; the cannot-chat
// notice; who a message may go to; gaining and losing host rights; a click
// in the receiver list.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KLChatListUserInfo.h"
#include "chat/KXChatBackView.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXChatInfoBackgroundView.h"
#include "chat/KXChatUserOutlineView.h"
#include "chat/KXConfChatMgr.h"
#include "chat/KXSplitView.h"
#include "simcore/SimConfQAPoll.h"
#include "simcore/SimMeetingChat.h"

#include "KCommonUI/KLBOLeftIconButton.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLCustomMenuButton.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLUILibPopupDlg.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// The expected receiver lists below spell this id out as 8, as in {1, 0, 7, 8}, so changing the
// value means changing those lists too.
constexpr uint32_t kPvBob = 8;
constexpr uint32_t kPvZed = 20;  // a webinar attendee

// playChoices() takes the cases by reference, so the class can declare it from this declaration
// alone; the struct itself stands with the tests of the host's choices.
struct ChoiceCase;

// Each test puts the meeting into a state with ready(), or sends a further report with core(line),
// and then reads the result through inputState(), marked(), listed() and privilegeCalls(). The
// first three turn controller state into plain values, so a failed comparison prints what the user
// would have met.
class ChatPrivilegeTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        conf().user(kAnn)->set(37, 1);
        conf().addUser(kPvBob, "Bob");
    }
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
    KXChatInMeetingWindowCtrl* ctrl() const { return chat()->chatInMeetingWindowController(); }
    // Fires one event at the simulated core: the first word names it and the rest are its
    // arguments, so the line must not be empty. A refused event fails the test with the core's
    // error text, but the assertion leaves this helper alone and the test goes on. The overload
    // would hide the base fixture's core(), which is why that one is brought in by the using
    // declaration.
    void core(const std::vector<std::string>& line)
    {
        std::string error;
        ASSERT_TRUE(MeetingUITest::core().fireEvent(line[0], {line.begin() + 1, line.end()}, error)) << error;
    }
    using MeetingUITest::core;
    // The meeting becomes ready with my role, then the core's settings come in.
    void ready(bool webinar, bool host, bool attendee, bool allowed, int privilege)
    {
        // The meeting kind and my role have to be in place before meetingReady() runs, because
        // these are the answers the module can ask for while it gets ready.
        core().setAnswer("IRnxConfContext", 0, 63, webinar ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 2, host ? 1 : 0);
        // The host role is held in two places, the status answer above and my own user record.
        // Both are set from the same flag so that they cannot contradict each other.
        conf().user(kMe)->set(37, host ? 1 : 0);
        core().setAnswer("IRnxConfMgrAPI", 0, 34, attendee ? 1 : 0);
        meetingReady();
        // Work queued by the meeting becoming ready is finished here, so the two settings below
        // arrive as later changes to a meeting that is already up.
        ns::RunLoop::main().runUntilIdle();
        core({"attendee-chat", allowed ? "on" : "off"});
        core({"chat-privilege", std::to_string(privilege)});
        // Events are handled through the run loop, so a test that reads the controls after firing
        // one without draining the loop may still see the old state.
        ns::RunLoop::main().runUntilIdle();
    }
    // The input as the user meets it.
    std::string inputState() const
    {
        KXChatInMeetingWindowCtrl* c = ctrl();
        // Collapsing is tested first, so a collapsed input reads as collapsed whatever the
        // disabled label shows.
        if (c->chatInfoView()->isSubviewCollapsed(c->inputBackView()))
            return c->isShowTip() ? "collapsed" : "collapsed, no notice";
        // A disabled input must show the host's label and hide both the text and the receiver
        // button. If either stays visible the result is "disabled, input shown", which no case
        // expects, so a half-applied state fails.
        if (!c->disabledByHostLabel()->isHidden())
            return c->inputTextView()->enclosingScrollView()->isHidden() && c->sendtoUserSelectButton()->isHidden()
                       ? "disabled"
                       : "disabled, input shown";
        return "normal";
    }
    // The privilege items whose state is on.
    std::string marked() const
    {
        KXChatInMeetingWindowCtrl* c = ctrl();
        // The order here is the order of the names in the result. All five items are looked at, so
        // a stale mark left beside the right one gives, say, "no one, everyone" and fails the
        // comparison.
        const std::pair<KLCustomMenuButton*, const char*> items[] = {
            {c->send2NoneMenuItem(), "no one"},
            {c->send2PanelistsMenuItem(), "panelists"},
            {c->send2HostOnlyMenuItem(), "host only"},
            {c->send2HostAndPublicMenuItem(), "host and public"},
            {c->send2EveryoneMenuItem(), "everyone"}};
        std::string out;
        for (const auto& [item, name] : items) {
            // An item may be null and is then skipped; with no item on, the result is an empty
            // string.
            if (item && item->state() == ns::ControlStateValue::On)
                out += (out.empty() ? "" : ", ") + std::string(name);
        }
        return out;
    }
    // The ids come in list order and the tests compare them in that order, so a reordered list
    // fails as well as a wrong one.
    std::vector<int> listed() const { return ctrl()->receivers(); }
    // The privilege calls that reached the core, in order.
    std::vector<std::string> privilegeCalls()
    {
        // Collects from everything the recorder holds, so a test clears the recorder just before
        // the action it wants to measure. A webinar host choosing no one, for example, yields
        // {"118", "privilege 4"}.
        std::vector<std::string> out;
        for (const auto& call : core().recorder().calls()) {
            // Other ConfCommand calls are left out, so unrelated commands do not disturb the
            // comparison. The name is checked before the first argument is read.
            if (call.name == "ConfCommand" && (call.arguments[0].toInt32() == 117 || call.arguments[0].toInt32() == 118))
                out.push_back(std::to_string(call.arguments[0].toInt32()));
            else if (call.name == "SetAttendeeChatPrivilege")
                out.push_back("privilege " + std::to_string(call.arguments[0].toInt32()));
        }
        return out;
    }
    // A missing item gives an empty string, which differs from both "menu item" and "checked, menu
    // item", so the expectation fails instead of the test crashing.
    std::string spoken(KLCustomMenuButton* item) const { return item ? item->accessibilityRoleDescription() : ""; }
    void playChoices(bool webinar, const std::vector<ChoiceCase>& cases);
};

// --- Applying the privilege --------------------------------------------------------------------------------

// One meeting kind per test: the controls are built once per meeting.
struct PrivilegeCase {
    const char* name;
    bool host;
    bool attendee;
    // Sent as the attendee-chat setting, separately from the privilege: in a webinar privilege 1
    // marks "no one" when this is false and "everyone" when it is true.
    bool allowed;
    int privilege;
    // One of the strings inputState() returns, compared exactly.
    const char* input;
    const char* marked;     // null: not a host's
    std::vector<int> list;  // empty: not checked
};

TEST_F(ChatPrivilegeTest, InAWebinarTheRoleAndBothSettingsDecideTheInputTheItemsAndTheList)
{
    // The privilege binds attendees, not panelists: the panelist under privilege 4 keeps a normal
    // input and the full list. In these lists 1 stands for all panelists and 0 for everyone, so an
    // attendee under privilege 2 is left with {1}.
    const PrivilegeCase cases[] = {
        {"host, attendees may not chat", true, false, false, 1, "normal", "no one", {}},
        {"host, all panelists", true, false, true, 2, "normal", "panelists", {}},
        {"host, everyone", true, false, true, 1, "normal", "everyone", {}},
        {"host, no one while allowed reads as everyone", true, false, true, 4, "normal", "everyone", {}},
        {"panelist", false, false, false, 4, "normal", nullptr, {1, 0, 7, 8}},
        {"attendee, chat off", false, true, false, 1, "collapsed", nullptr, {}},
        {"attendee, all panelists", false, true, true, 2, "normal", nullptr, {1}},
        {"attendee, everyone", false, true, true, 1, "normal", nullptr, {1, 0}},
    };
    for (const PrivilegeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ready(true, c.host, c.attendee, c.allowed, c.privilege);
        EXPECT_EQ(inputState(), c.input);
        if (c.marked) {
            EXPECT_EQ(marked(), c.marked);
        }
        // Because empty means unchecked, a case in this table cannot demand an empty receiver
        // list.
        if (!c.list.empty()) {
            EXPECT_EQ(listed(), c.list);
        }
        // The controller keeps the privilege as the core reported it, not as the items display it:
        // the host case with privilege 4 marks "everyone" but still remembers 4.
        EXPECT_EQ(ctrl()->previousChatpPrivilege(), c.privilege);
        // Goes back to a host with everyone allowed between cases, so that each case has to bring
        // about its own state and cannot pass on what the one before left behind.
        ready(true, true, false, true, 1);
    }
}

TEST_F(ChatPrivilegeTest, InAMeetingTheRoleAndThePrivilegeDecideTheInputTheItemsAndTheList)
{
    // The same numbers read differently than in a webinar: 4 marks "no one" here and "everyone"
    // there, while 2 marks "everyone" here and "panelists" there. The list starts at 0, as a
    // meeting has no all-panelists entry.
    const PrivilegeCase cases[] = {
        {"host, host only", true, false, true, 3, "normal", "host only", {}},
        {"host, host and public", true, false, true, 5, "normal", "host and public", {}},
        {"host, no one", true, false, true, 4, "normal", "no one", {}},
        {"host, all panelists reads as everyone", true, false, true, 2, "normal", "everyone", {}},
        {"participant, no one", false, false, true, 4, "disabled", nullptr, {}},
        {"participant, everyone", false, false, true, 1, "normal", nullptr, {0, 7, 8}},
    };
    for (const PrivilegeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The meeting kind is fixed to false for the whole test; the other arguments come from the
        // case.
        ready(false, c.host, c.attendee, c.allowed, c.privilege);
        EXPECT_EQ(inputState(), c.input);
        if (c.marked) {
            EXPECT_EQ(marked(), c.marked);
        }
        if (!c.list.empty()) {
            EXPECT_EQ(listed(), c.list);
        }
        EXPECT_EQ(ctrl()->previousChatpPrivilege(), c.privilege);
        ready(false, true, false, true, 1);
    }
}

TEST_F(ChatPrivilegeTest, AnAttendeeLetChatWithPanelistsOnlyHasThemChosenAndThePopupClosed)
{
    // Under privilege 1 the attendee's list is {1, 0}, which makes everyone a receiver he can
    // choose below.
    ready(true, false, true, true, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    c->sendtoUserSelectButtonClicked();
    ASSERT_TRUE(c->userlistPopupDlg()->isVisible());
    // Everyone is chosen on purpose: it is the entry that privilege 2 takes away, so the selection
    // has to move to 1 by itself.
    c->selectFriendById(0, std::string(), true);
    core({"chat-privilege", "2"});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listed(), std::vector<int>{1});
    EXPECT_EQ(c->selectID(), 1);
    // The popup was opened over a list that no longer holds; besides being closed it must have
    // dropped its link to the next key window.
    EXPECT_FALSE(c->userlistPopupDlg()->isVisible());
    EXPECT_EQ(c->userlistPopupDlg()->nextKeyWindow(), nullptr);
    // The outline must follow the receiver list, so the one id left means one row.
    EXPECT_EQ(c->listOutlineView()->numberOfRows(), 1);
}

TEST_F(ChatPrivilegeTest, AMeetingParticipantLosesTheInputAndItsMenusAndGetsThemBackRebuiltOnce)
{
    // Both answers are set before ready(), so they already hold when the controls are built and
    // the file button has a menu to open.
    core().setAnswer("IRnxConfContext", 0, 135, 1);  // files may be sent
    core().setAnswer("IRnxConfContext", 0, 19, 1);   // from Dropbox too: the file menu opens
    ready(false, false, false, true, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    c->moreButtonClicked();
    c->fileButtonClicked();
    // Both menus must really be open at this point, otherwise finding them closed after the
    // privilege changes would prove nothing.
    ASSERT_TRUE(c->moreMenu()->isVisible());
    ASSERT_TRUE(c->fileMenu()->shown());

    core({"chat-privilege", "4"});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(inputState(), "disabled");
    EXPECT_FALSE(c->disabledByHostLabel()->isHidden());
    EXPECT_FALSE(c->moreMenu()->isVisible());
    EXPECT_FALSE(c->fileMenu()->shown());
    EXPECT_FALSE(c->canSendToUser(0, std::string())) << "no one means no one";

    core({"chat-privilege", "1"});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(inputState(), "normal");
    EXPECT_FALSE(c->sendtoUserSelectButton()->isHidden());
    // The root node serves as a mark of identity: a rebuilt list would have a new tree, so an
    // unchanged pointer below shows that the repeated report was ignored.
    ns::TreeNode* rebuilt = c->userNodes();
    // The same privilege reported again rebuilds nothing.
    confUI({"8", "29", "1"});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(c->userNodes(), rebuilt);
    EXPECT_EQ(inputState(), "normal");
}

// --- The host's choices ------------------------------------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    // A pointer to the controller's own action method, called with a null sender, so the choice is
    // played without opening a menu.
    void (KXChatInMeetingWindowCtrl::*action)(ns::Object*);
    // The exact calls in the order they must reach the core; an extra or swapped call fails.
    std::vector<std::string> calls;
    const char* marked;
};

void ChatPrivilegeTest::playChoices(bool webinar, const std::vector<ChoiceCase>& cases)
{
    for (const ChoiceCase& k : cases) {
        SCOPED_TRACE(k.name);
        // Start from a privilege none of the choices sets.
        ready(webinar, true, false, true, webinar ? 3 : 2);
        // ready() has just driven the core as well, so the recorder is emptied here to leave just
        // the calls made by the choice.
        core().recorder().clear();
        (ctrl()->*k.action)(nullptr);
        EXPECT_EQ(privilegeCalls(), k.calls);
        // Read before the run loop turns: the item must be marked at once, without waiting for the
        // core's report.
        EXPECT_EQ(marked(), k.marked);
        // The core keeps the setting and reports it; the items follow.
        ns::RunLoop::main().runUntilIdle();
        // The second reading catches a report that would undo or double the mark set by the
        // choice.
        EXPECT_EQ(marked(), k.marked);
    }
    // A report of the core's own marks the items again.
    core({"chat-privilege", "2"});
    ns::RunLoop::main().runUntilIdle();
    // The same report of 2 is read by meeting kind, so one call serves both tests with different
    // expected marks.
    EXPECT_EQ(marked(), webinar ? "panelists" : "everyone");
}

// The webinar has a separate switch for attendee chat, so each choice makes two calls: 118 before
// privilege 4 for no one, and 117 before the privilege for the two choices that let attendees
// chat.
TEST_F(ChatPrivilegeTest, AWebinarHostsChoicesSendTheAttendeeChatCommandThenThePrivilege)
{
    playChoices(true,
                {{"no one", &KXChatInMeetingWindowCtrl::sendtoNoneChecked, {"118", "privilege 4"}, "no one"},
                 {"all panelists", &KXChatInMeetingWindowCtrl::sendtoPanelistsChecked, {"117", "privilege 2"},
                  "panelists"},
                 {"everyone", &KXChatInMeetingWindowCtrl::sendtoEveryoneChecked, {"117", "privilege 1"},
                  "everyone"}});
}

// privilegeCalls() would also pick up 117 and 118, so these one-entry lists prove that a meeting
// host's choice sends neither, even for the two actions shared with the webinar.
TEST_F(ChatPrivilegeTest, AMeetingHostsChoicesSendThePrivilegeAlone)
{
    playChoices(false,
                {{"no one", &KXChatInMeetingWindowCtrl::sendtoNoneChecked, {"privilege 4"}, "no one"},
                 {"host only", &KXChatInMeetingWindowCtrl::sendtoHostOnlyChecked, {"privilege 3"}, "host only"},
                 {"host and public", &KXChatInMeetingWindowCtrl::sendtoHostAndPublicChecked, {"privilege 5"},
                  "host and public"},
                 {"everyone", &KXChatInMeetingWindowCtrl::sendtoEveryoneChecked, {"privilege 1"}, "everyone"}});
}

TEST_F(ChatPrivilegeTest, HostAndPublicLeavesTheSpokenStatesUntilTheNextRefresh)
{
    ready(false, true, false, true, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->sendtoNoneChecked(nullptr);
    // Choosing no one updates the spoken state at once, which is what sets it apart from the
    // choice of host and public further down.
    EXPECT_EQ(spoken(c->send2NoneMenuItem()), "checked, menu item");
    EXPECT_EQ(spoken(c->send2HostAndPublicMenuItem()), "menu item");
    // Lets the report of the first choice arrive, so the later readings depend on the second
    // choice alone.
    ns::RunLoop::main().runUntilIdle();
    c->sendtoHostAndPublicChecked(nullptr);
    EXPECT_EQ(marked(), "host and public");
    // The mark and the spoken text are separate: the mark has already moved to host and public
    // while the text still calls no one checked.
    EXPECT_EQ(spoken(c->send2NoneMenuItem()), "checked, menu item");
    EXPECT_EQ(spoken(c->send2HostAndPublicMenuItem()), "menu item");
    // The core's report refreshes them.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(spoken(c->send2NoneMenuItem()), "menu item");
    EXPECT_EQ(spoken(c->send2HostAndPublicMenuItem()), "checked, menu item");
}

TEST_F(ChatPrivilegeTest, ChoosingNoOneFromTheMoreMenuSendsPrivilegeFour)
{
    ready(false, true, false, true, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    c->moreButtonClicked();
    ASSERT_TRUE(c->moreMenu()->isVisible());
    // Emptied after the menu is open, so calls made while opening it are not counted.
    core().recorder().clear();
    // Clicks the item itself instead of calling the action, which covers the link from the menu
    // item to sendtoNoneChecked().
    c->send2NoneMenuItem()->performClick(nullptr);
    EXPECT_EQ(privilegeCalls(), std::vector<std::string>{"privilege 4"});
}

// --- The cannot-chat notice ----------------------------------------------------------------------------------------

TEST_F(ChatPrivilegeTest, TheNoticeCollapsesTheInputAndClosingItKeepsTheInputCollapsed)
{
    // An attendee in a webinar whose attendee chat is off: the state in which the input collapses
    // and the notice appears.
    ready(true, false, true, false, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    ns::ScrollView* list = c->textView()->enclosingScrollView();
    EXPECT_EQ(inputState(), "collapsed");
    EXPECT_FALSE(c->closeNotifyButton()->isHidden());
    EXPECT_TRUE(c->chatInfoBackgroundView()->isShowTip());
    // Showing it again changes nothing; bringing back an input that shows neither.
    c->setInputViewHidden(true);
    EXPECT_EQ(inputState(), "collapsed");

    // Taken before the notice is closed, as the message list is expected to fill this same area
    // less a margin of 2.
    const ns::Rect area = c->chatInfoBackgroundView()->bounds();
    c->closeNotifyButton()->performClick(nullptr);
    EXPECT_EQ(inputState(), "collapsed, no notice");
    EXPECT_TRUE(c->closeNotifyButton()->isHidden());
    EXPECT_EQ(list->frame(), ns::insetRect(area, 2, 2));
    // Closing it again does nothing.
    list->setFrame(ns::Rect(5, 5, 50, 50));
    // The odd frame set just above is a marker: had a second close laid the list out again, the
    // frame would no longer be 5, 5, 50, 50.
    c->closeNotify(nullptr);
    EXPECT_EQ(list->frame(), ns::Rect(5, 5, 50, 50));

    // Attendees may chat again: the input comes back 120 points high.
    core({"attendee-chat", "on"});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(inputState(), "normal");
    KXSplitView* split = c->chatInfoView();
    // The divider's position is measured from the start of the split view, so the input's height
    // is what remains: in a view 500 high the divider stands at 380. Half a point is allowed for
    // rounding.
    EXPECT_NEAR(split->positionOfDividerAtIndex(0), split->frame().size.height - 120, 0.5);
    // The bounds are read afresh because the input has taken its share of the split view back and
    // the earlier area no longer applies.
    const ns::Rect shown = c->chatInfoBackgroundView()->bounds();
    // In a background of 300 by 200 this is 2, 0, 296, 198: the margin at the y origin, present
    // while the input was collapsed, is gone.
    EXPECT_EQ(list->frame(), ns::Rect(2, 0, shown.size.width - 4, shown.size.height - 2));
    // With the input shown, bringing it back changes nothing.
    list->setFrame(ns::Rect(5, 5, 50, 50));
    // The same marker frame as before shows that asking for an input already shown skips the
    // layout.
    c->setInputViewHidden(false);
    EXPECT_EQ(list->frame(), ns::Rect(5, 5, 50, 50));
}

// --- Who a message may go to -------------------------------------------------------------------------------------

TEST_F(ChatPrivilegeTest, WhoAMessageMayGoToAndWhoIsStillInTheMeeting)
{
    // Zed is made known twice, as a webinar attendee and as someone already chatted with, before
    // any meeting kind is chosen. The same person can then be absent in the meeting and present in
    // the webinar.
    conf().qaSim().addAttendee(kPvZed, "Zed");
    conf().chatSim().addChattedAttendee(kPvZed);
    ready(false, false, false, true, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    // A meeting: by the list; all panelists are no one here.
    EXPECT_TRUE(c->canSendToUser(int(kPvBob), std::string()));
    // In a meeting 1 is not in the receiver list, so it is refused just like the unknown id 99.
    EXPECT_FALSE(c->canSendToUser(1, std::string()));
    EXPECT_FALSE(c->canSendToUser(99, std::string()));
    EXPECT_TRUE(c->isUserInSession(0));
    EXPECT_TRUE(c->isUserInSession(int(kPvBob)));
    EXPECT_FALSE(c->isUserInSession(99));
    EXPECT_FALSE(c->isUserInSession(int(kPvZed))) << "attendees count in webinars only";
    // The host is not bound by no one.
    ready(false, true, false, true, 4);
    // Privilege 4 closes the input for a participant, but the host may still write to Bob under
    // it.
    EXPECT_TRUE(c->canSendToUser(int(kPvBob), std::string()));

    // A webinar host: all panelists always; an attendee by the list or by his address.
    ready(true, true, false, true, 1);
    // The attendee comes last, after the two group entries and the people in the meeting. The
    // checks that follow lean on this list, so the test stops here if it differs.
    ASSERT_EQ(listed(), (std::vector<int>{1, 0, 7, 8, int(kPvZed)}));
    const std::string jid = std::string(conf().qaSim().attendee(kPvZed)->GetJID().c_str());
    EXPECT_TRUE(c->canSendToUser(1, std::string()));
    EXPECT_TRUE(c->canSendToUser(int(kPvZed), std::string()));
    EXPECT_FALSE(c->canSendToUser(77, std::string()));
    // The id 77 was refused a moment ago without an address; with Zed's address the same id
    // passes, so the address alone decides.
    EXPECT_TRUE(c->canSendToUser(77, jid));
    // An address the webinar does not know is nobody, not everyone.
    EXPECT_FALSE(c->canSendToUser(77, "nobody@attendees.example"));
    EXPECT_TRUE(c->isUserInSession(1));
    EXPECT_TRUE(c->isUserInSession(int(kPvZed)));
    EXPECT_FALSE(c->isUserInSession(78));
    // Without the webinar chat or the Q&A: no address, no attendee.
    core().setAnswer("IRnxConfMgrAPI", 0, 84, false);
    // The very call that passed above now fails, as the address can no longer be looked up.
    EXPECT_FALSE(c->canSendToUser(77, jid));
    // Added to the answer switched off before, not in place of it; Zed, found in the session
    // above, is now not counted.
    core().setAnswer("IRnxConfMgrAPI", 0, 82, false);
    EXPECT_FALSE(c->isUserInSession(int(kPvZed)));
}

// --- Host rights -------------------------------------------------------------------------------------------------------

TEST_F(ChatPrivilegeTest, OnlyAChangeOfMyOwnHostRightsCounts)
{
    ready(false, false, false, true, 4);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    ASSERT_EQ(inputState(), "disabled");
    // A baseline for the number of times the more button was refreshed: it must stay equal when
    // Bob's role changes and grow when mine does.
    const int updates = c->moreButtonUpdates();
    // Bob's rights are not mine.
    core({"role", std::to_string(kPvBob), "cohost"});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(c->moreButtonUpdates(), updates);
    EXPECT_FALSE(c->isHost());

    // I become co-host: the input, the list and the host's items.
    core({"role", std::to_string(kMe), "cohost"});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(c->isHost());
    EXPECT_EQ(inputState(), "normal");
    EXPECT_EQ(marked(), "no one");
    EXPECT_GT(c->moreButtonUpdates(), updates);
    EXPECT_FALSE(c->moreButton()->isHidden());
    c->moreButtonClicked();
    // The menu has to be open when the rights go, since the point is that an open menu is rebuilt
    // and not left with the host's items.
    ASSERT_TRUE(c->moreMenu()->isVisible());

    // And lose it again with the more menu open: it shows the participant's items.
    core({"role", std::to_string(kMe), "none"});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(c->isHost());
    EXPECT_EQ(inputState(), "disabled");
    for (const auto& item : c->moreMenu()->items())
        EXPECT_NE(item.get(), c->send2NoneMenuItem());
}

TEST_F(ChatPrivilegeTest, AWebinarHostWhoLosesTheRightsIsAPanelistAgain)
{
    conf().user(kMe)->set(38, 1);
    ready(true, false, false, true, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    ASSERT_TRUE(c->isHost());
    EXPECT_FALSE(c->isPanelist());
    core({"role", std::to_string(kMe), "none"});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(c->isHost());
    EXPECT_TRUE(c->isPanelist());
}

// --- A click in the receiver list -----------------------------------------------------------------------------------

TEST_F(ChatPrivilegeTest, AClickInTheReceiverListClosesThePopupAndTakesTheEntry)
{
    ready(false, true, false, true, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    KXChatUserOutlineView* list = c->listOutlineView();
    // The click is played as a Return key press given straight to the list, so it acts on the
    // selected row and needs no mouse position.
    auto click = [&] {
        auto key = ns::Event::keyEvent(ns::EventType::KeyDown, KXChatUserOutlineView::kReturnKeyCode, "\r", nullptr);
        list->keyDown(*key);
    };
    c->sendtoUserSelectButtonClicked();
    // The popup holds the keyboard here, which gives meaning to the later check that the chat
    // window has it back.
    ASSERT_TRUE(c->userlistPopupDlg()->isKeyWindow());
    // Ann's row is looked up through her item, so the test does not depend on where the list
    // places her.
    list->selectRowIndexes(ns::IndexSet(size_t(list->rowForItem(c->getItemByID(int(kAnn))))), false);
    click();
    EXPECT_EQ(c->selectID(), int(kAnn));
    EXPECT_FALSE(c->userlistPopupDlg()->isVisible());
    EXPECT_TRUE(c->window()->isKeyWindow());

    // A click beside the rows keeps the receiver and puts the caret in the input.
    c->sendtoUserSelectButtonClicked();
    list->deselectAll();
    // Takes the focus away from the input first; finding the caret there afterwards can then be
    // put down to the click.
    c->window()->makeFirstResponder(nullptr);
    click();
    EXPECT_EQ(c->selectID(), int(kAnn));
    // The row was deselected before the click, so the list has to select the kept receiver again,
    // in step with selectID().
    EXPECT_EQ(list->selectedRow(), list->rowForItem(c->getItemByID(int(kAnn))));
    EXPECT_EQ(c->window()->firstResponder(), c->inputTextView());
    EXPECT_FALSE(c->userlistPopupDlg()->isVisible());
}

} // namespace
} // namespace confuitest
