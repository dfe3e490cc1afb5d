// The session container as the Chats tab shows it: its panes and the
// composer's pane height, the tab standing in for the composer of a blocked
// or deactivated peer, the conference-room and starred pages, and the
// information panel's window-width rule.

#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsColorDividerSplitView.h"
#include "chats/message_view/KLChatNoMouseActionTextView.h"
#include "chats/message_view/KLChatsInputDisableView.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLDisabledChatView.h"
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"
#include "contacts/KLUserModule.h"
#include "main_window/widgets/KLAXSplitView.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLButtons.h"
#include "simcore/CallRecorder.h"
#include "ns/Screen.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Ctrl = KLChatsSessionViewCtrl;

// Each id serves as both the buddy's and the session's key. SetUp writes them out a second time in
// its "peer=" strings, so a changed id has to be changed there too.
constexpr const char* kPeer = "ann@x";
constexpr const char* kBot = "helper@bot.x";
constexpr const char* kRoom = "board-room@x";

class ChatSessionContainerTest : public ChatsTabTest {
protected:
    // Each of the three peers is entered as a buddy and as a session before the tab is shown with
    // them as its recent chats. The "robot=1" and "room=1" fields are what set the bot and the
    // room apart from the ordinary peer.
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("im-set", {"buddy", kPeer, "name=Ann Lee", "email=ann@mail.x"});
        fire("im-set", {"session", kPeer, "peer=ann@x"});
        fire("im-set", {"buddy", kBot, "name=Helper", "robot=1"});
        fire("im-set", {"session", kBot, "peer=helper@bot.x"});
        fire("im-set", {"buddy", kRoom, "name=Board Room", "room=1"});
        fire("im-set", {"session", kRoom, "peer=board-room@x"});
        fire("im-set", {"messenger", "connected=1"});
        showChatsTabWithRecent(chats_, {kPeer, kBot, kRoom});
        run(0.3);
    }
    void TearDown() override
    {
        // The screen layout is shared by the whole process, so the single screen that the last
        // test configures is dropped here rather than carried into the next test.
        ns::Screen::configure({});
        ChatsTabTest::TearDown();
    }
    // Lets queued work and timers on the main run loop happen. Without it a test would look at the
    // window before the posted changes had been handled.
    static void run(double seconds) { ns::RunLoop::main().runFor(seconds); }

    // The session as the user opens it: shown in the Chats tab.
    Ctrl* open(const std::string& id)
    {
        Ctrl* ctrl = chats_->createSessionViewCtrlBySessionID(id, true);
        run(0.1);
        return ctrl;
    }
    // Changes only the width; origin and height stay, so the right edge is what moves. The short
    // run afterwards lets the chat react to the resize before the caller checks it.
    void setWindowWidth(double width)
    {
        ns::Rect frame = window_->frame();
        frame.size.width = width;
        window_->setFrame(frame, true);
        run(0.05);
    }
    static std::string selectedTab(Ctrl* ctrl)
    {
        // With no tab view or no selected tab the result is an empty string, so a comparison with
        // a tab id fails as an ordinary expectation instead of dereferencing null.
        ns::TabViewItem* item = ctrl->tabView() ? ctrl->tabView()->selectedTabViewItem() : nullptr;
        return item ? item->identifier().toString() : std::string();
    }
    static bool composerCollapsed(Ctrl* ctrl)
    {
        return ctrl->contentSplitView()->isSubviewCollapsed(ctrl->inputContainerView());
    }
};

