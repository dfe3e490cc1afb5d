// The channel list's tree against the simulated core: root → [starred,
// other], channels only, sorted ignoring case; the channel module's events
// and the starred-session notifications change it node by node and are
// told to the owner through its blocks.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelDataSource.h"
#include "channels/KLChannelInfo.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSection.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "ns/NotificationCenter.h"
#include "ns/Range.h"
#include "ns/TreeNode.h"
#include "simcore/SimMessenger.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Drives a KLChannelDataSource through the simulated core and checks both its tree and what it
// tells its owner. The fixture seeds the core with five groups, then wires the list's four blocks
// so that each call becomes one line in a log. A test typically builds the tree, sends a module
// event, a notification or a direct call, and then compares the log lines gathered since its last
// look and the tree printed as text. Seeding comes before the tree is built, because the build
// reads the channels the core already has.
constexpr const char* kListMe = simcore::SimMessenger::kDemoJid;

// The list is initialised but its tree is not built, so a test can act before buildNode(). Once
// built, the starting rows are zeta under starred and alpha, beta under other; the indexes
// expected in the tests count from there.
class KLChannelDataSourceTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        set({"buddy", "ann@x", "name=Ann"});
        // One starred channel, two others, a group chat and a channel I left
        // (its members loaded: until then the user counts as in it).
        channel("zeta@conf", "zeta", true);
        channel("alpha@conf", "Alpha", false);
        channel("beta@conf", "beta", false);
        set({"group", "chat@conf", "name=Aardvarks", "in-group=1", "flag=80"});
        set({"group", "gone@conf", "name=Gone", "in-group=0", "members=ann@x"});
        list_ = ns::make<KLChannelDataSource>();
        list_->init();
        // The blocks capture the fixture and name sections by comparing with list_'s own nodes, so
        // list_ has to be set whenever one of them runs.
        list_->createChannel = [this](const ns::IndexSet& indexes, ns::TreeNode* node, ns::TreeNode* section) {
            told.push_back("create " + idOf(node) + " at " + std::to_string(indexes.firstIndex()) + " in " +
                           sectionName(section));
        };
        list_->deteleChannel = [this](const ns::IndexSet& indexes, ns::TreeNode* node, ns::TreeNode* section) {
            told.push_back("delete " + idOf(node) + " from " + std::to_string(indexes.firstIndex()) + " in " +
                           sectionName(section));
        };
        // A source index of ns::NotFound is written as "none", which keeps a node that was not in
        // the source section apart from one that was at a real index.
        list_->moveChannel = [this](ns::TreeNode* node, size_t from, ns::TreeNode* source, size_t to,
                                    ns::TreeNode* target) {
            told.push_back("move " + idOf(node) + " " + sectionName(source) + " " +
                           (from == ns::NotFound ? std::string("none") : std::to_string(from)) + " to " +
                           sectionName(target) + " " + std::to_string(to));
        };
        // The reload block gets a section node, a channel node or null. The cast of the
        // represented object picks out sections, which log their section name; a channel logs its
        // id and null logs "nil".
        list_->reloadChannel = [this](ns::TreeNode* node) {
            const KLChannelSection* section =
                node ? dynamic_cast<KLChannelSection*>(node->representedObject().objectValue().get()) : nullptr;
            told.push_back("reload " + (section ? sectionName(node) : node ? idOf(node) : std::string("nil")));
        };
    }
    // googletest runs this even when SetUp stopped at a failed sign-in, in which case list_ was
    // never filled. The fixture lets go of the list before the adapter and the base fixture are
    // torn down.
    void TearDown() override
    {
        list_.reset();
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }

    // Words are the kind of record, its id, then key=value fields; later calls for a known id name
    // just the fields that change. A failed ASSERT returns from this helper alone, so the calling
    // test carries on with the failure recorded.
    void set(const std::vector<std::string>& words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-set", words, error)) << error;
    }
    // Makes me the owner and a member, adds a session, then sets the star in the core. Tests that
    // add a channel after the build also send the module's event for it.
    void channel(const std::string& id, const std::string& name, bool starred)
    {
        set({"group", id, "name=" + name, "in-group=1", "flag=0", std::string("owner=") + kListMe});
        set({"session", id, "group=1"});
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-star", {id, starred ? "1" : "0"}, error)) << error;
    }
    // Gives "?" when the node carries no channel info or the info has no group model, so a bad
    // node shows up as a text mismatch rather than a null access.
    static std::string idOf(const ns::TreeNode* node)
    {
        const KLChannelInfo* info = KLChannelDataSource::channelInfoOf(node);
        return info && info->buddy ? info->buddy->m_gID : std::string("?");
    }
    std::string sectionName(const ns::TreeNode* section) const
    {
        return section == list_->starredSectionNode() ? "starred" : section == list_->otherSectionNode() ? "other" : "?";
    }
    // "starred: a b | other: c d".
    std::string tree() const
    {
        // Sections and rows are printed in child order, so comparing the text checks order as well
        // as membership. An empty section keeps its label, as in "starred: zeta@conf | other:".
        std::string out;
        for (ns::TreeNode* section : list_->rootChannelNode()->childNodes()) {
            out += out.empty() ? "" : " | ";
            out += sectionName(section) + ":";
            for (ns::TreeNode* node : section->childNodes())
                out += " " + idOf(node);
        }
        return out;
    }
    // Hands over the log and leaves it empty, so each expectation covers only what happened since
    // the previous take().
    std::vector<std::string> take() { return std::exchange(told, {}); }
    // The tests check the log straight after posting, so they count on the observers having run by
    // the time this returns.
    static void post(const std::string& name, ns::Dict info = {})
    {
        ns::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(info));
    }

    ns::Ref<KLChannelDataSource> list_;
    std::vector<std::string> told;
};

