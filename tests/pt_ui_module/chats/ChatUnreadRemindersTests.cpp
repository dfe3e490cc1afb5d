// The chat list's unread reminders and floating group headers through the
// signed-in module, the Chats tab's real outline in the main window and the
// simulated core: the counts above and below the rows in view as the list
// scrolls (partly visible first row, collapsed groups, apps rows, short
// lists), the 0.2 s debounce, the jumps, the floating headers' strip and
// badges, group send errors, the first-use tip and search mode.
#include "pt_ui_module/chats/ChatsTabFixture.h"
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsGroupCellView.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/tab/KLFirstUseView.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/ClipView.h"
#include "ns/Perform.h"
#include "ns/Range.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

using RemindList = KLChatsMainListViewController;
using RemindRow = KLChatsSessionHeadInfo;
using RemindIds = std::vector<std::string>;

constexpr int64_t kRemindEpochMs = 1700000000000;
constexpr double kRemindRow = 36;

class ChatUnreadRemindersTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
    }
    void line(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    // A one-to-one chat, newer for a larger `seconds`, with `unread` messages.
    void person(const std::string& id, int seconds, int unread = 0)
    {
        line({"buddy", id, "name=" + id});
        line({"session", id, "peer=" + id, "unread=" + std::to_string(unread), "unread-by-setting=-"});
        line({"message", id, "m" + std::to_string(seconds),
              "time=" + std::to_string(kRemindEpochMs + int64_t(seconds) * 1000)});
    }
    // `count` people named prefix0.. in list order; unread[i] messages for the i-th.
    RemindIds people(const std::string& prefix, int count, const std::vector<std::pair<int, int>>& unread = {})
    {
        RemindIds ids;
        for (int i = 0; i < count; ++i) {
            int messages = 0;
            for (const auto& [at, n] : unread)
                messages = at == i ? n : messages;
            ids.push_back(prefix + std::to_string(100 + i) + "@x");
            person(ids.back(), 5000 - i, messages);
        }
        return ids;
    }
    // The Chats tab after its first fill with these rows in each group, in
    // order, and none of the fill's pinned pages.
    RemindList* showTab(const RemindIds& recent, const RemindIds& starred = {}, const RemindIds& apps = {})
    {
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        RemindList* list = chats_->listViewCtrl();
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        // The fill listed every unread chat and pinned pages: the groups start empty here.
        for (ns::TreeNode* group : list->dataNode()->childNodes().toVector()) {
            const ns::Ref<ns::TreeNode> keep = ns::protect(group);
            const std::string groupId = RemindList::infoOf(group)->sessionID;
            for (ns::TreeNode* row : group->childNodes().toVector())
                list->removeCellWithSessionID(RemindList::infoOf(row)->sessionID, groupId);
        }
        auto fill = [list](RemindList::GroupType type, const RemindIds& ids) {
            if (ids.empty())
                return;
            ns::TreeNode* group = list->addGroupCellWithType(type, false);
            for (auto it = ids.rbegin(); it != ids.rend(); ++it)
                list->addCellWithSessionID(*it, group, false);
        };
        fill(RemindList::kGroupStarred, starred);
        fill(RemindList::kGroupRecent, recent);
        fill(RemindList::kGroupApps, apps);
        list->isShowApp = !apps.empty();
        list->reloadList();
        // As after the list's own build.
        list->delayUpdateUnreadMessagesReminder();
        window_->makeKeyAndOrderFront();
        window_->layoutIfNeeded();
        settle();
        return list;
    }
    static void settle() { ns::RunLoop::main().runFor(0.25); }
    // Scrolls the list's clip view as the user does, to the top of `row`
    // plus `offset` points.
    static void scrollTo(RemindList* list, double row, double offset = 0)
    {
        list->scrollView()->contentView()->scrollToPoint({0, row * kRemindRow + offset});
    }
    static ns::Range inView(RemindList* list)
    {
        KLNOutlineView* outline = list->outlineView();
        return outline->rowsInRect(outline->visibleRect());
    }
    static long rowOf(RemindList* list, const std::string& id)
    {
        return list->outlineView()->rowForItem(list->getNodeByID(id));
    }
    // The button's count, or -1 while hidden.
    static int64_t shown(KLChatsNewMessageReminderButton* button)
    {
        return button->isHidden() ? -1 : button->unreadCount();
    }

};

