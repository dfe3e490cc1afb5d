// The meeting chat's receivers and presentation over the module running on
// the simulated core: the receiver list by meeting kind, role, privilege
// and private chat, selecting by id and JID, attendees chosen and leaving,
// the search and the popup's geometry; the own window, docking back,
// titles, the input pane's heights, dropped files and the two menus.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KLChatListUserInfo.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXChatBackView.h"
#include "chat/KXChatInfoBackgroundView.h"
#include "chat/KXChatUserItemCell.h"
#include "chat/KXChatUserOutlineView.h"
#include "chat/KXConfChatMgr.h"
#include "chat/KXSplitView.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "simcore/SimConfQAPoll.h"
#include "simcore/SimMeetingChat.h"

#include "KCommonUI/KLAccessibilityStaticTextField.h"
#include "KCommonUI/KLBOLeftIconButton.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLCustomMenuButton.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLSearchTextField.h"
#include "KCommonUI/KLUILibPopupDlg.h"
#include "KCommonUI/KLUtil.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/TabView.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"
#include "KCommonUI/KLViewExtensions.h"

#include "ns/ModalResponder.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace confuitest {
namespace {

constexpr uint32_t kRxBob = 8;   // co-host
constexpr uint32_t kRxCy = 9;    // plain participant
// These ids come back as literals in the expected lists ("20/4") and in the JIDs
// ("attendee-20@webinar"), so a changed id must be changed there too.
constexpr uint32_t kRxZed = 20;  // webinar attendees
constexpr uint32_t kRxYan = 21;
constexpr uint32_t kRxXia = 22;

// Ann is the host with id 7, Bob the co-host and Cy a plain participant in each test. The tests
// differ in what they pass to ready() and in the further answers they script on the core.
class ChatReceiversTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        // User fields can be set once startMeeting() has put the users there. The lists then show
        // Ann as "7/0+h" and Bob, with field 38, as "8/0+c".
        conf().user(kAnn)->set(37, 1);
        conf().addUser(kRxBob, "Bob").set(38, 1);
        conf().addUser(kRxCy, "Cy");
    }
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
    KXChatInMeetingWindowCtrl* ctrl() const { return chat()->chatInMeetingWindowController(); }
    // Scripts the four answers first and then reports the meeting ready, so the chat is set up
    // from them. Privilege is 1 for everyone, 2 for all panelists, 3 for host only, 4 for no one
    // and 5 for host and public. A test may call it again to switch role or kind; answers it does
    // not set, such as 28, 100 and 135, keep their last value.
    void ready(bool webinar, bool host, bool attendee, int privilege)
    {
        core().setAnswer("IRnxConfContext", 0, 63, webinar ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 2, host ? 1 : 0);
        core().setAnswer("IRnxConfMgrAPI", 0, 34, attendee ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 19, privilege);
        meetingReady();
        // User updates rebuild the list on a later pass of the run loop, so the loop is drained
        // before a test looks at anything.
        ns::RunLoop::main().runUntilIdle();
    }
    // Adds the three to the webinar's attendees and nothing more. They enter the receiver list
    // once they were chatted with or chosen, which is why tests add those steps themselves.
    void attendees()
    {
        conf().qaSim().addAttendee(kRxZed, "Zed");
        conf().qaSim().addAttendee(kRxYan, "Yan");
        conf().qaSim().addAttendee(kRxXia, "Xia");
    }
    // The list as "id/role" with "+h" or "+c" for the marks; "-" a separator.
    std::vector<std::string> listed() const
    {
        // An empty result means no list was built yet or one without entries. Role numbers tell
        // the same id apart: everyone is "0/1" in a meeting, "0/5" for a webinar's host or
        // panelist and "0/6" for its attendee.
        std::vector<std::string> out;
        ns::TreeNode* root = ctrl()->userNodes();
        if (!root)
            return out;
        for (ns::TreeNode* child : root->childNodes()) {
            auto entry = child->representedObject().objectAs<KLChatListUserInfo>();
            if (entry->isSeparator()) {
                out.push_back("-");
                continue;
            }
            out.push_back(std::to_string(entry->userID()) + "/" + std::to_string(entry->userChatRole()) +
                          (entry->isHost() ? "+h" : "") + (entry->isCoHost() ? "+c" : ""));
        }
        return out;
    }
    // The label's text counts while the tip view shows; a hidden tip reads as empty whatever text
    // the label still holds.
    std::string notice() const
    {
        return ctrl()->tipView()->isHidden() ? std::string() : ctrl()->leftInfo()->stringValue();
    }
};

// --- The list -----------------------------------------------------------------------------------------------

