// The session group adapter copies a core group set up with the simulated
// core's "im-set group" line: owner first, administrators in byte order,
// the option bits' questions, the members without me, the members' tool
// tip and the group type of a conversation id.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

namespace ptuitest {
namespace {

constexpr const char* kGroup = "team@conference.x";

// The helpers write to the simulated core with line and buddy, and read back through the messenger
// adapter with group. An adapter holds copied values, so after a change in the core a test must
// call update or fetch the group again.
class KLSessionGroupAdapterTest : public MessengerAdapterTest {
protected:

    // A failed ASSERT leaves only this helper. The test is marked as failed but runs on, so later
    // failures may just follow from the first one.
    void line(std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-set", words, error)) << error;
    }
    // The jid also serves as the email address. The last word makes a buddy a robot when a test
    // passes robot=1.
    void buddy(const std::string& jid, const std::string& name, const std::string& extra = "robot=0")
    {
        line({"buddy", jid, "name=" + name, "email=" + jid, extra});
    }
    ns::Ref<KLSessionGroupAdapter> group(const std::string& id = kGroup)
    {
        return messenger()->getGroupByID(id);
    }
    static std::vector<std::string> jids(const std::vector<ns::Ref<KLBuddyAdapter>>& buddies)
    {
        std::vector<std::string> out;
        for (const auto& b : buddies)
            out.push_back(b->m_jID);
        return out;
    }
};

TEST_F(KLSessionGroupAdapterTest, CopiesTheGroupWithTheOwnerFirstAndTheAdminsInByteOrder)
{
    const std::string me = simcore::SimMessenger::kDemoJid;
    buddy("amy@x", "Amy");
    buddy("bob@x", "Bob", "robot=1");
    buddy("zed@x", "Zed");
    line({"group", kGroup, "name=Team", "owner=zed@x", "admins=zed@x,Bob@x,amy@x", "members=amy@x,bob@x,zed@x," + me,
          "in-group=1", "flag=6"});
    auto g = group();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->getGroupID(), kGroup);
    EXPECT_EQ(g->getGroupName(), "Team");
    EXPECT_EQ(g->getGroupOwner(), "zed@x");
    // Byte order puts capitals before small letters, so Bob@x comes before amy@x. The owner gets
    // no special place in this list.
    EXPECT_EQ(g->m_gAdmins, (std::vector<std::string>{"Bob@x", "amy@x", "zed@x"}));
    // Only the owner moves: zed@x goes from third to first, and the others keep the order of the
    // members word.
    EXPECT_EQ(jids(g->getBuddies()), (std::vector<std::string>{"zed@x", "amy@x", "bob@x", me}));
    EXPECT_EQ(g->getOwnerName(), "Zed");
    EXPECT_TRUE(g->amIInGroup());
    EXPECT_FALSE(g->amIAdmin());
    EXPECT_EQ(jids(g->getBuddiesWithoutMyself()), (std::vector<std::string>{"zed@x", "amy@x", "bob@x"}));
    EXPECT_EQ(g->getBuddyCountWithoutMyself(), 3u);
    // Bob was set up with robot=1, so he drops out here, while the count above still includes him.
    EXPECT_EQ(jids(g->getBuddiesWithoutMyselfAndRobot()), (std::vector<std::string>{"zed@x", "amy@x"}));
    EXPECT_EQ(g->getBuddyIDs(), (std::vector<std::string>{"zed@x", "amy@x", "bob@x", me}));
    // Flag 6 is 0x2 + 0x4: 0x2 makes the group searchable and 0x4 keeps it to the same
    // organisation. With both set, the room counts as public and not as private.
    EXPECT_TRUE(g->isSearchableGroup() && g->isRestrictSameorg() && g->isPublicRoom());
    EXPECT_FALSE(g->isForceE2E() || g->isPrivateRoom());

