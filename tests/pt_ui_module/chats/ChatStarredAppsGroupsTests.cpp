// The chat list's starred group, apps group and special rows through the
// signed-in module and the simulated core: which pinned rows a fill shows,
// the starred sessions and My Notes, a failed starred query, the synchronised
// starred list, starring and unstarring one session (with its selection),
// the contact-request row and its spoken count, and the installed apps,
// whose data goes only when they are removed on purpose.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "contacts/KLContactsModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLSpeecher.h"

#include "ns/Error.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "simcore/SimBuddyGroup.h"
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

class ChatSpecialGroupsTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        for (const char* peer : {"ann@x", "bob@x", "cy@x", "dee@x"})
            person(peer);
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        chats_->view();
        list_ = chats_->listViewCtrl();
        ASSERT_TRUE(list_);
        ASSERT_FALSE(KLNewCommonAPI::myJID().empty());
        ns::NotificationCenter::defaultCenter().addObserver(&tabs_, "kIM_UpdateSessionTab", nullptr,
                                                            [this](const ns::Notification& n) {
                                                                tabUpdates_.push_back(n["sessionID"].stringValue());
                                                            });
    }
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(&tabs_);
        KLAXHelper::setVoiceOverOn(false);
        KLSpeecher::resetForTesting();
        NewCommonAPITest::TearDown();
    }
    void line(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    void person(const std::string& jid, bool bot = false)
    {
        line({"buddy", jid, "name=" + jid.substr(0, jid.find('@')), bot ? "robot=1" : "robot=0"});
        line({"session", jid, "peer=" + jid});
    }
    KLMessengerAdapter* messenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }
    // Stored silently, as another device's change before a fill.
    void star(const std::string& id, bool starred = true) { messenger()->setSession(id, starred); }
    void fill() { list_->constructCell(); }
    Ids rows(uint64_t type) const
    {
        Ids out;
        if (ns::TreeNode* group = list_->getGroupNodeByType(type))
            for (ns::TreeNode* row : group->childNodes())
                out.push_back(List::infoOf(row)->sessionID);
        return out;
    }
    // The installed apps: buddy group 61 holding these bots.
    void installApps(const std::vector<std::string>& jids)
    {
        simcore::SimBuddyGroup& apps = core().messenger().buddyGroup("apps-g");
        apps.type = simcore::SimMessenger::kRobotGroupType;
        apps.members.clear();
        for (const std::string& jid : jids) {
            person(jid, true);
            apps.members.push_back(&core().messenger().contact(jid));
        }
    }
    size_t recorded(const std::string& name, const std::string& firstArgument)
    {
        const auto& calls = core().recorder().calls();
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const simcore::RecordedCall& call) {
            return call.name == name && !call.arguments.empty() && call.arguments[0].isString() &&
                   call.arguments[0].stringValue() == firstArgument;
        }));
    }
    void starredChange(const std::string& id, const ns::Value& starred)
    {
        ns::Dict info{{"sessionID", ns::Value(id)}};
        if (!starred.isNil())
            info["isStarred"] = starred;
        ns::NotificationCenter::defaultCenter().postNotificationName("kIM_ChatsStarredSessions", nullptr, info);
    }

    KLChatsMgr* chats_ = nullptr;
    List* list_ = nullptr;
    ns::Object tabs_;
    std::vector<std::string> tabUpdates_;
};

