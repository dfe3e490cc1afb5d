// The contacts tree against the simulated core: identifiers resolved in
// order, the full rebuild's sections, groups and rows, and the updates the
// buddy cache, the contacts module and the starred sessions bring, each
// told to the controller through its blocks, with the reload coalescing on
// the virtual clock.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactActionItem.h"
#include "contacts/KLContactsDataSource.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLContactsMgr.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "frame/CCVPTUI.h"
#include "phone/KLSipContactItem.h"

#include "KCommonUI/KLProductBuildMgr.h"

#include "ns/Error.h"
#include "ns/Perform.h"
#include "ns/StringSortKey.h"
#include "ns/TreeNode.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Strings = std::vector<std::string>;
using TreeDS = KLContactsDataSource;
// The signed-in user's own jid. It is starred in the starred rows test to show that the user gets
// no row for himself.
constexpr const char* kTreeMe = simcore::SimMessenger::kDemoJid;

// A null row, or one whose object is of neither kind, prints as "?" instead of failing, so a bad
// node shows up in the compared text.
std::string treeRowName(const ns::TreeNode* row)
{
    // The reference is held in a local because both casts below hand out raw pointers into the
    // object.
    const ns::Ref<ns::Object> object = row ? row->representedObject().objectValue() : nullptr;
    if (const auto* info = dynamic_cast<const KLContactsInfo*>(object.get())) {
        // The cloud contact is looked for first, so such a row prints as "cloud:c1" and its buddy
        // is not consulted.
        if (info->cloudBuddy())
            return "cloud:" + info->cloudBuddy()->sipContactID;
        return info->buddy() ? info->buddy()->m_screenName : "?";
    }
    if (dynamic_cast<const KLContactActionItem*>(object.get()))
        return "action";
    return "?";
}

// Also used for sections: tree() compares "My Groups" and "Company Directory" through the same
// group info.
std::string treeGroupName(const ns::TreeNode* group)
{
    const KLContactsGroupInfo* info = TreeDS::groupInfoOf(group);
    return info ? info->name : "?";
}

// Indexes are joined in the order the set yields them: 0 and 1 print as "0,1", an empty set as an
// empty string.
std::string treeIndexes(const ns::IndexSet& indexes)
{
    std::string out;
    indexes.forEach([&out](size_t index) {
        out += (out.empty() ? "" : ",") + std::to_string(index);
        // True lets the walk go on to the next index; a two-row removal is expected to print as
        // "0,1".
        return true;
    });
    return out;
}

// Gives each test a signed-in simulated core, but no tree yet. The data source builds its tree as
// soon as it is initialised, so a test first fills the core with buddies, groups, stars and
// settings and then calls make(). From then on the blocks write what they are told into one log,
// which take() reads and empties, while tree() prints the current state to compare.
class KLContactsDataSourceTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A fatal assertion in SetUp makes googletest skip the test body but still run TearDown,
        // so TearDown has to cope with a fixture that was only partly set up.
        ASSERT_NE(signIn(), nullptr);
        fire("app-event", {"0", "0"});
        // The event gets 0.1 s of virtual time before the two modules are looked for.
        runFor(0.1);
        ASSERT_NE(KLContactsModule::shareInstance(), nullptr);
        ASSERT_NE(KLUserModule::shareInstance(), nullptr);
        // The edition is a static setting that several tests change. It is remembered here so that
        // TearDown can put it back; otherwise it would carry over into the next test of the
        // process.
        edition_ = KLProductBuildMgr::edition();
    }
    void TearDown() override
    {
        // There may be no data source: the Contacts tab test never calls make(), and the clean-up
        // test has already released its own. Where there is one, cleanUp() comes before the
        // release, because it drops the delayed work still waiting on the object.
        if (ds_)
            ds_->cleanUp();
        ds_.reset();
        KLProductBuildMgr::setEdition(edition_);
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }

    // The assertion leaves only this helper when the core refuses an event; the calling test goes
    // on, with the event's name and the core's error in its output.
    void fire(const std::string& event, Strings words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // The extra words go after the name, for instance "company=1", which puts the person in
    // Company Contacts, or "room-device=1", which puts him in Room Systems.
    void buddy(const std::string& jid, const std::string& name, Strings more = {})
    {
        Strings words = {"buddy", jid, "name=" + name};
        words.insert(words.end(), more.begin(), more.end());
        fire("im-set", words);
    }
    // A group has two identifiers, the gid and the xmpp one, and tests use both to reach it.
    // Without a members argument the word "members=-" is sent, and the group shows no rows.
    void group(const std::string& gid, int type, const std::string& name, const std::string& xmpp,
               const std::string& members = "-")
    {
        fire("im-buddy-group", {gid, "type=" + std::to_string(type), "name=" + name, "xmpp=" + xmpp,
                                "members=" + members});
    }
    void star(const std::string& id) { fire("im-star", {id, "1"}); }
    // Scripts the answer to one call of the app interface, named by the same base and slot under
    // which the recorder counts it.
    void answer(int base, int slot, bool yes) { core().setAnswer("ICVPTAppAPI", base, slot, ns::Value(yes)); }
    // Both settings are asked again at each lookup, so a change counts from the next one. A tree
    // that is already built keeps its shape until it is reloaded, which is why tests call
    // reloadAllContacts() after this.
    void sync(bool on, bool keep)
    {
        answer(7, 600, on);
        answer(7, 601, keep);
    }

    // Makes the data source (built at once) with every block telling `told`.
    void make()
    {
        ds_ = ns::make<TreeDS>();
        // The first build happens here, before a block is set, so it leaves nothing in the log and
        // a test starts with an empty one.
        ds_->init();
        // The blocks capture the fixture itself. That holds because the fixture owns the data
        // source and cleans it up in TearDown, before it goes away.
        ds_->insertGroups = [this](const std::vector<ns::Ref<ns::TreeNode>>& groups, const ns::IndexSet& at, int type) {
            told.push_back("insert " + names(groups, treeGroupName) + " at " + treeIndexes(at) + " type " +
                           std::to_string(type));
        };
        ds_->removeGroups = [this](const std::vector<ns::Ref<ns::TreeNode>>& groups, const ns::IndexSet& at) {
            told.push_back("removeGroups " + names(groups, treeGroupName) + " at " + treeIndexes(at));
        };
        ds_->reloadGroup = [this](ns::TreeNode* node, int type) {
            told.push_back("reload " + treeGroupName(node) + " type " + std::to_string(type));
        };
        // Rows removed together come in one call, with their names and indexes side by side:
        // "remove Ann,kiwi from Alpha at 0,1".
        ds_->removeContacts = [this](ns::TreeNode* node, const std::vector<ns::Ref<ns::TreeNode>>& rows,
                                     const ns::IndexSet& at) {
            told.push_back("remove " + names(rows, treeRowName) + " from " + treeGroupName(node) + " at " +
                           treeIndexes(at));
        };
        // One person has a separate row in each group that lists him, so the parent's name is
        // logged to tell "row Ann in Starred" from "row Ann in Alpha".
        ds_->reloadContacts = [this](ns::TreeNode* row) {
            told.push_back("row " + treeRowName(row) + " in " + treeGroupName(row->parentNode()));
        };
        ds_->reloadSection = [this](ns::TreeNode* node) { told.push_back("section " + treeGroupName(node)); };
        ds_->reloadAllData = [this] { told.push_back("all"); };
    }
    // The name function is a parameter, so groups and rows share the same joining.
    template <class Name>
    static std::string names(const std::vector<ns::Ref<ns::TreeNode>>& nodes, Name name)
    {
        std::string out;
        for (const auto& node : nodes)
            out += (out.empty() ? "" : ",") + name(node.get());
        return out;
    }
    // "My Groups: Starred(1)[Ann] External Contacts(0)[] | Company Directory: ...".
    std::string tree() const
    {
        std::string out;
        for (ns::TreeNode* section : ds_->rootContactsNode()->childNodes()) {
            out += (out.empty() ? "" : " | ") + treeGroupName(section) + ":";
            for (ns::TreeNode* group : section->childNodes()) {
                // The number in brackets is the count kept in the group info, not the number of
                // rows printed after it. The two can differ: a cloud group holding just its action
                // row prints as "(0)[action]". A group without info would show -1.
                const KLContactsGroupInfo* info = TreeDS::groupInfoOf(group);
                out += " " + treeGroupName(group) + "(" + std::to_string(info ? info->contactsCount : -1) + ")[";
                std::string rows;
                for (ns::TreeNode* row : group->childNodes())
                    rows += (rows.empty() ? "" : ",") + treeRowName(row);
                out += rows + "]";
            }
        }
        return out;
    }
    // Empties the log as it returns it, so each check sees only what was told since the last one.
    // A bare call throws away what the preparation caused.
    Strings take() { return std::exchange(told, {}); }
    static KLContactsModule* contacts() { return KLContactsModule::shareInstance(); }
    static KLUserModule* users() { return KLUserModule::shareInstance(); }

    ns::Ref<TreeDS> ds_;
    Strings told;
    // The starting value matters only when SetUp stops before the real edition has been read,
    // since TearDown sets it in that case too.
    KLProductBuildMgr::Edition edition_ = KLProductBuildMgr::Edition::KeloApp;
};

