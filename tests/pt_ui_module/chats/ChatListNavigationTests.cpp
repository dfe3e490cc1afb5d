// The chat list's navigation through the signed-in module, the Chats tab's
// real outline in the main window and sessions set in the simulated core:
// the hover cursor of the arrow keys (collapsed groups skipped, no wrap,
// the 108 and 72 point margins), Return and Space, clicks and what may be
// selected, the relocation after the event, the right-click menu, narrow
// mode parking the selection, pointer hover and the avatar, Tab inside a
// row.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSearchFieldCtrl.h"
#include "chats/list/KLChatsSessionCellView.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "contacts/KLUserManager.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLIMTrackingScrollView.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/IndexSet.h"
#include "ns/MenuItem.h"
#include "ns/RunLoop.h"
#include "ns/ScreenReader.h"
#include "ns/TableRowView.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
using Row = KLChatsSessionHeadInfo;
using Cell = KLChatsSessionCellView;
namespace key = ns::KeyCode;

class ChatListNavigationTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        for (const char* peer : {"s1@x", "s2@x", "r1@x", "r2@x", "r3@x"}) {
            fire("im-set", {"buddy", peer, std::string("name=") + peer});
            fire("im-set", {"session", peer, std::string("peer=") + peer});
        }
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        window_ = KLPTMainWindowMgr::sharedMgr()->masterWindow();
        ASSERT_TRUE(window_);
    }
    void TearDown() override
    {
        ns::ScreenReader::shared().setRunning(false);
        NewCommonAPITest::TearDown();
    }
    // The Chats tab with a starred group (s1, s2) above the recent chats
    // (r1 to r3 and `more` rows), all shown, the outline holding the keys.
    List* showTab(int more = 0)
    {
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        List* list = chats_->listViewCtrl();
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        // The pages the fill pins to the starred group are not walked here.
        for (const char* pinned : {KLChatsSessionIDs::kStarMessages, KLChatsSessionIDs::kContactRequest,
                                   KLChatsSessionIDs::kContent})
            list->removeSession(pinned, List::kMaskStarred, false);
        // A row added without a reload goes on top: added last to first.
        ns::TreeNode* starred = list->addGroupCellWithType(List::kGroupStarred, false);
        for (const char* peer : {"s2@x", "s1@x"})
            list->addCellWithSessionID(peer, starred, false);
        ns::TreeNode* recent = list->addGroupCellWithType(List::kGroupRecent, false);
        for (int i = more - 1; i >= 0; --i) {
            const std::string peer = "m" + std::to_string(i) + "@x";
            fire("im-set", {"buddy", peer, "name=" + peer});
            fire("im-set", {"session", peer, "peer=" + peer});
            list->addCellWithSessionID(peer, recent, false);
        }
        for (const char* peer : {"r3@x", "r2@x", "r1@x"})
            list->addCellWithSessionID(peer, recent, false);
        list->reloadList();
        window_->makeKeyAndOrderFront();
        window_->layoutIfNeeded();
        window_->makeFirstResponder(list->outlineView());
        return list;
    }
    void press(uint16_t code, uint64_t modifiers = 0)
    {
        // Through the window's own dispatch, to its first responder.
        auto protect = ns::protect(window_);
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, "", window_, modifiers));
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, "", window_, modifiers));
    }
    // The id of the row under the hover cursor ("" for none).
    static std::string hovered(List* list)
    {
        const Row* info = List::infoOf(list->hoverNode());
        return info ? info->sessionID : std::string();
    }
    static std::string selected(List* list)
    {
        const Row* info = List::infoOf(list->selectedItem());
        return info ? info->sessionID : std::string();
    }
    static long rowOf(List* list, const std::string& id)
    {
        ns::TreeNode* node = list->getGroupNodeByID(id);
        if (!node)
            node = list->getNodeByID(id);
        return node ? list->outlineView()->rowForItem(node) : -1;
    }
    // The middle of a row, on screen.
    static ns::Point screenPointOf(List* list, const std::string& id)
    {
        KLNOutlineView* outline = list->outlineView();
        const ns::Rect r = outline->rectOfRow(rowOf(list, id));
        return outline->convertPointToScreen({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    }
    void click(List* list, const std::string& id, bool right = false)
    {
        const ns::Point at = screenPointOf(list, id);
        auto& app = ns::Application::shared();
        app.postMouseEvent(right ? ns::EventType::RightMouseDown : ns::EventType::LeftMouseDown, at, 0, 1);
        app.postMouseEvent(right ? ns::EventType::RightMouseUp : ns::EventType::LeftMouseUp, at, 0, 1);
    }
    static Cell* cellOf(List* list, const std::string& id)
    {
        return dynamic_cast<Cell*>(list->cellViewForNode(list->getNodeByID(id)));
    }
    static size_t count(List* list, const std::string& line)
    {
        const auto& lines = list->calls().lines();
        return size_t(std::count(lines.begin(), lines.end(), line));
    }

    KLChatsMgr* chats_ = nullptr;
    KLMasterWindow* window_ = nullptr;
};

TEST_F(ChatListNavigationTest, ArrowKeysWalkTheShownRowsSkippingCollapsedGroupsWithoutWrapping)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    const std::string starred = List::kStarredGroupID, recent = List::kRecentGroupID;
    struct Step {
        uint16_t key;
        std::string hovered;
    };
    // Nothing hovered or selected: either arrow starts on the first row of
    // the first group with rows.
    const std::vector<Step> steps = {
        {key::UpArrow, "s1@x"},      {key::DownArrow, "s2@x"},   {key::DownArrow, recent},
        {key::DownArrow, "r1@x"},    {key::DownArrow, "r2@x"},   {key::DownArrow, "r3@x"},
        {key::DownArrow, "r3@x"},  // the last row: no wrap
        {key::UpArrow, "r2@x"},      {key::UpArrow, "r1@x"},     {key::UpArrow, recent},
        {key::UpArrow, "s2@x"},      {key::UpArrow, "s1@x"},     {key::UpArrow, starred},
        {key::UpArrow, starred},  // the first header: no wrap
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        press(steps[i].key);
        EXPECT_EQ(hovered(list), steps[i].hovered) << "step " << i;
        EXPECT_EQ(window_->firstResponder(), list->outlineView()) << "step " << i;
    }
    // The hover flag follows into the row models and the cells.
    EXPECT_TRUE(List::infoOf(list->getGroupNodeByID(starred))->isHovered);
    EXPECT_FALSE(List::infoOf(list->getNodeByID("s1@x"))->isHovered);

    // Return on a header collapses its group; Down then goes to the next header.
    press(key::Return);
    EXPECT_FALSE(list->outlineView()->isItemExpanded(list->getGroupNodeByID(starred)));
    EXPECT_FALSE(List::infoOf(list->getGroupNodeByID(starred))->isExpanded);
    press(key::DownArrow);
    EXPECT_EQ(hovered(list), recent);
    press(key::UpArrow);
    EXPECT_EQ(hovered(list), starred);
    EXPECT_EQ(selected(list), "");

    // A focused header hands its arrows back: the hover leaves the header.
    auto down = ns::Event::keyEvent(ns::EventType::KeyDown, key::DownArrow, "", window_);
    list->takeOverGroupCellKeyEventWithInfo({{"groupCellInfo", ns::Value(ns::protect(List::infoOf(
                                                                  list->getGroupNodeByID(recent))))},
                                             {"groupCellEvent", ns::Value(down)}});
    EXPECT_EQ(hovered(list), "r1@x");

    // With the hover gone, the collapsed first group opens for the cursor.
    list->scrollView()->hoverRow(-1);
    press(key::DownArrow);
    EXPECT_EQ(hovered(list), "s1@x");
    EXPECT_TRUE(list->outlineView()->isItemExpanded(list->getGroupNodeByID(starred)));
}

