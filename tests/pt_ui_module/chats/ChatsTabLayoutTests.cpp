// The Chats tab's layout through the signed-in module, its main window and
// the simulated core: the split view of the list and the content area, the
// narrow form of a compressed window, the pages the list's selection
// shows, the session controllers it makes or reuses, the welcome page and
// pictures of both forms.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLRequestNotificationViewController.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLAXSplitView.h"
#include "search/KLAllFileListViewController.h"

#include "KCommonUI/KLBaseViews.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "ns/LayoutConstraint.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
namespace ids = KLChatsSessionIDs;

// Puts the chats manager through tab switches, selections and window compression and checks what
// ends up in its content area. SetUp gives the core two peers and keeps the manager, the main
// window's manager and the window. showTab brings the tab forward and fills its recent group,
// select changes the list's selection, and shownPage and logged read back the outcome. Rows exist
// only after showTab, so it has to come before select. Where a window change finishes in the run
// loop, the loop is run before the checks.
class ChatsTabLayoutTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        for (const char* peer : {"ann@x", "bob@x"}) {
            fire("im-set", {"buddy", peer, std::string("name=") + peer});
            fire("im-set", {"session", peer, std::string("peer=") + peer});
        }
        chats_ = KLNewCommonAPI::chatMgr();
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests use these pointers
        // without checking them again.
        ASSERT_TRUE(chats_);
        main_ = KLPTMainWindowMgr::sharedMgr();
        ASSERT_TRUE(main_);
        window_ = main_->masterWindow();
        ASSERT_TRUE(window_);
    }
    // The Chats tab in front, with two rows.
    List* showTab()
    {
        KLMainTabsMgr* tabs = main_->mainTabsMgr();
        // ASSERT macros return void and cannot stand in a function that returns a value, so this
        // helper uses EXPECT and then tests the pointer itself. A caller gets null when there is
        // no list and asserts on that.
        EXPECT_TRUE(tabs);
        if (tabs)
            tabs->selectItemWithAssociatedMgr(chats_);
        // The list is asked for only after the loop has run, so that work the tab switch leaves to
        // the loop is done by then.
        ns::RunLoop::main().runFor(0.6);
        List* list = chats_->listViewCtrl();
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        ns::TreeNode* recent = list->addGroupCellWithType(List::kGroupRecent, false);
        list->addCellWithSessionID("bob@x", recent, false);
        list->addCellWithSessionID("ann@x", recent, false);
        // Both rows go into the tree first and one reload follows. This reload is also recorded in
        // the list's call log, which the compressed-window test has to allow for.
        list->reloadList();
        return list;
    }
    // Selects through the list, as a click on a row would end up doing, so the page change comes
    // from the manager's reaction to the selection. The row must already be in the list. The
    // ASSERT leaves only this helper; the calling test carries on after a missing row.
    void select(List* list, const std::string& id)
    {
        ns::TreeNode* row = list->getNodeByID(id);
        ASSERT_TRUE(row) << id;
        list->setSelectedItem(ns::protect(row));
    }
    // Reads the page from the view tree instead of asking the manager, so it shows what is really
    // in the content area. Changing pages must take the old one out: two subviews at once fail the
    // test here. An empty container gives null.
    ns::View* shownPage() const
    {
        const auto& pages = chats_->contentContainerView()->subviews();
        EXPECT_LE(pages.size(), 1u);
        return pages.empty() ? nullptr : pages.front().get();
    }
    // Counts whole lines that match exactly, so "viewDidShow()" does not match a line that merely
    // contains it. The cast turns the signed result of std::count into the unsigned type the tests
    // compare with.
    static size_t logged(const KLChatCallLog& log, const std::string& line)
    {
        return size_t(std::count(log.lines().begin(), log.lines().end(), line));
    }

    // Plain pointers to objects the module owns. gtest builds a new fixture for each test, so they
    // start as null and SetUp fills them again.
    KLChatsMgr* chats_ = nullptr;
    KLPTMainWindowMgr* main_ = nullptr;
    KLMasterWindow* window_ = nullptr;
};