// --- Identifiers --------------------------------------------------------------------------------------

TEST_F(KLContactsDataSourceTest, IdentifiersResolveByTheTestsInOrder)
{
    buddy("ann@x", "Ann");
    buddy("bo@x", "Bo");
    group("fav-gid", 4, "Favs", "fav@x");
    group("ext-gid", 0, "Ext", "ext@x");
    group("apps-gid", 61, "Bots", "apps@x");
    // This group, Short and Team have the same type 3, so the xmpp identifier decides:
    // "KL.lobby@x" resolves to the rooms group, while "kl" and "team@x" do not.
    group("kl-gid", 3, "Lobby", "KL.lobby@x");
    group("k2-gid", 3, "Short", "kl");
    group("team-gid", 3, "Team", "team@x");
    group("rooms-gid", 60, "Rooms", "rooms@x");
    group("aa-gid", 50, "AA", "aa@x");
    // The two members are there for the count of 2 checked after the table.
    group("c-gid", 500, "Crew", "crew@x", "ann@x,bo@x");
    group("dir-gid", 1, "Sales", "sales@x");
    group("phone-gid", 5, "Phones", "phones@x");
    group("eng-gid", 7, "Eng", "eng@x");
    make();
    // One lookup with the settings it runs under. An identifier may appear in several cases,
    // because the same group can resolve differently when a setting changes.
    struct Case {
        const char* id;
        bool sync, keep, keloUs, customOff;
        const char* expected;  // "type groupID name" or "nil"
    };
    // The settings change the outcome for directory groups. "dir-gid" becomes Company Contacts
    // (type 9) with sync off, or with both sync and keep on, and a group of its own (type 10) with
    // sync on and keep off. "phone-gid" follows the same rule but becomes type 11. "eng-gid" stays
    // a group of its own with sync on even when company contacts are kept.
    const Case cases[] = {
        {"", false, false, false, false, "nil"},
        {"#CONTACTS_REQUEST#", false, false, false, false, "4 #CONTACTS_REQUEST# Contact Requests"},
        {"#Cloud_Contacts#", false, false, false, false, "nil"},
        {"#Cloud_Contacts#", false, false, true, false, "12 #Cloud_Contacts# Cloud Contacts"},
        {"#CONTACTS_STARRED#", false, false, false, false, "1 #CONTACTS_STARRED# Starred"},
        {"fav@x", false, false, false, false, "1 #CONTACTS_STARRED# Starred"},
        {"ext-gid", false, false, false, false, "3 #CONTACTS_EXTERNAL# External Contacts"},
        {"#CONTACTS_EXTERNAL#", false, false, false, false, "3 #CONTACTS_EXTERNAL# External Contacts"},
        {"apps-gid", false, false, false, false, "6 #CONTACTS_APPS# Apps"},
        {"#COMPANY_CONTACTS#", false, false, false, false, "9 #COMPANY_CONTACTS# Company Contacts"},
        {"#ROOMS#", false, false, false, false, "7 #ROOMS# Corvane Rooms"},
        {"#ROOM_DEVICES#", false, false, false, false, "8 #ROOM_DEVICES# Room Systems"},
        {"nobody", true, false, false, false, "nil"},
        {"KL.lobby@x", false, false, false, false, "7 #ROOMS# Corvane Rooms"},
        {"k2-gid", false, false, false, false, "9 #COMPANY_CONTACTS# Company Contacts"},
        {"rooms-gid", false, false, false, false, "7 #ROOMS# Corvane Rooms"},
        {"aa-gid", false, false, false, false, "5 aa-gid Auto Answer Group"},
        {"c-gid", false, false, false, false, "2 crew@x Crew"},
        {"crew@x", true, true, false, false, "2 crew@x Crew"},
        {"c-gid", false, false, false, true, "nil"},
        {"dir-gid", false, false, false, false, "9 #COMPANY_CONTACTS# Company Contacts"},
        {"dir-gid", true, true, false, false, "9 #COMPANY_CONTACTS# Company Contacts"},
        {"dir-gid", true, false, false, false, "10 dir-gid Sales"},
        {"phone-gid", true, false, false, false, "11 phone-gid Phone Contacts"},
        {"phone-gid", true, true, false, false, "9 #COMPANY_CONTACTS# Company Contacts"},
        {"eng-gid", true, true, false, false, "10 eng-gid Eng"},
        {"eng-gid", false, false, false, false, "9 #COMPANY_CONTACTS# Company Contacts"},
        {"team-gid", true, false, false, false, "10 team-gid Team"},
    };
    for (const Case& c : cases) {
        // Each case sets the two answers, the edition and the custom groups anew, so no case
        // inherits from the one before and the order of the rows does not matter.
        sync(c.sync, c.keep);
        // The remembered edition stands for "not KeloUs" here; the case that expects nil for the
        // cloud identifier relies on that.
        KLProductBuildMgr::setEdition(c.keloUs ? KLProductBuildMgr::Edition::KeloUs : edition_);
        fire("im-set", {"messenger", std::string("custom-groups=") + (c.customOff ? "2" : "0")});
        const ns::Ref<KLContactsGroupInfo> info = ds_->localGroupInfoForGroupId(c.id);
        const std::string got =
            info ? std::to_string(info->type) + " " + info->groupID + " " + info->name : std::string("nil");
        // The message carries both settings because the identifier alone does not tell which case
        // failed.
        EXPECT_EQ(got, c.expected) << c.id << " sync " << c.sync << " keep " << c.keep;
    }
    fire("im-set", {"messenger", "custom-groups=0"});
    // The last case left sync on with keep off, so both are turned off again before the single
    // checks.
    sync(false, false);
    const ns::Ref<KLContactsGroupInfo> crew = ds_->localGroupInfoForGroupId("c-gid");
    ASSERT_NE(crew, nullptr);
    EXPECT_EQ(crew->contactsCount, 2);
    // A custom group's info carries both identifiers: groupID and xmppGroupID hold "crew@x", and
    // indexGroupID holds the gid it has in the core.
    EXPECT_EQ(crew->xmppGroupID, "crew@x");
    EXPECT_EQ(crew->indexGroupID, "c-gid");
    EXPECT_EQ(ds_->localGroupInfoForGroupId("#ROOMS#")->contactsCount, 0);

    // The local identifier of a core group, and the core group of an identifier.
    const auto local = [this](const char* gid) {
        // The temporary reference lives until the end of the full expression, so the raw pointer
        // stays valid during the call.
        return ds_->localGroupIDForGroup(KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getBuddyGroupWithID(gid).get());
    };
    EXPECT_EQ(local("rooms-gid"), "#ROOMS#");
    EXPECT_EQ(local("kl-gid"), "#ROOMS#");
    EXPECT_EQ(local("dir-gid"), "#COMPANY_CONTACTS#");
    EXPECT_EQ(local("apps-gid"), "#CONTACTS_APPS#");
    EXPECT_EQ(local("ext-gid"), "#CONTACTS_EXTERNAL#");
    EXPECT_EQ(local("fav-gid"), "#CONTACTS_STARRED#");
    EXPECT_EQ(local("c-gid"), "crew@x");
    EXPECT_EQ(local("eng-gid"), "eng-gid");
    sync(true, true);
    // With sync on the local identifier is the group's own even though company contacts are kept.
    // The info lookup differs: under the same two settings it folds "dir-gid" into Company
    // Contacts.
    EXPECT_EQ(local("dir-gid"), "dir-gid");
    EXPECT_EQ(ds_->localGroupIDForGroup(nullptr), "");

    EXPECT_EQ(ds_->getBuddyGroupById(TreeDS::kRequestGroupID), nullptr) << "chat on: no core group of that id";
    // With chat off, the requests identifier yields a group that carries just that identifier and
    // no buddies. The core has no such group, so callers must not expect members from it.
    fire("im-set", {"messenger", "chat=0"});
    const ns::Ref<KLBuddyGroupAdapter> placeholder = ds_->getBuddyGroupById(TreeDS::kRequestGroupID);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->m_gID, TreeDS::kRequestGroupID);
    EXPECT_TRUE(placeholder->m_buddies.empty());
    // Switching custom groups off hides "crew@x" but leaves the directory group "eng-gid"
    // reachable, and an empty identifier finds nothing.
    fire("im-set", {"messenger", "custom-groups=2"});
    EXPECT_EQ(ds_->getBuddyGroupById("crew@x"), nullptr);
    EXPECT_NE(ds_->getBuddyGroupById("eng-gid"), nullptr);
    EXPECT_EQ(ds_->getBuddyGroupById(""), nullptr);
}