TEST_F(ChatListNavigationTest, ReturnAndSpaceSelectTheHoveredRowOrLetItsFocusedControlAct)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    for (int i = 0; i < 5; ++i)
        press(key::DownArrow);
    ASSERT_EQ(hovered(list), "r2@x");
    press(key::Return);
    EXPECT_EQ(selected(list), "r2@x");
    EXPECT_EQ(list->outlineView()->selectedRow(), rowOf(list, "r2@x"));
    ASSERT_TRUE(cellOf(list, "r2@x"));
    EXPECT_TRUE(List::infoOf(list->getNodeByID("r2@x"))->isSelected);

    // Space on r1; r2 is drawn unselected.
    press(key::UpArrow);
    press(key::Space);
    EXPECT_EQ(selected(list), "r1@x");
    EXPECT_FALSE(List::infoOf(list->getNodeByID("r2@x"))->isSelected);

    // The avatar of the hovered one-to-one row holds the keyboard: Return
    // opens the profile, staying open, and selects nothing.
    press(key::DownArrow);
    ASSERT_EQ(hovered(list), "r2@x");
    Cell* cell = cellOf(list, "r2@x");
    ASSERT_TRUE(cell->tabViewInCellWithSelectionDirection(true));
    ASSERT_EQ(cell->focusedControl(), Cell::FocusedControl::Avatar);
    press(key::Return);
    EXPECT_EQ(selected(list), "r1@x");
    KLUserManager* users = KLPTUIMgr::UIMgr()->userManager();
    EXPECT_EQ(users->shownProfileUserId(), "r2@x");
    EXPECT_EQ(users->shownProfileAnchor(), cell->avatarView());
    EXPECT_FALSE(users->shownProfileAutoClose());
    // Moving on gives the focus back to the row.
    press(key::DownArrow);
    EXPECT_EQ(cell->focusedControl(), Cell::FocusedControl::None);

    // Space on a header toggles it without selecting.
    while (hovered(list) != List::kRecentGroupID)
        press(key::UpArrow);
    press(key::Space);
    EXPECT_FALSE(list->outlineView()->isItemExpanded(list->getGroupNodeByID(List::kRecentGroupID)));
    press(key::Space);
    EXPECT_TRUE(list->outlineView()->isItemExpanded(list->getGroupNodeByID(List::kRecentGroupID)));
    EXPECT_EQ(selected(list), "r1@x");
}

