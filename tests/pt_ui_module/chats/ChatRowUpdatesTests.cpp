// The chat list's row updates through the signed-in module, the Chats tab's
// real outline in the main window and the simulated core: messages opening
// and moving rows, the mark-unread refresh, collapsed-group totals, the
// whole-list refresh that reloads only the rows in view and the unread
// ones, drafts, the unread style, one-to-one rows, the hover, the open
// request (My Notes, docked out, before the fill) and the jump to a search
// hit (docked out, narrow layout, no home group).
#include "pt_ui_module/chats/ChatsTabFixture.h"
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSearchFieldCtrl.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
using Row = KLChatsSessionHeadInfo;
using Ids = std::vector<std::string>;
namespace ids = KLChatsSessionIDs;

constexpr int64_t kRowsEpochMs = 1700000000000;

class ChatRowUpdatesTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        ns::NotificationCenter::defaultCenter().addObserver(
            &jumpObserver_, "kIM_JumpToSearchModeSession", nullptr,
            [this](const ns::Notification& n) { jumps_.push_back(n); });
    }
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(&jumpObserver_);
        NewCommonAPITest::TearDown();
    }
    void line(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    // A one-to-one chat whose last message is `seconds` after the epoch (0: none).
    void person(const std::string& id, int seconds = 0, int unread = 0)
    {
        line({"buddy", id, "name=" + id});
        line({"session", id, "peer=" + id, "unread=" + std::to_string(unread), "unread-by-setting=-"});
        if (seconds)
            line({"message", id, "m" + std::to_string(seconds),
                  "time=" + std::to_string(kRowsEpochMs + int64_t(seconds) * 1000)});
    }
    // The Chats tab after its first fill (which lists the unread chats),
    // with these recent chats on top in the given order.
    List* showTab(const Ids& recent)
    {
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        List* list = chats_->listViewCtrl();
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        // The pages the fill pins to the starred group are no row updates' concern.
        for (const char* pinned : {KLChatsSessionIDs::kStarMessages, KLChatsSessionIDs::kContactRequest,
                                   KLChatsSessionIDs::kContent})
            list->removeSession(pinned, List::kMaskStarred, false);
        recent_ = list->addGroupCellWithType(List::kGroupRecent, false);
        for (auto it = recent.rbegin(); it != recent.rend(); ++it)
            list->addCellWithSessionID(*it, recent_, false);
        list->reloadList();
        window_->makeKeyAndOrderFront();
        window_->layoutIfNeeded();
        return list;
    }
    Ids rows(ns::TreeNode* group = nullptr) const
    {
        Ids out;
        for (ns::TreeNode* row : (group ? group : recent_)->childNodes())
            out.push_back(List::infoOf(row)->sessionID);
        return out;
    }
    static std::string selected(List* list)
    {
        const Row* info = List::infoOf(list->selectedItem());
        return info ? info->sessionID : std::string();
    }
    static Row* info(List* list, const std::string& id) { return List::infoOf(list->getNodeByID(id)); }
    void post(const char* name, ns::Dict userInfo)
    {
        ns::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(userInfo));
    }
    void message(const std::string& id, const std::string& messageId, int seconds)
    {
        fire("im-message", {id, id, messageId, "time=" + std::to_string(kRowsEpochMs + int64_t(seconds) * 1000)});
    }
    static size_t count(List* list, const std::string& call)
    {
        const auto& lines = list->calls().lines();
        return size_t(std::count(lines.begin(), lines.end(), call));
    }
    size_t presenceSubscriptions() { return calls("IKeloMessenger", 0, 19); }

    ns::TreeNode* recent_ = nullptr;
    ns::Object jumpObserver_;
    std::vector<ns::Notification> jumps_;
};