TEST_F(ChatsTabLayoutTest, TheTabIsASplitViewOfTheListBesideTheContentArea)
{
    ns::View* root = chats_->view();
    EXPECT_EQ(root->frame(), ns::Rect(0, 0, 761, 501));
    KLAXSplitView* split = chats_->splitView();
    ASSERT_TRUE(split);
    EXPECT_EQ(split->superview(), root);
    EXPECT_TRUE(split->isVertical());
    EXPECT_EQ(split->dividerStyle(), ns::SplitViewDividerStyle::Thin);
    EXPECT_EQ(split->delegate(), static_cast<ns::SplitViewDelegate*>(chats_));
    ASSERT_EQ(split->subviews().size(), 2u);
    EXPECT_EQ(split->subviews()[0].get(), chats_->listContainerView());
    EXPECT_EQ(split->subviews()[1].get(), chats_->contentContainerView());
    // The panes and the thin divider add up to the root's width: 240 for the list, 1 for the
    // divider and 520 for the content make 761. The content therefore starts at x = 241.
    EXPECT_EQ(chats_->listContainerView()->frame(), ns::Rect(0, 0, 240, 501));
    EXPECT_EQ(chats_->contentContainerView()->frame(), ns::Rect(241, 0, 520, 501));
    // The list fills its pane; the list may be 220 to 320 wide.
    EXPECT_EQ(chats_->listViewCtrl()->view()->superview(), chats_->listContainerView());
    EXPECT_EQ(chats_->minWidth()->constant(), 220);
    EXPECT_EQ(chats_->minWidth()->relation(), ns::LayoutRelation::GreaterThanOrEqual);
    EXPECT_EQ(chats_->maxWidth()->constant(), 320);
    EXPECT_EQ(chats_->maxWidth()->relation(), ns::LayoutRelation::LessThanOrEqual);
    // One below AppKit's required priority of 1000, so the limits are strong but can still give
    // way. The compressed form lowers the maximum to 100, which lets the list grow past 320.
    EXPECT_EQ(chats_->minWidth()->priority(), 999);
    EXPECT_EQ(chats_->maxWidth()->priority(), 999);
    // The welcome page first.
    EXPECT_EQ(shownPage(), chats_->welcomeView());
    // The welcome page has an id of its own, so the last selected id is not empty before a chat
    // has been chosen.
    EXPECT_EQ(chats_->lastSelectedSessionID(), "welcome");
    EXPECT_TRUE(chats_->welcomeView()->hasDrawingHandler());
    // The divider is never drawn, and is fixed only while compressed.
    EXPECT_TRUE(split->delegate()->splitViewShouldHideDividerAtIndex(split, 0));
    // The divider's place between the two panes: x = 240, 1 wide. Getting the same rectangle back
    // means it can be dragged there; the compressed form answers with an empty one.
    const ns::Rect proposed(240, 0, 1, 501);
    EXPECT_EQ(split->delegate()->splitViewEffectiveRectForDrawnRectOfDividerAtIndex(split, proposed, proposed, 0),
              proposed);
}