TEST_F(KLContactsDataSourceTest, TheThreeSettingsAskTheCoreAndAnswerNoWithoutIt)
{
    make();
    // No answer has been scripted yet, so this is what the three settings return by default.
    EXPECT_FALSE(ds_->isSyncUserGroupON());
    EXPECT_FALSE(ds_->isKeepCompanyContacts());
    EXPECT_FALSE(ds_->isAutoResponseOn());
    sync(true, true);
    answer(1, 164, true);
    // Clears what building the tree had asked, so that the counts below cover just these three
    // calls.
    core().recorder().clear();
    EXPECT_TRUE(ds_->isSyncUserGroupON());
    EXPECT_TRUE(ds_->isKeepCompanyContacts());
    EXPECT_TRUE(ds_->isAutoResponseOn());
    // One question to the core for each call: the value is not read twice.
    EXPECT_EQ(core().recorder().count("ICVPTAppAPI", 7, 600), 1u);
    EXPECT_EQ(core().recorder().count("ICVPTAppAPI", 7, 601), 1u);
    EXPECT_EQ(core().recorder().count("ICVPTAppAPI", 1, 164), 1u);
    // Without the app interface every answer is NO.
    CCVPTUI* sink = GetCVPTUI();
    ASSERT_NE(sink, nullptr);
    ICVPTAppAPI* app = sink->GetPTAppAPI();
    // The scripted answers are still yes at this point, so a NO can only come from the missing
    // interface. The pointer was saved first and is put back afterwards, as the rest of the
    // program shares this sink.
    sink->SetPTAppAPI(nullptr);
    EXPECT_FALSE(ds_->isSyncUserGroupON());
    EXPECT_FALSE(ds_->isKeepCompanyContacts());
    EXPECT_FALSE(ds_->isAutoResponseOn());
    sink->SetPTAppAPI(app);
    EXPECT_FALSE(ds_->isCloudContactsGroupHiddenOEX());
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloUs);
    // True goes with KeloUs, the same edition in which the rebuild makes the Cloud Contacts group.
    EXPECT_TRUE(ds_->isCloudContactsGroupHiddenOEX());
}

// --- The full rebuild ---------------------------------------------------------------------------------