TEST_F(ChatListNavigationTest, TheCursorKeepsMarginsOf108BelowAnd72AboveInFlippedCoordinates)
{
    List* list = showTab(40);
    ASSERT_TRUE(list);
    KLNOutlineView* outline = list->outlineView();
    ASSERT_GT(outline->rectOfRow(outline->numberOfRows() - 1).origin.y, outline->visibleRect().size.height);
    int scrolledDown = 0, scrolledUp = 0;
    double lastTop = outline->visibleRect().origin.y;
    for (int i = 0; i < 30; ++i) {
        press(key::DownArrow);
        const ns::Rect v = outline->visibleRect();
        const ns::Rect r = outline->rectOfRow(list->scrollView()->hoveredRow());
        if (v.origin.y != lastTop) {
            ++scrolledDown;
            EXPECT_DOUBLE_EQ(v.origin.y + v.size.height - r.origin.y, List::kHoverBottomMargin) << i;
        }
        EXPECT_LE(r.origin.y + r.size.height, v.origin.y + v.size.height - List::kHoverBottomMargin + r.size.height);
        lastTop = v.origin.y;
    }
    for (int i = 0; i < 30; ++i) {
        press(key::UpArrow);
        const ns::Rect v = outline->visibleRect();
        const ns::Rect r = outline->rectOfRow(list->scrollView()->hoveredRow());
        if (v.origin.y != lastTop) {
            ++scrolledUp;
            if (v.origin.y > 0) {
                EXPECT_DOUBLE_EQ(r.origin.y - v.origin.y, List::kHoverTopMargin) << i;
            }
        }
        lastTop = v.origin.y;
    }
    EXPECT_GT(scrolledDown, 5);
    EXPECT_GT(scrolledUp, 5);
    // The scrolling did not move the hover off the keyboard's row.
    const long row = list->scrollView()->hoveredRow();
    ns::RunLoop::main().runFor(0.3);
    EXPECT_EQ(list->scrollView()->hoveredRow(), row);
    // No row off screen got a view on the way.
    EXPECT_LE(outline->cellViewCountInRows(), size_t(outline->rowsInRect(outline->visibleRect()).length + 2));
}