TEST_F(ChatRowUpdatesTest, MessagesAddARowUnselectedAndMoveItToItsPlace)
{
    for (const char* id : {"a@x", "b@x", "c@x"})
        person(id, id[0] == 'a' ? 30 : id[0] == 'b' ? 20 : 10);
    person("old@x", 1);
    person("new@x");
    List* list = showTab({"a@x", "b@x", "c@x"});
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->selectNode(list->getNodeByID("c@x")));
    core().recorder().clear();

    // A session without a row: brought to the top, not selected, and its
    // buddy's presence asked for.
    message("new@x", "n1", 5);
    EXPECT_EQ(rows(), (Ids{"new@x", "a@x", "b@x", "c@x"}));
    EXPECT_EQ(selected(list), "c@x");
    EXPECT_GE(presenceSubscriptions(), 1u);
    // The next message refreshes the row and moves it by its date, the
    // selected row too.
    message("new@x", "n2", 25);
    EXPECT_EQ(rows(), (Ids{"a@x", "new@x", "b@x", "c@x"}));
    message("c@x", "c2", 40);
    EXPECT_EQ(rows(), (Ids{"c@x", "a@x", "new@x", "b@x"}));
    EXPECT_EQ(selected(list), "c@x");

    // A group's system message that must not reorder: a missing row goes
    // to its ordered place, an existing one stays.
    list->openChatSessionWithID("old@x", false, false, false);
    EXPECT_EQ(rows(), (Ids{"c@x", "a@x", "new@x", "b@x", "old@x"}));
    info(list, "b@x")->lastMessageDate = ns::Date::dateWithTimeIntervalSince1970(double(kRowsEpochMs) / 1000 + 99);
    list->openChatSessionWithID("b@x", false, false, false);
    ASSERT_GE(rows().size(), 4u);
    EXPECT_EQ(rows().back(), "old@x");
    EXPECT_EQ(rows()[3], "b@x");
}

TEST_F(ChatRowUpdatesTest, MarkUnreadRefreshesAndMovesAllButTheSelectedRow)
{
    for (const char* id : {"a@x", "b@x", "c@x"})
        person(id, id[0] == 'a' ? 30 : id[0] == 'b' ? 20 : 10);
    List* list = showTab({"a@x", "b@x", "c@x"});
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->selectNode(list->getNodeByID("b@x")));

    line({"session", "c@x", "marked=77"});
    // Without the flag only the row refreshes.
    post("kIM_UpdateSessionTab", {{"sessionID", ns::Value("c@x")}});
    EXPECT_TRUE(info(list, "c@x")->hasMarkUnread);
    EXPECT_EQ(rows(), (Ids{"a@x", "b@x", "c@x"}));
    post("kIM_UpdateSessionTab", {{"sessionID", ns::Value("c@x")}, {"isMarkUnread", ns::Value(true)}});
    EXPECT_EQ(rows(), (Ids{"c@x", "a@x", "b@x"}));
    // The selected row keeps its place until the selection leaves it.
    line({"session", "b@x", "marked=78"});
    post("kIM_UpdateSessionTab", {{"sessionID", ns::Value("b@x")}, {"isMarkUnread", ns::Value(true)}});
    EXPECT_EQ(rows(), (Ids{"c@x", "a@x", "b@x"}));
    // An empty or unknown id changes nothing.
    post("kIM_UpdateSessionTab", {{"sessionID", ns::Value("")}, {"isMarkUnread", ns::Value(true)}});
    post("kIM_UpdateSessionTab", {{"sessionID", ns::Value("zz@x")}, {"isMarkUnread", ns::Value(true)}});
    EXPECT_EQ(rows(), (Ids{"c@x", "a@x", "b@x"}));

    // The whole-list form re-reads both groups and sorts.
    line({"session", "a@x", "marked=79"});
    post("kIM_UpdateAllSessionTabForMarkUnread", {});
    EXPECT_TRUE(info(list, "a@x")->hasMarkUnread);
    ASSERT_FALSE(rows().empty());
    EXPECT_EQ(rows().back(), "c@x");
}

TEST_F(ChatRowUpdatesTest, ACollapsedGroupHeaderSumsItsRowsAndAnOpenOneShowsNone)
{
    for (const char* id : {"a@x", "b@x", "c@x"})
        person(id, 10);
    List* list = showTab({"a@x", "b@x", "c@x"});
    ASSERT_TRUE(list);
    Row* header = List::infoOf(recent_);
    list->outlineView()->collapseItem(recent_);
    ASSERT_FALSE(header->isExpanded);

    message("a@x", "a2", 20);
    message("b@x", "b2", 21);
    message("b@x", "b3", 22);
    // The header recounts 0.2 s after the opening into the collapsed group.
    ns::RunLoop::main().runFor(0.3);
    EXPECT_EQ(header->unreadMessageCount, 3);
    EXPECT_TRUE(header->hasUnread);
    EXPECT_GE(count(list, "updateGroupSendErrorStatusWithGroupNode(##kKLChatsRecentChats##)"), 1u);

    // Read on another device: the next refresh of the whole list lowers it.
    line({"session", "b@x", "unread=0"});
    fire("im-sessions-updated", {});
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(header->unreadMessageCount, 1);
    // Muted unread messages count no number but still mark the header.
    line({"session", "a@x", "unread=4", "unread-by-setting=0"});
    list->sessionUnreadCountReset("a@x");
    EXPECT_EQ(header->unreadMessageCount, 0);
    EXPECT_TRUE(header->hasUnread);

    list->outlineView()->expandItem(recent_);
    EXPECT_EQ(header->unreadMessageCount, 0);
    EXPECT_FALSE(header->hasUnread);
    EXPECT_EQ(list->getTotalUnreadMessagesCountUnderParentNode(nullptr, nullptr), 0);
}