TEST_F(KLContactsDataSourceTest, TheDirectorySectionShowsOnlyWithRows)
{
    // An empty rooms group of the core: the rooms group is made, shows no
    // row, and the section goes.
    group("rooms-gid", 60, "Rooms", "rooms@x");
    // The flag is set directly on the simulated group, since the words sent by group() do not
    // carry it.
    core().messenger().buddyGroup("rooms-gid").roomGroup = true;
    make();
    EXPECT_EQ(tree(), "My Groups: Starred(0)[] External Contacts(0)[]");
    EXPECT_EQ(take(), Strings{}) << "the first rebuild reaches no block";

    buddy("rd@x", "Board Room", {"room-device=1"});
    // One row anywhere in the section is enough to bring it in. The room device fills Room
    // Systems, and the still empty Corvane Rooms group then shows beside it.
    ds_->reloadAllContacts();
    EXPECT_EQ(tree(), "My Groups: Starred(0)[] External Contacts(0)[] | Company Directory: Corvane Rooms(0)[] Room Systems(1)[Board Room]");
    EXPECT_EQ(take(), Strings{"all"});
    EXPECT_NE(ds_->getGroupNodeByID("#ROOM_DEVICES#"), nullptr);
    // A lookup without a group searches the whole tree, and it must return the very node that
    // hangs in the group, not a copy.
    EXPECT_EQ(ds_->getContactNodeByID("rd@x"), ds_->getGroupNodeByID("#ROOM_DEVICES#")->childAt(0));
}

TEST_F(KLContactsDataSourceTest, GroupsAndRowsAreOrderedByTypeAndNameIgnoringCase)
{
    buddy("kiwi@x", "kiwi");
    buddy("fig@x", "Fig");
    // No group lists these two; the company flag alone puts them in Company Contacts.
    buddy("ann@x", "ann", {"company=1"});
    buddy("zed@x", "Zed", {"company=1"});
    buddy("bot@x", "Helper");
    // Members are given out of name order, and Fig belongs to several groups, so both the sorting
    // and the separate rows per group can be seen.
    group("b-gid", 500, "beta", "beta@x", "kiwi@x,fig@x");
    group("a-gid", 500, "Alpha", "alpha@x", "fig@x");
    group("ext-gid", 0, "Ext", "ext@x", "kiwi@x");
    group("apps-gid", 61, "Bots", "apps@x", "bot@x");
    group("aa-gid", 50, "AA", "aa@x", "fig@x");
    star("kiwi@x");
    star("fig@x");
    answer(1, 164, true);
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloUs);
    make();
    // Groups follow their type numbers: Starred 1, custom 2, External 3, Auto Answer 5, Apps 6,
    // Cloud 12. Within one type the name decides without regard to case, so Alpha comes before
    // beta, as Fig comes before kiwi among the rows.
    EXPECT_EQ(tree(),
              "My Groups: Starred(2)[Fig,kiwi] Alpha(1)[Fig] beta(2)[Fig,kiwi] External Contacts(1)[kiwi] "
              "Auto Answer Group(1)[Fig] Apps(1)[Helper] Cloud Contacts(0)[] | Company Directory: Company "
              "Contacts(2)[ann,Zed]");
    // A group named like an existing one goes after it, and is told with
    // its index when asked to.
    auto info = ns::make<KLContactsGroupInfo>();
    info->type = TreeDS::kTypeCustom;
    info->name = "ALPHA";
    info->groupID = "alpha2@x";
    // "ALPHA" equals "Alpha" when case is ignored. With Starred at 0 and Alpha at 1 it takes index
    // 2 and pushes beta to 3.
    ns::TreeNode* placed = ds_->insertGroupInfo(info, true);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(ds_->rootContactsNode()->childAt(0)->indexOfChild(placed), 2u);
    EXPECT_EQ(take(), Strings{"insert ALPHA at 2 type 0"});
    // A null info and an empty identifier give no node, and a known identifier gives the node
    // already there. None of the three reaches a block, although telling was asked for.
    EXPECT_EQ(ds_->insertGroupInfo(nullptr, true), nullptr);
    EXPECT_EQ(ds_->insertGroupWithID("", true), nullptr);
    EXPECT_EQ(ds_->insertGroupWithID("beta@x", true), ds_->getGroupNodeByID("b-gid")) << "an existing node as it is";
    EXPECT_EQ(take(), Strings{});
}

TEST_F(KLContactsDataSourceTest, ContactRequestsShowOnlyWithChatDisabledOnePerPerson)
{
    buddy("ann@x", "Ann");
    buddy("bo@x", "Bo");
    buddy("cy@x", "Cy");
    // Ann has an unread request and then a read one, Bo just a read one. That makes two rows, and
    // the unread count is 1 because Ann's first request is unread and Bo's is not.
    fire("im-request", {"ann@x", "status=0", "type=0"});
    fire("im-request", {"ann@x", "read", "status=0", "type=0"});
    fire("im-request", {"bo@x", "read", "status=0", "type=0"});
    // Cy's two requests each differ from Ann's in one value, the type or the status, and neither
    // gives a row.
    fire("im-request", {"cy@x", "status=0", "type=1"});
    fire("im-request", {"cy@x", "status=1", "type=0"});
    make();
    EXPECT_EQ(ds_->getGroupNodeByID(TreeDS::kRequestGroupID), nullptr) << "chat on: never a requests group";
    fire("im-set", {"messenger", "chat=0"});
    // Switching chat off does not change a built tree by itself; the requests group appears with
    // this rebuild.
    ds_->reloadAllContacts();
    ns::TreeNode* requests = ds_->getGroupNodeByID(TreeDS::kRequestGroupID);
    ASSERT_NE(requests, nullptr);
    EXPECT_EQ(tree(), "My Groups: Starred(0)[] External Contacts(0)[] Contact Requests(2)[Ann,Bo]");
    EXPECT_EQ(TreeDS::groupInfoOf(requests)->unreadCount, 1) << "counted by each person's first request";
}

TEST_F(KLContactsDataSourceTest, StarredRowsSkipMyselfChannelsAndGroupChats)
{
    buddy("ann@x", "Ann");
    fire("im-set", {"group", "team@conf", "name=Team", "in-group=1", "flag=0"});
    star(kTreeMe);
    star("team@conf");
    star("ann@x");
    // A starred identifier that belongs to no buddy gets no row either.
    star("ghost@x");
    // Cleared just before the tree is made, so the single question counted below belongs to the
    // build, however many sessions are starred.
    core().recorder().clear();
    make();
    EXPECT_EQ(tree(), "My Groups: Starred(1)[Ann] External Contacts(0)[]");
    EXPECT_EQ(core().recorder().count("IKeloMessenger", 0, 161), 1u) << "the starred sessions, asked once";
}