TEST_F(ChatSessionContainerTest, TheViewIsBuiltInPanesAndTheComposerPaneFollowsItsReportedHeight)
{
    // The pane's height is the reported text height plus a margin that depends on the session: a
    // report of 30 gives 86 for the peer (30 + 56) and 58 for the bot (30 + 28).
    struct Case {
        const char* session;
        double firstHeight;
        double heightFor30;
    };
    for (const Case& c : {Case{kPeer, 88, 86}, Case{kBot, 60, 58}}) {
        SCOPED_TRACE(c.session);
        // The controller is taken without open(), because the first assertion needs a session
        // whose view has not been asked for yet. The call to view() below is what builds the
        // panes, so every later check depends on it.
        Ctrl* ctrl = chats_->openSessionCtrl(c.session);
        ASSERT_FALSE(ctrl->isMainViewLoaded()) << "nothing is built before the view is asked for";
        ns::View* view = ctrl->view();
        EXPECT_EQ(view->frame().size, (ns::Size{800, 720}));

        KLAXSplitView* main = ctrl->mainSplitView();
        ASSERT_TRUE(main && main->isVertical());
        ASSERT_EQ(main->subviews().size(), 1u) << "the panel waits for its first show";
        EXPECT_EQ(main->subviews()[0].get(), ctrl->contentPaneView());
        EXPECT_EQ(main->holdingPriorityForSubviewAtIndex(0), 250);
        // The priority of the panel's place is already set although only one subview exists. The
        // content pane's is the lower of the two, so it is the content that gives way first when
        // the split view is resized.
        EXPECT_EQ(main->holdingPriorityForSubviewAtIndex(1), 251);
        EXPECT_EQ(ctrl->contentPaneView()->frame().size.width, 800);

        KLChatsColorDividerSplitView* content = ctrl->contentSplitView();
        ASSERT_TRUE(content && !content->isVertical());
        ASSERT_EQ(content->subviews().size(), 2u);
        EXPECT_EQ(content->subviews()[0].get(), ctrl->messagesContainerView());
        EXPECT_EQ(content->subviews()[1].get(), ctrl->inputContainerView());
        const auto inputHeight = [&] { return ctrl->inputContainerView()->frame().size.height; };
        // The two panes and the divider must always add up to the view's 720, so whatever the
        // composer gives up goes to the messages. For the peer, going from 88 to 86 makes the
        // message pane 2 taller.
        const auto filled = [&] {
            return ctrl->messagesContainerView()->frame().size.height + content->dividerThickness() + inputHeight();
        };
        EXPECT_EQ(inputHeight(), c.firstHeight);
        EXPECT_EQ(filled(), 720);

        // The composer shows in the "input" tab; the list above it.
        EXPECT_EQ(selectedTab(ctrl), Ctrl::kInputTabID);
        EXPECT_EQ(ctrl->tabView()->selectedTabViewItem()->view(), ctrl->inputViewCtrl()->view());
        EXPECT_EQ(ctrl->msgContentViewCtrl()->view()->superview(), ctrl->messagesContainerView());

        // The composer reports its text height: the pane takes it with its margin.
        ASSERT_TRUE(ctrl->inputViewCtrl()->heightChange());
        ctrl->inputViewCtrl()->heightChange()(30);
        EXPECT_EQ(inputHeight(), c.heightFor30);
        EXPECT_EQ(filled(), 720);
        // A bot's session has no panel button.
        EXPECT_EQ(ctrl->msgContentViewCtrl()->showSessionInfoButton()->isHidden(), c.session == std::string(kBot));
    }
}

TEST_F(ChatSessionContainerTest, ABlockedPeerGetsTheBlockTabAndADeactivatedOneTheDeactivatedTab)
{
    Ctrl* ctrl = open(kPeer);
    ASSERT_EQ(selectedTab(ctrl), Ctrl::kInputTabID);
    // No view exists for the block tab while the peer is not blocked.
    EXPECT_FALSE(ctrl->inputDisableView(Ctrl::kBlockTabID));

    // Blocked as the user blocks: the core confirms and the chats follow.
    ASSERT_TRUE(KLUserModule::shareInstance());
    // The container is not told directly here. The tab has to change through the block request and
    // what the run loop then delivers, unlike the later steps, which also call the controller's
    // own update methods.
    KLUserModule::shareInstance()->blockUsers({kPeer}, nullptr);
    run(0.5);
    EXPECT_EQ(selectedTab(ctrl), Ctrl::kBlockTabID);
    KLChatsInputDisableView* block = ctrl->inputDisableView(Ctrl::kBlockTabID);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->status(), KLChatsInputDisableView::kStatusBlocked);
    EXPECT_EQ(block->text(), "You have already blocked Ann Lee and cannot send or receive messages from that "
                             "person. You can unblock Ann Lee from Settings");
    EXPECT_FALSE(block->textView()->isHidden());
    EXPECT_GT(block->textView()->frame().size.height, 0);

    // Deactivated on top of blocked: the deactivated tab wins.
    fire("im-buddy", {kPeer, "account=1"});
    run(0.5);
    ctrl->onBuddyUpdate();
    EXPECT_EQ(selectedTab(ctrl), Ctrl::kDeactivatedTabID);
    KLChatsInputDisableView* gone = ctrl->inputDisableView(Ctrl::kDeactivatedTabID);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status(), KLChatsInputDisableView::kStatusDeactivated);
    EXPECT_EQ(gone->text(), "Ann Lee's account has been deactivated.");
    EXPECT_TRUE(ctrl->msgContentViewCtrl()->steps().contains("updateUIForBlock(YES)"));

    // Active and unblocked again: the composer comes back.
    fire("im-buddy", {kPeer, "account=0"});
    // Both conditions have to be lifted. With only the account made active the peer would still be
    // blocked, and that alone selected the block tab earlier.
    KXPTAppInterfaceAdapter::sharedMessengerAdapter()->unblockContacts({kPeer});
    run(0.5);
    ctrl->updateUIForBlock();
    EXPECT_EQ(selectedTab(ctrl), Ctrl::kInputTabID);
}

