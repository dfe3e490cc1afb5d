// The chat list's tree and its row model through the signed-in module and
// the simulated core: previews of every kind of last message (emoji
// shortcodes counted in UTF-16 units, labels, one line, the sender in
// groups), unread and mention state, kinds and drafts, the row order as a
// strict weak one, the spoken summary, and the groups and rows as the list
// adds and removes them.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLSpeecher.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Info = KLChatsSessionHeadInfo;
using List = KLChatsMainListViewController;
namespace ids = KLChatsSessionIDs;

class ChatListModelTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        line({"buddy", "ann@x", "name=Ann Lee"});
        line({"buddy", "nameless@x", "name=", "email=nameless@mail.x"});
        line({"buddy", "room@x", "name=Board Room", "room-device=1"});
        line({"buddy", "carl@x", "name=Carl"});
        line({"session", "ann@x", "peer=ann@x"});
        line({"group", "team@g", "name=Team", "flag=16"});
        line({"session", "team@g", "group=1"});
        line({"group", "chan@g", "name=Channel", "flag=9"});
        line({"session", "chan@g", "group=1"});
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats);
        chats->view();
        list_ = chats->listViewCtrl();
        ASSERT_TRUE(list_);
    }
    void TearDown() override
    {
        KLAXHelper::setVoiceOverOn(false);
        KLSpeecher::resetForTesting();
        NewCommonAPITest::TearDown();
    }
    void line(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    static ns::Ref<Info> row(const std::string& id) { return Info::initWithSessionID(id, false); }
    std::vector<std::string> rowsOf(uint64_t groupType) const
    {
        std::vector<std::string> out;
        if (ns::TreeNode* group = list_->getGroupNodeByType(groupType))
            for (const auto& child : group->childNodes())
                out.push_back(List::infoOf(child)->sessionID);
        return out;
    }
    std::vector<std::string> groups() const
    {
        std::vector<std::string> out;
        for (const auto& child : list_->dataNode()->childNodes())
            out.push_back(List::infoOf(child)->sessionID);
        return out;
    }

    List* list_ = nullptr;
};