TEST_F(KLContactsDataSourceTest, TheCloudGroupExistsOnlyInItsEditionAndIsKeptAcrossRebuilds)
{
    make();
    EXPECT_EQ(ds_->cloudContactNode(), nullptr);
    EXPECT_EQ(tree(), "My Groups: Starred(0)[] External Contacts(0)[]");
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloUs);
    ds_->reloadAllContacts();
    ns::TreeNode* cloud = ds_->cloudContactNode();
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(tree(), "My Groups: Starred(0)[] External Contacts(0)[] Cloud Contacts(0)[]") << "the connect item is taken out";
    // Expanded on purpose: the next rebuild must keep this very node but collapse it. Code that
    // holds the node's pointer, as this test does, relies on the node surviving.
    TreeDS::groupInfoOf(cloud)->isExpand = true;
    ds_->reloadAllContacts();
    EXPECT_EQ(ds_->cloudContactNode(), cloud);
    EXPECT_FALSE(TreeDS::groupInfoOf(cloud)->isExpand);
    EXPECT_EQ(ds_->getGroupNodeByID(TreeDS::kCloudGroupID), cloud);
    // Drops the "all" lines of the two rebuilds.
    take();

    // Delivered contacts replace the action row, then the previous rows.
    auto item = [](const char* id) {
        auto contact = ns::make<KLSipContactItem>();
        contact->sipContactID = id;
        return ns::Ref<ns::Object>(contact);
    };
    // The action row is shown but not counted, so the group prints as "(0)[action]".
    ds_->reloadCloudContact({ns::make<KLContactActionItem>()}, cloud);
    EXPECT_EQ(tree(), "My Groups: Starred(0)[] External Contacts(0)[] Cloud Contacts(0)[action]");
    // A delivery replaces what the group held instead of adding to it: the action row goes, and
    // later c1 and c2 make way for c3.
    ds_->reloadCloudContact({item("c1"), item("c2")}, cloud);
    EXPECT_EQ(tree(), "My Groups: Starred(0)[] External Contacts(0)[] Cloud Contacts(2)[cloud:c1,cloud:c2]");
    ds_->reloadCloudContact({item("c3")}, cloud);
    EXPECT_EQ(tree(), "My Groups: Starred(0)[] External Contacts(0)[] Cloud Contacts(1)[cloud:c3]");
    // Without a node nothing changes and nothing is told, which is why four calls leave three
    // lines in the log.
    ds_->reloadCloudContact({item("c4")}, nullptr);
    EXPECT_EQ(take(), (Strings{"reload Cloud Contacts type 0", "reload Cloud Contacts type 0",
                               "reload Cloud Contacts type 0"}));
}

TEST_F(KLContactsDataSourceTest, SynchronisedGroupsAndKeptCompanyContacts)
{
    // Ann and Bo carry the company flag and Cy does not, so Cy appears in Company Contacts only
    // when a directory group brings him in.
    buddy("ann@x", "Ann", {"company=1"});
    buddy("bo@x", "Bo", {"company=1"});
    buddy("cy@x", "Cy");
    group("c-gid", 500, "Crew", "crew@x", "ann@x,bo@x");
    group("s-gid", 1, "Sales", "sales@x", "cy@x");
    group("e-gid", 7, "eng", "eng@x", "cy@x");
    group("p-gid", 5, "Phones", "phones@x", "cy@x");
    group("rooms-gid", 60, "R", "r@x", "ann@x");
    core().messenger().buddyGroup("rooms-gid").roomGroup = true;
    sync(true, true);
    make();
    // With both settings on, Sales and Phones are folded into Company Contacts. Cy is in both and
    // still gets a single row, for a total of 3, while eng keeps its own group.
    EXPECT_EQ(tree(), "My Groups: Starred(0)[] Crew(2)[Ann,Bo] External Contacts(0)[] | Company Directory: Corvane "
                      "Rooms(1)[Ann] Company Contacts(3)[Ann,Bo,Cy] eng(1)[Cy]");
    // Without kept company contacts that group goes, and Phones becomes Phone Contacts. Sales gets
    // no group, although its identifier resolves to one under these settings.
    sync(true, false);
    ds_->reloadAllContacts();
    EXPECT_EQ(tree(), "My Groups: Starred(0)[] Crew(2)[Ann,Bo] External Contacts(0)[] | Company Directory: Corvane "
                      "Rooms(1)[Ann] eng(1)[Cy] Phone Contacts(1)[Cy]") << "directory groups are not synchronised";
    // With sync off, eng and the phone group disappear and Company Contacts holds just the two
    // flagged people.
    sync(false, false);
    ds_->reloadAllContacts();
    EXPECT_EQ(tree(), "My Groups: Starred(0)[] Crew(2)[Ann,Bo] External Contacts(0)[] | Company Directory: Corvane "
                      "Rooms(1)[Ann] Company Contacts(2)[Ann,Bo]");
}

// --- Updates ------------------------------------------------------------------------------------------

class KLContactsTreeUpdatesTest : public KLContactsDataSourceTest {
protected:
    // Starts the update tests from one known tree, checked at the end. Ann is in four groups, Bo
    // in two and kiwi in one, and the expected logs and indexes of the tests below are worked out
    // from that.
    void SetUp() override
    {
        KLContactsDataSourceTest::SetUp();
        buddy("ann@x", "Ann");
        buddy("bo@x", "Bo");
        buddy("kiwi@x", "kiwi");
        group("a-gid", 500, "Alpha", "alpha@x", "ann@x,kiwi@x");
        group("b-gid", 500, "beta", "beta@x", "ann@x");
        group("ext-gid", 0, "Ext", "ext@x", "ann@x,bo@x");
        star("ann@x");
        star("bo@x");
        make();
        ASSERT_EQ(tree(), "My Groups: Starred(2)[Ann,Bo] Alpha(2)[Ann,kiwi] beta(1)[Ann] External Contacts(2)[Ann,Bo]");
    }
};

TEST_F(KLContactsTreeUpdatesTest, ABuddyChangeReloadsEachOfItsRowsOnALaterPass)
{
    // Ann is named twice and one jid is unknown. Each of her rows must still be told once, and the
    // unknown one must be passed over.
    users()->didBuddiesUpdate({"ann@x", "nobody@x", "ann@x"});
    EXPECT_EQ(take(), Strings{}) << "queued";
    runUntilIdle();
    EXPECT_EQ(take(), (Strings{"row Ann in Starred", "row Ann in Alpha", "row Ann in beta", "row Ann in External Contacts"}));
    // An accepted subscription takes the same course as a change of the buddy: each of his rows is
    // reloaded on a later pass.
    contacts()->didBuddySubscriptionAccepted("bo@x");
    runUntilIdle();
    EXPECT_EQ(take(), (Strings{"row Bo in Starred", "row Bo in External Contacts"}));
    ds_->updateBuddies({});
    runUntilIdle();
    EXPECT_EQ(take(), Strings{});
}