TEST_F(ChatRowUpdatesTest, AWholeListRefreshReloadsTheRowsInViewAndTheUnreadOnesOnly)
{
    Ids ids;
    for (int i = 0; i < 60; ++i) {
        const std::string id = "p" + std::to_string(100 + i) + "@x";
        person(id, 1000 - i);
        ids.push_back(id);
    }
    List* list = showTab(ids);
    ASSERT_TRUE(list);
    KLNOutlineView* outline = list->outlineView();
    ASSERT_EQ(rows(), ids);
    line({"session", ids[50], "unread=3"});
    list->updateTabWithSessionID(ids[50]);
    const ns::Range shown = outline->rowsInRect(outline->visibleRect());
    ASSERT_GT(shown.length, 3u);
    ASSERT_LT(shown.end(), 45u);
    const size_t cells = outline->cellViewCountInRows();
    ASSERT_EQ(info(list, ids[50])->unreadMessageCount, 3);

    // New last messages everywhere (messages deleted elsewhere, say); one
    // row off screen was read elsewhere.
    for (int i : {1, 40, 50})
        line({"message", ids[size_t(i)], "late", "body=late " + std::to_string(i), "time=" + std::to_string(kRowsEpochMs + 5000000)});
    line({"session", ids[50], "unread=0"});
    fire("im-sessions-updated", {});
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(info(list, ids[1])->lastMessageBody, "late 1");
    EXPECT_EQ(info(list, ids[50])->unreadMessageCount, 0);
    EXPECT_EQ(info(list, ids[50])->lastMessageBody, "late 50");
    // Out of sight and unchanged in its unread state: not loaded yet, and no cell made.
    EXPECT_NE(info(list, ids[40])->lastMessageBody, "late 40");
    EXPECT_EQ(outline->cellViewCountInRows(), cells);
    // It catches up when it comes into view.
    outline->scrollRowToVisible(outline->rowForItem(list->getNodeByID(ids[40])));
    window_->layoutIfNeeded();
    window_->displayIfNeeded();
    EXPECT_EQ(info(list, ids[40])->lastMessageBody, "late 40");
}

TEST_F(ChatRowUpdatesTest, DraftsRefreshTheRowAndMoveItOnlyWhileAnAppIsSelected)
{
    for (const char* id : {"a@x", "b@x", "c@x", "bot@x"})
        person(id, id[0] == 'a' ? 30 : id[0] == 'b' ? 20 : 10);
    List* list = showTab({"a@x", "b@x", "c@x"});
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->selectNode(list->getNodeByID("c@x")));

    KLChatsSessionViewCtrl* ctrl = chats_->getSessionCtrlByID("c@x");
    ASSERT_TRUE(ctrl && ctrl->inputViewCtrl());
    ctrl->inputViewCtrl()->setDraft(ns::AttributedString::create("later"));
    post("kKLPTEditInputDraftMessage", {{"sessionID", ns::Value("c@x")}});
    ASSERT_TRUE(info(list, "c@x")->draftBody);
    EXPECT_EQ(rows(), (Ids{"a@x", "b@x", "c@x"}));
    post("kKLPTEditInputDraftMessage", {{"sessionID", ns::Value("")}});

    // With an app selected the edited row goes to its place at once.
    ns::TreeNode* apps = list->addGroupCellWithType(List::kGroupApps, true);
    ASSERT_TRUE(list->addCellWithSessionID("bot@x", apps, true));
    ASSERT_TRUE(list->selectNode(list->getNodeByID("bot@x", apps, nullptr)));
    post("kKLPTEditInputDraftMessage", {{"sessionID", ns::Value("c@x")}});
    EXPECT_EQ(rows(), (Ids{"c@x", "a@x", "b@x"}));
}