TEST_F(ChatListNavigationTest, ClicksSelectSessionsOnlyHeadersWaitForTheScreenReaderAndTheLeftRowMovesAfterTheEvent)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    click(list, "r1@x");
    EXPECT_EQ(selected(list), "r1@x");
    EXPECT_TRUE(cellOf(list, "r1@x")->info()->isSelected);

    click(list, "r3@x");
    EXPECT_EQ(selected(list), "r3@x");
    // r1 was a recent chat: refreshed now, moved to its place after the event.
    EXPECT_EQ(count(list, "updateCellDraftInfoByNode(r1@x)"), 1u);
    EXPECT_EQ(count(list, "updateCellByNode(r1@x)"), 1u);
    EXPECT_EQ(count(list, "relocateCurrentSessionInRecentChats()"), 0u);
    EXPECT_EQ(count(list, "relocateNewChatInRecentChats()"), 2u);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(count(list, "relocateCurrentSessionInRecentChats()"), 1u);

    // A starred row is no recent chat: nothing to relocate when leaving it.
    click(list, "s1@x");
    click(list, "r2@x");
    EXPECT_EQ(selected(list), "r2@x");
    EXPECT_EQ(count(list, "updateCellByNode(s1@x)"), 0u);
    EXPECT_EQ(count(list, "updateCellDraftInfoByNode(s1@x)"), 1u);

    // The selected row again: nothing.
    const size_t before = list->calls().lines().size();
    click(list, "r2@x");
    EXPECT_EQ(list->calls().lines().size(), before);

    // A header takes the click itself: its group closes and opens, the
    // selection stays.
    ns::TreeNode* recentGroup = list->getGroupNodeByID(List::kRecentGroupID);
    click(list, List::kRecentGroupID);
    EXPECT_FALSE(list->outlineView()->isItemExpanded(recentGroup));
    EXPECT_EQ(selected(list), "r2@x");
    click(list, List::kRecentGroupID);
    EXPECT_TRUE(list->outlineView()->isItemExpanded(recentGroup));
    // The outline may select a header only for the screen reader; the
    // session stays selected either way.
    KLNOutlineView* outline = list->outlineView();
    EXPECT_FALSE(list->shouldSelectItem(outline, recentGroup));
    ns::ScreenReader::shared().setRunning(true);
    EXPECT_TRUE(list->shouldSelectItem(outline, recentGroup));
    outline->selectRowIndexes(ns::IndexSet(size_t(rowOf(list, List::kRecentGroupID))), false);
    EXPECT_EQ(selected(list), "r2@x");
    EXPECT_FALSE(list->shouldSelectItem(outline, nullptr));

    // A channel joined or made elsewhere gets its recent-chats row.
    fire("im-set", {"session", "chan@x", "peer=chan@x"});
    EXPECT_FALSE(list->joinOrCreateChannelSessionWithID(""));
    EXPECT_TRUE(list->joinOrCreateChannelSessionWithID("chan@x"));
    EXPECT_TRUE(list->getNodeByID("chan@x", recentGroup, nullptr));
}