TEST_F(KLContactsTreeUpdatesTest, ARemovedContactLeavesEveryGroupButContactRequests)
{
    // With chat off and a pending request Ann also has a request row, the one row the removal must
    // leave alone.
    fire("im-set", {"messenger", "chat=0"});
    fire("im-request", {"ann@x", "status=0", "type=0"});
    ds_->reloadAllContacts();
    take();
    ds_->removeBuddy("ann@x", 1);
    EXPECT_EQ(tree(), "My Groups: Starred(1)[Bo] Alpha(1)[kiwi] beta(0)[] External Contacts(1)[Bo] Contact "
                      "Requests(1)[Ann]");
    EXPECT_EQ(take(), (Strings{"remove Ann from Starred at 0", "remove Ann from Alpha at 0", "remove Ann from beta at 0",
                               "remove Ann from External Contacts at 0"}));
    // An empty identifier does nothing, and neither does removing Ann again: the request row that
    // remains is not counted as something to remove.
    ds_->removeBuddy("", 0);
    ds_->removeBuddy("ann@x", 0);
    EXPECT_EQ(take(), Strings{});
    // With the other rows gone, the lookup by jid now finds her request row.
    EXPECT_EQ(ds_->getContactNodeByID("ann@x"), ds_->getGroupNodeByID(TreeDS::kRequestGroupID)->childAt(0));
}

TEST_F(KLContactsTreeUpdatesTest, GroupsAreAddedRenamedReloadedAndRemoved)
{
    group("n-gid", 500, "Able", "able@x", "bo@x");
    contacts()->didBuddyGroupAdd("able@x");
    // Able sorts before Alpha, so it goes in right after Starred. The controller hears of the new
    // group first and of its rows second.
    EXPECT_EQ(take(), (Strings{"insert Able at 1 type 0", "reload Able type 0"}));
    contacts()->didBuddyGroupAdd("able@x");
    EXPECT_EQ(take(), (Strings{"reload Able type 0"})) << "without reload the members are appended again";
    EXPECT_EQ(tree(), "My Groups: Starred(2)[Ann,Bo] Able(2)[Bo,Bo] Alpha(2)[Ann,kiwi] beta(1)[Ann] External "
                      "Contacts(2)[Ann,Bo]");
    // With true the old rows are dropped before the members are read, so the doubled Bo is a
    // single row again in the next tree.
    ds_->addGroup("able@x", true);
    EXPECT_EQ(take(), (Strings{"reload Able type 0"}));
    contacts()->didBuddyGroupAdd("nothing@x");
    EXPECT_EQ(take(), Strings{});

    // A rename re-sorts the section and keeps the rows.
    fire("im-buddy-group", {"n-gid", "name=Zulu"});
    contacts()->didBuddyGroupUpdate("able@x");
    // Zulu now sorts after beta, so the section is told as well. The group's own reload comes
    // first.
    EXPECT_EQ(take(), (Strings{"reload Zulu type 0", "section My Groups"}));
    EXPECT_EQ(tree(), "My Groups: Starred(2)[Ann,Bo] Alpha(2)[Ann,kiwi] beta(1)[Ann] Zulu(1)[Bo] External "
                      "Contacts(2)[Ann,Bo]");
    contacts()->didBuddyGroupUpdate("able@x");
    EXPECT_EQ(take(), (Strings{"reload Zulu type 0"})) << "the same name: no re-sort";

    contacts()->didBuddyGroupsRemove({"alpha@x", "n-gid"});
    // Groups are taken out one after the other, and each index counts in the tree as it stands
    // then. Zulu was at 3, after Starred, Alpha and beta, but is told at 2 because Alpha has
    // already gone.
    EXPECT_EQ(take(), (Strings{"removeGroups Alpha at 1", "removeGroups Zulu at 2"}));
    EXPECT_EQ(ds_->getGroupNodeByID("alpha@x"), nullptr);
    EXPECT_EQ(tree(), "My Groups: Starred(2)[Ann,Bo] beta(1)[Ann] External Contacts(2)[Ann,Bo]");
    // Ann must still be found through her other groups, while kiwi had his only row in Alpha.
    EXPECT_NE(ds_->getContactNodeByID("kiwi@x"), ds_->getContactNodeByID("ann@x"));
    EXPECT_EQ(ds_->getContactNodeByID("kiwi@x"), nullptr) << "rows of a removed group are no longer found";
}

TEST_F(KLContactsTreeUpdatesTest, MembersGoInByNameAfterEqualNames)
{
    buddy("fig@x", "Fig");
    buddy("fig2@x", "fig");
    buddy("zoe@x", "Zoe");
    contacts()->didBuddyGroupMembersAdd({"fig@x"}, "alpha@x");
    EXPECT_EQ(take(), Strings{}) << "queued";
    // Lets Fig go in on a pass of its own, so that the equal name "fig" meets a row that is
    // already there.
    runUntilIdle();
    contacts()->didBuddyGroupMembersAdd({"fig2@x", "zoe@x", "kiwi@x"}, "alpha@x");
    runUntilIdle();
    EXPECT_EQ(tree(), "My Groups: Starred(2)[Ann,Bo] Alpha(5)[Ann,Fig,fig,kiwi,Zoe] beta(1)[Ann] External "
                      "Contacts(2)[Ann,Bo]");
    // Each new member brings a reload of the group: Fig, then fig, then Zoe. Kiwi is already in
    // Alpha, so his row is reloaded and not added a second time.
    EXPECT_EQ(take(), (Strings{"reload Alpha type 0", "reload Alpha type 0", "reload Alpha type 0",
                               "row kiwi in Alpha"}));
    // A lookup can be limited to one group. Index 2 is the later "fig", after Ann and Fig.
    EXPECT_EQ(ds_->getContactNodeByID("fig2@x", ds_->getGroupNodeByID("alpha@x")),
              ds_->getGroupNodeByID("alpha@x")->childAt(2));
    EXPECT_TRUE(ds_->groupContainBuddy(ds_->getGroupNodeByID("alpha@x"), "zoe@x"));
    EXPECT_FALSE(ds_->groupContainBuddy(ds_->getGroupNodeByID("beta@x"), "zoe@x"));
    EXPECT_FALSE(ds_->groupContainBuddy(ds_->getGroupNodeByID("beta@x"), ""));
}