TEST_F(ChatsTabLayoutTest, ACompressedWindowShowsTheListAloneUntilASessionOpens)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    ASSERT_FALSE(window_->isCompressed());
    window_->setCompressed(true);
    ns::RunLoop::main().runFor(1.0);
    ASSERT_TRUE(window_->isCompressed());
    // The content area is taken out of the split view, not just hidden. The manager still holds
    // it, since contentContainerView() keeps answering and the same view goes back in when the
    // window widens.
    EXPECT_EQ(chats_->contentContainerView()->superview(), nullptr);
    EXPECT_EQ(chats_->maxWidth()->priority(), 100);
    EXPECT_TRUE(list->isNarrowModel);
    // One of these reloads is showTab's own, so at least two are needed to prove that the narrow
    // form reloaded the list as well.
    EXPECT_GE(std::count(list->calls().lines().begin(), list->calls().lines().end(), "reloadList()"), 2);
    KLAXSplitView* split = chats_->splitView();
    const ns::Rect proposed(240, 0, 1, 501);
    EXPECT_EQ(split->delegate()->splitViewEffectiveRectForDrawnRectOfDividerAtIndex(split, proposed, proposed, 0),
              ns::Rect());

    // Opening a session brings the wide form back first.
    select(list, "bob@x");
    ns::RunLoop::main().runFor(1.0);
    EXPECT_FALSE(window_->isCompressed());
    EXPECT_EQ(chats_->contentContainerView()->superview(), split);
    EXPECT_EQ(chats_->maxWidth()->priority(), 999);
    EXPECT_FALSE(list->isNarrowModel);
    KLChatsSessionViewCtrl* bob = chats_->getSessionCtrlByID("bob@x");
    ASSERT_TRUE(bob);
    EXPECT_EQ(shownPage(), bob->view());
}

TEST_F(ChatsTabLayoutTest, TheSelectionShowsItsPageAndTellsTheOldAndNewSessions)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    select(list, "bob@x");
    KLChatsSessionViewCtrl* bob = chats_->getSessionCtrlByID("bob@x");
    ASSERT_TRUE(bob);
    EXPECT_EQ(shownPage(), bob->view());
    // The page fills the content area: its frame, in the container's coordinates, equals the
    // container's bounds.
    EXPECT_EQ(shownPage()->frame(), chats_->contentContainerView()->bounds());
    EXPECT_EQ(chats_->lastSelectedSessionID(), "bob@x");
    EXPECT_EQ(logged(bob->calls(), "viewDidShow()"), 1u);
    ASSERT_FALSE(bob->msgContentViewCtrl()->calls().lines().empty());
    {
        // Activated first, then shown.
        const std::vector<std::string>& lines = bob->msgContentViewCtrl()->calls().lines();
        // The second search starts from the activation line, so a viewDidShow() logged only before
        // it would fail the test. That is how the order is checked, and not just that both calls
        // happened.
        const auto active = std::find(lines.begin(), lines.end(), "onSessionActiveChanged(YES)");
        ASSERT_NE(active, lines.end());
        EXPECT_NE(std::find(active, lines.end(), "viewDidShow()"), lines.end());
    }

    select(list, "ann@x");
    KLChatsSessionViewCtrl* ann = chats_->getSessionCtrlByID("ann@x");
    ASSERT_TRUE(ann);
    EXPECT_EQ(shownPage(), ann->view());
    // Bob's controller outlives its page, as its log is still read here. Going inactive must be
    // the last thing it heard, with nothing logged after it.
    EXPECT_EQ(bob->msgContentViewCtrl()->calls().lines().back(), "onSessionActiveChanged(NO)");

    // The page already shown, an empty id or one without a page change nothing.
    const size_t annMessages = ann->msgContentViewCtrl()->calls().lines().size();
    EXPECT_FALSE(chats_->selectTabViewItemWithIdentifier("ann@x"));
    EXPECT_FALSE(chats_->selectTabViewItemWithIdentifier(""));
    // Compared before the unknown id is tried, because that call does add a line to Ann's log.
    EXPECT_EQ(ann->msgContentViewCtrl()->calls().lines().size(), annMessages);
    EXPECT_FALSE(chats_->selectTabViewItemWithIdentifier("nobody@x"));
    EXPECT_EQ(shownPage(), ann->view());
    EXPECT_EQ(chats_->lastSelectedSessionID(), "ann@x");
    // ...though the shown session heard that it went inactive.
    ASSERT_FALSE(ann->msgContentViewCtrl()->calls().lines().empty());
    EXPECT_EQ(ann->msgContentViewCtrl()->calls().lines().back(), "onSessionActiveChanged(NO)");

    // No selection: the welcome page; the same session again shows it again
    // with the controller it had.
    list->setSelectedItem(nullptr);
    EXPECT_EQ(shownPage(), chats_->welcomeView());
    select(list, "ann@x");
    EXPECT_EQ(shownPage(), ann->view());
    // Two controllers, one for Bob and one for Ann: coming back to Ann from the welcome page made
    // no third.
    EXPECT_EQ(chats_->sessionCtrls().size(), 2u);
    // Once for the first selection and once for the return from the welcome page. The refused
    // calls in between did not show her page anew.
    EXPECT_EQ(logged(ann->calls(), "viewDidShow()"), 2u);

    // A header is no session: the page stays.
    list->setSelectedItem(ns::protect(list->getGroupNodeByType(List::kGroupRecent)));
    EXPECT_EQ(shownPage(), ann->view());

    // The all-files and contact-request rows have pages of their own.
    list->addCellWithSessionID(ids::kContent, list->getGroupNodeByType(List::kGroupRecent), false);
    select(list, ids::kContent);
    ASSERT_TRUE(chats_->allFileViewController());
    EXPECT_EQ(shownPage(), chats_->allFileViewController()->view());
    // Unlike the all-files page, this one is reached without a row in the list: the manager's call
    // makes the controller, shows its page and records its id as the last selected. Asked again,
    // it returns the same controller.
    KLRequestNotificationViewController* requests = chats_->selectRequestNotifyViewController();
    ASSERT_TRUE(requests);
    EXPECT_EQ(shownPage(), requests->view());
    EXPECT_EQ(chats_->lastSelectedSessionID(), ids::kContactRequest);
    EXPECT_EQ(chats_->selectRequestNotifyViewController(), requests);
}

