// The chat list's ordering through the signed-in module and the simulated
// core: the sort of the recent chats with the sort setting off and on, the
// starred group's fixed rows, the index of a new row under each rule (the
// marked-unread rows, the unread rows, the selected row), the moves of a
// pending row around a misplaced selection, and the new-chat row.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "settings/KLNotificationSettingHelper.h"

#include "ns/AttributedString.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
using Row = KLChatsSessionHeadInfo;
namespace ids = KLChatsSessionIDs;
using Ids = std::vector<std::string>;

class ChatOrderingTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // name, last message time (0: none), unread, marked unread.
        session("a@x", "alpha", 5, 0, false);
        session("b@x", "Beta", 9, 0, false);
        session("c@x", "carol", 1, 2, false);
        session("d@x", "dave", 2, 0, true);
        session("e@x", "Echo", 0, 0, false);
        session("f@x", "foxtrot", 9, 0, false);
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        chats_->view();
        list_ = chats_->listViewCtrl();
        ASSERT_TRUE(list_);
        recent_ = list_->addGroupCellWithType(List::kGroupRecent, false);
        for (const char* id : {"e@x", "a@x", ids::kNewChat, "c@x", "f@x", "b@x", "d@x"})
            list_->addCellWithSessionID(id, recent_, false);
    }
    void line(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    void session(const std::string& id, const std::string& name, int seconds, int unread, bool marked)
    {
        line({"buddy", id, "name=" + name});
        line({"session", id, "peer=" + id, "unread=" + std::to_string(unread),
              "unread-by-setting=" + std::to_string(unread), std::string("marked=") + (marked ? "77" : "-")});
        if (seconds)
            dated(id, "m" + std::to_string(seconds), seconds);
    }
    void dated(const std::string& id, const std::string& message, int seconds)
    {
        line({"message", id, message, "time=" + std::to_string(1700000000000 + int64_t(seconds) * 1000)});
    }
    Ids rows(ns::TreeNode* group = nullptr) const
    {
        Ids out;
        for (ns::TreeNode* row : (group ? group : recent_)->childNodes())
            out.push_back(List::infoOf(row)->sessionID);
        return out;
    }
    void sortBy(bool unread)
    {
        list_->isSortByUnread = unread;
        list_->sortChatsList(true);
    }
    // A model for a session not in the list yet.
    ns::Ref<Row> model(const std::string& id)
    {
        ns::Ref<Row> info = Row::initWithSessionID(id, false);
        info->underType = Row::kUnderRecent;
        return info;
    }
    void select(const std::string& id) { list_->setSelectedItem(ns::protect(list_->getNodeByID(id))); }

    KLChatsMgr* chats_ = nullptr;
    List* list_ = nullptr;
    ns::TreeNode* recent_ = nullptr;
};

TEST_F(ChatOrderingTest, TheRecentChatsSortByNewChatMarkedUnreadDateAndName)
{
    sortBy(false);
    // Marked unread whatever the date; equal dates by name ignoring case;
    // a row without any date last.
    EXPECT_EQ(rows(), (Ids{ids::kNewChat, "d@x", "b@x", "f@x", "a@x", "c@x", "e@x"}));
    for (ns::TreeNode* row : recent_->childNodes())
        EXPECT_TRUE(list_->isNodeInRightPlaceInRecentChats(row)) << List::infoOf(row)->sessionID;
    sortBy(true);
    EXPECT_EQ(rows(), (Ids{ids::kNewChat, "d@x", "c@x", "b@x", "f@x", "a@x", "e@x"}));

    // The setting's change re-sorts at once.
    KLNotificationSettingHelper::sharedHelper()->setKeepAllUnreadChannelOnTop(false);
    ns::NotificationCenter::defaultCenter().postNotificationName("kKXSettingSortByUnreadChanged", nullptr, {});
    EXPECT_FALSE(list_->isSortByUnread);
    EXPECT_EQ(rows(), (Ids{ids::kNewChat, "d@x", "b@x", "f@x", "a@x", "c@x", "e@x"}));
}

