// The meeting chat's own window, its split view and the receiver outline as
// AppKit's calls reach the chat window controller over the module running
// on the simulated core: becoming key, closing and resizing the window; the
// divider's limits, the panes' layout and what may collapse; the outline's
// rows and finding a receiver by id.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KLChatListUserInfo.h"
#include "chat/KXChatBackView.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXChatInfoBackgroundView.h"
#include "chat/KXChatUserItemCell.h"
#include "chat/KXChatUserOutlineView.h"
#include "chat/KXConfChatMgr.h"
#include "chat/KXSplitView.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLSearchTextField.h"
#include "KCommonUI/KLUILibPopupDlg.h"
#include "ns/Color.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/TableColumn.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// A second participant besides Ann, so that unread messages and the receiver list involve more
// than one person.
constexpr uint32_t kEvBob = 8;

// Drives the real chat window controller: the tests set the core's answers, fire its events or
// call AppKit methods, and then read the views. The loop is run until idle after such steps, so
// that queued updates are done before anything is checked.
class ChatWindowEventsTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        conf().user(kAnn)->set(37, 1);
        conf().addUser(kEvBob, "Bob");
        // Set before meetingReady(), so that the window is built with it. Tests that need a
        // webinar attendee answer 0 here later and call meetingReady() again.
        core().setAnswer("IRnxConfStatus", 0, 2, 1);
        meetingReady();
        ns::RunLoop::main().runUntilIdle();
    }
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
    KXChatInMeetingWindowCtrl* ctrl() const { return chat()->chatInMeetingWindowController(); }
    // Fires the core's chat event as a message from the given user id and lets the loop deliver
    // it. A failed assertion leaves this function only, and the calling test goes on.
    void say(const std::string& from, const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("chat", {from, "0", "0", text}, error)) << error;
        ns::RunLoop::main().runUntilIdle();
    }
    // The chat split view at a height, its input pane that high, laid out
    // by a resize from the height given.
    void layOut(double height, double input, double from)
    {
        KXSplitView* split = ctrl()->chatInfoView();
        const double width = split->frame().size.width;
        // This resize already lays the panes out, so their frames are set after it, not before.
        split->setFrame(ns::Rect(0, 0, width, from));
        const double thickness = split->dividerThickness();
        // Measured from the top: messages, divider, then input. From 400 with an input of 120, the
        // input starts at 280 and the messages get 280 less the divider.
        ctrl()->chatInfoBackgroundView()->setFrame(ns::Rect(0, 0, width, from - input - thickness));
        ctrl()->inputBackView()->setFrame(ns::Rect(0, from - input, width, input));
        // The resize under test. It starts from exactly the frames set above.
        split->setFrame(ns::Rect(0, 0, width, height));
    }
};

// --- Window events ------------------------------------------------------------------------------------------

TEST_F(ChatWindowEventsTest, BecomingKeyReadsTheChatFillsAnEmptyListAndPutsTheCaretInTheInput)
{
    say(std::to_string(kAnn), "Hello");
    say(std::to_string(kEvBob), "Hi");
    ASSERT_EQ(chat()->unread(), 2);
    ASSERT_FALSE(chat()->unreadDic().empty());
    KXChatInMeetingWindowCtrl* c = ctrl();
    // Empties the shown list while the chat still has its messages, which is the state that must
    // cause a refill when the window becomes key.
    c->textView()->setString(std::string());
    const int reloads = c->reloads();
    // Takes the focus away, so that finding it in the input afterwards is the result of becoming
    // key.
    c->window()->makeFirstResponder(nullptr);
    c->window()->makeKeyAndOrderFront();
    EXPECT_EQ(chat()->unread(), 0);
    EXPECT_TRUE(chat()->unreadDic().empty());
    EXPECT_EQ(c->reloads(), reloads + 1);
    EXPECT_NE(c->textView()->string().find("Hello"), std::string::npos);
    EXPECT_EQ(c->window()->firstResponder(), c->inputTextView());
    // A list that holds the messages is not filled again.
    c->window()->resignKeyWindow();
    // The window has to lose key status first, otherwise making it key again would be no change
    // and would prove nothing.
    c->window()->makeKeyWindow();
    EXPECT_EQ(c->reloads(), reloads + 1);
}