TEST_F(ChatReceiversTest, TheListFollowsMeetingKindRolePrivilegeAndPrivateChat)
{
    // One row of the table: what ready() gets, whether private chat is off, then the expected list
    // and the receiver selected afterwards.
    struct Case {
        const char* name;
        bool webinar;
        bool host;
        bool attendee;
        int privilege;
        bool privateOff;
        std::vector<std::string> list;
        int receiver;
    };
    // All rows run in the same meeting, so their order matters. The first row leaves the host, 7,
    // as receiver, and the next three still expect 7 although everyone is listed again. The
    // webinar rows expect 1, all panelists, even where 7 is listed.
    const Case cases[] = {
        {"participant, host only: hosts and co-hosts, the host replaces everyone", false, false, false, 3, false,
         {"7/0+h", "8/0+c"}, 7},
        // The receiver survives the rebuilds while listed.
        {"participant, everyone", false, false, false, 1, false, {"0/1", "7/0+h", "8/0+c", "9/0"}, 7},
        {"participant, host and public", false, false, false, 5, false, {"0/1", "7/0+h", "8/0+c"}, 7},
        {"host, host only: everybody", false, true, false, 3, false, {"0/1", "7/0+h", "8/0+c", "9/0"}, 7},
        {"webinar host", true, true, false, 1, false,
         {"1/2", "0/5", "-", "7/3+h", "8/3+c", "9/3", "-", "20/4", "21/4", "22/4"}, 1},
        {"webinar panelist, private chat off", true, false, false, 1, true, {"1/2", "0/5", "-", "20/4", "21/4", "22/4"},
         1},
        {"webinar attendee, all panelists only", true, false, true, 2, false, {"1/2"}, 1},
        {"webinar attendee, everyone", true, false, true, 1, false, {"1/2", "0/6"}, 1},
    };
    // The attendees exist from the first row on, so the meeting rows also prove that none of them
    // shows up outside a webinar.
    attendees();
    conf().chatSim().addChattedAttendee(kRxZed);
    conf().chatSim().addChattedAttendee(kRxYan);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each row, so that the one row with private chat off does not pass its answer on
        // to the rows after it.
        core().setAnswer("IRnxConfContext", 0, 100, c.privateOff ? 1 : 0);
        ready(c.webinar, c.host, c.attendee, c.privilege);
        // The attendee a panelist chose from the participants list follows the chatted ones.
        ctrl()->setCanChat2WebinarAttendee("attendee-22@webinar");
        // A rebuild must keep the chosen attendee: 20 and 21 come from the chat history, 22 from
        // the choice above, and he stays last.
        ctrl()->updateUserList();
        const std::vector<std::string>& expected = c.list;
        EXPECT_EQ(listed(), expected);
        EXPECT_EQ(ctrl()->selectID(), c.receiver);
        // The outline shows the same rows, separators included.
        EXPECT_EQ(ctrl()->listOutlineView()->numberOfRows(), long(expected.size()));
    }
}

TEST_F(ChatReceiversTest, AnAttendeeKeepsTheOldListWhileAttendeeChatIsOffAndAViewOnlyUserIsNoPanelist)
{
    // Field 60 takes Cy out of the panelists. Without it the list below would end in "9/3", as it
    // does in the other webinar tests.
    conf().user(kRxCy)->set(60, 1);
    ready(true, false, false, 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"1/2", "0/5", "-", "7/3+h", "8/3+c"}));

    ready(true, false, true, 1);
    const auto before = listed();
    EXPECT_EQ(before, (std::vector<std::string>{"1/2", "0/6"}));
    // From here the core says that attendees may not chat. The privilege set next is the one
    // already in force, so this answer is the one thing that changed before the rebuild.
    core().setAnswer("IRnxConfMgrAPI", 0, 28, false);
    core().setAnswer("IRnxConfStatus", 0, 19, 1);
    ctrl()->updateUserList();
    // The rebuild leaves the earlier entries alone instead of emptying the list.
    EXPECT_EQ(listed(), before);
}

TEST_F(ChatReceiversTest, AChosenAttendeeIsAddedOnceAfterASeparatorAndKeptInRebuilds)
{
    attendees();
    ready(true, true, false, 1);
    // Zed, Yan and Xia are in the webinar but were neither chatted with nor chosen, so no attendee
    // part and no second separator appear.
    EXPECT_EQ(listed(), (std::vector<std::string>{"1/2", "0/5", "-", "7/3+h", "8/3+c", "9/3"}));
    ctrl()->setCanChat2WebinarAttendee("attendee-20@webinar");
    EXPECT_EQ(listed(), (std::vector<std::string>{"1/2", "0/5", "-", "7/3+h", "8/3+c", "9/3", "-", "20/4"}));
    // Choosing him again lists him once.
    ctrl()->setCanChat2WebinarAttendee("attendee-20@webinar");
    // Six entries before, plus the separator and Zed, make eight. A second choice that added
    // either of them again would give nine or more.
    EXPECT_EQ(listed().size(), 8u);
    ctrl()->updateUserList();
    EXPECT_EQ(listed().back(), "20/4");
    // An attendee the list must leave out is not added; unknown JIDs add nothing.
    conf().qaSim().attendee(kRxYan)->setField(9, 1);
    // Field 9 set on Yan is what keeps him out, although his JID is known.
    ctrl()->setCanChat2WebinarAttendee("attendee-21@webinar");
    ctrl()->setCanChat2WebinarAttendee("nobody@webinar");
    ctrl()->setCanChat2WebinarAttendee("");
    // Counting separators too, this also shows that the refused choices left no stray separator at
    // the end.
    EXPECT_EQ(listed().size(), 8u);
}