    // I become an administrator; a refresh picks it up, and a copy equals
    // another of the same id.
    line({"group", kGroup, "admins=" + me});
    // Without this call the adapter would go on answering from the administrators it copied
    // before.
    g->update();
    EXPECT_TRUE(g->amIAdmin());
    EXPECT_TRUE(g->isEqual(group().get()));
    EXPECT_FALSE(g->isEqual(nullptr));
    // Two adapters that were never given a group are not equal, so having no id in common does not
    // count as a match.
    EXPECT_FALSE(ns::make<KLSessionGroupAdapter>()->isEqual(ns::make<KLSessionGroupAdapter>().get()));
    // The owner is an administrator too.
    line({"group", kGroup, "admins=-", "owner=" + me});
    g->update();
    EXPECT_TRUE(g->amIAdmin());
}

TEST_F(KLSessionGroupAdapterTest, AGroupWhoseMembersAreNotLoadedCountsMeIn)
{
    // Flag 16 is the 0x10 bit, which makes this a group that is not a room. The tool tip, and with
    // it the request for the members, depends on that.
    line({"group", kGroup, "name=Team", "in-group=0", "flag=16", "need-read=1"});
    auto g = group();
    ASSERT_TRUE(g);
    // The answer is yes even with in-group=0, because the member list has still to be read. Once a
    // list without me arrives, the same question gives no.
    EXPECT_TRUE(g->amIInGroup());
    EXPECT_EQ(g->getOwnerName(), "");
    // Not a room: the tool tip asks for the members and shows nothing yet.
    EXPECT_EQ(g->getMucMemberListToolTip(), "");
    // The member reader was asked to read them.
    const auto reads = core().recorder().callsTo("IKeloGroupMemberReader", 0, 3);
    // Exactly one request is expected. The ASSERT also protects the call to front() below.
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(ns::Value(reads.front().arguments), ns::Value(ns::Array{kGroup}));
    buddy("amy@x", "Amy");
    line({"group", kGroup, "members=amy@x"});
    g->update();
    EXPECT_FALSE(g->amIInGroup());
    // An id the core does not know gives a null adapter, not an empty one.
    EXPECT_FALSE(group("nobody@conference.x"));
}

TEST_F(KLSessionGroupAdapterTest, TheFlagTable)
{
    // Bit 0x1 is end-to-end encryption, 0x2 searchable, 0x4 same organisation. A group is a room
    // unless 0x10 is set without 0x8. A room with 0x2 and 0x4 is public, and one with 0x4 alone of
    // those two is private. So 0x16 is neither, as it is no room, while 0x1C is a private room
    // because 0x8 cancels 0x10.
    struct Row {
        uint64_t flag;
        bool e2e, searchable, sameOrg, room, publicRoom, privateRoom;
    } const rows[] = {
        {0x0, false, false, false, true, false, false},   {0x10, false, false, false, false, false, false},
        {0x18, false, false, false, true, false, false},  {0x8, false, false, false, true, false, false},
        {0x1, true, false, false, true, false, false},    {0x6, false, true, true, true, true, false},
        {0x16, false, true, true, false, false, false},   {0x4, false, false, true, true, false, true},
        {0x1C, false, false, true, true, false, true},    {~uint64_t{0}, true, true, true, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flag);
        // The flag travels as a decimal word, so the row 0x1C is sent as flag=28.
        line({"group", kGroup, "flag=" + std::to_string(row.flag)});
        auto g = group();
        EXPECT_EQ(g->isForceE2E(), row.e2e);
        EXPECT_EQ(g->isSearchableGroup(), row.searchable);
        EXPECT_EQ(g->isRestrictSameorg(), row.sameOrg);
        EXPECT_EQ(g->isRoom(), row.room);
        EXPECT_EQ(g->isPublicRoom(), row.publicRoom);
        EXPECT_EQ(g->isPrivateRoom(), row.privateRoom);
    }
}

TEST_F(KLSessionGroupAdapterTest, TheToolTipListsEightNamesInTheOrderOfTheGroupName)
{
    std::vector<std::string> members;
    // Makes twelve members, Aname to Lname, four more than the tool tip shows.
    for (int i = 0; i < 12; ++i) {
        const std::string jid = "m" + std::to_string(i) + "@x";
        buddy(jid, std::string(1, char('A' + i)) + "name");
        members.push_back(jid);
    }
    std::string list;
    for (const auto& m : members)
        list += (list.empty() ? "" : ",") + m;
    line({"group", kGroup, "name=Lname, Bname & friends", "flag=16", "members=" + list});
    // Lname and Bname lead because the group name mentions them in that order. The rest follow in
    // member order until there are eight, and the dots stand for the four left out.
    EXPECT_EQ(group()->getMucMemberListToolTip(),
              "Lname, Bname, Aname, Cname, Dname, Ename, Fname, Gname ...");

    // This line does not mention the flag, so the 16 set above still holds and the group still has
    // a tool tip.
    line({"group", kGroup, "name=Bob,Zed&co", "members=amy@x,bob@x,zed@x"});
    buddy("amy@x", "Amy");
    // The spaces and the line break around the name are trimmed, both for matching it with the
    // group name and for showing it.
    buddy("bob@x", " Bob\n");
    buddy("zed@x", "Zed");
    EXPECT_EQ(group()->getMucMemberListToolTip(), "Bob, Zed, Amy");
    // A room has no tool tip.
    line({"group", kGroup, "flag=24"});
    EXPECT_EQ(group()->getMucMemberListToolTip(), "");

    // Commas and "&" both separate the parts of the group name. Parts that match nobody are passed
    // over, as is the empty part before "&a". Names that are not mentioned keep their given order,
    // and a name mentioned twice is still listed once.
    struct Case {
        std::vector<std::string> names;
        const char* groupName;
        std::vector<std::string> order;
    } const cases[] = {
        {{"Amy", "Bob", "Zed"}, "Zed", {"Zed", "Amy", "Bob"}},
        {{"Amy", "Bob", "Zed"}, "Amy, Bob", {"Amy", "Bob", "Zed"}},
        {{"Amy", "Bob", "Zed"}, "Nobody, Zed", {"Zed", "Amy", "Bob"}},
        {{"Amy", "Bob"}, "Bob, Amy, Bob, Amy", {"Amy", "Bob"}},
        {{}, "Amy", {}},
        {{"b", "a"}, "&a", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupName);
        EXPECT_EQ(KLSessionGroupAdapter::toolTipOrder(c.names, c.groupName), c.order);
    }
}

TEST_F(KLSessionGroupAdapterTest, GroupTypeByID)
{
    line({"group", "a@conference.x", "named-channel=1", "channel=1"});
    line({"group", "b@conference.x", "channel=1"});
    line({"group", "c@conference.x"});
    // An empty id gives 0. A named channel gives 3 even though its channel word is set as well,
    // and a channel alone gives 2. Everything else gives 1, including a person's id and a group
    // the core does not have.
    EXPECT_EQ(KLSessionGroupAdapter::groupTypeByID(""), 0);
    EXPECT_EQ(KLSessionGroupAdapter::groupTypeByID("ann@x"), 1);
    EXPECT_EQ(KLSessionGroupAdapter::groupTypeByID("a@conference.x"), 3);
    EXPECT_EQ(KLSessionGroupAdapter::groupTypeByID("b@conference.x"), 2);
    EXPECT_EQ(KLSessionGroupAdapter::groupTypeByID("c@conference.x"), 1);
    EXPECT_EQ(KLSessionGroupAdapter::groupTypeByID("gone@conference.x"), 1);
}

TEST_F(KLSessionGroupAdapterTest, TheSearchScoreComesFromTheConversation)
{
    line({"group", kGroup, "name=Team"});
    auto g = group();
    g->updateLastMatchScore();
    EXPECT_EQ(g->lastMatchScore, 0);
    // The score is written straight into the core's conversation, so the adapter sees it only at
    // the next updateLastMatchScore.
    core().messenger().session(kGroup).lastMatchScore = 42;
    g->updateLastMatchScore();
    EXPECT_EQ(g->lastMatchScore, 42);
}

} // namespace
} // namespace ptuitest