TEST_F(ChatWindowEventsTest, ClosingClosesThePopupAndTheMoreMenuAndTheChatButtonFollows)
{
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    KLButton* button = main()->toolbarController()->toolbarView()->buttonWithTag(KXConfToolbarView::kTagChat);
    ASSERT_NE(button, nullptr);
    // Both the receiver popup and the More menu are opened and seen to be visible first, so their
    // absence after closing means that the close took them down.
    c->sendtoUserSelectButtonClicked();
    ASSERT_TRUE(c->userlistPopupDlg()->isVisible());
    c->moreButtonClicked();
    ASSERT_TRUE(c->moreMenu()->isVisible());
    c->window()->performClose();
    EXPECT_FALSE(c->window()->isVisible());
    EXPECT_FALSE(c->userlistPopupDlg()->isVisible());
    EXPECT_FALSE(c->moreMenu()->isVisible());
    // The toolbar button does not have to follow at once. The loop runs for 1.1 seconds before its
    // label is read.
    ns::RunLoop::main().runFor(1.1);
    EXPECT_EQ(button->accessibilityLabel(), "Open Chat Panel");
}

TEST_F(ChatWindowEventsTest, ResizingKeepsTheEndInViewWhenItWasAndRefreshesTheReceiverLine)
{
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    // Thirty lines are meant to overfill the view, so that the end and the top are different
    // scroll positions.
    for (int i = 0; i < 30; ++i)
        say(std::to_string(kAnn), "Line " + std::to_string(i) + " of a long afternoon's talk");
    c->textView()->scrollToEndOfDocument();
    ASSERT_TRUE(c->textView()->shouldAutoScroll());
    ns::Rect frame = c->window()->frame();
    frame.size.height += 60;
    // Window coordinates run upwards, so lowering the origin by the 60 points added to the height
    // keeps the top edge in place.
    frame.origin.y -= 60;
    c->window()->setFrame(frame, true);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(c->textView()->shouldAutoScroll());
    const ns::Rect end = c->textView()->visibleRect();
    // The view's coordinates run downwards: its end is in sight when the bottom of the visible
    // part equals the full height.
    EXPECT_DOUBLE_EQ(end.origin.y + end.size.height, c->textView()->bounds().size.height);
    // Away from the end, a resize leaves the list where it is.
    c->textView()->scrollPoint(ns::Point(0, 0));
    const ns::Rect before = c->textView()->visibleRect();
    frame.size.height += 30;
    c->window()->setFrame(frame, true);
    ns::RunLoop::main().runUntilIdle();
    // Just the origin is compared, because the visible height itself changes with the window.
    EXPECT_EQ(c->textView()->visibleRect().origin, before.origin);
}

// --- The split view ---------------------------------------------------------------------------------------------

TEST_F(ChatWindowEventsTest, TheDividerStaysBetween150And80PointsAboveTheFoot)
{
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    KXSplitView* split = c->chatInfoView();
    split->setFrame(ns::Rect(0, 0, split->frame().size.width, 400));
    // With a height of 400 the divider may stand from 400 - 150 = 250 to 400 - 80 = 320. So 100 is
    // raised to 250, 390 is lowered to 320, and 280 is kept.
    for (const auto& [asked, kept] : {std::pair{100.0, 250.0}, {390.0, 320.0}, {280.0, 280.0}}) {
        SCOPED_TRACE(asked);
        split->setPosition(asked, 0);
        EXPECT_DOUBLE_EQ(split->positionOfDividerAtIndex(0), kept);
    }
    EXPECT_TRUE(c->splitViewShouldHideDividerAtIndex(split, 0));
    // Lower than 80 (the split view itself never is), or another split view:
    // the proposals come back.
    split->ns::SplitView::setFrame(ns::Rect(0, 0, split->frame().size.width, 70));
    EXPECT_DOUBLE_EQ(c->splitViewConstrainMaxCoordinate(split, 69, 0), 69);
    EXPECT_DOUBLE_EQ(c->splitViewConstrainMinCoordinate(split, 3, 0), 3);
    // A split view that the controller does not own, at a normal height, so that its identity
    // alone decides the result.
    auto other = ns::make<ns::SplitView>(ns::Rect(0, 0, 100, 400));
    EXPECT_DOUBLE_EQ(c->splitViewConstrainMaxCoordinate(other.get(), 399, 0), 399);
    EXPECT_DOUBLE_EQ(c->splitViewConstrainMinCoordinate(other.get(), 0, 0), 0);
}