TEST_F(ChatListNavigationTest, ThePointerHoversRowsAndRestingOnAnAvatarShowsTheProfile)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    auto& app = ns::Application::shared();
    app.moveMouseTo(screenPointOf(list, "r3@x"));
    EXPECT_EQ(hovered(list), "r3@x");
    EXPECT_TRUE(List::infoOf(list->getNodeByID("r3@x"))->isHovered);
    app.moveMouseTo(screenPointOf(list, "r1@x"));
    EXPECT_EQ(hovered(list), "r1@x");
    EXPECT_FALSE(List::infoOf(list->getNodeByID("r3@x"))->isHovered);
    // A hovered person's row shows its avatar; resting on it 0.2 s shows
    // the profile, which closes by itself.
    Cell* cell = cellOf(list, "r1@x");
    ASSERT_TRUE(cell && !cell->avatarView()->isHidden());
    KLChatsRowAvatarView* avatar = cell->avatarView();
    const ns::Rect a = avatar->bounds();
    app.moveMouseTo(avatar->convertPointToScreen({a.size.width / 2, a.size.height / 2}));
    KLUserManager* users = KLPTUIMgr::UIMgr()->userManager();
    EXPECT_EQ(users->shownProfileUserId(), "");
    ns::RunLoop::main().runFor(0.25);
    EXPECT_EQ(users->shownProfileUserId(), "r1@x");
    EXPECT_TRUE(users->shownProfileAutoClose());
    // Leaving the list takes the hover away.
    app.moveMouseTo(window_->convertPointToScreen({1, 1}));
    EXPECT_EQ(hovered(list), "");
    EXPECT_FALSE(List::infoOf(list->getNodeByID("r1@x"))->isHovered);
}

TEST_F(ChatListNavigationTest, RightClickOffersCloseOnlyForRecentChatsWithoutUnreadAndPausesTheHover)
{
    fire("im-set", {"session", "r2@x", "unread=3"});
    List* list = showTab();
    ASSERT_TRUE(list);
    List::infoOf(list->getNodeByID("r2@x"))->updateNotiInfo(nullptr);
    ASSERT_TRUE(List::infoOf(list->getNodeByID("r2@x"))->hasUnread);
    KLSessionMenuImpl* impl = list->sessionMenuImpl();
    KLHMenu* menu = impl->sessionMenu();
    struct Case {
        std::string id;
        bool menuShown;
        bool closeOffered;
    };
    const Case cases[] = {
        {"r1@x", true, true},
        {"r2@x", true, false},
        {"s1@x", true, false},
        {List::kRecentGroupID, false, false},  // headers open no menu
    };
    for (const Case& c : cases) {
        click(list, c.id, true);
        EXPECT_EQ(menu->shown(), c.menuShown) << c.id;
        EXPECT_EQ(list->scrollView()->isStopForMenuPopup(), c.menuShown) << c.id;
        if (!c.menuShown)
            continue;
        ASSERT_FALSE(menu->itemArray().empty());
        EXPECT_EQ(menu->itemArray()[0]->tag() == KLSessionMenuImpl::kTagClose, c.closeOffered) << c.id;
        if (c.closeOffered) {
            EXPECT_EQ(menu->itemArray()[0]->title(), KXBundleHelper::localizedString("LN_CloseThisChat_NewIM"));
        }
        EXPECT_EQ(impl->postionView(), list->outlineView());
        impl->closeMenu();
        EXPECT_FALSE(list->scrollView()->isStopForMenuPopup());
    }
    // A search row opens none either.
    List::infoOf(list->getNodeByID("r1@x"))->isSearchInfo = true;
    click(list, "r1@x", true);
    EXPECT_FALSE(menu->shown());
    List::infoOf(list->getNodeByID("r1@x"))->isSearchInfo = false;

    // Choosing close removes the row.
    click(list, "r3@x", true);
    ASSERT_TRUE(menu->shown());
    menu->chooseItemAtIndex(0);
    EXPECT_FALSE(list->getNodeByID("r3@x"));
    EXPECT_FALSE(list->scrollView()->isStopForMenuPopup());

    // Any menu naming the list as delegate pauses the hover too.
    auto other = ns::make<KLHMenu>();
    list->menuWillShow(other.get());
    EXPECT_TRUE(list->scrollView()->isStopForMenuPopup());
    list->menuDidClosed(other.get());
    EXPECT_FALSE(list->scrollView()->isStopForMenuPopup());
}

