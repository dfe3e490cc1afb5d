// The administrators' view of a channel's members against the simulated
// core: who is an admin, on whom I may act, and the small list models.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelInfo.h"
#include "channels/KLChannelMemberInfo.h"
#include "channels/KLChannelMemberModule.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSection.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "simcore/SimMessenger.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kMembersMe = simcore::SimMessenger::kDemoJid;

class KLChannelMemberModuleTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        set({"buddy", "ann@x", "name=Ann"});
        set({"buddy", "bo@x", "name=Bo"});
        const std::string members = std::string("members=") + kMembersMe + ",ann@x,bo@x";
        set({"group", "room@conf", "name=Room", "owner=ann@x", std::string("admins=") + kMembersMe, "in-group=1",
             "flag=0", members});
        set({"group", "plain@conf", "name=Plain", std::string("owner=") + kMembersMe, "in-group=1", "flag=80",
             members});
        set({"group", "theirs@conf", "name=Theirs", "owner=ann@x", "in-group=1", "flag=0", members});
    }
    void TearDown() override
    {
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }
    void set(const std::vector<std::string>& words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-set", words, error)) << error;
    }
    static ns::Ref<KLBuddyAdapter> buddy(const std::string& jid)
    {
        return KLUserModule::shareInstance()->getBuddyByJId(jid);
    }
    // "isAdmin/isAdminPermission" of each person.
    static std::string rights(KLChannelMemberModule& module)
    {
        std::string out;
        for (const char* jid : {kMembersMe, "ann@x", "bo@x"}) {
            const ns::Ref<KLChannelMemberInfo> info = module.getChannelMemberInfo(buddy(jid));
            out += (out.empty() ? "" : " ") + std::to_string(info->isAdmin) + std::to_string(info->isAdminPermission);
        }
        return out;
    }
};

TEST_F(KLChannelMemberModuleTest, AdminsAndPermissionsByKindOfChannel)
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    // An admin of a channel: the owner and I are admins; I may act on the
    // others, never on myself.
    KLChannelMemberModule room(channels->getChannelById("room@conf", true));
    EXPECT_TRUE(room.isAdminPermission());
    EXPECT_EQ(rights(room), "10 11 01");
    // In a plain group chat nobody is an admin, not even its owner.
    KLChannelMemberModule plain(channels->getChannelById("plain@conf", true));
    EXPECT_FALSE(plain.isAdminPermission());
    EXPECT_FALSE(plain.isAdminByJid(kMembersMe));
    EXPECT_EQ(rights(plain), "00 00 00");
    // Not an admin: no permission on anyone.
    KLChannelMemberModule theirs(channels->getChannelById("theirs@conf", true));
    EXPECT_EQ(rights(theirs), "00 10 00");
    EXPECT_FALSE(theirs.isAdminByJid(""));
    // No channel at all.
    KLChannelMemberModule none;
    EXPECT_FALSE(none.isAdminByJid("ann@x"));
    EXPECT_EQ(none.getChannelMemberInfo(nullptr), nullptr);
    EXPECT_EQ(none.getChannelMemberInfo(ns::make<KLBuddyAdapter>()), nullptr);
}

TEST_F(KLChannelMemberModuleTest, AModelWithoutMembersIsFetchedAndInfosAreKept)
{
    // A model with no members loaded is replaced by the module's, refreshed.
    auto bare = ns::make<KLSessionGroupAdapter>();
    bare->m_gID = "room@conf";
    KLChannelMemberModule room(bare);
    ASSERT_NE(room.groupAdapter(), nullptr);
    EXPECT_EQ(room.groupAdapter()->getBuddyCount(), 3u);
    EXPECT_EQ(core().recorder().callsTo("IKeloMessenger", 0, 108).back().arguments[0].stringValue(), "room@conf");
    // An unknown channel leaves no model.
    auto unknown = ns::make<KLSessionGroupAdapter>();
    unknown->m_gID = "nowhere@conf";
    EXPECT_EQ(KLChannelMemberModule(unknown).groupAdapter(), nullptr);

    // The first info of a JID is kept, even after the admins changed.
    const ns::Ref<KLChannelMemberInfo> bo = room.getChannelMemberInfo(buddy("bo@x"));
    EXPECT_FALSE(bo->isAdmin);
    room.groupAdapter()->m_gAdmins.push_back("bo@x");
    EXPECT_EQ(room.getChannelMemberInfo(buddy("bo@x")), bo);
    EXPECT_FALSE(bo->isAdmin);
    EXPECT_EQ(room.cachedMemberCount(), 1u);
}

TEST_F(KLChannelMemberModuleTest, ListModels)
{
    EXPECT_TRUE(KLChannelSection::starredSection()->starred);
    EXPECT_FALSE(KLChannelSection::nonStarredSection()->starred);
    const ns::Ref<KLSessionGroupAdapter> room = KLChannelModule::shareInstance()->getChannelById("room@conf");
    const auto info = ns::make<KLChannelInfo>(room);
    EXPECT_EQ(info->buddy, room);
    EXPECT_FALSE(info->isHoverSelected);
    const auto member = ns::make<KLChannelMemberInfo>(buddy("ann@x"));
    EXPECT_FALSE(member->isAdmin);
    EXPECT_FALSE(member->isAdminPermission);
}

} // namespace
} // namespace ptuitest