TEST_F(ChatSpecialGroupsTest, APinnedRowShowsOnlyWhenItsConditionHolds)
{
    // A user who never starred anything: the introduction, contact requests
    // (starred by default) and all files, in that order.
    fill();
    EXPECT_EQ(rows(List::kGroupStarred), (Ids{ids::kStarMessages, ids::kContactRequest, ids::kContent}));
    EXPECT_TRUE(list_->needShowStarMessageCelll());
    // The contact-request row carries its group's place.
    EXPECT_EQ(List::infoOf(list_->getNodeByID(ids::kContactRequest))->underType, Row::kUnderStarred);

    struct Case {
        const char* setting;
        bool content;
    };
    for (const Case& c : {Case{"e2e-option=2", false}, Case{"file-transfer-off=1", false}, Case{"contents=0", false},
                          Case{"e2e-option=1", true}}) {
        SCOPED_TRACE(c.setting);
        line({"messenger", "e2e-option=0", "file-transfer-off=0", "contents=1"});
        line({"messenger", c.setting});
        EXPECT_EQ(list_->needShowChatContent(), c.content);
        fill();
        EXPECT_EQ(list_->isSession(ids::kContent, list_->getGroupNodeByType(List::kGroupStarred)), c.content);
    }

    // Starred once, none starred now, no files, contact requests unstarred
    // and off: no starred group at all.
    core().messenger().everStarred = 1;
    line({"messenger", "contents=0"});
    star(ids::kContactRequest, false);
    KLNewCommonAPI::setNeedShowSystemNotification(false);
    fill();
    EXPECT_FALSE(list_->getGroupNodeByType(List::kGroupStarred));
    EXPECT_FALSE(list_->getNodeByID(ids::kContactRequest));
}

TEST_F(ChatSpecialGroupsTest, StarredSessionsFollowThePinnedRowsAndMyNotesNeedsItsSwitch)
{
    const std::string me = KLNewCommonAPI::myJID();
    line({"session", me, "peer=" + me});
    for (const std::string& id : {std::string("dee@x"), std::string("ann@x"), me})
        star(id);
    fill();
    EXPECT_EQ(rows(List::kGroupStarred),
              (Ids{ids::kStarMessages, ids::kContactRequest, ids::kContent, me, "ann@x", "dee@x"}));
    // A starred session never shows among the recent chats.
    line({"opened", "ann@x", "bob@x"});
    fill();
    EXPECT_EQ(rows(List::kGroupRecent), (Ids{"bob@x"}));

    // My Notes switched off by policy: the own session is left out.
    line({"messenger", "my-notes=2"});
    EXPECT_FALSE(list_->needShowMyNotesCelll());
    fill();
    EXPECT_FALSE(list_->isSession(me, list_->getGroupNodeByType(List::kGroupStarred)));

    // A failed starred query keeps the group as it is.
    star("cy@x");
    core().setAnswer("IKeloMessenger", 0, 161, ns::Value(int64_t{0}));
    const Ids before = rows(List::kGroupStarred);
    fill();
    EXPECT_EQ(rows(List::kGroupStarred), before);
}

TEST_F(ChatSpecialGroupsTest, ASynchronisedStarredListTakesNewlyStarredSessionsOutOfTheRecentChats)
{
    line({"opened", "ann@x", "bob@x", "cy@x"});
    star("dee@x");
    fill();
    ASSERT_EQ(rows(List::kGroupRecent), (Ids{"ann@x", "bob@x", "cy@x"}));
    list_->newChatAndShouldSelect(false);
    // Another device stars bob and unstars dee.
    star("bob@x");
    star("dee@x", false);
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_ChatsUpdateStarredSessions", nullptr, {});
    EXPECT_EQ(rows(List::kGroupRecent), (Ids{ids::kNewChat, "ann@x", "cy@x"}));
    EXPECT_TRUE(list_->isSession("bob@x", list_->getGroupNodeByType(List::kGroupStarred)));
    // dee comes back only when opened or messaged.
    EXPECT_FALSE(list_->getNodeByID("dee@x"));
    EXPECT_EQ(recorded("SetLastOpenedSession", "bob@x"), 0u);
}