// --- Selecting ------------------------------------------------------------------------------------------------

TEST_F(ChatReceiversTest, SelectingByIdOrJidAndWhatAReceiverNoLongerListedLeaves)
{
    attendees();
    conf().chatSim().addChattedAttendee(kRxZed);
    ready(true, true, false, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    // Negative ids change nothing.
    for (int id : {-1, -2}) {
        // The JID passed here belongs to a listed attendee, yet a negative id is refused before it
        // can help. The receiver stays 1, all panelists.
        EXPECT_FALSE(c->selectFriendById(id, "attendee-20@webinar", true));
        EXPECT_EQ(c->selectID(), 1);
    }
    EXPECT_TRUE(c->selectFriendById(int(kAnn), std::string(), true));
    // Separators count as rows: row 0 is "1/2", row 1 "0/5", row 2 the separator and row 3 Ann.
    EXPECT_EQ(c->listOutlineView()->selectedRow(), 3);
    // An id not listed, but the JID of a listed attendee.
    EXPECT_TRUE(c->selectFriendById(999, "attendee-20@webinar", true));
    // The receiver takes the id of the entry found, 20, and not the 999 that was asked for.
    EXPECT_EQ(c->selectID(), int(kRxZed));
    EXPECT_EQ(c->sendtoUserSelectButton()->title(), "Zed");

    // The next selection gives the input the focus, once.
    c->showChat();
    // The window's focus is taken away first, so that finding it on the input afterwards shows the
    // selection put it there.
    c->window()->makeFirstResponder(nullptr);
    EXPECT_TRUE(c->needSelectedUser());
    EXPECT_TRUE(c->selectFriendById(int(kRxBob), std::string(), true));
    EXPECT_EQ(c->window()->firstResponder(), c->inputTextView());
    // The request for focus is used up, so later selections leave the first responder alone.
    EXPECT_FALSE(c->shouldMakeselfFirstResponder());

    // Bob leaves: the selection clears, the receiver stays (and is refused).
    conf().removeUser(kRxBob);
    c->updateUserList();
    EXPECT_EQ(c->selectID(), int(kRxBob));
    // Row -1 means that no row is selected, while selectID() still holds Bob's id.
    EXPECT_EQ(c->listOutlineView()->selectedRow(), -1);
    EXPECT_FALSE(c->sendtoUserSelectButton()->isHidden());
}

TEST_F(ChatReceiversTest, AnAttendeeLeavingRemovesHisEntryOrRebuildsTheList)
{
    attendees();
    conf().chatSim().addChattedAttendee(kRxZed);
    conf().chatSim().addChattedAttendee(kRxYan);
    ready(true, false, false, 1);
    // A panelist with private chat on sees the other panelists and, after a second separator, the
    // two attendees chatted with.
    const std::vector<std::string> full = {"1/2", "0/5", "-", "7/3+h", "8/3+c", "9/3", "-", "20/4", "21/4"};
    EXPECT_EQ(listed(), full);
    // Yan is made the receiver so that Zed's removal can be seen to leave the selection alone.
    ctrl()->selectFriendById(int(kRxYan), std::string(), true);
    // Two chatted with: only his entry goes, and no separator is left behind.
    chat()->attendeeRemovedWithNodeID(kRxZed);
    EXPECT_EQ(listed(), (std::vector<std::string>{"1/2", "0/5", "-", "7/3+h", "8/3+c", "9/3", "-", "21/4"}));
    EXPECT_EQ(ctrl()->selectID(), int(kRxYan));
    chat()->attendeeRemovedWithNodeID(kRxYan);
    // With the last attendee gone his separator goes as well: eight entries become six, not seven.
    EXPECT_EQ(listed(), (std::vector<std::string>{"1/2", "0/5", "-", "7/3+h", "8/3+c", "9/3"}));
    // Yan was the receiver, so no row is left selected once his entry is gone.
    EXPECT_EQ(ctrl()->listOutlineView()->selectedRow(), -1);
    // Id 0 and a meeting's participant do nothing.
    chat()->attendeeRemovedWithNodeID(0);
    EXPECT_EQ(listed().size(), 6u);
}

TEST_F(ChatReceiversTest, TheSearchMatchesNamesIgnoringCaseAndNeverSeparators)
{
    // Matching is by any part of the name: "ann" is found in Ann, Joanna and ANNA, but not in Bob
    // or Cy.
    conf().addUser(10, "Joanna");
    conf().addUser(11, "ANNA");
    ready(true, true, false, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->searchField()->setStringValue("ann");
    // Setting the text from code is not typing, so the search action is called by hand.
    c->onSearch(c->searchField());
    // Fatal on purpose, because the loop below reads three rows.
    ASSERT_EQ(c->listOutlineView()->numberOfRows(), 3);
    std::vector<std::string> names;
    for (long row = 0; row < 3; ++row) {
        auto* node = dynamic_cast<ns::TreeNode*>(c->listOutlineView()->itemAtRow(row));
        names.push_back(node->representedObject().objectAs<KLChatListUserInfo>()->userName().value_or(""));
    }
    // The matches keep the order of the list and are not sorted by name: Joanna comes before ANNA.
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Joanna", "ANNA"}));
    // Opening the popup starts from the whole list again.
    c->showChat();
    c->sendtoUserSelectButtonClicked();
    EXPECT_EQ(c->searchField()->stringValue(), "");
    EXPECT_EQ(c->listOutlineView()->numberOfRows(), long(listed().size()));
    c->userlistPopupDlg()->orderOut();
}

// --- The popup ------------------------------------------------------------------------------------------------

TEST_F(ChatReceiversTest, ThePopupIsSizedByItsRowsAndStaysOnTheScreen)
{
    ready(false, true, false, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    ns::Window* own = c->window();
    // A known place with room under the button, so that the popup opens downwards in the first
    // part of the test.
    own->setFrameOrigin(ns::Point(300, 400));
    KLUILibPopupDlg* popup = c->userlistPopupDlg();
    ns::ScrollView* scroll = c->listOutlineView()->enclosingScrollView();
    const double width = popup->frame().size.width;
    // New ids start at 30, clear of the users already there, and run on from one call of open to
    // the next.
    uint32_t next = 30;
    // Adds that many users, rebuilds the list and opens the popup anew. It is closed first so that
    // each click starts from a hidden popup and sizes it for the new number of rows.
    auto open = [&](uint32_t users) {
        for (const uint32_t last = next + users; next < last; ++next)
            conf().addUser(next, "User " + std::to_string(next));
        c->updateUserList();
        popup->orderOut();
        c->sendtoUserSelectButtonClicked();
    };
    // 1 + 3 + 3 = 7 rows of 26: no search field, 8 more than the list.
    open(3);
    EXPECT_EQ(c->listOutlineView()->numberOfRows(), 7);
    // 182 for the rows plus 8 gives 190.
    EXPECT_DOUBLE_EQ(popup->frame().size.height, 7 * 26 + 8);
    EXPECT_TRUE(c->searchField()->isHidden());
    EXPECT_TRUE(c->searchSeparatorLine()->isHidden());
    // The list starts 4 above the popup's bottom edge, and the other 4 of the 8 stay free above
    // it.
    EXPECT_EQ(scroll->frame(), ns::Rect(0, 4, width, 7 * 26));
    const ns::Point anchor = kl_view::getLeftBottomPointToScreen(c->sendtoUserSelectButton());
    EXPECT_DOUBLE_EQ(popup->frame().origin.x, anchor.x);
    // Screen coordinates grow upwards and a frame's origin is its lower left corner. Subtracting
    // the height and 2 puts the popup's top edge 2 under the button.
    EXPECT_DOUBLE_EQ(popup->frame().origin.y, anchor.y - popup->frame().size.height - 2);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isKeyWindow());
    EXPECT_EQ(popup->level(), KLUtil::getFloatingWindowLevel());
    EXPECT_EQ(popup->nextKeyWindow(), own);
    // 8 rows: the search field shows and takes the keyboard.
    open(1);
    EXPECT_EQ(c->listOutlineView()->numberOfRows(), 8);
    // 208 for the rows plus 34 gives 242: 4 stay free below the list, and 30 above it hold the
    // search field and its line.
    EXPECT_DOUBLE_EQ(popup->frame().size.height, 8 * 26 + 34);
    EXPECT_FALSE(c->searchField()->isHidden());
    EXPECT_EQ(scroll->frame(), ns::Rect(0, 4, width, 8 * 26));
    // A text field being edited hands the keyboard to its editor, so either of the two counts as
    // focus on the field.
    EXPECT_TRUE(kl_view::isFirstResponder(c->searchField()) ||
                popup->firstResponder() == c->searchField()->currentEditor());
    // Over 269: 277 high.
    open(3);
    // Eleven rows would need 286 + 34 = 320, so the height stops at 277 and the list, 243 high,
    // has to scroll.
    EXPECT_DOUBLE_EQ(popup->frame().size.height, 277);
    EXPECT_EQ(scroll->frame(), ns::Rect(0, 4, width, 277 - 34));
    // Leaving it key hands the keyboard back to the chat.
    popup->orderOut();
    EXPECT_TRUE(own->isKeyWindow());

    // At the screen's bottom it opens above the button; at its right edge it moves left.
    const ns::Rect screen = ns::Screen::mainScreen()->frame();
    // Puts the window's left edge 60 from the screen's right edge and its bottom at 0, so the
    // popup fits neither below the button nor to its right.
    own->setFrameOrigin(ns::Point(screen.size.width - 60, 0));
    c->sendtoUserSelectButtonClicked();
    const ns::Point low = kl_view::getLeftBottomPointToScreen(c->sendtoUserSelectButton());
    // Above the button the gap is again 2, now measured from the button's top edge to the popup's
    // bottom.
    EXPECT_DOUBLE_EQ(popup->frame().origin.y, low.y + c->sendtoUserSelectButton()->frame().size.height + 2);
    // The popup's right edge lies exactly on the screen's right edge instead of its left edge on
    // the button's.
    EXPECT_DOUBLE_EQ(popup->frame().origin.x + width, screen.origin.x + screen.size.width);
    popup->orderOut();
}

// --- Presentation ----------------------------------------------------------------------------------------

TEST_F(ChatReceiversTest, TheFirstShowingIsCentred370By420WithTheHistoryAndLaterOnesKeepTheFrame)
{
    // The message below is put into the chat after the setup but before the first showing, so the
    // window has to bring it up as history.
    ready(false, true, false, 1);
    simcore::SimMeetingChatMessage message;
    message.senderId = int32_t(kAnn);
    message.text = "Earlier";
    conf().chatSim().add(message);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    ns::Window* own = c->window();
    EXPECT_EQ(own->frame().size, ns::Size(370, 420));
    const ns::Rect screen = own->screen()->visibleFrame();
    // 185 is half the width of 370, so this compares the centres; a difference of up to 1 allows
    // for rounding to whole points.
    EXPECT_NEAR(own->frame().origin.x + 185, screen.origin.x + screen.size.width / 2, 1);
    EXPECT_NE(c->textView()->string().find("Earlier"), std::string::npos);
    EXPECT_FALSE(c->isFirstTimeShowChatWindow());
    EXPECT_TRUE(own->isVisible());
    // Stands for a user who moved and resized the window. The second showing must neither centre
    // it nor set it back to 370 by 420.
    own->setFrame(ns::Rect(40, 50, 400, 500), true);
    c->showChat();
    EXPECT_EQ(own->frame(), ns::Rect(40, 50, 400, 500));
    EXPECT_EQ(c->chatInfoView()->superview(), own->contentView());
}

TEST_F(ChatReceiversTest, MovedInFromTheSidePanelTheSplitViewIsLockedAndMergingDocksItBack)
{
    ready(false, true, false, 1);
    main()->sidePanelMgr()->addChatView();
    // Cy is chosen while docked so that the end of the test can show the receiver outlasting both
    // moves.
    ctrl()->selectFriendById(int(kRxCy), std::string(), true);
    // Closed in the side panel, then opened popped out.
    main()->closeChat();
    core().setAnswer("IRnxConfMgrAPI", 0, 48, 1);  // pop-out chat on
    main()->openChatWithChatId(uint32_t(kKXChatReceiverKeep));
    KXChatInMeetingWindowCtrl* c = ctrl();
    // The same chat view moves between the side panel and the own window, so its window tells
    // where it is now. What follows makes sense with the view popped out, hence the fatal check.
    ASSERT_EQ(c->chatInfoView()->window(), c->window());
    EXPECT_TRUE(c->cannotChangeSplitView());
    // The lock is checked again a little later, since the layout that follows the move must not
    // lift it.
    ns::RunLoop::main().runFor(0.05);
    EXPECT_TRUE(c->cannotChangeSplitView());
    EXPECT_EQ(c->window()->firstResponder(), c->inputTextView());

    // Popped out, the more menu offers merging back.
    c->moreButtonClicked();
    const auto& items = c->moreMenu()->items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().get(), c->dockToVideoWindowMenuItem());
    // A second click on the button closes the menu again.
    c->moreButtonClicked();
    EXPECT_FALSE(c->moreMenu()->isVisible());
    // Forgets the calls made while popping out, so the count below belongs to the merge.
    core().recorder().clear();
    c->dockToVideoWindowMenuItem()->performClick(nullptr);
    // The docking is completed by the run loop, so it is drained before the windows are looked at.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 50), 1u);
    EXPECT_FALSE(c->window()->isVisible());
    EXPECT_TRUE(main()->sidePanelMgr()->isChatViewInSidePanel());
    EXPECT_EQ(c->selectID(), int(kRxCy));
    // The menu is built anew for the docked place, where there is nothing to merge and the item is
    // left out.
    c->resetMenu();
    for (const auto& item : c->moreMenu()->items())
        EXPECT_NE(item.get(), c->dockToVideoWindowMenuItem());
}

TEST_F(ChatReceiversTest, TitlesTheRowAndTheWindowOrigin)
{
    ready(false, true, false, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    EXPECT_EQ(c->window()->title(), "Corvane Group Chat");
    EXPECT_EQ(c->inputTextView()->placeHolderString(), "Type message here...");
    const ns::Rect to = c->sendToInfo()->frame();
    // The two offsets add up to -3: the button starts 3 before the label's right edge.
    EXPECT_DOUBLE_EQ(c->sendtoUserSelectButton()->frame().origin.x, to.origin.x + to.size.width - 5 + 2);
    EXPECT_DOUBLE_EQ(c->moreButton()->frame().origin.y, to.origin.y - 3);
    EXPECT_DOUBLE_EQ(c->fileButton()->frame().origin.y, to.origin.y - 3);
    const ns::Point meeting = window()->frame().origin;
    // Lower left corners are compared: the chat opens 10 to the right of and 120 above the meeting
    // window's corner.
    EXPECT_EQ(c->window()->frame().origin, ns::Point(meeting.x + 10, meeting.y + 120));
    EXPECT_EQ(c->window()->level(), KLUtil::getFloatingWindowLevel());

    // Full screen: the screen's corner; a webinar's title.
    main()->setIsFullScreen(true);
    // Getting ready again after the switch to full screen is what gives the window its new title
    // and place.
    ready(true, true, false, 1);
    EXPECT_EQ(c->window()->title(), "Corvane Webinar Chat");
    const ns::Point corner = ns::Screen::mainScreen()->frame().origin;
    EXPECT_EQ(c->window()->frame().origin, ns::Point(corner.x + 10, corner.y + 10));
    main()->setIsFullScreen(false);
}

TEST_F(ChatReceiversTest, AnAttendeeWhoMayNotChatReadsTheListOverTheWholeChat)
{
    // ready() does not touch answer 28, so it is set beforehand and is in force when the chat is
    // set up.
    core().setAnswer("IRnxConfMgrAPI", 0, 28, false);
    ready(true, false, true, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    EXPECT_TRUE(c->isShowTip());
    EXPECT_TRUE(c->chatInfoView()->isSubviewCollapsed(c->inputBackView()))
        << c->inputBackView()->frame().size.height << " of " << c->chatInfoView()->frame().size.height;
    // The list leaves the notice its room above it.
    const ns::Rect area = c->chatInfoBackgroundView()->bounds();
    // A margin of 2 at the left, right and bottom; of the 40 taken from the height, the remaining
    // 38 lie above the list for the notice.
    EXPECT_EQ(c->textView()->enclosingScrollView()->frame(),
              ns::Rect(2, 2, area.size.width - 4, area.size.height - 40));
    // Nothing to lay out while the input is collapsed.
    c->relayoutChatUI();
    // Relaying out may leave the pane marked as collapsed or just without height; both mean that
    // it did not open again.
    EXPECT_TRUE(c->chatInfoView()->isSubviewCollapsed(c->inputBackView()) ||
                c->inputBackView()->frame().size.height <= 0);
}

TEST_F(ChatReceiversTest, TheInputPaneKeepsBetween80And150)
{
    ready(false, true, false, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    KXSplitView* split = c->chatInfoView();
    const double total = split->frame().size.height;
    const double divider = split->dividerThickness();
    // The height the input pane is dragged to, and the height it is held at.
    struct Case {
        double dragged;
        double kept;
    };
    for (const Case& k : {Case{200, 150}, Case{60, 80}, Case{100, 100}}) {
        SCOPED_TRACE(k.dragged);
        // The divider's position is counted from the top of the split view, so the pane's height
        // and the divider are taken off the total.
        split->setPosition(total - k.dragged - divider, 0);
        c->relayoutChatUI();
        // 200 is held at 150 and 60 raised to 80, which puts the divider at the total less that
        // height. 100 lies within the limits, so the divider stays where it was dragged, its own
        // thickness still taken off.
        EXPECT_NEAR(split->positionOfDividerAtIndex(0), total - k.kept - (k.kept == k.dragged ? divider : 0), 0.5);
    }
}

TEST_F(ChatReceiversTest, DroppedFilesGoToTheReceiverOrShowWhyNotForFiveSeconds)
{
    core().setAnswer("IRnxConfContext", 0, 135, 1);  // file transfer
    ready(false, true, false, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    // The process id in the folder's name keeps test processes running at the same time out of
    // each other's files.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("chat-drop-" + std::to_string(::getpid())) / "notes.txt";
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the file is dropped.
    std::ofstream(file) << "notes";
    struct Case {
        int code;
        const char* notice;
    };
    // Results 20, 21 and 25 each have a text of their own, while 3 gets the general one.
    for (const Case& k : {Case{20, "Invalid file"}, Case{21, "The file is too big to send"},
                          Case{25, "Connection lost"}, Case{3, "Failed to send file"}}) {
        SCOPED_TRACE(k.code);
        core().setAnswer("IRnxConfMgrAPI", 0, 155, k.code);
        c->dragFileWithPath(file.string());
        EXPECT_EQ(notice(), k.notice);
        // 4.9 and then 0.2 seconds lie on either side of the five. Each round ends with the notice
        // gone, so no timer runs on into the next one.
        ns::RunLoop::main().runFor(4.9);
        EXPECT_EQ(notice(), k.notice);
        ns::RunLoop::main().runFor(0.2);
        EXPECT_EQ(notice(), "");
    }
    std::error_code ignored;
    // Result 0 is success: the file is handed over once and no notice appears.
    core().setAnswer("IRnxConfMgrAPI", 0, 155, 0);
    core().recorder().clear();
    c->dragFileWithPath(file.string());
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 155), 1u);
    EXPECT_EQ(notice(), "");
    // No file there, or no path: nothing.
    c->dragFileWithPath((file.parent_path() / "gone.txt").string());
    c->dragFileWithPath("");
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 155), 1u);
    // A participant whom the host let chat with no one: the notice, nothing sent.
    ready(false, false, false, 4);
    // Id 0 is the entry for everyone, whose name then stands in the notice.
    c->selectFriendById(0, std::string(), true);
    c->dragFileWithPath(file.string());
    // The recorder was not cleared since the successful drop, so a count still at 1 means that
    // this one sent nothing.
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 155), 1u);
    EXPECT_EQ(notice(), "You cannot chat with Everyone during this meeting");
    ready(false, true, false, 1);
    // File transfer off: nothing at all.
    core().setAnswer("IRnxConfContext", 0, 135, 0);
    // The chat is made ready again so that it works with file transfer now off.
    ready(false, true, false, 1);
    c->selectFriendById(0, std::string(), true);
    c->dragFileWithPath(file.string());
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 155), 1u);
    // With an error code given, a failed clean-up does not throw and cannot fail the test.
    std::filesystem::remove_all(file.parent_path(), ignored);
}

