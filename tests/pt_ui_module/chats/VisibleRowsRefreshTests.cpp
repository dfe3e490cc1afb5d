// Which rows in view a buddy update refreshes: in a group only the rows of
// the senders it names, in a one-to-one chat all of them but only when it
// names the peer or the user; through real lists in the main window over
// the simulated core.
#include "pt_ui_module/chats/MessageListFixture.h"

#include "chats/message_view/KLChatNoMouseDownTextView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"

namespace ptuitest {
namespace {

constexpr const char* kAnnJid = "ann@xmpp.corvane.example";
constexpr const char* kPamJid = "pam@xmpp.corvane.example";
constexpr const char* kBobJid = "bob@xmpp.corvane.example";
constexpr const char* kGroupJid = "team@conference.xmpp.corvane.example";

class VisibleRowsRefreshTest : public MessageListTest {
protected:
    void SetUp() override
    {
        MessageListTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        fire("im-set", {"buddy", kAnnJid, "name=Ann Lee"});
        fire("im-set", {"buddy", kPamJid, "name=Pam Ray"});
        fire("im-set", {"buddy", kBobJid, "name=Bob Stone"});
        fire("im-set", {"group", kGroupJid, "name=Team", "in-group=1",
                        std::string("members=") + kAnnJid + "," + kPamJid});
        fire("im-set", {"session", kGroupJid, "group=1"});
        fire("im-set", {"session", kAnnJid, std::string("peer=") + kAnnJid});
        // Each sender's message opens a run of rows, with its name.
        storeIn(kGroupJid, "g1", {"body=from Ann"}, kAnnJid);
        storeIn(kGroupJid, "g2", {"body=from Pam"}, kPamJid);
        storeIn(kAnnJid, "a1", {"body=hello"}, kAnnJid);
    }
    // A list as tall as the window, so its rows are the rows in view.
    KLChatSessionContentViewCtrl* openInView(const std::string& session)
    {
        KLChatSessionContentViewCtrl* list = openList(session);
        list->view()->setFrame(window_->contentView()->bounds());
        runFor(0.2);
        return list;
    }
    static std::string nameOn(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        KLChatMsgItemView* row = rowView(list, id);
        return row && row->nameView() ? row->nameView()->string() : std::string("(no row)");
    }
    // A buddy's new name where the rows read it, which no list hears of
    // until it is told.
    static void rename(const char* jid, const std::string& name)
    {
        ns::Ref<KLBuddyAdapter> buddy = KLUserModule::shareInstance()->getBuddyByJId(jid);
        ASSERT_TRUE(buddy);
        buddy->m_screenName = name;
    }
};

TEST_F(VisibleRowsRefreshTest, AGroupRefreshesTheNamedSendersRowsAndAOneToOneChatOnlyForThePeerOrMe)
{
    KLChatSessionContentViewCtrl* group = openInView(kGroupJid);
    ASSERT_NE(nameOn(group, "g1").find("Ann Lee"), std::string::npos) << nameOn(group, "g1");
    ASSERT_NE(nameOn(group, "g2").find("Pam Ray"), std::string::npos) << nameOn(group, "g2");
    rename(kAnnJid, "Ann Two");
    rename(kPamJid, "Pam Two");
    group->updateVisableAvatar(std::vector<std::string>{kAnnJid});
    EXPECT_NE(nameOn(group, "g1").find("Ann Two"), std::string::npos) << nameOn(group, "g1");
    EXPECT_NE(nameOn(group, "g2").find("Pam Ray"), std::string::npos) << "not named: " << nameOn(group, "g2") << "|" << nameOn(group, "g1");
    group->updateVisableAvatar(std::vector<std::string>{});
    EXPECT_NE(nameOn(group, "g2").find("Pam Ray"), std::string::npos) << "an empty list refreshes nothing";
    group->view()->removeFromSuperview();

    KLChatSessionContentViewCtrl* peer = openInView(kAnnJid);
    rename(kAnnJid, "Ann Three");
    const std::string before = nameOn(peer, "a1");
    peer->updateVisableAvatar(std::vector<std::string>{kBobJid});
    EXPECT_EQ(nameOn(peer, "a1"), before) << "neither the peer nor me";
    peer->updateVisableAvatar(std::vector<std::string>{KLNewCommonAPI::myJID()});
    EXPECT_NE(nameOn(peer, "a1").find("Ann Three"), std::string::npos) << nameOn(peer, "a1");
}

} // namespace
} // namespace ptuitest