TEST_F(ChatSpecialGroupsTest, StarringMovesTheRowAndKeepsItsSelection)
{
    line({"opened", "ann@x", "bob@x", "cy@x"});
    // Newest first: ann, bob, cy.
    int64_t time = 1700000003000;
    for (const char* id : {"ann@x", "bob@x", "cy@x"}) {
        line({"message", id, std::string("m-") + id, "time=" + std::to_string(time)});
        time -= 1000;
    }
    core().messenger().everStarred = 1;
    line({"messenger", "contents=0"});
    star(ids::kContactRequest, false);
    KLNewCommonAPI::setNeedShowSystemNotification(false);
    KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
    ns::RunLoop::main().runFor(0.6);
    ASSERT_EQ(rows(List::kGroupRecent), (Ids{"ann@x", "bob@x", "cy@x"}));
    ASSERT_FALSE(list_->getGroupNodeByType(List::kGroupStarred));
    ASSERT_TRUE(list_->selectSessionWithSessionID("bob@x", List::kRecentGroupID));

    // Starring the selected row moves it into a new starred group, selected.
    EXPECT_TRUE(KLNewCommonAPI::starSession("bob@x", true));
    EXPECT_EQ(rows(List::kGroupRecent), (Ids{"ann@x", "cy@x"}));
    EXPECT_EQ(rows(List::kGroupStarred), (Ids{"bob@x"}));
    ns::TreeNode* bob = list_->getNodeByID("bob@x");
    EXPECT_EQ(list_->selectedItem(), bob);
    EXPECT_TRUE(List::infoOf(bob)->isSelected);
    EXPECT_EQ(List::infoOf(bob)->underType, Row::kUnderStarred);
    EXPECT_EQ(list_->outlineView()->selectedRow(), list_->outlineView()->rowForItem(bob));

    // Unstarring an unselected row puts it back at its ordered place; the
    // starred group goes with its last row.
    ASSERT_TRUE(list_->selectSessionWithSessionID("ann@x", List::kRecentGroupID));
    EXPECT_TRUE(KLNewCommonAPI::starSession("bob@x", false));
    EXPECT_EQ(rows(List::kGroupRecent), (Ids{"ann@x", "bob@x", "cy@x"}));
    EXPECT_EQ(List::infoOf(list_->getNodeByID("bob@x"))->underType, Row::kUnderRecent);
    EXPECT_FALSE(list_->getGroupNodeByType(List::kGroupStarred));
    EXPECT_EQ(List::infoOf(list_->selectedItem())->sessionID, "ann@x");

    // A row in both groups keeps only the destination's.
    list_->addCellWithSessionID("cy@x", list_->addGroupCellWithType(List::kGroupStarred, true), true);
    starredChange("cy@x", ns::Value(true));
    EXPECT_EQ(rows(List::kGroupRecent), (Ids{"ann@x", "bob@x"}));
    EXPECT_EQ(rows(List::kGroupStarred), (Ids{"cy@x"}));

    // Without "isStarred", or for a session in its own window: nothing.
    starredChange("ann@x", ns::Value());
    chats_->startSingleChatWindowWithSessionID("bob@x");
    starredChange("bob@x", ns::Value(true));
    EXPECT_EQ(rows(List::kGroupStarred), (Ids{"cy@x"}));
    EXPECT_TRUE(list_->isSession("ann@x", list_->getGroupNodeByType(List::kGroupRecent)));
}

TEST_F(ChatSpecialGroupsTest, TheContactRequestRowGoesToTheGroupOfItsPseudoSession)
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    ASSERT_TRUE(contacts);
    // Unstarred, display on: the recent chats, with their place.
    star(ids::kContactRequest, false);
    fill();
    ns::TreeNode* row = list_->getNodeByID(ids::kContactRequest);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->parentNode(), list_->getGroupNodeByType(List::kGroupRecent));
    EXPECT_EQ(List::infoOf(row)->underType, Row::kUnderRecent);

    // Removed from the recent chats the display goes off, and stays off
    // without unread requests.
    list_->removeSession(ids::kContactRequest, List::kMaskRecent);
    EXPECT_FALSE(KLNewCommonAPI::needShowSystemNotification());
    list_->addSystenNotificationNode();
    EXPECT_FALSE(list_->getNodeByID(ids::kContactRequest));
    // An unread request switches it on again.
    unreadContactRequests(1);
    list_->addSystenNotificationNode();
    EXPECT_TRUE(KLNewCommonAPI::needShowSystemNotification());
    EXPECT_TRUE(list_->isSession(ids::kContactRequest, list_->getGroupNodeByType(List::kGroupRecent)));

    // A contact-request event with no row adds one; starred, it is the
    // starred group's.
    list_->removeSession(ids::kContactRequest, List::kMaskRecent);
    star(ids::kContactRequest, true);
    fire("im-callback", {"31", "zed@x"});
    row = list_->getNodeByID(ids::kContactRequest);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->parentNode(), list_->getGroupNodeByType(List::kGroupStarred));
    EXPECT_EQ(List::infoOf(row)->underType, Row::kUnderStarred);
}