TEST_F(ChatWindowEventsTest, TheInputPaneKeepsItsHeightAsTheChatGrowsAndGivesItFirstAsItShrinks)
{
    struct Case {
        const char* name;
        double from, input, to;
        double expected;
    };
    // The input stays within 80 to 150, and the messages take up the rest of any change. Shrinking
    // by 100 would leave 150 - 100 = 50, so the input stops at 80 and the messages lose the other
    // 30. Shrinking by 30 leaves 140 - 30 = 110, which is within the limits.
    const Case cases[] = {
        {"grows: the input keeps its height", 400, 120, 500, 120},
        {"160 high is cut to 150 first", 400, 160, 410, 150},
        {"shrinking by 100 takes the input down to 80", 400, 150, 300, 80},
        {"shrinking by 30 takes 30 from the input", 400, 140, 370, 110},
        {"a pane lower than 80 gets 80", 400, 50, 410, 80},
    };
    KXChatInMeetingWindowCtrl* c = ctrl();
    c->showChat();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        layOut(k.to, k.input, k.from);
        KXSplitView* split = c->chatInfoView();
        const ns::Rect input = c->inputBackView()->frame();
        const ns::Rect messages = c->chatInfoBackgroundView()->frame();
        EXPECT_DOUBLE_EQ(input.size.height, k.expected);
        EXPECT_DOUBLE_EQ(input.origin.y, k.to - k.expected) << "at the foot";
        EXPECT_DOUBLE_EQ(input.size.width, split->frame().size.width);
        // The messages fill everything above the divider, so the two panes and the divider always
        // add up to the new height.
        EXPECT_EQ(messages, ns::Rect(0, 0, split->frame().size.width, k.to - k.expected - split->dividerThickness()));
    }
}

TEST_F(ChatWindowEventsTest, ACollapsedInputLeavesTheWholeChatToTheMessages)
{
    // These three answers put the user in the place of a webinar attendee, whose input can be
    // taken away by the host.
    core().setAnswer("IRnxConfContext", 0, 63, 1);
    core().setAnswer("IRnxConfStatus", 0, 2, 0);
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    // Run again so that the window takes up the new answers before the event arrives.
    meetingReady();
    std::string error;
    ASSERT_TRUE(core().fireEvent("attendee-chat", {"off"}, error)) << error;
    ns::RunLoop::main().runUntilIdle();
    KXChatInMeetingWindowCtrl* c = ctrl();
    KXSplitView* split = c->chatInfoView();
    // The resize below means something only if the event has really collapsed the input.
    ASSERT_TRUE(split->isSubviewCollapsed(c->inputBackView()));
    split->setFrame(ns::Rect(0, 0, split->frame().size.width, 350));
    // The messages get the full bounds, with nothing held back for a divider, and the resize must
    // not bring the input back.
    EXPECT_EQ(c->chatInfoBackgroundView()->frame(), split->bounds());
    EXPECT_TRUE(split->isSubviewCollapsed(c->inputBackView()));
}