TEST_F(ChatUnreadRemindersTest, CountsFollowTheRowsInViewOnceScrollingHasStopped)
{
    const RemindIds ids = people("p", 60, {{1, 2}, {5, 3}, {40, 4}, {55, 5}});
    RemindList* list = showTab(ids);
    ASSERT_TRUE(list);
    KLChatsNewMessageReminderButton* up = list->remindButton();
    KLChatsNewMessageReminderButton* down = list->downRemindButton();
    // At the very top nothing counts as above; below: the rows past the last one in view.
    ASSERT_EQ(inView(list).location, 0u);
    ASSERT_GT(inView(list).length, 6u);
    ASSERT_LT(inView(list).end(), 40u);
    EXPECT_EQ(list->getAllUnvisableCellUnreadCount(true), 0);
    EXPECT_EQ(shown(up), -1);
    EXPECT_EQ(shown(down), 9);
    EXPECT_FALSE(down->isUpArrow());

    // Scrolled by a partial row: the half-visible first row (ids[5], 3
    // unread) counts as above. The buttons follow 0.2 s after the scroll.
    scrollTo(list, 6, 10);
    ASSERT_EQ(inView(list).location, size_t(rowOf(list, ids[5])));
    ns::RunLoop::main().runFor(0.1);
    EXPECT_EQ(shown(up), -1);
    ns::RunLoop::main().runFor(0.15);
    EXPECT_EQ(shown(up), 5);
    EXPECT_TRUE(up->isUpArrow());
    EXPECT_EQ(shown(down), 9);

    // Further down, ids[40] comes into view and leaves the count below.
    scrollTo(list, 38, 18);
    settle();
    ASSERT_LE(inView(list).location, size_t(rowOf(list, ids[40])));
    ASSERT_GT(inView(list).end(), size_t(rowOf(list, ids[40])));
    ASSERT_LT(inView(list).end(), size_t(rowOf(list, ids[55])));
    EXPECT_EQ(shown(up), 5);
    EXPECT_EQ(shown(down), 5);

    // A chat read elsewhere lowers the count at the next recount.
    line({"session", ids[55], "unread=0"});
    list->sessionUnreadCountReset(ids[55]);
    settle();
    EXPECT_EQ(shown(down), -1);
    EXPECT_EQ(shown(up), 5);
}

TEST_F(ChatUnreadRemindersTest, CollapsedGroupsAddAboveOnlyAndAppsRowsNeverCount)
{
    const RemindIds starred = people("s", 20, {{2, 2}, {18, 3}});
    const RemindIds recent = people("r", 60, {{5, 4}, {30, 5}});
    const RemindIds apps = people("a", 2, {{0, 9}, {1, 1}});
    RemindList* list = showTab(recent, starred, apps);
    ASSERT_TRUE(list);
    KLNOutlineView* outline = list->outlineView();
    ns::TreeNode* starredGroup = list->getGroupNodeByType(RemindList::kGroupStarred);
    ns::TreeNode* recentGroup = list->getGroupNodeByType(RemindList::kGroupRecent);
    ns::TreeNode* appsGroup = list->getGroupNodeByType(RemindList::kGroupApps);
    ASSERT_TRUE(starredGroup && recentGroup && appsGroup);

    // A collapsed group below the rows in view adds nothing; the apps rows
    // at the bottom neither.
    outline->collapseItem(recentGroup);
    settle();
    ASSERT_EQ(RemindList::infoOf(recentGroup)->unreadMessageCount, 9);
    ASSERT_LT(inView(list).end(), size_t(rowOf(list, starred[18])));
    EXPECT_EQ(list->getAllUnvisableCellUnreadCount(false), 3);
    EXPECT_EQ(list->getAllUnvisableCellUnreadCount(true), 0);

    // A collapsed starred group above adds its total.
    outline->expandItem(recentGroup);
    outline->collapseItem(starredGroup);
    settle();
    ASSERT_EQ(RemindList::infoOf(starredGroup)->unreadMessageCount, 5);
    scrollTo(list, 10, 10);
    settle();
    ASSERT_GT(size_t(rowOf(list, recent[5])), 0u);
    ASSERT_LT(size_t(rowOf(list, recent[5])), inView(list).location);
    ASSERT_LT(inView(list).end(), size_t(rowOf(list, recent[30])));
    EXPECT_EQ(shown(list->remindButton()), 5 + 4);
    EXPECT_EQ(shown(list->downRemindButton()), 5);

    // At the bottom the apps rows are in view or above: still not counted.
    outline->scrollRowToVisible(outline->numberOfRows() - 1);
    settle();
    EXPECT_EQ(shown(list->remindButton()), 5 + 4 + 5);
    EXPECT_EQ(shown(list->downRemindButton()), -1);
}