TEST_F(ChatReceiversTest, TheMoreMenuPerRoleAndPlace)
{
    // Reads the menu as it stands, so updateMoreButton() has to run before each use for the titles
    // to fit the new role.
    auto titles = [&] {
        std::vector<std::string> out;
        for (const auto& item : ctrl()->moreMenu()->items())
            out.push_back(item->isSeparatorItem() ? "-" : item->title());
        return out;
    };
    // A host with private chat off: no everyone item; docked, no merging.
    core().setAnswer("IRnxConfContext", 0, 100, 1);
    ready(false, true, false, 1);
    // The chat is docked in the side panel, so the list of titles below ends without a merge item.
    main()->sidePanelMgr()->addChatView();
    ctrl()->updateMoreButton();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Save Chat", "-", "Allow participants to chat with:", "No one",
                                                  "Host only", "Host and public"}));
    EXPECT_FALSE(ctrl()->moreButton()->isHidden());
    // A participant under privilege 4 has no more button, Save Chat or not.
    core().setAnswer("IRnxConfContext", 0, 100, 0);
    ready(false, false, false, 4);
    ctrl()->updateMoreButton();
    // The choice of whom participants may chat with belongs to the host, so a participant's menu
    // holds no more than this. The button is hidden although the menu is not empty.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Save Chat"}));
    EXPECT_TRUE(ctrl()->moreButton()->isHidden());
    // A webinar attendee never saves; an empty menu hides the button.
    ready(true, false, true, 1);
    ctrl()->updateMoreButton();
    EXPECT_TRUE(titles().empty());
    EXPECT_TRUE(ctrl()->moreButton()->isHidden());
}