TEST_F(ChatRowUpdatesTest, TheUnreadStyleReloadsEveryRowAndTheBadge)
{
    person("a@x", 10, 2);
    person("b@x", 20);
    List* list = showTab({"b@x", "a@x"});
    ASSERT_TRUE(list);
    ASSERT_EQ(info(list, "a@x")->unreadMessageCount, 2);
    line({"session", "a@x", "unread-by-setting=0"});
    line({"session", "b@x", "unread=1"});
    takePosted();
    post("kKXSettingOnlyShowUnreadForPrivateAndMentions", {});
    EXPECT_EQ(info(list, "a@x")->unreadMessageCount, 0);
    EXPECT_TRUE(info(list, "a@x")->hasUnread);
    EXPECT_EQ(info(list, "b@x")->unreadMessageCount, 1);
    const auto posted = takePosted();
    EXPECT_TRUE(std::any_of(posted.begin(), posted.end(), [](const ns::Notification& n) {
        return n.name() == KLNewCommonAPIKeys::kIM_ChatsUpdateUnreadTip;
    }));
    EXPECT_EQ(list->outlineView()->numberOfRows(), 3);
}

TEST_F(ChatRowUpdatesTest, OneToOneRowsRefreshWhereTheJIDHasThem)
{
    for (const char* id : {"s@x", "r@x", "app@x", "g@x"})
        person(id, 5);
    line({"session", "g@x", "group=1"});
    line({"group", "g@x", "name=Team"});
    List* list = showTab({"r@x", "s@x"});
    ASSERT_TRUE(list);
    ns::TreeNode* starred = list->addGroupCellWithType(List::kGroupStarred, false);
    ns::TreeNode* apps = list->addGroupCellWithType(List::kGroupApps, false);
    ASSERT_TRUE(list->addCellWithSessionID("s@x", starred, false));
    ASSERT_TRUE(list->addCellWithSessionID("app@x", apps, false));
    ASSERT_TRUE(list->addCellWithSessionID("g@x", recent_, false));
    for (const char* id : {"s@x", "r@x", "app@x", "g@x"})
        line({"message", id, "late", std::string("body=New ") + id, "time=" + std::to_string(kRowsEpochMs + 60000)});

    list->updateOneToOneSessions({"s@x", "app@x", "none@x", ""});
    EXPECT_EQ(List::infoOf(list->getNodeByID("s@x", starred, nullptr))->lastMessageBody, "New s@x");
    // The starred row answered for the JID: its recent row waits.
    EXPECT_NE(List::infoOf(list->getNodeByID("s@x", recent_, nullptr))->lastMessageBody, "New s@x");
    EXPECT_EQ(List::infoOf(list->getNodeByID("app@x", apps, nullptr))->lastMessageBody, "New app@x");
    EXPECT_NE(info(list, "r@x")->lastMessageBody, "New r@x");
    // A group chat is no one-to-one row; a missing group answers false.
    EXPECT_FALSE(list->updateOneToOneSession("g@x", List::kRecentGroupID));
    EXPECT_TRUE(list->updateOneToOneSession("r@x", List::kRecentGroupID));
    EXPECT_EQ(info(list, "r@x")->lastMessageBody, "New r@x");
    EXPECT_FALSE(list->updateOneToOneSession("r@x", "##nope##"));
    // Search hits follow only while searching.
    EXPECT_EQ(count(list, "updateSearchNodeWithJIDs(4)"), 0u);
    list->searchKey = "s";
    list->updateOneToOneSessions({"s@x"});
    EXPECT_EQ(count(list, "updateSearchNodeWithJIDs(1)"), 1u);
    list->updateAllOneToOneSessions();
    EXPECT_EQ(count(list, "updateSearchNodeWithJIDs(0)"), 1u);
    list->searchKey.clear();
    EXPECT_EQ(List::infoOf(list->getNodeByID("s@x", recent_, nullptr))->lastMessageBody, "New s@x");
}