TEST_F(ChatWindowEventsTest, WhatMayResizeAndWhatMayCollapse)
{
    KXChatInMeetingWindowCtrl* c = ctrl();
    KXSplitView* split = c->chatInfoView();
    KXChatBackView* input = c->inputBackView();
    // Changes the height alone and leaves the rest of the frame, so each case differs from the
    // last in just the value under test.
    auto withHeight = [&](double height) {
        ns::Rect frame = input->frame();
        frame.size.height = height;
        input->setFrame(frame);
    };
    struct Case {
        double height;
        bool locked;
        bool resizes;
        bool collapses;
    };
    // The input may resize from 80 to 150, both included, unless it is locked. It may collapse
    // below 90: 89.5 passes and 90 does not. The two rules are separate, so 79 cannot resize but
    // can collapse.
    for (const Case& k : {Case{80, false, true, true}, Case{150, false, true, false}, Case{79, false, false, true},
                          Case{151, false, false, false}, Case{100, true, false, false}, Case{89.5, false, true, true},
                          Case{90, false, true, false}}) {
        SCOPED_TRACE(testing::Message() << k.height << (k.locked ? " locked" : ""));
        withHeight(k.height);
        c->setCannotChangeSplitView(k.locked);
        EXPECT_EQ(c->splitViewShouldAdjustSizeOfSubview(split, input), k.resizes);
        EXPECT_EQ(c->splitViewCanCollapseSubview(split, input), k.collapses);
        // The message pane may be adjusted in every case, the locked one included, so there is a
        // pane left to take up the change.
        EXPECT_TRUE(c->splitViewShouldAdjustSizeOfSubview(split, c->chatInfoBackgroundView()));
    }
    c->setCannotChangeSplitView(false);
    // Locked, the split view's own adjusting leaves the input pane as it is.
    withHeight(120);
    c->setCannotChangeSplitView(true);
    split->setFrame(ns::Rect(0, 0, split->frame().size.width, split->frame().size.height + 40));
    split->adjustSubviews();
    EXPECT_DOUBLE_EQ(input->frame().size.height, 120);
    c->setCannotChangeSplitView(false);

    // A webinar attendee whom the host does not let chat can collapse it whatever its height.
    core().setAnswer("IRnxConfContext", 0, 63, 1);
    core().setAnswer("IRnxConfStatus", 0, 2, 0);
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    core().setAnswer("IRnxConfMgrAPI", 0, 28, false);
    meetingReady();
    ns::RunLoop::main().runUntilIdle();
    // At 140 the height rule forbids collapsing, so a yes here can come only from the missing
    // permission to chat.
    withHeight(140);
    EXPECT_TRUE(c->splitViewCanCollapseSubview(split, input));
    // Just the core's answer changes, with no new meetingReady(). The controller must ask the core
    // at each call and not keep an earlier answer.
    core().setAnswer("IRnxConfMgrAPI", 0, 28, true);
    EXPECT_FALSE(c->splitViewCanCollapseSubview(split, input));
}

// --- The receiver outline ------------------------------------------------------------------------------------------