TEST_F(ChatListNavigationTest, NarrowModeParksTheSelectionAndBringsItBack)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    click(list, "r2@x");
    ASSERT_EQ(selected(list), "r2@x");
    KLNOutlineView* outline = list->outlineView();
    window_->toggleCompress(nullptr);
    ns::RunLoop::main().runFor(1.0);
    ASSERT_TRUE(list->isNarrowModel);
    EXPECT_EQ(selected(list), "");
    EXPECT_EQ(List::infoOf(list->lastSelectedItem())->sessionID, "r2@x");
    EXPECT_FALSE(List::infoOf(list->getNodeByID("r2@x"))->isSelected);
    EXPECT_EQ(outline->numberOfSelectedRows(), 0);
    EXPECT_EQ(count(list, "updateTabWithSessionID(r2@x)"), 1u);
    // Rows of every kind grow to 50; the list turns white.
    EXPECT_EQ(outline->rectOfRow(rowOf(list, "r2@x")).size.height, List::kNarrowRowHeight);
    EXPECT_EQ(outline->rectOfRow(rowOf(list, List::kRecentGroupID)).size.height, List::kNarrowRowHeight);
    EXPECT_TRUE(list->scrollView()->drawsBackground());
    EXPECT_EQ(list->searchFieldCtrl()->type(), 1u);
    EXPECT_TRUE(list->visualEffectView()->isHidden());

    window_->toggleCompress(nullptr);
    ns::RunLoop::main().runFor(1.0);
    ASSERT_FALSE(list->isNarrowModel);
    EXPECT_EQ(selected(list), "r2@x");
    EXPECT_EQ(list->lastSelectedItem(), nullptr);
    EXPECT_TRUE(List::infoOf(list->getNodeByID("r2@x"))->isSelected);
    EXPECT_EQ(outline->rectOfRow(rowOf(list, "r2@x")).size.height, List::kWideRowHeight);
    // Wide: a dark list draws its own dark background, a light one none.
    const bool dark = KLPTUIMgr::UIMgr()->isDark();
    EXPECT_EQ(list->scrollView()->drawsBackground(), dark);
    EXPECT_EQ(list->searchFieldCtrl()->type(), dark ? 2u : 3u);
    EXPECT_EQ(list->visualEffectView()->isHidden(), dark);
    const ns::Color::RGBA wide = list->scrollView()->backgroundColor()->components();
    EXPECT_NEAR(wide.red * 255, 43, 0.01);
    EXPECT_NEAR(wide.blue * 255, 61, 0.01);
    EXPECT_GT(count(list, "delayScrollSelectedRowToRightPlace()"), 0u);
}

TEST_F(ChatListNavigationTest, TheSelectedRowIsPlaced108BelowTheTopOrUnderThePointer)
{
    List* list = showTab(40);
    ASSERT_TRUE(list);
    KLNOutlineView* outline = list->outlineView();
    list->isAutoScrollAfterSelected = false;
    ASSERT_TRUE(list->selectSessionWithSessionID("m10@x", List::kRecentGroupID));
    EXPECT_EQ(selected(list), "m10@x");
    list->scrollSelectedRowToTheRightPlace(true);
    const ns::Rect r = outline->rectOfRow(rowOf(list, "m10@x"));
    EXPECT_DOUBLE_EQ(r.origin.y - outline->visibleRect().origin.y, List::kHoverBottomMargin);
    // Not fixed: the row goes under the pointer (30 above it when the
    // pointer is more than 40 below the top).
    KLIMTrackingScrollView* scroll = list->scrollView();
    ns::Application::shared().moveMouseTo(
        scroll->convertPointToScreen({20, scroll->bounds().size.height - 100}));
    list->scrollSelectedRowToTheRightPlace(false);
    EXPECT_DOUBLE_EQ(r.origin.y - outline->visibleRect().origin.y, 70);
    // A pointer off the list changes nothing.
    const double top = outline->visibleRect().origin.y;
    const ns::Rect content = window_->contentView()->frame();
    ns::Application::shared().moveMouseTo(
        window_->convertPointToScreen({content.size.width - 5, content.size.height / 2}));
    list->scrollSelectedRowToTheRightPlace(false);
    EXPECT_EQ(outline->visibleRect().origin.y, top);
}