TEST_F(ChatSpecialGroupsTest, ContactRequestsAreSpokenOnce4SecondsAfterTheLastEvent)
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    ASSERT_TRUE(contacts);
    fill();
    ASSERT_TRUE(list_->getNodeByID(ids::kContactRequest));
    KLAXHelper::setVoiceOverOn(true);
    KLSpeecher::resetForTesting();
    const auto event = [&] { fire("im-callback", {"31", "zed@x"}); };

    // Three events within 4 s: one announcement, 4 s after the last.
    unreadContactRequests(3);
    for (int i = 0; i < 3; ++i) {
        event();
        ns::RunLoop::main().runFor(1.0);
    }
    ns::RunLoop::main().runFor(2.9);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    ns::RunLoop::main().runFor(0.2);
    EXPECT_EQ(KLSpeecher::spokenStrings(), (Ids{"Contact Requests,3 contact requests"}));

    // The count unchanged, none, over 99 or the screen reader off: nothing;
    // one, 2 and 99 are spoken.
    struct Case {
        uint32_t count;
        bool voiceOver;
        const char* said;
    };
    const Case cases[] = {
        {3, true, nullptr},
        {1, true, "Contact Requests,1 contact request"},
        {0, true, nullptr},
        {100, true, nullptr},
        {2, true, "Contact Requests,2 contact requests"},
        {99, true, "Contact Requests,99 contact requests"},
        {5, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        KLSpeecher::resetForTesting();
        KLAXHelper::setVoiceOverOn(c.voiceOver);
        unreadContactRequests(c.count);
        event();
        ns::RunLoop::main().runFor(4.1);
        EXPECT_EQ(KLSpeecher::spokenStrings(), c.said ? Ids{c.said} : Ids{});
    }
}

TEST_F(ChatSpecialGroupsTest, TheAppsGroupNeedsAMarketplaceAndListsTheInstalledAppsByName)
{
    installApps({"zeta@bot", "alpha@bot", "Mid@bot"});
    // No marketplace: no apps group, and new apps add nothing.
    fill();
    EXPECT_FALSE(list_->getGroupNodeByType(List::kGroupApps));
    list_->addApps({"alpha@bot"});
    EXPECT_FALSE(list_->getNodeByID("alpha@bot"));

    line({"messenger", "marketplace=https://apps.example"});
    fill();
    EXPECT_EQ(rows(List::kGroupApps), (Ids{"alpha@bot", "Mid@bot", "zeta@bot"}));
    EXPECT_EQ(list_->appGroupID, "apps-g");
    EXPECT_EQ(List::infoOf(list_->getNodeByID("Mid@bot"))->underType, Row::kUnderApps);

    // Installed later: the members-added listener puts each in its place.
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    person("beta@bot", true);
    core().messenger().buddyGroup("apps-g").members.push_back(&core().messenger().contact("beta@bot"));
    contacts->notifyListeners(KLContactsModule::kGroupMembersAdd, "apps-g", ns::Value(ns::Array{ns::Value("beta@bot")}),
                              nullptr);
    EXPECT_EQ(rows(List::kGroupApps), (Ids{"alpha@bot", "beta@bot", "Mid@bot", "zeta@bot"}));
    // Another group's members are not apps.
    contacts->notifyListeners(KLContactsModule::kGroupMembersAdd, "other", ns::Value(ns::Array{ns::Value("ann@x")}),
                              nullptr);
    EXPECT_FALSE(list_->isSession("ann@x", list_->getGroupNodeByType(List::kGroupApps)));

    // The group's members changed: rebuilt from the core, but not for
    // another group's change or a failed one.
    core().messenger().buddyGroup("apps-g").members.pop_back();
    const ns::Error failure{"KLBuddyGroupOpreateDomian", 1, "failed"};
    contacts->notifyListeners(KLContactsModule::kGroupMembersUpdate, "apps-g", {}, &failure);
    contacts->notifyListeners(KLContactsModule::kGroupMembersUpdate, "other", {}, nullptr);
    EXPECT_EQ(rows(List::kGroupApps).size(), 4u);
    contacts->notifyListeners(KLContactsModule::kGroupMembersUpdate, "apps-g", {}, nullptr);
    EXPECT_EQ(rows(List::kGroupApps), (Ids{"alpha@bot", "Mid@bot", "zeta@bot"}));

    // Without the apps buddy group the group stays, empty.
    core().messenger().buddyGroup("apps-g").type = 0;
    list_->addAllAppsAndShouldReload(true);
    EXPECT_TRUE(list_->getGroupNodeByType(List::kGroupApps));
    EXPECT_EQ(rows(List::kGroupApps), Ids{});
    EXPECT_EQ(list_->appGroupID, "");
}