TEST_F(ChatSessionContainerTest, TheExplanationNamesThePeerShortenedAndPicksTheDeactivatedWording)
{
    struct Case {
        uint64_t status;
        std::string name;
        std::string text;
        std::string keptName;
    };
    // A name ending in s, in either case, takes a bare apostrophe. Names of up to 20 characters
    // are kept; the 21-letter one is cut to its first 17 plus three dots, 20 in all, and name()
    // returns the cut form. A status without a wording, such as 42, gives an empty text.
    const std::vector<Case> cases = {
        {9, "Chris", "Chris' account has been deactivated.", "Chris"},
        {9, "JAMES", "JAMES' account has been deactivated.", "JAMES"},
        {9, "", "'s account has been deactivated.", ""},
        {9, "Abcdefghijklmnopqrstu", "Abcdefghijklmnopq...'s account has been deactivated.", "Abcdefghijklmnopq..."},
        {9, "Abcdefghijklmnopqrst", "Abcdefghijklmnopqrst's account has been deactivated.", "Abcdefghijklmnopqrst"},
        {7, "", "", ""},
        {6, "Ann", "You cannot chat with a Corvane Room.", "Ann"},
        {42, "Ann", "", "Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.name);
        // Each row needs a new view because setting the same status again does not rebuild the
        // text. The first five rows all use 9, so a shared view would go on showing the wording
        // for "Chris".
        auto view = ns::make<KLChatsInputDisableView>(ns::Rect{0, 0, 500, 80});
        // The name goes in before the status, since the text is composed from the name held at the
        // moment the status changes.
        view->setName(c.name);
        view->setStatus(c.status);
        EXPECT_EQ(view->text(), c.text);
        EXPECT_EQ(view->name(), c.keptName);
        // A new name without a new status leaves the text as it was.
        view->setName("Zed");
        view->setStatus(c.status);
        EXPECT_EQ(view->text(), c.text);
    }
}

TEST_F(ChatSessionContainerTest, ARoomContactShowsTheDisabledViewWithoutComposerOrPanel)
{
    Ctrl* room = open(kRoom);
    ASSERT_TRUE(room->isDisabledInputFeature());
    KLDisabledChatView* disabled = room->disabledChatView();
    ASSERT_TRUE(disabled);
    EXPECT_EQ(disabled->superview(), room->messagesContainerView());
    EXPECT_EQ(disabled->frame(), room->messagesContainerView()->bounds());
    // The disabled view replaces the message list in the pane instead of lying over it.
    EXPECT_NE(room->msgContentViewCtrl()->view()->superview(), room->messagesContainerView());
    EXPECT_TRUE(composerCollapsed(room));
    EXPECT_TRUE(room->isInfoPageHidden());
    EXPECT_FALSE(room->inputViewCtrl()->calls().contains("viewDidShow()")) << "no composer to refresh";
    ASSERT_TRUE(disabled->meetButton());
    EXPECT_EQ(disabled->meetButton()->title(), "Meet");
    EXPECT_FALSE(disabled->meetButton()->isHidden());

    // The button starts a meeting with the room.
    core().recorder().clear();
    disabled->meetButton()->performClick(nullptr);
    run(0.3);
    // Stays empty if no meeting was started, so the search for the room's id then fails. If
    // several were recorded, the last one is checked.
    std::string started;
    for (const simcore::RecordedCall& call : core().recorder().calls())
        if (call.name == "StartGroupMeeting")
            started = call.description();
    EXPECT_NE(started.find(kRoom), std::string::npos) << started;

    // The starred page keeps its list but has no composer either.
    Ctrl* starred = open(Ctrl::kStarMessagesSessionID);
    EXPECT_FALSE(starred->disabledChatView());
    EXPECT_EQ(starred->msgContentViewCtrl()->view()->superview(), starred->messagesContainerView());
    EXPECT_TRUE(composerCollapsed(starred));
    EXPECT_TRUE(starred->msgContentViewCtrl()->showSessionInfoButton()->isHidden());

    // Any other chat keeps both.
    Ctrl* peer = open(kPeer);
    EXPECT_FALSE(peer->disabledChatView());
    EXPECT_FALSE(composerCollapsed(peer));
    EXPECT_EQ(peer->inputContainerView()->frame().size.height, Ctrl::kInputHeight);
    EXPECT_TRUE(peer->inputViewCtrl()->calls().contains("viewDidShow()"));
}

TEST_F(ChatSessionContainerTest, ThePanelWidensANarrowWindowAndGivesTheWidthBackOnlyWhenClosed)
{
    struct Step {
        const char* action;  // "width N", "show", "close"
        double width;        // the window's width after it
        bool panelShown;
        // The width the window had before it was widened for the panel, or 0 when there is nothing
        // to give back.
        double lastWidth;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Showing the panel at 900 widens the window to 903 and remembers 900, which closing restores.
    // Narrowing to 850 hides the panel and forgets that width, so after its return at 950 closing
    // leaves 950. A hidden panel is still away at 902, although a click on the button at 902 shows
    // it without widening.
    const std::vector<Case> cases = {
        {"closed by its button",
         {{"width 900", 900, false, 0}, {"show", 903, true, 900}, {"close", 900, false, 0}}},
        {"hidden by narrowing, back by widening",
         {{"width 900", 900, false, 0},
          {"show", 903, true, 900},
          {"width 850", 850, false, 0},
          {"width 902", 902, false, 0},
          {"width 950", 950, true, 0},
          {"close", 950, false, 0}}},
        {"closed by the user stays closed",
         {{"width 1000", 1000, false, 0},
          {"show", 1000, true, 0},
          {"close", 1000, false, 0},
          {"width 850", 850, false, 0},
          {"width 950", 950, false, 0}}},
        {"a window of 902 keeps its width", {{"width 902", 902, false, 0}, {"show", 902, true, 0}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A chat of its own for each case, as a person opens another chat.
        const std::string peer = "peer" + std::to_string(n++) + "@x";
        fire("im-set", {"buddy", peer, "name=" + peer});
        fire("im-set", {"session", peer, "peer=" + peer});
        Ctrl* ctrl = open(peer);
        // All cases share one window, so each begins with a width step that replaces whatever the
        // case before it left.
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.action);
            const std::string action = step.action;
            // Any action other than "show" and "close" is read as a width: the six characters of
            // "width " are skipped and the rest is parsed, so "width 850" gives 850. A misspelt
            // action would make the parsing throw.
            if (action == "show")
                ctrl->msgContentViewCtrl()->showSessionInfoButton()->performClick(nullptr);
            else if (action == "close")
                ctrl->sessionInfoViwCtrl()->closeButton()->performClick(nullptr);
            else
                setWindowWidth(std::stod(action.substr(6)));
            run(0.05);
            EXPECT_EQ(window_->frame().size.width, step.width);
            EXPECT_EQ(!ctrl->isInfoPageHidden(), step.panelShown);
            EXPECT_EQ(ctrl->lastWindowWidth(), step.lastWidth);
            // The header's panel button shows exactly while the panel does not.
            EXPECT_EQ(ctrl->msgContentViewCtrl()->showSessionInfoButton()->isHidden(), step.panelShown);
            if (step.panelShown) {
                EXPECT_EQ(ctrl->infoContainerView()->frame().size.width, Ctrl::kInfoPanelDividerFromRight);
                EXPECT_EQ(ctrl->sessionInfoViwCtrl()->view()->superview(), ctrl->infoContainerView());
            }
        }
        // The last case ends with its panel still shown; the others have already hidden theirs.
        ctrl->setSessionInfoPageHide(true);
    }
}

TEST_F(ChatSessionContainerTest, WideningTheWindowForThePanelKeepsItOnItsScreen)
{
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 1.0, "one"}});
    // The right edge starts exactly at the screen's, 540 + 900 = 1440. Growing by 3 in place would
    // reach 1443, so the window also has to move left, to 537 or less.
    window_->setFrame(ns::Rect(540, 100, 900, 700), true);
    run(0.05);
    Ctrl* ctrl = open(kPeer);
    ctrl->setSessionInfoPageHide(false);
    // Read straight after the call, with no run of the loop between, so the widening has to be
    // complete when setSessionInfoPageHide returns.
    const ns::Rect frame = window_->frame();
    EXPECT_EQ(frame.size.width, 903);
    EXPECT_LE(frame.origin.x + frame.size.width, 1440);
    EXPECT_EQ(ctrl->lastWindowWidth(), 900);
}

} // namespace
} // namespace ptuitest