// Names that share a long start, or differ only past the sort key's bytes,
// or hold letters of two and three UTF-8 bytes and emoji, go in where the
// whole names say, one at a time in a scattered order.
TEST_F(KLContactsTreeUpdatesTest, MembersSharingALongStartOrOutsideAsciiGoInByName)
{
    const Strings names = {"Person 10",  "Person 2",        "Person 100000000002", "Person 100000000001",
                           "Person 1",   "\xC3\x89mile",    "Eve",                 "\xE4\xB8\xAD\xE6\x96\x87",
                           "Zo\xC3\xAB", "zoe",             "\xC3\x96laf",         "Olaf",
                           "\xF0\x9F\x98\x80 smile", "Person 10 ", "person 1"};
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string jid = "long" + std::to_string(i) + "@x";
        // Each name goes in on a pass of its own, so its place is found among the rows already
        // sorted rather than by sorting a whole batch.
        buddy(jid, names[i]);
        contacts()->didBuddyGroupMembersAdd({jid}, "alpha@x");
        runUntilIdle();
    }
    // The names stay in the order they were added. The stable sort keeps equal keys in that order,
    // so "Person 1" precedes "person 1", which matches the rule that a new row goes after equal
    // names. Ann and kiwi can be appended last because no added name equals theirs.
    Strings expected = names;
    expected.insert(expected.end(), {"Ann", "kiwi"});
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return ns::str::caseInsensitiveSortKey(a) < ns::str::caseInsensitiveSortKey(b);
    });
    Strings shown;
    for (ns::TreeNode* row : ds_->getGroupNodeByID("alpha@x")->childNodes())
        shown.push_back(treeRowName(row));
    EXPECT_EQ(shown, expected);
}
TEST_F(KLContactsTreeUpdatesTest, MovingBetweenGroupsKeepsStarsAndStarredRows)
{
    KLContactsModule::Listener none;
    const auto move = contacts()->moveContactsToCustomBuddyGroup("beta@x", "alpha@x", {"ann@x", "kiwi@x"}, none);
    ASSERT_TRUE(move);
    // The move is finished by the server's answer, which has to carry the request identifier
    // returned by the call above.
    fire("im-callback", {"148", "action=6", "target=beta@x", "source=alpha@x", "request=" + *move,
                         "members=ann@x,kiwi@x"});
    // The source group loses its rows at once, while the target receives them on a later pass.
    // Both indexes are told in one removal, as they were before it.
    EXPECT_EQ(take(), (Strings{"remove Ann,kiwi from Alpha at 0,1"}));
    runUntilIdle();
    // Ann was in beta already and still has one row there; kiwi is the one added.
    EXPECT_EQ(tree(), "My Groups: Starred(2)[Ann,Bo] Alpha(0)[] beta(2)[Ann,kiwi] External Contacts(2)[Ann,Bo]");
    // Leaving one group is not the same as being removed as a contact, so the star must survive.
    EXPECT_TRUE(KXPTAppInterfaceAdapter::sharedMessengerAdapter()->isSessionStarred("ann@x"));
    // A member removed by the server leaves that group only.
    contacts()->didBuddyGroupMembersRemove({"ann@x"}, "beta@x");
    EXPECT_EQ(tree(), "My Groups: Starred(2)[Ann,Bo] Alpha(0)[] beta(1)[kiwi] External Contacts(2)[Ann,Bo]");
}

TEST_F(KLContactsTreeUpdatesTest, AcceptMovesTheRequestToExternalAndDeclineOnlyRemovesIt)
{
    fire("im-set", {"messenger", "chat=0"});
    buddy("cy@x", "Cy");
    buddy("dee@x", "Dee");
    fire("im-request", {"cy@x", "status=0", "type=0"});
    fire("im-request", {"dee@x", "status=0", "type=0"});
    ds_->reloadAllContacts();
    take();
    // A second request from someone listed already changes nothing.
    contacts()->didBuddySubscribeRequest("cy@x");
    runUntilIdle();
    EXPECT_EQ(tree(), "My Groups: Starred(2)[Ann,Bo] Alpha(2)[Ann,kiwi] beta(1)[Ann] External Contacts(2)[Ann,Bo] "
                      "Contact Requests(2)[Cy,Dee]");
    take();
    ASSERT_TRUE(contacts()->ackBuddySubscribeWithJID("cy@x", true));
    // The request row goes as soon as the request is accepted; the row in External Contacts
    // follows on a later pass.
    EXPECT_EQ(take(), (Strings{"remove Cy from Contact Requests at 0"}));
    runUntilIdle();
    ASSERT_TRUE(contacts()->ackBuddySubscribeWithJID("dee@x", false));
    runUntilIdle();
    // Cy has moved and Dee is nowhere, since declining just removes the request. The emptied
    // requests group itself stays in the tree.
    EXPECT_EQ(tree(), "My Groups: Starred(2)[Ann,Bo] Alpha(2)[Ann,kiwi] beta(1)[Ann] External Contacts(3)[Ann,Bo,Cy] "
                      "Contact Requests(0)[]");
}

TEST_F(KLContactsTreeUpdatesTest, OneSessionStarredOrUnstarred)
{
    buddy("cy@x", "Cy");
    ASSERT_TRUE(KLNewCommonAPI::starSession("cy@x", true));
    EXPECT_EQ(take(), (Strings{"reload Starred type 0"}));
    fire("im-set", {"group", "team@conf", "name=Team", "in-group=1", "flag=0"});
    KLNewCommonAPI::starSession("team@conf", true);
    EXPECT_EQ(take(), Strings{}) << "a channel has no buddy";
    ASSERT_TRUE(KLNewCommonAPI::starSession("bo@x", false));
    // Bo is told at 1 because Cy, starred a moment ago, was placed after him by name.
    EXPECT_EQ(take(), (Strings{"remove Bo from Starred at 1"}));
    EXPECT_EQ(tree(), "My Groups: Starred(2)[Ann,Cy] Alpha(2)[Ann,kiwi] beta(1)[Ann] External Contacts(2)[Ann,Bo]");
    // The whole list again, from the messenger.
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_ChatsUpdateStarredSessions", nullptr);
    // The group is filled afresh from the messenger, so the same people must come out without
    // doubled rows.
    EXPECT_EQ(take(), (Strings{"reload Starred type 0"}));
    EXPECT_EQ(tree(), "My Groups: Starred(2)[Ann,Cy] Alpha(2)[Ann,kiwi] beta(1)[Ann] External Contacts(2)[Ann,Bo]");
}