TEST_F(KLChannelDataSourceTest, TheTreeHoldsStarredThenOtherChannelsSortedIgnoringCase)
{
    EXPECT_TRUE(list_->rootChannelNode()->isLeaf()) << "empty until built";
    list_->buildNode();
    EXPECT_EQ(list_->rootChannelNode()->representedObject().stringValue(), "root");
    EXPECT_EQ(tree(), "starred: zeta@conf | other: alpha@conf beta@conf");
    // Built once.
    list_->buildNode();
    EXPECT_EQ(tree(), "starred: zeta@conf | other: alpha@conf beta@conf");
    EXPECT_EQ(list_->getNodeByGroupId("beta@conf"), list_->otherSectionNode()->childAt(1));
    EXPECT_EQ(list_->getNodeByGroupId("chat@conf"), nullptr);
    EXPECT_EQ(list_->getNodeByGroupId(""), nullptr);
    // Building, even twice, is not told to the owner: the blocks report later changes only.
    EXPECT_TRUE(take().empty());
}

TEST_F(KLChannelDataSourceTest, CreatedJoinedAndLeftChannelsChangeTheirNodeInPlace)
{
    list_->buildNode();
    KLChannelModule* channels = KLChannelModule::shareInstance();
    channel("ab@conf", "AB", false);
    channel("new@conf", "Nu", true);
    // The first argument is the result, 0 for success. "AB" sorts before "Alpha" and "Nu" before
    // "zeta", so both new rows land at index 0 of their sections.
    channels->didCreateGroup(0, kListMe, "ab@conf", 0, "r1");
    channels->didJoinPublicChannel(0, "new@conf");
    // Known already, a group chat, or a failure: nothing.
    channels->didJoinPublicChannel(0, "ab@conf");
    channels->didCreateGroup(0, kListMe, "chat@conf", 0, "r2");
    channels->didJoinPublicChannel(4, "alpha@conf");
    EXPECT_EQ(take(), (std::vector<std::string>{"create ab@conf at 0 in other", "create new@conf at 0 in starred"}));
    EXPECT_EQ(tree(), "starred: new@conf zeta@conf | other: ab@conf alpha@conf beta@conf");

    // Left, disbanded, removed.
    channels->didLeaveGroup(0, kListMe, "ab@conf", 0, "AB");
    channels->didDisbandChannel(0, "zeta@conf");
    // The removed members include me, which is why the channel leaves my list. Each index is the
    // row's place just before its own removal: with ab gone, other is alpha, beta, so beta goes
    // from 1.
    channels->didRemoveGroupMember(0, "ann@x", "beta@conf", {kListMe}, 0);
    channels->didLeaveGroup(0, kListMe, "chat@conf", 0, "Aardvarks");
    EXPECT_EQ(take(), (std::vector<std::string>{"delete ab@conf from 0 in other", "delete zeta@conf from 1 in starred",
                                                "delete beta@conf from 1 in other"}));
    EXPECT_EQ(tree(), "starred: new@conf | other: alpha@conf");
    EXPECT_EQ(list_->getNodeByGroupId("ab@conf"), nullptr);
}