TEST_F(ChatReceiversTest, TheFileButtonOpensThePickerAtOnceWithOnlyTheComputerOrInAWebinar)
{
    core().setAnswer("IRnxConfContext", 0, 135, 1);
    ready(false, true, false, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    // Each open panel the picker shows is counted and cancelled.
    int panels = 0;
    // Answers modal requests in place of a user. Requests without a panel are passed on by
    // returning nothing; an open panel counts as a save panel here, as it does in AppKit, and is
    // cancelled so that the test does not wait.
    ns::ModalResponder::set([&panels](const ns::ModalRequest& request) -> std::optional<int64_t> {
        if (!request.savePanel)
            return std::nullopt;
        ++panels;
        return ns::ModalResponse::Cancel;
    });
    EXPECT_TRUE(c->onlySupportLocalFileInFileMenu());
    c->fileButtonClicked();
    // The picker may open on a later pass of the run loop, so the loop is drained before the
    // panels are counted.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(panels, 1);
    EXPECT_FALSE(c->fileMenu()->shown());

    // The file menu's items: title, image and its selected image, tag.
    auto dropbox = c->menuItemWithFileIntegrationType(1, {});
    ASSERT_NE(dropbox, nullptr);
    EXPECT_EQ(dropbox->title(), "Dropbox");
    EXPECT_EQ(dropbox->tag(), 1);
    EXPECT_NE(dropbox->image(), nullptr);
    EXPECT_NE(dropbox->alternateImage(), nullptr);
    EXPECT_EQ(c->menuItemWithFileIntegrationType(2, {})->title(), "Microsoft OneDrive");
    EXPECT_EQ(c->menuItemWithFileIntegrationType(0, {})->title(), "Your Computer");
    EXPECT_EQ(c->menuItemWithFileIntegrationType(5, {}), nullptr);
    EXPECT_EQ(c->menuItemWithFileIntegrationType(-1, {}), nullptr);

    // With a cloud too the menu opens, and a second click closes it.
    c->fileMenu()->setItems({dropbox, c->menuItemWithFileIntegrationType(0, {})});
    EXPECT_FALSE(c->onlySupportLocalFileInFileMenu());
    c->fileButtonClicked();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(c->fileMenu()->shown());
    // Still one panel: opening the menu does not open the picker.
    EXPECT_EQ(panels, 1);
    c->fileButtonClicked();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(c->fileMenu()->shown());

    // In a webinar the picker opens at once whatever the menu holds.
    ready(true, true, false, 1);
    // The items are set again after getting ready, so that a cloud is certainly in the menu when
    // the button is clicked.
    c->fileMenu()->setItems({dropbox, c->menuItemWithFileIntegrationType(0, {})});
    c->fileButtonClicked();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(panels, 2);
    EXPECT_FALSE(c->fileMenu()->shown());
    // The responder holds a reference to the local counter, so it must be taken away before the
    // test returns.
    ns::ModalResponder::set(nullptr);
}

TEST_F(ChatReceiversTest, ABurstOfUserUpdatesRebuildsTheListOnceOnTheNextPass)
{
    ready(false, true, false, 1);
    // Getting ready builds the list as well; clearing here keeps those calls out of the counts.
    core().recorder().clear();
    for (int i = 0; i < 20; ++i)
        chat()->onUserUpdated();
    // A rebuild asks the core for answer 28 once, which makes that call a counter of rebuilds.
    // None has run yet, because the updates just ask for one on the next pass.
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 28), 0u);
    ns::RunLoop::main().runUntilIdle();
    // Twenty updates share one rebuild. Rebuilding at each update would give 20 here.
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 28), 1u);
}