TEST_F(KLContactsTreeUpdatesTest, EventsWithAnErrorChangeNothing)
{
    const std::string before = tree();
    ns::Error error;
    error.message = "failed";
    for (const char* type : {KLContactsModule::kContactRemove, KLContactsModule::kGroupsRemove,
                             KLContactsModule::kGroupMembersRemove, KLContactsModule::kGroupMembersAdd,
                             KLContactsModule::kGroupMembersUpdate, KLContactsModule::kGroupAdd}) {
        // Every type is sent with both forms of content, a group with a list of jids and a person
        // with a number, so whichever form a handler reads, the error has to stop it.
        contacts()->notifyListeners(type, "alpha@x", ns::Value(ns::Array{ns::Value("ann@x")}), &error);
        contacts()->notifyListeners(type, "ann@x", ns::Value(int64_t{1}), &error);
    }
    // Longer than the 1.0 s and 2.0 s delays of the reloads, so work wrongly queued would show up
    // here.
    runFor(3);
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(take(), Strings{});
}

TEST_F(KLContactsTreeUpdatesTest, GroupReloadsAreCoalescedAndTheStarredGroupRebuiltLater)
{
    // Counting from 0, the requests come at 0, 0.4 and 0.8 s. The first reloads Alpha at once, the
    // second sets a reload for 2.4, and the third is dropped. Each request also puts the rebuild
    // of Starred off to 1.0 s after itself, so it ends up at 1.8.
    contacts()->didBuddyGroupMembersUpdate("alpha@x");
    EXPECT_EQ(take(), (Strings{"reload Alpha type 0"})) << "the first at once";
    runFor(0.4);
    contacts()->didBuddyGroupMembersUpdate("alpha@x");
    runFor(0.4);
    contacts()->didBuddyGroupMembersUpdate("alpha@x");
    EXPECT_EQ(take(), Strings{}) << "the second waits, the third is dropped";
    // The clock stands at 1.7 here, just short of the rebuild at 1.8, and the next 0.15 s passes
    // it.
    runFor(0.9);
    EXPECT_EQ(take(), Strings{});
    runFor(0.15);
    EXPECT_EQ(take(), (Strings{"reload Starred type 0"})) << "1.0 s after the last request";
    runFor(0.6);
    EXPECT_EQ(take(), (Strings{"reload Alpha type 0"})) << "2.0 s after the second";
    // The mark for a waiting reload must be cleared once it has run, or later requests for this
    // group would be dropped.
    EXPECT_EQ(ds_->reloadGroupDict().at("alpha@x").delayExecute, false);
    runFor(1.0);
    // This comes at 3.45, only 1.05 s after the delayed reload at 2.4, so it waits as well.
    // Starred follows at 4.45 and Alpha at 5.45, which is the order expected below.
    contacts()->didBuddyGroupMembersUpdate("alpha@x");
    EXPECT_EQ(take(), Strings{}) << "judged against the delayed reload";
    runFor(2.05);
    EXPECT_EQ(take(), (Strings{"reload Starred type 0", "reload Alpha type 0"}));
    // The clock reaches 7.6, more than 2 s after Alpha's last reload, so the next request is
    // served at once again.
    runFor(2.1);
    contacts()->didBuddyGroupMembersUpdate("alpha@x");
    EXPECT_EQ(take(), (Strings{"reload Alpha type 0"}));
    // Directory groups folded into company contacts are not reloaded while
    // synchronised groups replace them.
    group("s-gid", 1, "Sales", "sales@x");
    sync(true, false);
    // Lets the Starred rebuild left over from the last request run, so that it is not mistaken for
    // an effect of the next one.
    runFor(3);
    take();
    // The request is turned away before anything is noted: no reload, no rebuild of Starred and no
    // entry for the group.
    contacts()->didBuddyGroupMembersUpdate("s-gid");
    runFor(3);
    EXPECT_EQ(take(), Strings{});
    EXPECT_EQ(ds_->reloadGroupDict().count("s-gid"), 0u);
}

TEST_F(KLContactsTreeUpdatesTest, CleanUpDropsTheWaitingWork)
{
    // Fills each kind of queue: a row reload, a member to add, and, through the second update of
    // beta, a delayed group reload beside the Starred rebuild.
    users()->didBuddiesUpdate({"ann@x"});
    contacts()->didBuddyGroupMembersAdd({"bo@x"}, "alpha@x");
    contacts()->didBuddyGroupMembersUpdate("beta@x");
    contacts()->didBuddyGroupMembersUpdate("beta@x");
    take();
    EXPECT_GT(ns::pendingPerformCount(ds_.get()), 0u);
    // Watches the object without owning it, so the test can tell whether something other than the
    // fixture still holds it after the release.
    const ns::Weak<TreeDS> weak = ds_;
    ds_->cleanUp();
    EXPECT_EQ(ns::pendingPerformCount(weak.lock().get()), 0u);
    ds_.reset();
    EXPECT_TRUE(weak.expired()) << "nothing waiting keeps it alive";
    runFor(3);
    // Events that arrive after the data source has gone must reach no block.
    contacts()->didBuddyGroupMembersUpdate("beta@x");
    users()->didAllBuddyListUpdate();
    EXPECT_EQ(take(), Strings{});
}

TEST_F(KLContactsTreeUpdatesTest, TheWholeListChangedRebuildsTheTree)
{
    buddy("cy@x", "Cy");
    // Both changes are known just to the core at first; the tree learns of them from the notice
    // below and is rebuilt at once, without a later pass.
    fire("im-buddy-group", {"ext-gid", "members=cy@x"});
    users()->didAllBuddyListUpdate();
    EXPECT_EQ(take(), Strings{"all"});
    EXPECT_EQ(tree(), "My Groups: Starred(2)[Ann,Bo] Alpha(2)[Ann,kiwi] beta(1)[Ann] External Contacts(1)[Cy]");
}

// --- The Contacts tab -----------------------------------------------------------------------------------

TEST_F(KLContactsDataSourceTest, TheContactsTabMakesTheTreeWhenItsViewLoads)
{
    // This test uses the data source that the tab owns, so it never calls make() and the fixture's
    // blocks stay out of it.
    KLContactsMgr* tab = uiMgr()->contactsMgr();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->contactsDataSource(), nullptr);
    // Set before the view loads, because the tree is built at that moment and would have no cloud
    // group in another edition.
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloUs);
    ASSERT_NE(tab->view(), nullptr);
    // This local hides the fixture's tree() for the rest of the test. The tab owns the object, so
    // the pointer must not be used after the tab's cleanUp().
    KLContactsDataSource* tree = tab->contactsDataSource();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tab->getCloudContactNode(), nullptr);
    EXPECT_EQ(tab->getCloudContactNode(), tree->cloudContactNode());
    auto contact = ns::make<KLSipContactItem>();
    contact->sipContactID = "c1";
    // The delivery goes through the tab, which hands the contact on to its tree's cloud group as a
    // single row.
    tab->onRetrieveAllContacts(1, {contact});
    EXPECT_EQ(tab->getCloudContactNode()->childCount(), 1u);
    tab->cleanUp();
    EXPECT_EQ(tab->contactsDataSource(), nullptr);
}

} // namespace
} // namespace ptuitest