TEST_F(ChatsTabLayoutTest, ASessionInASingleChatWindowGetsAMainWindowControllerOfItsOwn)
{
    showTab();
    chats_->openSessionCtrl("bob@x");
    chats_->startSingleChatWindowWithSessionID("bob@x");
    KLChatsSessionViewCtrl* single = chats_->getSessionCtrlInSingleWindowByID("bob@x");
    ASSERT_TRUE(single);
    // The chat already has a controller, but that one belongs to the separate window. The main
    // window must get another one, and the lookup for single windows must go on finding the first.
    // The true shows the new page at once; the search-mode test passes false and the welcome page
    // stays selected.
    KLChatsSessionViewCtrl* made = chats_->createSessionViewCtrlBySessionID("bob@x", true);
    ASSERT_TRUE(made);
    EXPECT_NE(made, single);
    EXPECT_EQ(chats_->getSessionCtrlInSingleWindowByID("bob@x"), single);
    EXPECT_EQ(shownPage(), made->view());
    // Asked again: the same controller, nothing shown anew.
    EXPECT_EQ(chats_->createSessionViewCtrlBySessionID("bob@x", true), made);
    // Still one after two calls: asking for a chat whose page is already up returns its controller
    // without showing it again.
    EXPECT_EQ(logged(made->calls(), "viewDidShow()"), 1u);
    EXPECT_EQ(chats_->createSessionViewCtrlBySessionID("", true), nullptr);
}

TEST_F(ChatsTabLayoutTest, SearchModeEndsWhenTheSessionIsShown)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    KLChatsSessionViewCtrl* bob = chats_->createSessionViewCtrlBySessionID("bob@x", false);
    ASSERT_TRUE(bob);
    EXPECT_EQ(chats_->lastSelectedSessionID(), "welcome");
    // Search mode is set while the controller is not on screen, so only the selection that follows
    // can have ended it.
    bob->updateToSearchMode(true, "m1", ns::Value());
    select(list, "bob@x");
    EXPECT_FALSE(bob->isSearchMode());
}