TEST_F(ChatWindowEventsTest, TheOutlinesRowsAndFindingAReceiverWhileASearchShowsPartOfTheList)
{
    // Set before meetingReady(), which builds the receiver list. The list must then contain a
    // separator row, as asserted below.
    core().setAnswer("IRnxConfContext", 0, 63, 1);
    conf().addUser(9, "Cy");
    meetingReady();
    ns::RunLoop::main().runUntilIdle();
    KXChatInMeetingWindowCtrl* c = ctrl();
    KXChatUserOutlineView* list = c->listOutlineView();
    ns::TreeNode* root = c->userNodes();
    ASSERT_NE(root, nullptr);
    ns::TreeNode* separator = nullptr;
    // The separator is found by what its node represents, not by its position, so the test does
    // not depend on the order of rows.
    for (ns::TreeNode* child : root->childNodes()) {
        if (child->representedObject().objectAs<KLChatListUserInfo>()->isSeparator())
            separator = child;
    }
    ASSERT_NE(separator, nullptr);
    ns::TreeNode* bob = c->getItemByID(int(kEvBob));
    ASSERT_NE(bob, nullptr);
    EXPECT_DOUBLE_EQ(c->heightOfRowByItem(list, bob), 26);
    // A separator is a 3 point line that cannot be chosen, while a receiver's row is 26 points
    // high.
    EXPECT_DOUBLE_EQ(c->heightOfRowByItem(list, separator), 3);
    EXPECT_TRUE(c->shouldSelectItem(list, bob));
    EXPECT_FALSE(c->shouldSelectItem(list, separator));
    EXPECT_TRUE(c->shouldCollapseItem(list, bob));
    EXPECT_EQ(c->objectValueForTableColumn(list, nullptr, bob).stringValue(), "Bob");
    // A null item stands for the root, which has no text of its own to show.
    EXPECT_TRUE(c->objectValueForTableColumn(list, nullptr, nullptr).isNil());
    EXPECT_FALSE(c->isItemExpandable(list, bob));
    // The index equal to the child count is one past the end. It must give null and not read
    // beyond the list.
    EXPECT_EQ(c->child(list, long(root->childCount()), nullptr), nullptr);
    // A row with rows under it is a group: never chosen.
    auto group = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::make<KLChatListUserInfo>(40, 0)));
    // Built by hand and never added to the list, which works because the controller answers from
    // the node it is given.
    group->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::make<KLChatListUserInfo>(41, 0))));
    EXPECT_TRUE(c->isItemExpandable(list, group.get()));
    EXPECT_EQ(c->numberOfChildrenOfItem(list, group.get()), 1);
    EXPECT_FALSE(c->shouldSelectItem(list, group.get()));
    // With a second argument the search covers the nodes under that one, so 41 is found although
    // the list does not contain it.
    EXPECT_EQ(c->getItemByID(41, group.get()), group->childAt(0));

    // The search results are the root while the field holds text.
    c->searchField()->setStringValue("bo");
    // "bo" finds "Bob", so case does not matter, and Bob is the one row left.
    c->onSearch(nullptr);
    EXPECT_EQ(c->numberOfChildrenOfItem(list, nullptr), 1);
    // The results hold the very node of the full list, not a copy, so a node found earlier remains
    // valid during a search.
    EXPECT_EQ(c->child(list, 0, nullptr).get(), bob);
    EXPECT_EQ(c->getItemByID(9), c->getItemByID(9, root)) << "found though filtered out";
    EXPECT_NE(c->getItemByID(9), nullptr);
    EXPECT_EQ(c->getItemByID(12345), nullptr);
    // Clearing the field is enough, without another onSearch(). The root is picked from the
    // field's text each time the outline asks.
    c->searchField()->setStringValue(std::string());
    EXPECT_EQ(c->numberOfChildrenOfItem(list, nullptr), long(root->childCount()));

    // Cells: white on blue when chosen, grey on white otherwise.
    auto cell = ns::make<KXChatUserItemCell>();
    // The outline has to reload after the search, so that Bob and Cy both have rows again before
    // one is selected.
    list->reloadData();
    list->selectRowIndexes(ns::IndexSet(size_t(list->rowForItem(bob))), false);
    c->willDisplayCell(list, cell.get(), nullptr, bob);
    EXPECT_EQ(cell->representedObject().objectAs<KLChatListUserInfo>()->userID(), int(kEvBob));
    EXPECT_EQ(cell->textColor()->hexString(), "#FFFFFF");
    EXPECT_EQ(cell->backgroundColor()->hexString(), "#4C8CFF");
    // The same cell is used again for an unselected row, so both colors must be set each time or
    // the white on blue would remain.
    c->willDisplayCell(list, cell.get(), nullptr, c->getItemByID(9));
    EXPECT_EQ(cell->textColor()->hexString(), "#626466");
    EXPECT_EQ(cell->backgroundColor()->hexString(), "#FFFFFF");
    // A group gets a darker text color than an ordinary receiver, which sets it apart as a heading
    // that cannot be chosen.
    c->willDisplayCell(list, cell.get(), nullptr, group.get());
    EXPECT_EQ(cell->textColor()->hexString(), "#3A3C3E");
}

} // namespace
} // namespace confuitest