TEST_F(ChatListModelTest, PreviewsOfTheLastMessage)
{
    struct Case {
        const char* name;
        std::string session;
        std::vector<std::string> fields;
        std::optional<std::string> preview;
    };
    const std::vector<Case> cases = {
        {"a voice message alone in a one-to-one chat", "ann@x", {"type=2", "body=x"}, "[Voice Message]"},
        {"the sender before a voice message in a group", "team@g", {"type=2", "sender-name=Bob"}, "Bob: [Voice Message]"},
        {"a line feed", "ann@x", {"body=a\nb"}, "a b"},
        {"a line separator", "ann@x", {"body=a\u2028b"}, "a b"},
        {"each of CR and LF", "ann@x", {"body=a\r\nb"}, "a  b"},
        {"two emoji from the back", "ann@x", {"body=AB CD", "emoji=0:2:0,3:5:16"}, ":smile: :heart:"},
        {"index 20 is left", "ann@x", {"body=AB CD", "emoji=0:2:20"}, "AB CD"},
        {"an end past the body is left", "ann@x", {"body=AB", "emoji=0:3:1"}, "AB"},
        {"an empty range is left", "ann@x", {"body=AB", "emoji=1:1:1"}, "AB"},
        {"offsets count UTF-16 units", "ann@x", {"body=\U0001F600x", "emoji=2:3:4"}, "\U0001F600:blushing:"},
        {"an unreadable encrypted message keeps its body", "ann@x",
         {"body=AB", "emoji=0:2:0", "e2e=1", "state=3"}, "AB"},
        {"a decrypted one takes its emoji", "ann@x", {"body=AB", "emoji=0:2:0", "e2e=1", "state=7"}, ":smile:"},
        {"type 70 shows nothing", "ann@x", {"type=70", "body=x"}, std::nullopt},
        {"type 71 in a group shows nothing", "team@g", {"type=71", "body=x"}, std::nullopt},
        {"a system line in a group has no sender", "team@g", {"type=80", "body=joined", "sender-name=Bob"}, "joined"},
        {"the contact's name for a sender without one", "team@g", {"body=hi", "sender=ann@x"}, "Ann Lee: hi"},
        {"the e-mail for a contact without a name", "team@g", {"body=hi", "sender=nameless@x"},
         "nameless@mail.x: hi"},
        {"an unknown sender leaves the colon", "team@g", {"body=hi", "sender=who@x"}, ": hi"},
        {"a picture", "chan@g", {"type=12", "sender-name=Bob"}, "Bob: [Image]"},
        {"a missed call", "ann@x", {"type=50"}, "Missed Call"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> words = {"message", c.session, "p" + std::to_string(++n)};
        words.insert(words.end(), c.fields.begin(), c.fields.end());
        line(words);
        ns::Ref<Info> info = row(c.session);
        EXPECT_EQ(info->lastMessageBody, c.preview);
        EXPECT_TRUE(info->lastMessageDate.has_value());
    }
    line({"session", "empty@x", "peer=ann@x"});
    EXPECT_FALSE(row("empty@x")->lastMessageBody.has_value());
    EXPECT_FALSE(row("empty@x")->lastMessageDate.has_value());
}

TEST_F(ChatListModelTest, KindsNamesAndPresence)
{
    struct Case {
        std::string id;
        uint64_t type;
        std::string name;
    };
    const Case cases[] = {
        {ids::kNewChat, Info::kNewChatRow, "New Chat"},
        {ids::kStarMessages, Info::kStarMessagesRow, "Starred Messages"},
        {ids::kContent, Info::kAllFilesRow, "All Files"},
        {"ann@x", Info::kOneToOne, "Ann Lee"},
        {"team@g", Info::kGroupChat, "Team"},
        {"chan@g", Info::kChannel, "Channel"},
        {KLNewCommonAPI::myJID(), Info::kMyNotes, KLNewCommonAPI::myName()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ns::Ref<Info> info = row(c.id);
        EXPECT_FALSE(info->isInvalid);
        EXPECT_TRUE(info->isSession);
        EXPECT_EQ(info->type, c.type);
        EXPECT_EQ(info->name, c.name);
    }
    EXPECT_EQ(row("chan@g")->presenceType, Info::kPresenceForcedE2E);
    EXPECT_EQ(row("team@g")->presenceType, Info::kPresenceNotForcedE2E);
    EXPECT_TRUE(row("chan@g")->mucToolTip.empty()) << "channels have no member tool tip";

    // The core refuses the id: no row.
    core().setAnswer("IKeloMessenger", 0, 114, ns::Value(false));
    EXPECT_TRUE(row("gone@x")->isInvalid);
    core().setAnswer("IKeloMessenger", 0, 114, ns::Value(true));
    // A search hit: a contact without a session, a room device is invalid.
    ns::Ref<Info> hit = Info::initWithSessionID("carl@x", true);
    EXPECT_EQ(hit->type, Info::kOneToOne);
    EXPECT_EQ(hit->name, "Carl");
    EXPECT_FALSE(hit->isInvalid);
    EXPECT_TRUE(Info::initWithSessionID("room@x", true)->isInvalid);

    for (uint64_t t : {0, 1, 2}) {
        Info group;
        group.type = t;
        EXPECT_TRUE(group.isGroupItem());
    }
    Info placeholder;
    placeholder.type = Info::kNoResultPlaceholder;
    EXPECT_TRUE(placeholder.isTempItem());
    EXPECT_FALSE(placeholder.isGroupItem());
}

TEST_F(ChatListModelTest, UnreadCountsMentionsAndAppsRows)
{
    struct Case {
        const char* name;
        std::vector<std::string> fields;
        uint64_t underType;
        int64_t count;
        bool hasUnread, hasMarkUnread;
        uint64_t atType;
    };
    const Case cases[] = {
        {"marked plus by setting", {"unread=2", "unread-by-setting=2", "marked=1,2,3"}, 0, 5, true, true, 0},
        {"all muted: unread without a count", {"unread=4", "unread-by-setting=0", "marked=-"}, 0, 0, true, false, 0},
        {"nothing", {"unread=0", "marked=-"}, 0, 0, false, false, 0},
        {"a mention of me wins", {"unread=1", "at-me=1", "at-all=1"}, 0, 1, true, false, 1},
        {"a mention of everyone", {"unread=1", "at-me=0", "at-all=1"}, 0, 1, true, false, 2},
        {"an apps row never counts", {"unread=7", "marked=1", "at-me=1"}, 2, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> words = {"session", "ann@x"};
        words.insert(words.end(), c.fields.begin(), c.fields.end());
        line(words);
        ns::Ref<Info> info = row("ann@x");
        info->underType = c.underType;
        info->updateNotiInfo(nullptr);
        EXPECT_EQ(info->unreadMessageCount, c.count);
        EXPECT_EQ(info->hasUnread, c.hasUnread);
        EXPECT_EQ(info->hasMarkUnread, c.hasMarkUnread);
        EXPECT_EQ(info->atType, c.atType);
        EXPECT_FALSE(info->isFirstInit);
        line({"session", "ann@x", "unread-by-setting=-", "at-me=0", "at-all=0", "marked=-"});
    }
}

TEST_F(ChatListModelTest, DraftsAndTheOrderingDate)
{
    line({"message", "ann@x", "m1", "body=hi", "time=2000000"});
    line({"session", "ann@x", "draft=[\"later\"]", "draft-time=3000000"});
    ns::Ref<Info> info = row("ann@x");
    EXPECT_EQ(info->draftBody, std::optional<std::string>("later"));
    ASSERT_TRUE(info->draftDate && info->lastMessageDate);
    EXPECT_EQ(info->fetchLastMessageOrDraftDate(), info->draftDate);
    info->draftDate = info->lastMessageDate;
    EXPECT_EQ(info->fetchLastMessageOrDraftDate(), info->lastMessageDate);
    info->lastMessageDate.reset();
    EXPECT_EQ(info->fetchLastMessageOrDraftDate(), info->draftDate);
    // Spaces only are no draft; search rows and the new chat keep none.
    line({"session", "ann@x", "draft=[\"   \"]"});
    EXPECT_FALSE(row("ann@x")->draftBody.has_value());
    EXPECT_FALSE(Info::initWithSessionID("ann@x", true)->draftBody.has_value());
}

TEST_F(ChatListModelTest, TheRowOrderIsAStrictWeakOneWithItsRules)
{
    auto make = [](std::string id, std::string name, uint64_t type = Info::kOneToOne) {
        auto info = ns::make<Info>();
        info->sessionID = std::move(id);
        info->name = std::move(name);
        info->type = type;
        return info;
    };
    // Names ignore case; the session id settles equal names.
    EXPECT_EQ(make("1", "bob")->compareWithOtherHeadInfo(make("2", "Carl").get(), false), -1);
    EXPECT_EQ(make("1", "Bob")->compareWithOtherHeadInfo(make("2", "bob").get(), false), -1);
    EXPECT_EQ(make("2", "Bob")->compareWithOtherHeadInfo(make("1", "bob").get(), false), 1);
    auto newChat = make(ids::kNewChat, "z", Info::kNewChatRow);
    EXPECT_EQ(newChat->compareWithOtherHeadInfo(make("a", "a").get(), false), -1);
    auto marked = make("m", "z");
    marked->hasMarkUnread = true;
    EXPECT_EQ(marked->compareWithOtherHeadInfo(make("a", "a").get(), false), -1);
    auto unread = make("u", "z");
    unread->hasUnread = true;
    EXPECT_EQ(unread->compareWithOtherHeadInfo(make("a", "a").get(), false), 1);
    EXPECT_EQ(unread->compareWithOtherHeadInfo(make("a", "a").get(), true), -1);
    auto older = make("o", "a");
    older->lastMessageDate = ns::Date(100);
    auto newer = make("n", "z");
    newer->lastMessageDate = ns::Date(200);
    EXPECT_EQ(newer->compareWithOtherHeadInfo(older.get(), false), -1);
    EXPECT_EQ(older->compareWithOtherHeadInfo(make("x", "0").get(), false), -1);

    // The starred group's fixed rows, then the sessions by name.
    std::vector<ns::Ref<Info>> starred = {make("s", "a"), make(ids::kContent, "z", Info::kAllFilesRow),
                                          make("me", "z", Info::kMyNotes),
                                          make(ids::kContactRequest, "z", Info::kContactRequestRow),
                                          make(ids::kStarMessages, "z", Info::kStarMessagesRow)};
    for (auto& r : starred)
        r->underType = Info::kUnderStarred;
    std::stable_sort(starred.begin(), starred.end(),
                     [](const auto& a, const auto& b) { return a->compareWithOtherHeadInfo(b.get(), false) < 0; });
    std::vector<uint64_t> kinds;
    for (auto& r : starred)
        kinds.push_back(r->type);
    EXPECT_EQ(kinds, (std::vector<uint64_t>{8, 10, 9, 6, 3}));

    // Random recent rows: irreflexive, antisymmetric and transitive.
    std::mt19937 random(7);
    std::vector<ns::Ref<Info>> rows;
    for (int i = 0; i < 40; ++i) {
        auto r = make("id" + std::to_string(i), std::string(1, char('a' + random() % 3)),
                      random() % 9 == 0 ? Info::kNewChatRow : Info::kOneToOne);
        r->hasMarkUnread = random() % 3 == 0;
        r->hasUnread = random() % 2 == 0;
        if (random() % 2)
            r->lastMessageDate = ns::Date(double(random() % 4));
        if (random() % 3 == 0)
            r->draftDate = ns::Date(double(random() % 4));
        rows.push_back(r);
    }
    for (bool byUnread : {false, true}) {
        auto cmp = [byUnread](const Info* a, const Info* b) { return a->compareWithOtherHeadInfo(b, byUnread); };
        for (const auto& a : rows) {
            EXPECT_EQ(cmp(a.get(), a.get()), 0);
            for (const auto& b : rows) {
                EXPECT_EQ(cmp(a.get(), b.get()), -cmp(b.get(), a.get()));
                for (const auto& c : rows) {
                    if (cmp(a.get(), b.get()) < 0 && cmp(b.get(), c.get()) < 0) {
                        EXPECT_LT(cmp(a.get(), c.get()), 0);
                    }
                }
            }
        }
    }
}

TEST_F(ChatListModelTest, TheUnreadSummaryIsSpokenOnceAfterTheLastRefreshWhileTheTabShows)
{
    KLAXHelper::setVoiceOverOn(true);
    line({"session", "ann@x", "unread=3", "unread-by-setting=3"});
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLMainTabsMgr* tabs = KLPTMainWindowMgr::sharedMgr()->mainTabsMgr();
    ASSERT_TRUE(tabs);
    tabs->selectItemWithAssociatedMgr(chats);
    ns::RunLoop::main().runFor(0.1);
    ASSERT_TRUE(chats->isViewVisible());
    // The list's fill adds Ann's unread row, which announces itself first.
    ns::RunLoop::main().runFor(5.0);
    KLSpeecher::resetForTesting();

    ns::Ref<Info> info = row("ann@x");
    ns::RunLoop::main().runFor(3.0);
    info->updateNotiInfo(nullptr);
    ns::RunLoop::main().runFor(3.9);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    ns::RunLoop::main().runFor(0.2);
    EXPECT_EQ(KLSpeecher::spokenStrings(), std::vector<std::string>{"Ann Lee, 3 unread messages"});

    // One unread: the short form; nothing while another tab shows.
    line({"session", "ann@x", "unread=1", "unread-by-setting=1"});
    KLSpeecher::resetForTesting();
    info->updateNotiInfo(nullptr);
    ns::RunLoop::main().runFor(4.1);
    ASSERT_EQ(KLSpeecher::spokenStrings().size(), 1u);
    EXPECT_EQ(KLSpeecher::spokenStrings()[0].rfind("Ann Lee,", 0), 0u);
    tabs->selectItemWithAssociatedMgr(tabs->mgrWithType(KLTabType::Home));
    ns::RunLoop::main().runFor(0.1);
    KLSpeecher::resetForTesting();
    info->updateNotiInfo(nullptr);
    ns::RunLoop::main().runFor(4.1);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    // A row dropped by the list withdraws its announcement.
    info->updateNotiInfo(nullptr);
    info->cancelAnnouncement();
    EXPECT_EQ(ns::pendingPerformCount(info.get()), 0u);
}

TEST_F(ChatListModelTest, GroupsTakeTheirPlaces)
{
    EXPECT_EQ(list_->getGroupNodeByType(3), nullptr);
    EXPECT_EQ(list_->getGroupNodeByID(""), nullptr);
    ns::TreeNode* apps = list_->addGroupCellWithType(List::kGroupApps, false);
    ns::TreeNode* recent = list_->addGroupCellWithType(List::kGroupRecent, false);
    ns::TreeNode* starred = list_->addGroupCellWithType(List::kGroupStarred, false);
    EXPECT_EQ(groups(), (std::vector<std::string>{List::kStarredGroupID, List::kRecentGroupID, List::kAppsGroupID}));
    EXPECT_EQ(list_->addGroupCellWithType(List::kGroupApps, false), apps);
    EXPECT_TRUE(list_->isShowApp);
    const Info* header = List::infoOf(recent);
    EXPECT_EQ(header->underType, Info::kUnderGroupHeader);
    EXPECT_EQ(header->name, "RECENT");
    EXPECT_EQ(List::infoOf(starred)->name, "STARRED");
    EXPECT_TRUE(List::infoOf(starred)->isStarredGroup());
}

TEST_F(ChatListModelTest, RowsAreAddedOnceAndOnlyForKnownSessions)
{
    ns::TreeNode* recent = list_->addGroupCellWithType(List::kGroupRecent, false);
    ns::TreeNode* starred = list_->addGroupCellWithType(List::kGroupStarred, false);
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    chats->openSessionCtrl("team@g");
    chats->startSingleChatWindowWithSessionID("team@g");
    core().recorder().clear();
    EXPECT_TRUE(list_->addCellWithSessionID("ann@x", recent, true));
    EXPECT_FALSE(list_->addCellWithSessionID("ann@x", recent, true)) << "a second row";
    EXPECT_FALSE(list_->addCellWithSessionID("", recent, true));
    EXPECT_FALSE(list_->addCellWithSessionID("ann@x", static_cast<ns::TreeNode*>(nullptr), true));
    EXPECT_FALSE(list_->addCellWithSessionID("team@g", recent, true)) << "docked out";
    EXPECT_FALSE(list_->addCellWithSessionID("chan@g", std::string("##nogroup##"), true));
    core().setAnswer("IKeloMessenger", 0, 114, ns::Value(false));
    EXPECT_FALSE(list_->addCellWithSessionID("gone@x", recent, true)) << "unknown";
    core().setAnswer("IKeloMessenger", 0, 114, ns::Value(true));
    KLNewCommonAPI::setNeedShowSystemNotification(false);
    EXPECT_FALSE(list_->addCellWithSessionID(ids::kContactRequest, recent, true));
    // The same session may have a row in another group.
    ns::TreeNode* inStarred = list_->addCellWithSessionID("ann@x", starred, true);
    ASSERT_TRUE(inStarred);
    EXPECT_EQ(List::infoOf(inStarred)->underType, Info::kUnderStarred);
    // A new row goes on top, under the new-chat row; the recent group
    // records the session as open.
    EXPECT_TRUE(list_->addCellWithSessionID(ids::kNewChat, recent, true));
    EXPECT_TRUE(list_->addCellWithSessionID("chan@g", recent, true));
    EXPECT_EQ(rowsOf(List::kGroupRecent), (std::vector<std::string>{ids::kNewChat, "chan@g", "ann@x"}));
    int64_t index = -1;
    EXPECT_TRUE(list_->getNodeByID("ann@x", recent, &index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list_->getNodeByID("ann@x"), inStarred) << "the starred group comes first";
    EXPECT_TRUE(list_->isSessionCellExisted("ann@x"));
    chats->removeSingleChatWindowWithSessionID("team@g");

    // My Notes by its alias and by the own JID: one row.
    const std::string me = KLNewCommonAPI::myJID();
    ns::TreeNode* notes = list_->addCellWithSessionID(ids::kMyNotes, starred, true);
    ASSERT_TRUE(notes);
    EXPECT_EQ(List::infoOf(notes)->sessionID, me);
    EXPECT_FALSE(list_->addCellWithSessionID(me, starred, true));
    list_->removeSession(ids::kMyNotes, List::kMaskStarred);
    EXPECT_FALSE(list_->isSession(me, starred));
}

TEST_F(ChatListModelTest, RemovalKeepsTheSelectionInItsGroupAndTheGroupsAsTheyMust)
{
    ns::TreeNode* recent = list_->addGroupCellWithType(List::kGroupRecent, false);
    ns::TreeNode* starred = list_->addGroupCellWithType(List::kGroupStarred, false);
    list_->addGroupCellWithType(List::kGroupApps, false);
    for (const char* id : {"chan@g", "team@g", "ann@x"})
        list_->addCellWithSessionID(id, recent, false);
    list_->addCellWithSessionID("chan@g", starred, false);
    ASSERT_EQ(rowsOf(List::kGroupRecent), (std::vector<std::string>{"ann@x", "team@g", "chan@g"}));
    std::vector<std::string> removed;
    list_->setRemoveViewCtrl([&](const std::string& id) { removed.push_back(id); });

    struct Step {
        const char* select;
        const char* remove;
        std::optional<std::string> selectedAfter;
    };
    const Step steps[] = {
        {"team@g", "team@g", "ann@x"},  // the row above
        {"ann@x", "ann@x", "chan@g"},   // first row: the row below
        {"chan@g", "chan@g", std::nullopt},  // only row: nothing, never another group
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.remove);
        list_->setSelectedItem(ns::protect(list_->getNodeByID(s.select, recent, nullptr)));
        list_->removeSession(s.remove, List::kMaskRecent);
        const Info* selected = List::infoOf(list_->selectedItem());
        EXPECT_EQ(selected ? std::optional<std::string>(selected->sessionID) : std::nullopt, s.selectedAfter);
    }
    EXPECT_EQ(removed, (std::vector<std::string>{"team@g", "ann@x", "chan@g"}));
    // The recent and apps groups stay empty; the starred one goes with its last row.
    EXPECT_EQ(groups(), (std::vector<std::string>{List::kStarredGroupID, List::kRecentGroupID, List::kAppsGroupID}));
    ns::TreeNode* starredRow = list_->getNodeByID("chan@g", starred, nullptr);
    ASSERT_TRUE(starredRow);
    const ns::Ref<ns::TreeNode> kept = ns::protect(starredRow);
    list_->removeSession("chan@g", List::kMaskStarred);
    EXPECT_EQ(groups(), (std::vector<std::string>{List::kRecentGroupID, List::kAppsGroupID}));
    // A row out of the tree still finds its group by its place.
    List::infoOf(kept.get())->underType = Info::kUnderRecent;
    EXPECT_EQ(list_->parentNodeForItem(kept.get()), recent);
    // Removing what is not there still tells the tab.
    list_->removeSession("nobody@x", List::kMaskRecent | List::kMaskStarred | List::kMaskApps);
    ASSERT_FALSE(removed.empty());
    EXPECT_EQ(removed.back(), "nobody@x");

    // The contact-request row: out of the recent chats switches the
    // display off, out of the starred group does not.
    KLNewCommonAPI::setNeedShowSystemNotification(true);
    starred = list_->addGroupCellWithType(List::kGroupStarred, false);
    ASSERT_TRUE(list_->addCellWithSessionID(ids::kContactRequest, starred, false));
    EXPECT_TRUE(list_->removeCellWithSessionID(ids::kContactRequest, List::kStarredGroupID));
    EXPECT_TRUE(KLNewCommonAPI::needShowSystemNotification());
    ASSERT_TRUE(list_->addCellWithSessionID(ids::kContactRequest, recent, false));
    EXPECT_TRUE(list_->removeCellWithSessionID(ids::kContactRequest, List::kRecentGroupID));
    EXPECT_FALSE(KLNewCommonAPI::needShowSystemNotification());
    EXPECT_FALSE(list_->removeCellWithSessionID("ann@x", List::kRecentGroupID));
}

} // namespace
} // namespace ptuitest