TEST_F(KLChannelDataSourceTest, StarringMovesTheNodeAndAStarredUpdateListsEachChannelOnce)
{
    list_->buildNode();
    const std::string sessionID = KLNewCommonAPIKeys::kSessionID, isStarred = KLNewCommonAPIKeys::kIsStarred;
    // Starred becomes beta, zeta, so zeta then leaves from index 1 and lands behind alpha at 1 in
    // other. The posts carry the new state themselves; the core's own stars stay as SetUp left
    // them.
    post(KLNewCommonAPIKeys::kIM_ChatsStarredSessions, {{sessionID, "beta@conf"}, {isStarred, true}});
    post(KLNewCommonAPIKeys::kIM_ChatsStarredSessions, {{sessionID, "zeta@conf"}, {isStarred, false}});
    // Already in the target section: its old index is not found.
    post(KLNewCommonAPIKeys::kIM_ChatsStarredSessions, {{sessionID, "alpha@conf"}, {isStarred, false}});
    // A group chat has no node, so starring it adds no line to the log.
    post(KLNewCommonAPIKeys::kIM_ChatsStarredSessions, {{sessionID, "chat@conf"}, {isStarred, true}});
    EXPECT_EQ(take(), (std::vector<std::string>{"move beta@conf other 1 to starred 0",
                                                "move zeta@conf starred 1 to other 1",
                                                "move alpha@conf starred none to other 0"}));
    EXPECT_EQ(tree(), "starred: beta@conf | other: alpha@conf zeta@conf");

    // The messenger now has zeta and alpha starred, in its order: they
    // leave the other section and beta returns to it.
    std::string error;
    ASSERT_TRUE(core().fireEvent("im-star", {"beta@conf", "0"}, error)) << error;
    ASSERT_TRUE(core().fireEvent("im-star", {"chat@conf", "1"}, error)) << error;
    ASSERT_TRUE(core().fireEvent("im-star", {"alpha@conf", "1"}, error)) << error;
    // This notification names no session, so the list reads the stars from the core. They are
    // zeta, chat, alpha; chat is dropped, and zeta stays ahead of alpha because the starred
    // section follows the messenger's order here, not the names.
    post(kIM_ChatsUpdateStarredSessions);
    EXPECT_EQ(tree(), "starred: zeta@conf alpha@conf | other: beta@conf");
    EXPECT_EQ(take(), (std::vector<std::string>{"reload starred", "reload other"}));
    EXPECT_EQ(list_->getNodeByGroupId("zeta@conf")->parentNode(), list_->starredSectionNode());
    EXPECT_EQ(list_->getNodeByGroupId("beta@conf")->parentNode(), list_->otherSectionNode());
}