TEST_F(ChatListNavigationTest, TabWalksTheRowsControlsThroughTheWindow)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    press(key::DownArrow);
    press(key::DownArrow);
    ASSERT_EQ(hovered(list), "s2@x");
    Cell* cell = cellOf(list, "s2@x");
    // The jump-to field holds the keyboard; Tab lands on the hovered row,
    // then walks its avatar and more button, then leaves it.
    ns::TextField* field = list->searchFieldCtrl()->searchField();
    ASSERT_TRUE(window_->makeFirstResponder(field));
    press(key::Tab);
    EXPECT_EQ(window_->firstResponder(), list->outlineView());
    EXPECT_EQ(cell->focusedControl(), Cell::FocusedControl::None);
    press(key::Tab);
    EXPECT_EQ(cell->focusedControl(), Cell::FocusedControl::Avatar);
    press(key::Tab);
    EXPECT_EQ(cell->focusedControl(), Cell::FocusedControl::MoreButton);
    press(key::Tab, ns::EventModifier::Shift);
    EXPECT_EQ(cell->focusedControl(), Cell::FocusedControl::Avatar);
    press(key::Tab, ns::EventModifier::Shift);
    EXPECT_EQ(cell->focusedControl(), Cell::FocusedControl::None);
}

TEST(ChatSessionCellFocus, TabMovesBetweenAvatarAndMoreButtonByRowKind)
{
    struct Case {
        uint64_t kind;
        Cell::FocusedControl from;
        bool forward;
        bool stays;
        Cell::FocusedControl to;
    };
    using F = Cell::FocusedControl;
    const Case cases[] = {
        {Row::kOneToOne, F::None, true, true, F::Avatar},
        {Row::kOneToOne, F::Avatar, true, true, F::MoreButton},
        {Row::kOneToOne, F::Avatar, false, false, F::None},
        {Row::kOneToOne, F::MoreButton, false, true, F::Avatar},
        {Row::kOneToOne, F::MoreButton, true, false, F::None},
        {Row::kOneToOne, F::None, false, true, F::MoreButton},
        {Row::kGroupChat, F::None, true, true, F::MoreButton},
        {Row::kGroupChat, F::MoreButton, false, false, F::None},
    };
    for (const Case& c : cases) {
        auto cell = ns::make<Cell>(ns::Rect(0, 0, 240, 36));
        auto info = ns::make<Row>();
        info->type = c.kind;
        info->sessionID = "x@x";
        info->isHovered = true;
        cell->setObjectValue(ns::Value(info));
        // Walk to the starting control.
        for (int guard = 0; cell->focusedControl() != c.from && guard < 4; ++guard)
            cell->tabViewInCellWithSelectionDirection(true);
        ASSERT_EQ(cell->focusedControl(), c.from);
        EXPECT_EQ(cell->tabViewInCellWithSelectionDirection(c.forward), c.stays) << c.kind;
        EXPECT_EQ(cell->focusedControl(), c.to) << c.kind;
        EXPECT_EQ(cell->doEnter(), c.to != F::None);
    }
}

} // namespace
} // namespace ptuitest