TEST_F(ChatRowUpdatesTest, TheHoverFollowsThePointerOverTheRowsWithViews)
{
    for (const char* id : {"a@x", "b@x", "c@x"})
        person(id, 10);
    List* list = showTab({"a@x", "b@x", "c@x"});
    ASSERT_TRUE(list);
    KLNOutlineView* outline = list->outlineView();
    auto pointAt = [&](long row) {
        const ns::Rect r = outline->rectOfRow(row);
        ns::Application::shared().setMouseLocation(
            outline->convertPointToScreen({r.origin.x + 10, r.origin.y + r.size.height / 2}));
    };
    info(list, "c@x")->isHovered = true;
    pointAt(outline->rowForItem(list->getNodeByID("b@x")));
    list->updateHoverCell();
    EXPECT_TRUE(info(list, "b@x")->isHovered);
    EXPECT_FALSE(info(list, "c@x")->isHovered);
    EXPECT_FALSE(info(list, "a@x")->isHovered);
    // Off the list the keyboard's cursor keeps the hover; over the list
    // below its last row the scroll view lets it go.
    list->scrollView()->hoverRow(2);
    ns::Application::shared().setMouseLocation(outline->convertPointToScreen({10, -5000}));
    list->updateHoverCell();
    EXPECT_EQ(list->scrollView()->hoveredRow(), 2);
    const ns::Rect visible = outline->visibleRect();
    const ns::Rect last = outline->rectOfRow(outline->numberOfRows() - 1);
    ASSERT_LT(last.origin.y + last.size.height + 20, visible.origin.y + visible.size.height);
    ns::Application::shared().setMouseLocation(
        outline->convertPointToScreen({10, visible.origin.y + visible.size.height - 10}));
    list->updateHoverCell();
    EXPECT_EQ(list->scrollView()->hoveredRow(), -1);
}

TEST_F(ChatRowUpdatesTest, AnOpenRequestSelectsTheSessionWithoutMovingIt)
{
    for (const char* id : {"a@x", "b@x", "c@x"})
        person(id, id[0] == 'a' ? 30 : id[0] == 'b' ? 20 : 10);
    List* list = showTab({"a@x", "b@x", "c@x"});
    ASSERT_TRUE(list);
    list->searchFieldCtrl()->searchField()->setStringValue("zz");
    line({"message", "c@x", "c9", "time=" + std::to_string(kRowsEpochMs + 99000)});
    window_->orderOut();
    post("kIM_OpenChatSession", {{"sessionID", ns::Value("c@x")}});
    EXPECT_EQ(selected(list), "c@x");
    EXPECT_EQ(rows(), (Ids{"a@x", "b@x", "c@x"}));
    EXPECT_EQ(list->searchFieldCtrl()->searchField()->stringValue(), "");
    EXPECT_TRUE(window_->isVisible());
    EXPECT_GE(count(list, "delayScrollSelectedRowToRightPlace()"), 1u);

    // My Notes while disabled: nothing.
    const std::string me = KLNewCommonAPI::myJID();
    ASSERT_FALSE(me.empty());
    line({"messenger", "my-notes=2"});
    post("kIM_OpenChatSession", {{"sessionID", ns::Value(me)}});
    EXPECT_EQ(selected(list), "c@x");
    EXPECT_FALSE(list->getNodeByID(me));
    post("kIM_OpenChatSession", {{"sessionID", ns::Value("")}});
    EXPECT_EQ(selected(list), "c@x");

    // A docked-out session's own window comes forward; the list stays.
    chats_->openSessionCtrl("b@x");
    chats_->startSingleChatWindowWithSessionID("b@x");
    ASSERT_TRUE(chats_->isSessionDockOut("b@x"));
    post("kIM_OpenChatSession", {{"sessionID", ns::Value("b@x")}});
    EXPECT_EQ(selected(list), "c@x");
    EXPECT_EQ(chats_->lastActivatedSingleChat(), "b@x");
}

TEST_F(ChatRowUpdatesTest, AnOpenRequestBeforeTheFillOpensTheLastOneOnce)
{
    person("a@x", 10);
    person("b@x", 20);
    chats_->view();
    List* list = chats_->listViewCtrl();
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->listIsReady);
    post("kIM_OpenChatSession", {{"sessionID", ns::Value("a@x")}});
    post("kIM_OpenChatSession", {{"sessionID", ns::Value("b@x")}});
    EXPECT_EQ(list->openSessionAfterReady(), "b@x");
    EXPECT_FALSE(list->getNodeByID("b@x"));
    // The first fill does not open it before the recent chats are ready.
    ns::RunLoop::main().runFor(0.6);
    EXPECT_FALSE(list->getNodeByID("b@x"));
    fire("im-callback", {"62"});
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(selected(list), "b@x");
    EXPECT_FALSE(list->getNodeByID("a@x"));
    EXPECT_TRUE(list->openSessionAfterReady().empty());
    EXPECT_EQ(count(list, "openChatSessionWithID(b@x, YES, YES, YES)"), 1u);
}