TEST_F(ChatOrderingTest, TheStarredGroupPutsItsFixedRowsFirstThenNames)
{
    KLNewCommonAPI::setNeedShowSystemNotification(true);
    ns::TreeNode* starred = list_->addGroupCellWithType(List::kGroupStarred, false);
    ASSERT_TRUE(starred);
    const std::string me = KLNewCommonAPI::myJID();
    ASSERT_FALSE(me.empty());
    // Added one by one with reload: each goes to its ordered place.
    for (const std::string& id : {std::string("f@x"), std::string(ids::kContent), me, std::string("a@x"),
                                  std::string(ids::kContactRequest), std::string(ids::kStarMessages), std::string("b@x")})
        ASSERT_TRUE(list_->addCellWithSessionID(id, starred, true)) << id;
    EXPECT_EQ(rows(starred), (Ids{ids::kStarMessages, ids::kContactRequest, ids::kContent, me, "a@x", "b@x", "f@x"}));
}

TEST_F(ChatOrderingTest, ANewRowGoesWhereItsRuleSays)
{
    session("n@x", "november", 6, 0, false);  // read, between f and a
    session("o@x", "oscar", 1, 0, true);      // marked unread
    session("u@x", "uniform", 30, 1, false);  // unread, newest
    session("z@x", "zulu", 10, 0, false);     // read, newer than b and f
    struct Case {
        const char* name;
        bool byUnread;
        const char* row;
        bool bringTop;
        const char* selected;
        int64_t index;
    };
    // Off: new, d, b, f, a, c, e. On: new, d, c, b, f, a, e.
    const Case cases[] = {
        {"off, on top: below the marked rows whatever the date", false, "n@x", true, nullptr, 2},
        {"off, on top, marked: right below the new-chat row", false, "o@x", true, nullptr, 1},
        {"off, in order: before the first row it precedes", false, "n@x", false, nullptr, 4},
        {"on, on top, read: below every unread row", true, "n@x", true, nullptr, 3},
        {"on, on top, unread: below the marked unread rows", true, "u@x", true, nullptr, 2},
        {"on, on top, marked: right below the new-chat row", true, "o@x", true, nullptr, 1},
        {"on, in order, read: among the read rows by date", true, "n@x", false, nullptr, 5},
        {"on, on top, not above the selected row unless before its successor", true, "n@x", true, "b@x", 4},
        {"on, on top, above the selected row when before its successor too", true, "z@x", true, "b@x", 3},
        {"on, on top, the last row selected", true, "n@x", true, "e@x", 3},
        {"the new-chat row always first", true, ids::kNewChat, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sortBy(c.byUnread);
        if (c.selected)
            select(c.selected);
        EXPECT_EQ(list_->firstInsertIndexForInfo(model(c.row).get(), recent_, c.bringTop), c.index);
        list_->setSelectedItem(nullptr);
    }
    EXPECT_EQ(list_->firstInsertIndexForInfo(model("n@x").get(), nullptr), 0) << "no group";

    // Added with reload, a row lands where the rule says.
    sortBy(false);
    ASSERT_TRUE(list_->addCellWithSessionID("n@x", recent_, true));
    EXPECT_EQ(rows(), (Ids{ids::kNewChat, "d@x", "n@x", "b@x", "f@x", "a@x", "c@x", "e@x"}));
}

TEST_F(ChatOrderingTest, ARowChangedBehindTheListsBackStillPlacesANewRowRight)
{
    // Off: new, d, b (9), f (9), a (5), c (1), e. A row's model changed
    // where the list did not hear of it: the search that reads the rows'
    // order keys finds the place the old date gave, and the models overrule it.
    session("n@x", "november", 6, 0, false);
    sortBy(false);
    EXPECT_EQ(list_->firstInsertIndexForInfo(model("n@x").get(), recent_, false), 4);
    Row* alpha = List::infoOf(list_->getNodeByID("a@x"));
    ASSERT_TRUE(alpha && alpha->lastMessageDate);
    alpha->lastMessageDate = alpha->lastMessageDate->dateByAddingTimeInterval(2);  // 7 s: still between f and c
    EXPECT_EQ(list_->firstInsertIndexForInfo(model("n@x").get(), recent_, false), 5);
    // Marked unread behind the list's back, with the rule of the top.
    Row* beta = List::infoOf(list_->getNodeByID("b@x"));
    ASSERT_TRUE(beta);
    beta->hasMarkUnread = true;
    EXPECT_EQ(list_->firstInsertIndexForInfo(model("n@x").get(), recent_, true), 3);
    // Once the list reloads the rows, their keys agree again.
    list_->sortChatsList(false);
    EXPECT_EQ(list_->firstInsertIndexForInfo(model("n@x").get(), recent_, true), 3);
}

TEST_F(ChatOrderingTest, AmongThousandsOfRowsANewRowFindsThePlaceAPlainWalkFinds)
{
    // Enough rows for the group to keep them in several blocks, with a
    // misplaced selection at a block's first row (left out of the search)
    // and a row whose model changed behind the list's back.
    constexpr int64_t kManyEpochMs = 1700000100000;
    constexpr size_t kManyRows = 2600;
    const auto manyJid = [](size_t i) { return "many" + std::to_string(i) + "@x"; };
    simcore::SimMessenger& messenger = core().messenger();
    for (size_t i = 0; i < kManyRows; ++i)
        messenger.session(manyJid(i)).message("m").data.localTime = kManyEpochMs + int64_t(i) * 1000;
    for (size_t i = 0; i < kManyRows; ++i)
        ASSERT_TRUE(list_->addCellWithSessionID(manyJid(i), recent_, false));
    sortBy(false);
    const ns::TreeNode::NodeList nodes = recent_->childNodes();
    ASSERT_GT(nodes.blockCount(), 2u);
    const size_t blockStart = nodes.blockStart(1);
    Row* misplaced = List::infoOf(nodes[blockStart]);
    misplaced->lastMessageDate = ns::Date::dateWithTimeIntervalSince1970(double(kManyEpochMs) / 1000 + 1e6);
    list_->setSelectedItem(ns::protect(nodes[blockStart]));
    Row* stale = List::infoOf(nodes[blockStart + 700]);
    stale->lastMessageDate = stale->lastMessageDate->dateByAddingTimeInterval(0.25);

    // The first row after the new-chat row, other than the selection, that
    // the probe precedes: marked-unread rows and newer ones come first.
    const auto walk = [&](double seconds) {
        for (size_t i = 1; i < nodes.size(); ++i) {
            const Row* row = List::infoOf(nodes[i]);
            if (nodes[i] == list_->selectedItem() || row->hasMarkUnread)
                continue;
            if (!row->lastMessageDate || row->lastMessageDate->timeIntervalSince1970() < seconds)
                return int64_t(i);
        }
        return int64_t(nodes.size());
    };
    ns::Ref<Row> probe = model("probe@x");
    for (size_t j : {size_t(0), size_t(1), size_t(511), size_t(512), size_t(1023), size_t(1800), size_t(1900),
                     kManyRows - 2, kManyRows - 1, kManyRows + 5}) {
        const double seconds = double(kManyEpochMs) / 1000 + double(j) + 0.5;
        probe->lastMessageDate = ns::Date::dateWithTimeIntervalSince1970(seconds);
        EXPECT_EQ(list_->firstInsertIndexForInfo(probe.get(), recent_, false), walk(seconds)) << "row " << j;
    }
}

TEST_F(ChatOrderingTest, AMisplacedSelectionIsNoAnchorForThePendingRow)
{
    sortBy(false);
    // Bob is selected and his row stays put while its date goes back.
    select("b@x");
    line({"message", "b@x", "m9", "time=1600000000000"});
    list_->updateTabWithSessionID("b@x");
    ASSERT_FALSE(list_->isNodeInRightPlaceInRecentChats(list_->getNodeByID("b@x")));
    EXPECT_EQ(rows(), (Ids{ids::kNewChat, "d@x", "b@x", "f@x", "a@x", "c@x", "e@x"}));

    // Echo's unread state changes: as the pending row it passes over Bob.
    dated("e@x", "m7", 7);
    list_->sessionUnreadCountReset("e@x");
    EXPECT_EQ(rows(), (Ids{ids::kNewChat, "d@x", "b@x", "f@x", "e@x", "a@x", "c@x"}));
    EXPECT_EQ(list_->previewSelectedNode(), nullptr);

    // A draft's move does not skip Bob: Carol stops right above him.
    dated("c@x", "m8", 8);
    list_->updateTabWithSessionID("c@x");
    list_->relocateSessionInRecentWithSessionId("c@x");
    EXPECT_EQ(rows(), (Ids{ids::kNewChat, "d@x", "c@x", "b@x", "f@x", "e@x", "a@x"}));

    // Once the selection leaves Bob, he goes where he belongs.
    select("a@x");
    list_->relocateCurrentSessionInRecentChats();
    list_->sessionUnreadCountReset("b@x");
    ASSERT_FALSE(rows().empty());
    EXPECT_EQ(rows().back(), "b@x");
}

TEST_F(ChatOrderingTest, ARowRightBelowTheSelectedOneMovesPastIt)
{
    sortBy(false);
    // The selected Bob only looks out of place because Foxtrot's new
    // message changed Foxtrot: Bob still anchors, and Foxtrot passes him.
    select("b@x");
    dated("f@x", "m80", 80);
    list_->openChatSessionWithID("f@x", false, true);
    EXPECT_EQ(rows(), (Ids{ids::kNewChat, "d@x", "f@x", "b@x", "a@x", "c@x", "e@x"}));
}

TEST_F(ChatOrderingTest, MessagesMoveRowsBelowTheMarkedRowsAndTheNewChatStaysFirst)
{
    sortBy(false);
    // Move-to-top of an existing row puts it at its ordered place: a new
    // message makes Echo the newest, still under the marked-unread row.
    dated("e@x", "m50", 50);
    list_->openChatSessionWithID("e@x", false, true);
    EXPECT_EQ(rows(), (Ids{ids::kNewChat, "d@x", "e@x", "b@x", "f@x", "a@x", "c@x"}));
    // Even a selected row moves with move-to-top.
    select("c@x");
    dated("c@x", "m60", 60);
    list_->openChatSessionWithID("c@x", false, true);
    EXPECT_EQ(rows(), (Ids{ids::kNewChat, "d@x", "c@x", "e@x", "b@x", "f@x", "a@x"}));
    // A row alone in its group stays where it is.
    list_->removeSession(ids::kNewChat, List::kMaskRecent);
    for (const char* id : {"d@x", "c@x", "e@x", "b@x", "f@x"})
        list_->removeSession(id, List::kMaskRecent);
    ASSERT_EQ(rows(), Ids{"a@x"});
    EXPECT_FALSE(list_->isNodeInRightPlaceInRecentChats(list_->getNodeByID("a@x")));
    list_->relocateSessionInRecentWithSessionId("a@x");
    EXPECT_EQ(rows(), Ids{"a@x"});
}

TEST_F(ChatOrderingTest, AnAbandonedNewChatLeavesWhenTheSelectionMovesOn)
{
    list_->removeSession(ids::kNewChat, List::kMaskRecent);
    list_->newChatAndShouldSelect(true);
    list_->newChatAndShouldSelect(true);
    const Ids shown = rows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), ids::kNewChat);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ids::kNewChat), 1) << "a second call adds nothing";
    EXPECT_EQ(List::infoOf(list_->selectedItem())->sessionID, ids::kNewChat);
    KLChatsSessionViewCtrl* composer = chats_->openSessionCtrl(ids::kNewChat);
    ASSERT_TRUE(composer);

    // Selected: it stays.
    list_->relocateNewChatInRecentChats();
    EXPECT_TRUE(list_->getNodeByID(ids::kNewChat));
    // With a draft it stays too.
    select("a@x");
    composer->inputViewCtrl()->setDraft(ns::AttributedString::create("hello"));
    list_->relocateNewChatInRecentChats();
    EXPECT_TRUE(list_->getNodeByID(ids::kNewChat));
    // Abandoned: it goes.
    composer->inputViewCtrl()->setDraft(nullptr);
    list_->relocateNewChatInRecentChats();
    EXPECT_EQ(list_->getNodeByID(ids::kNewChat), nullptr);

    // The header's command and the picker's closing notice.
    list_->newChat();
    ASSERT_FALSE(rows().empty());
    EXPECT_EQ(rows().front(), ids::kNewChat);
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_ChatsRemoveNewChatSession", nullptr, {});
    EXPECT_EQ(list_->getNodeByID(ids::kNewChat), nullptr);
}

} // namespace
} // namespace ptuitest