TEST_F(ChatUnreadRemindersTest, AListShorterThanThreeRowsShowsNoReminder)
{
    const RemindIds ids = people("q", 1, {{0, 4}});
    RemindList* list = showTab(ids);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->outlineView()->numberOfRows(), 2);
    EXPECT_EQ(list->getAllUnvisableCellUnreadCount(true), 0);
    EXPECT_EQ(list->getAllUnvisableCellUnreadCount(false), 0);
    EXPECT_TRUE(list->remindButton()->isHidden());
    EXPECT_TRUE(list->downRemindButton()->isHidden());
}

TEST_F(ChatUnreadRemindersTest, JumpsGoToTheFirstAndLastUnreadRowsOfTheWholeList)
{
    const RemindIds starred = people("js", 2, {{1, 4}});
    const RemindIds ids = people("j", 80, {{20, 1}, {30, 2}, {60, 3}, {77, 1}});
    RemindList* list = showTab(ids, starred);
    ASSERT_TRUE(list);
    KLNOutlineView* outline = list->outlineView();
    KLChatsNewMessageReminderButton* down = list->downRemindButton();
    KLChatsNewMessageReminderButton* up = list->remindButton();
    ASSERT_LT(inView(list).end(), size_t(rowOf(list, ids[20])));
    ASSERT_EQ(shown(down), 7);

    // Down: the last unread row of the list with two rows below, though
    // ids[20] is nearer. The button hides at once.
    down->performClick();
    EXPECT_TRUE(down->isHidden());
    const size_t last = size_t(rowOf(list, ids[77]));
    EXPECT_EQ(inView(list).end(), last + 3);
    // Next to the end only the rows there are: ids[79] is the last row.
    line({"session", ids[79], "unread=2"});
    list->updateTabWithSessionID(ids[79]);
    scrollTo(list, 0);
    settle();
    down->performClick();
    EXPECT_EQ(inView(list).end(), size_t(outline->numberOfRows()));

    // Up: the first unread row of the list, in the starred group.
    settle();
    ASSERT_EQ(shown(up), 4 + 1 + 2 + 3);
    up->performClick();
    EXPECT_TRUE(up->isHidden());
    const size_t first = size_t(rowOf(list, starred[1]));
    EXPECT_EQ(inView(list).location, first);

    // A collapsed header with a total is a target of its own.
    outline->collapseItem(list->getGroupNodeByType(RemindList::kGroupStarred));
    outline->scrollRowToVisible(outline->numberOfRows() - 1);
    settle();
    ASSERT_GT(inView(list).location, 0u);
    up->performClick();
    EXPECT_EQ(inView(list).location, 0u);
}

TEST_F(ChatUnreadRemindersTest, AClickWithoutAnUnreadRowHidesTheButtonAndScrollsNothing)
{
    const RemindIds ids = people("n", 40);
    RemindList* list = showTab(ids);
    ASSERT_TRUE(list);
    scrollTo(list, 10);
    settle();
    const size_t before = inView(list).location;
    list->remindButton()->setHidden(false);
    list->downRemindButton()->setHidden(false);
    list->showUnreadSession(list->remindButton());
    list->showDownUnreadSession(list->downRemindButton());
    EXPECT_TRUE(list->remindButton()->isHidden());
    EXPECT_TRUE(list->downRemindButton()->isHidden());
    EXPECT_EQ(inView(list).location, before);
}