TEST_F(ChatsTabLayoutTest, TheWelcomeHintIsCentredOnOneLineOrWrappedInItsBox)
{
    struct Case {
        double width, height, textWidth;
        ns::Point image;
        ns::Rect text;
        bool wrapped;
    };
    const ns::Size image{120, 96};
    // The text is centred until it would come closer than 20 to either side. At width 520 the box
    // holds 520 - 40 = 480: text of 300 starts at (520 - 300) / 2 = 110, 480 just fits on one line
    // at 20, and 481 wraps. At 301 by 400 the image lands at ceil(90.5) = 91 and 152 + 20 = 172,
    // and the 300 wide text wraps in 301 - 40 = 261. The text's y is 15 less than the image's in
    // each case.
    const Case cases[] = {
        // ceil((520 - 120) / 2) = 200; ceil((501 - 96) / 2 + 20) = 223.
        {520, 501, 300, {200, 223}, {110, 208, 300, 40}, false},
        {520, 501, 480, {200, 223}, {20, 208, 480, 40}, false},
        {520, 501, 481, {200, 223}, {20, 208, 480, 40}, true},
        {301, 400, 300, {91, 172}, {20, 157, 261, 40}, true},
    };
    for (const Case& c : cases) {
        const KLChatsWelcomeLayout layout = KLChatsWelcomeLayout::make(c.width, c.height, image, c.textWidth);
        EXPECT_EQ(layout.imageOrigin, c.image) << c.width << " " << c.textWidth;
        EXPECT_EQ(layout.textRect, c.text) << c.width << " " << c.textWidth;
        EXPECT_EQ(layout.wrapped, c.wrapped) << c.width << " " << c.textWidth;
    }
}

TEST_F(ChatsTabLayoutTest, PicturesOfTheWideAndNarrowTabAndTheWelcomePage)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    window_->layoutIfNeeded();
    KLDrawingView* welcome = chats_->welcomeView();
    ASSERT_EQ(shownPage(), welcome);
    // Converting to a null view gives window coordinates, which the pixel positions below are
    // worked out from.
    const ns::Rect page = welcome->convertRectToView(welcome->bounds(), nullptr);
    const double height = window_->contentView()->frame().size.height;
    render::Picture wide = render::WindowPicture::of(*window_, 1);
    ASSERT_GT(wide.width(), 0);
    // Only the image's place is used, so the text width can be 0. The image is 96 high, so a point
    // 30 down from its top is 96 - 30 = 66 up from its lower edge, which is the 66 in the sampled
    // row.
    const KLChatsWelcomeLayout layout = KLChatsWelcomeLayout::make(page.size.width, page.size.height, {120, 96}, 0);
    // The picture counts y from the top, the window from the bottom. The
    // welcome picture's blue bubble lies 40 points in and 30 down from its
    // top; the page's corner is white.
    const render::Picture::Pixel blue =
        wide.pixelAt(int(page.origin.x + layout.imageOrigin.x + 40),
                     int(height - (page.origin.y + layout.imageOrigin.y + 66)));
    EXPECT_LT(blue.red, 100);
    EXPECT_GT(blue.blue, 200);
    // Five points in from the left edge and five down from the top of the page, well clear of the
    // image and the text.
    const render::Picture::Pixel white =
        wide.pixelAt(int(page.origin.x + 5), int(height - (page.origin.y + page.size.height - 5)));
    EXPECT_GT(white.red, 240);
    EXPECT_GT(white.green, 240);
    EXPECT_GT(white.blue, 240);

    // Narrow: the list alone fills the split view, and the welcome page is gone.
    window_->setCompressed(true);
    ns::RunLoop::main().runFor(1.0);
    window_->layoutIfNeeded();
    render::Picture narrow = render::WindowPicture::of(*window_, 1);
    EXPECT_GT(narrow.width(), 0);
    // The welcome page leaves the window along with the content area that holds it, so it has no
    // window any more.
    EXPECT_EQ(welcome->window(), nullptr);
    EXPECT_EQ(chats_->listContainerView()->frame().size.width, chats_->splitView()->bounds().size.width);
    EXPECT_TRUE(list->isNarrowModel);
}

} // namespace
} // namespace ptuitest