TEST_F(ChatReceiversTest, TheReceiverListsCutNamesGetTheListsToolTipNeverAnExpansion)
{
    // Long enough to be cut off in the list's width, which is the condition for a tool tip.
    conf().addUser(12, "Maximiliana Bartholomew-Featherstonehaugh of the Far Northern Reaches");
    ready(false, true, false, 1);
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    c->sendtoUserSelectButtonClicked();
    KXChatUserOutlineView* list = c->listOutlineView();
    ns::RunLoop::main().runUntilIdle();
    // The rows are laid out and drawn before the tip is asked for, since whether a name is cut
    // depends on its cell's width.
    list->display();
    const long row = list->rowForItem(c->getItemByID(12));
    // A user who is not in the list has row -1, and the rectangle below would then mean nothing.
    ASSERT_GE(row, 0);
    const ns::Rect rowRect = list->rectOfRow(row);
    ns::Rect area;
    EXPECT_EQ(list->toolTipAtPoint(ns::Point(rowRect.origin.x + 10, rowRect.origin.y + 5), &area),
              "Maximiliana Bartholomew-Featherstonehaugh of the Far Northern Reaches");
    // A name that fits has no tip at all, not even an expansion.
    const ns::Rect annRect = list->rectOfRow(list->rowForItem(c->getItemByID(int(kRxCy))));
    EXPECT_EQ(list->toolTipAtPoint(ns::Point(annRect.origin.x + 10, annRect.origin.y + 5), &area), "");
    c->userlistPopupDlg()->orderOut();
}

} // namespace
} // namespace confuitest