TEST_F(KLChannelDataSourceTest, MembersLoadForTheNamedRowsAndInfoChangesReloadTheRow)
{
    set({"group", "alpha@conf", std::string("members=") + kListMe + ",ann@x"});
    list_->buildNode();
    // The visible rows: alpha's members are loaded, beta's are not yet;
    // the core is asked for both.
    const size_t asked = core().recorder().count("IKeloGroupMemberReader", 0, 7);
    // Two ids add two calls to the recorder's count, whether or not the members are loaded, and
    // the empty list below adds none. No row is reloaded by the request itself.
    list_->refreshChannelMembers({"alpha@conf", "beta@conf"});
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(core().recorder().count("IKeloGroupMemberReader", 0, 7), asked + 2);
    list_->refreshChannelMembers({});
    EXPECT_EQ(core().recorder().count("IKeloGroupMemberReader", 0, 7), asked + 2);

    // The core has beta's members: its info event reloads beta's row with
    // the module's fresh model; a channel without a row reloads nothing in
    // particular, one without members nothing at all.
    set({"group", "beta@conf", std::string("members=") + kListMe + ",ann@x"});
    KLChannelModule::shareInstance()->didChannelInfoUpdate("beta@conf");
    KLChannelModule::shareInstance()->didChannelInfoUpdate("chat@conf");
    set({"group", "chat@conf", std::string("members=") + kListMe});
    // The same event for the same chat now logs "reload nil", since the chat has members but no
    // row. The earlier call, made without members, logged nothing.
    KLChannelModule::shareInstance()->didChannelInfoUpdate("chat@conf");
    EXPECT_EQ(take(), (std::vector<std::string>{"reload beta@conf", "reload nil"}));
    KLChannelInfo* beta = KLChannelDataSource::channelInfoOf(list_->getNodeByGroupId("beta@conf"));
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->buddy->getBuddyCount(), 2u);
    EXPECT_EQ(beta->buddy, KLChannelModule::shareInstance()->getChannelById("beta@conf"));
    // Loaded now: a visible row is not reloaded again.
    list_->loadLocalChannelMembers({"beta@conf"});
    EXPECT_TRUE(take().empty());

    list_->didModifyGroupName("Alpine", "alpha@conf");
    // An id without a row logs nothing here, not even the "reload nil" that an info event gives.
    list_->didModifyGroupName("X", "nothing@conf");
    EXPECT_EQ(take(), std::vector<std::string>{"reload alpha@conf"});
    EXPECT_EQ(KLChannelDataSource::channelInfoOf(list_->getNodeByGroupId("alpha@conf"))->buddy->m_gName, "Alpine");
}

TEST_F(KLChannelDataSourceTest, AChannelWhoseFlagNowMakesItAGroupChatLeavesTheList)
{
    list_->buildNode();
    // Its fresh record from the core, with members.
    set({"group", "alpha@conf", "flag=80", std::string("members=") + kListMe + ",ann@x"});
    // The info event takes the row out instead of reloading it, because the refreshed record no
    // longer counts as a channel.
    KLChannelModule::shareInstance()->didChannelInfoUpdate("alpha@conf");
    EXPECT_EQ(take(), std::vector<std::string>{"delete alpha@conf from 0 in other"});
    EXPECT_EQ(list_->getNodeByGroupId("alpha@conf"), nullptr);
    // The core reports a flag change, the members not loaded.
    set({"group", "beta@conf", "flag=80"});
    // The flag event alone is enough, without loaded members. Beta leaves from index 0, not 1,
    // because alpha went before it.
    KLChannelModule::shareInstance()->didModifyGroupFlag(0, kListMe, "beta@conf", 80, 0);
    EXPECT_EQ(take(), std::vector<std::string>{"delete beta@conf from 0 in other"});
    EXPECT_EQ(tree(), "starred: zeta@conf | other:");
}

TEST_F(KLChannelDataSourceTest, AListBuiltAfterAFlagChangeLeavesTheFormerChannelOut)
{
    // The core reports the change before its group list shows it.
    KLChannelModule::shareInstance()->didModifyGroupFlag(0, kListMe, "beta@conf", 80, 0);
    // The core's record for beta still has the flag 0 from SetUp, so a build that went by that
    // record alone would list it.
    list_->buildNode();
    EXPECT_EQ(tree(), "starred: zeta@conf | other: alpha@conf");
    EXPECT_EQ(list_->getNodeByGroupId("beta@conf"), nullptr);
}

TEST_F(KLChannelDataSourceTest, CleanUpEndsEveryRegistration)
{
    list_->buildNode();
    // Clean-up also empties the lookup by id, as the null result for beta below shows.
    list_->cleanUp();
    KLChannelModule::shareInstance()->didLeaveGroup(0, kListMe, "alpha@conf", 0, "Alpha");
    post(kIM_ChatsUpdateStarredSessions);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(list_->getNodeByGroupId("beta@conf"), nullptr);
    // Released without a clean-up: the module's events reach no one.
    auto other = ns::make<KLChannelDataSource>();
    other->init();
    other->buildNode();
    // Nothing is checked after this release; the test passes if the two events that follow come
    // back without reaching the released list.
    other.reset();
    KLChannelModule::shareInstance()->didChannelInfoUpdate("beta@conf");
    post(KLNewCommonAPIKeys::kIM_ChatsStarredSessions,
         {{KLNewCommonAPIKeys::kSessionID, "beta@conf"}, {KLNewCommonAPIKeys::kIsStarred, true}});
}

} // namespace
} // namespace ptuitest