TEST_F(ChatUnreadRemindersTest, FloatingHeadersStandInTheBottomStripUntilTheRealOnesShow)
{
    const RemindIds starred = people("f", 40);
    const RemindIds recent = people("g", 3, {{1, 6}});
    const RemindIds apps = people("h", 1);
    RemindList* list = showTab(recent, starred, apps);
    ASSERT_TRUE(list);
    KLIMTrackingScrollView* scroll = list->scrollView();
    KLNOutlineView* outline = list->outlineView();
    KLChatsGroupCellView* floatingRecent = list->floatRecentView();
    KLChatsGroupCellView* floatingApps = list->floatAppView();
    ns::TreeNode* recentGroup = list->getGroupNodeByType(RemindList::kGroupRecent);

    // With the apps group: apps at the bottom, recent chats just above it,
    // as wide as the content view; the list is not reloaded for them.
    const ns::Rect bounds = scroll->bounds();
    const double width = scroll->contentView()->frame().size.width;
    const ns::Rect appsInWindow = floatingApps->convertRectToView(floatingApps->bounds(), nullptr);
    const ns::Rect recentInWindow = floatingRecent->convertRectToView(floatingRecent->bounds(), nullptr);
    const ns::Rect scrollInWindow = scroll->convertRectToView(bounds, nullptr);
    EXPECT_EQ(floatingApps->frame().size, (ns::Size{width, 36}));
    EXPECT_EQ(floatingRecent->frame().size, (ns::Size{width, 36}));
    // Window coordinates grow upwards: the apps strip lies on the scroll view's bottom edge.
    EXPECT_DOUBLE_EQ(appsInWindow.origin.y, scrollInWindow.origin.y);
    EXPECT_DOUBLE_EQ(recentInWindow.origin.y, scrollInWindow.origin.y + 36);

    // Both real headers are far below: both floating ones show, each with its group's badges.
    outline->collapseItem(recentGroup);
    settle();
    EXPECT_FALSE(floatingRecent->isHidden());
    EXPECT_FALSE(floatingApps->isHidden());
    EXPECT_EQ(floatingRecent->info()->unreadMessageCount, 6);
    EXPECT_TRUE(floatingRecent->info()->hasUnread);
    EXPECT_FALSE(floatingRecent->info()->isExpanded);
    outline->expandItem(recentGroup);
    settle();
    EXPECT_EQ(floatingRecent->info()->unreadMessageCount, 0);

    // Scrolling moves them at once: the recent-chats header's top 72 points
    // above the visible bottom hides its floating copy, the apps header's
    // top 36 points above hides the apps copy.
    const ns::Rect recentRow = outline->rectOfRow(outline->rowForItem(recentGroup));
    const ns::Rect appsRow = outline->rectOfRow(outline->rowForItem(list->getGroupNodeByType(RemindList::kGroupApps)));
    const double height = outline->visibleRect().size.height;
    list->scrollView()->contentView()->scrollToPoint({0, recentRow.origin.y + 72 - height - 1});
    EXPECT_FALSE(floatingRecent->isHidden());
    list->scrollView()->contentView()->scrollToPoint({0, recentRow.origin.y + 72 - height});
    EXPECT_TRUE(floatingRecent->isHidden());
    EXPECT_FALSE(floatingApps->isHidden());
    list->scrollView()->contentView()->scrollToPoint({0, appsRow.origin.y + 36 - height});
    EXPECT_TRUE(floatingApps->isHidden());

    // Without the apps group the recent chats take the bottom strip and
    // hide once their header's top is 36 points above the visible bottom.
    list->dataNode()->removeChild(list->getGroupNodeByType(RemindList::kGroupApps));
    list->isShowApp = false;
    list->reloadList();
    settle();
    ASSERT_FALSE(list->getGroupNodeByType(RemindList::kGroupApps));
    const ns::Rect alone = floatingRecent->convertRectToView(floatingRecent->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(alone.origin.y, scrollInWindow.origin.y);
    list->scrollView()->contentView()->scrollToPoint({0, recentRow.origin.y + 36 - height - 1});
    EXPECT_FALSE(floatingRecent->isHidden());
    list->scrollView()->contentView()->scrollToPoint({0, recentRow.origin.y + 36 - height});
    EXPECT_TRUE(floatingRecent->isHidden());
}

TEST_F(ChatUnreadRemindersTest, ANarrowScrollViewKeepsTheFloatingHeadersWhereTheyWere)
{
    RemindList* list = showTab(people("w", 5));
    ASSERT_TRUE(list);
    KLChatsGroupCellView* floatingRecent = list->floatRecentView();
    const ns::Rect moved{5, 5, 10, 10};
    floatingRecent->setFrame(moved);
    KLIMTrackingScrollView* scroll = list->scrollView();
    scroll->setFrameSize({199, scroll->frame().size.height});
    list->scrollViewFramDidChange(nullptr);
    EXPECT_EQ(floatingRecent->frame(), moved);
    scroll->setFrameSize({200, scroll->frame().size.height});
    list->scrollViewFramDidChange(nullptr);
    EXPECT_EQ(floatingRecent->frame().size.height, 36);
    EXPECT_NE(floatingRecent->frame(), moved);
}

TEST_F(ChatUnreadRemindersTest, GroupSendErrorsMarkTheHeaderAndItsFloatingCopy)
{
    const RemindIds starred = people("e", 40);
    const RemindIds recent = people("k", 3);
    RemindList* list = showTab(recent, starred);
    ASSERT_TRUE(list);
    ns::TreeNode* recentGroup = list->getGroupNodeByType(RemindList::kGroupRecent);
    RemindRow* header = RemindList::infoOf(recentGroup);
    KLChatsGroupCellView* floatingRecent = list->floatRecentView();
    ASSERT_FALSE(floatingRecent->isHidden());

    // Its one message (people() names it by its time) failed.
    line({"session", recent[1], "send-errors=m4999"});
    chats_->onSendErrorMessageStatusChangedWithJid(recent[1], 1);
    EXPECT_TRUE(RemindList::infoOf(list->getNodeByID(recent[1]))->showSendError);
    EXPECT_TRUE(header->showSendError);
    // Expanded both: the floating copy keeps its own badges.
    EXPECT_FALSE(floatingRecent->info()->showSendError);
    list->outlineView()->collapseItem(recentGroup);
    EXPECT_TRUE(floatingRecent->info()->showSendError);
    // The starred group is left alone, an empty id changes nothing.
    EXPECT_FALSE(RemindList::infoOf(list->getGroupNodeByType(RemindList::kGroupStarred))->showSendError);
    list->updateGroupSendErrorStatusWithSessionID("");
    list->updateGroupSendErrorStatusWithGroupNode(nullptr);

    // Sent again: the mark goes.
    line({"session", recent[1], "send-errors="});
    chats_->onSendErrorMessageStatusChangedWithJid(recent[1], 0);
    EXPECT_FALSE(header->showSendError);
    EXPECT_FALSE(floatingRecent->info()->showSendError);
}

TEST_F(ChatUnreadRemindersTest, TheFirstUseTipSitsOverTheRecentChatsHeader)
{
    const RemindIds starred = people("t", 40);
    RemindList* list = showTab(people("u", 2), starred);
    ASSERT_TRUE(list);
    KLNOutlineView* outline = list->outlineView();
    KLIMTrackingScrollView* scroll = list->scrollView();
    list->addFirstView();
    KLFirstUseView* tip = list->firstView();
    ASSERT_TRUE(tip);
    const ns::Size size = tip->frame().size;

    // The real header is far below: the tip sits on the floating one, at
    // its right, 28 points above its bottom edge (and never lower).
    list->updateFloatBottomViewVisableState();
    KLChatsGroupCellView* floatingRecent = list->floatRecentView();
    ASSERT_FALSE(floatingRecent->isHidden());
    EXPECT_FALSE(tip->isHidden());
    const ns::Rect anchor = floatingRecent->frame();
    EXPECT_FLOAT_EQ(float(tip->frame().origin.x), float(anchor.size.width - size.width - 6));
    EXPECT_FLOAT_EQ(float(tip->frame().origin.y),
                    std::max(float(anchor.origin.y + size.height - 14), float(size.height - 14)));

    // The real header in view: the tip follows it.
    ns::TreeNode* recentGroup = list->getGroupNodeByType(RemindList::kGroupRecent);
    outline->scrollRowToVisible(outline->numberOfRows() - 1);
    list->updateFloatBottomViewVisableState();
    ASSERT_TRUE(floatingRecent->isHidden());
    const ns::Rect header = outline->convertRectToView(outline->rectOfRow(outline->rowForItem(recentGroup)), scroll);
    EXPECT_FLOAT_EQ(float(tip->frame().origin.y),
                    std::max(float(header.origin.y + size.height - 14), float(size.height - 14)));

    // Closed, it is left alone.
    tip->setHidden(true);
    tip->setIsClosed(true);
    list->updateFloatBottomViewVisableState();
    EXPECT_TRUE(tip->isHidden());
}

TEST_F(ChatUnreadRemindersTest, SearchModeKeepsEverythingHiddenAndLeavingItBringsThemBack)
{
    const RemindIds starred = people("v", 40, {{35, 2}});
    RemindList* list = showTab(people("y", 2), starred);
    ASSERT_TRUE(list);
    ASSERT_EQ(shown(list->downRemindButton()), 2);
    ASSERT_FALSE(list->floatRecentView()->isHidden());

    list->searchKey = "zz";
    list->floatRecentView()->setHidden(true);
    list->updateUnreadMessagesReminder();
    EXPECT_TRUE(list->downRemindButton()->isHidden());
    // Scrolling and layout in search mode leave them hidden.
    scrollTo(list, 3);
    list->scrollViewFramDidChange(nullptr);
    list->updateFloatBottomViewVisableState();
    settle();
    EXPECT_TRUE(list->downRemindButton()->isHidden());
    EXPECT_TRUE(list->floatRecentView()->isHidden());

    // The key cleared: the recount and the strip come back as the scroll position requires.
    list->searchKey.clear();
    list->delayUpdateUnreadMessagesReminder();
    list->updateFloatBottomViewVisableState();
    EXPECT_FALSE(list->floatRecentView()->isHidden());
    settle();
    EXPECT_EQ(shown(list->downRemindButton()), 2);
}

} // namespace
} // namespace ptuitest