TEST_F(ChatSpecialGroupsTest, AnAppMissingFromAnAnswerOnlyLosesItsRowUntilItIsRemovedOnPurpose)
{
    line({"messenger", "marketplace=https://apps.example"});
    installApps({"alpha@bot", "beta@bot"});
    // beta is not installed any more in this answer; it is starred, opened
    // and unread, with a message.
    core().messenger().buddyGroup("apps-g").members.pop_back();
    line({"message", "beta@bot", "b1", "body=hello"});
    line({"session", "beta@bot", "unread=1"});
    line({"opened", "beta@bot", "ann@x"});
    star("beta@bot");
    core().recorder().clear();
    fill();
    EXPECT_FALSE(list_->getNodeByID("beta@bot"));
    EXPECT_EQ(rows(List::kGroupApps), (Ids{"alpha@bot"}));
    EXPECT_TRUE(messenger()->isSessionStarred("beta@bot"));
    EXPECT_EQ(recorded("DeleteMessage", ""), 0u);
    EXPECT_EQ(recorded("SetLastOpenedSession", "beta@bot"), 0u);
    EXPECT_EQ(tabUpdates_, Ids{});

    // The members-removed listener removes alpha on purpose: its rows, its
    // star, its history and its last-opened record go.
    star("alpha@bot");
    fill();
    ASSERT_TRUE(list_->isSession("alpha@bot", list_->getGroupNodeByType(List::kGroupStarred)));
    core().recorder().clear();
    KLContactsModule::shareInstance()->notifyListeners(KLContactsModule::kGroupMembersRemove, "apps-g",
                                                       ns::Value(ns::Array{ns::Value("alpha@bot")}), nullptr);
    EXPECT_FALSE(list_->getNodeByID("alpha@bot"));
    EXPECT_FALSE(messenger()->isSessionStarred("alpha@bot"));
    EXPECT_EQ(recorded("DeleteMessage", ""), 1u);
    EXPECT_EQ(recorded("SetLastOpenedSession", "alpha@bot"), 1u);
    EXPECT_EQ(tabUpdates_, Ids{"alpha@bot"});

    // The deleted-bot call clears beta the same way.
    core().recorder().clear();
    chats_->removeDeleteRobotFromChatListWithJids({"beta@bot", "ann@x"});
    EXPECT_FALSE(messenger()->isSessionStarred("beta@bot"));
    EXPECT_EQ(recorded("DeleteMessage", ""), 1u);
    EXPECT_EQ(tabUpdates_, (Ids{"alpha@bot", "beta@bot"}));
    // An empty id clears nothing.
    list_->removeAppFromListWithSessionId("");
    EXPECT_EQ(tabUpdates_.size(), 2u);
}

TEST_F(ChatSpecialGroupsTest, TheStarredMessagesRowFollowsTheStarredMessageCount)
{
    core().messenger().everStarred = 1;
    fill();
    EXPECT_FALSE(list_->getNodeByID(ids::kStarMessages));
    KLChatsStarredMessageMgr* starred = KLChatsStarredMessageMgr::shareInstance();
    ASSERT_TRUE(starred);
    // A star arrives: the count change shows the row again, in first place.
    line({"message", "ann@x", "a1", "time=1700000000000"});
    line({"session", "ann@x", "starred=1700000000000"});
    starred->updateAllStarredMessage();
    ASSERT_EQ(starred->starredMessageCount(), 1u);
    ASSERT_FALSE(rows(List::kGroupStarred).empty());
    EXPECT_EQ(rows(List::kGroupStarred).front(), ids::kStarMessages);
    starred->unstartMessagesInSession("ann@x");
    EXPECT_FALSE(list_->getNodeByID(ids::kStarMessages));
}

} // namespace
} // namespace ptuitest