TEST_F(ChatRowUpdatesTest, AJumpSelectsTheHitAndPassesTheRequestOn)
{
    person("a@x", 10);
    person("b@x", 20);
    person("n@x", 5);
    List* list = showTab({"b@x", "a@x"});
    ASSERT_TRUE(list);
    const ns::Dict hit{{"sessionID", ns::Value("a@x")}, {"msgID", ns::Value("m7")}};
    post("kIM_SearchChatSession", hit);
    EXPECT_EQ(selected(list), "a@x");
    ASSERT_EQ(jumps_.size(), 1u);
    EXPECT_EQ(jumps_[0].object(), nullptr);
    EXPECT_EQ(jumps_[0].userInfo(), hit);

    // A hit without a row gets one, with its buddy's presence.
    core().recorder().clear();
    post("kIM_SearchChatSession", {{"sessionID", ns::Value("n@x")}});
    EXPECT_EQ(selected(list), "n@x");
    EXPECT_EQ(presenceSubscriptions(), 1u);
    EXPECT_EQ(jumps_.size(), 2u);

    // No home group (starred, none yet): nothing made, nothing posted.
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ASSERT_TRUE(messenger);
    messenger->setSession("a@x", true);
    ASSERT_TRUE(KLNewCommonAPI::isSessionStarred("a@x"));
    post("kIM_SearchChatSession", {{"sessionID", ns::Value("a@x")}});
    EXPECT_FALSE(list->getGroupNodeByType(List::kGroupStarred));
    EXPECT_EQ(jumps_.size(), 2u);
    post("kIM_SearchChatSession", {{"sessionID", ns::Value("")}});
    EXPECT_EQ(jumps_.size(), 2u);

    // A docked-out session: passed on at once, the list untouched.
    chats_->openSessionCtrl("b@x");
    chats_->startSingleChatWindowWithSessionID("b@x");
    post("kIM_SearchChatSession", {{"sessionID", ns::Value("b@x")}, {"msgID", ns::Value("m9")}});
    ASSERT_EQ(jumps_.size(), 3u);
    EXPECT_EQ(jumps_[2]["msgID"].stringValue(), "m9");
    EXPECT_EQ(selected(list), "n@x");
}

TEST_F(ChatRowUpdatesTest, ANarrowJumpWaitsForTheWideLayoutAndCleanUpDropsIt)
{
    person("a@x", 10);
    person("b@x", 20);
    List* list = showTab({"b@x", "a@x"});
    ASSERT_TRUE(list);
    list->updateToNarrowModel(true);
    post("kIM_SearchChatSession", {{"sessionID", ns::Value("a@x")}});
    post("kIM_SearchChatSession", {{"sessionID", ns::Value("b@x")}});
    ns::RunLoop::main().runFor(1.2);
    EXPECT_TRUE(jumps_.empty());
    // Wide again: the last request is carried out within 0.5 s, once.
    list->updateToNarrowModel(false);
    ns::RunLoop::main().runFor(0.6);
    ASSERT_EQ(jumps_.size(), 1u);
    EXPECT_EQ(jumps_[0]["sessionID"].stringValue(), "b@x");
    EXPECT_EQ(selected(list), "b@x");
    ns::RunLoop::main().runFor(2.0);
    EXPECT_EQ(jumps_.size(), 1u);

    // A retry pending at clean-up never runs.
    list->updateToNarrowModel(true);
    post("kIM_SearchChatSession", {{"sessionID", ns::Value("a@x")}});
    const ns::Ref<List> held = ns::protect(list);
    const size_t asked = count(list, "jumpToSearchChat(a@x)");
    held->cleanUp();
    held->isNarrowModel = false;
    ns::RunLoop::main().runFor(1.0);
    EXPECT_EQ(jumps_.size(), 1u);
    EXPECT_EQ(count(held.get(), "jumpToSearchChat(a@x)"), asked);
}

} // namespace
} // namespace ptuitest
