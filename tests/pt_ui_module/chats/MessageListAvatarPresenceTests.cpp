// The message list's pictures of people: the sender's avatar beside a
// message that shows its header, and the peer's presence badge beside the
// title of a one-to-one chat, through the list over the simulated core.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLUserAvatarView.h"
#include "contacts/KLIMPresenceView.h"
#include "contacts/KXAvatarLoader.h"
#include "main_window/widgets/KLPTUserOutlineView.h"

#include "KCommonUI/KLStackView.h"

#include "ns/ImageView.h"
#include "ns/TextField.h"

namespace ptuitest {
namespace {

// Checks what the message list draws for people by setting state in the simulated core with
// im-set, opening a list on it and reading the views back. State is set before the list opens, so
// the list finds it in place. The fixture connects, adds two peers, keeps the lists it opens in
// lists_ and cleans them up before the base fixture goes. One test covers the title's badge, the
// other the avatars of two consecutive rows.
constexpr const char* kPresencePeer = "cy@xmpp.corvane.example";
constexpr const char* kOfflinePeer = "dee@xmpp.corvane.example";

class MessageListPeopleTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kPresencePeer, kOfflinePeer});
    }
    // Runs SetUp backwards: each list is cleaned up while the core is still there, then released,
    // and only then does the base tear down.
    void TearDown() override
    {
        for (auto& list : lists_)
            list->cleanUp();
        lists_.clear();
        ChatsTabTest::TearDown();
    }
    // Calls view() for its effect alone, as the result is dropped. The raw pointer returned stays
    // valid because lists_ holds a reference until TearDown.
    KLChatSessionContentViewCtrl* open(const std::string& session)
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(session);
        list->initWithSessionID();
        list->view();
        lists_.push_back(list);
        return list.get();
    }
    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists_;
};

TEST_F(MessageListPeopleTest, APeersPresenceShowsBesideTheTitleOfAOneToOneChatOnly)
{
    struct Case {
        const char* name;
        const char* peer;
        std::vector<std::string> buddy;
        const char* word;
        bool presenting;
    };
    // Neither case is presenting, so the status text beside the badge is expected hidden in both.
    // The first case sends "buddy", the peer, "presence=3", "desktop=1".
    for (const Case& c : {Case{"available", kPresencePeer, {"presence=3", "desktop=1"}, "presence=available", false},
                          Case{"offline", kOfflinePeer, {"presence=0"}, "presence=offline", false}}) {
        std::vector<std::string> words{"buddy", c.peer};
        words.insert(words.end(), c.buddy.begin(), c.buddy.end());
        fire("im-set", words);
        KLChatSessionContentViewCtrl* list = open(c.peer);
        ASSERT_TRUE(list->buddyStatusStackView()) << c.name;
        EXPECT_FALSE(list->buddyStatusStackView()->isHidden()) << c.name;
        KLIMPresenceView* badge = list->buddyPresenceView();
        EXPECT_EQ(badge->superview(), list->buddyStatusStackView()) << c.name;
        EXPECT_EQ(badge->dumpSummary(), c.word) << c.name;
        ASSERT_TRUE(badge->imageView()->image()) << c.name;
        EXPECT_EQ(badge->imageView()->superview(), badge) << c.name;
        EXPECT_EQ(badge->imageView()->frame().origin.x, 0) << "at the leading edge, " << c.name;
        EXPECT_FALSE(badge->isAccessibilityElement()) << "the title says it";
        EXPECT_EQ(list->buddyStatusTextField()->isHidden(), !c.presenting) << c.name;
        // Opening the list already shows the badge, so the stale bit must be clear without a
        // further update.
        EXPECT_EQ(list->iChatViewFlag() & KLChatSessionContentViewCtrl::kFlagPresenceChanged, 0) << c.name;
    }
    // A change marks the badge stale until the list shows it again.
    KLChatSessionContentViewCtrl* list = lists_.back().get();
    // This is the offline peer's list, the last one the loop opened. Setting the flag only marks
    // the badge; updateBuddyPresenceView is what clears it.
    list->setBuddyPresenceDirtyFlag();
    EXPECT_NE(list->iChatViewFlag() & KLChatSessionContentViewCtrl::kFlagPresenceChanged, 0);
    list->updateBuddyPresenceView();
    EXPECT_EQ(list->iChatViewFlag() & KLChatSessionContentViewCtrl::kFlagPresenceChanged, 0);

    // A group chat has no one presence.
    fire("im-set", {"session", "team@conference.corvane.example", "group=1"});
    // The stack view still exists in a group chat and is merely hidden.
    EXPECT_TRUE(open("team@conference.corvane.example")->buddyStatusStackView()->isHidden());
}

TEST_F(MessageListPeopleTest, TheSendersAvatarShowsWithTheHeaderAndARoundDefaultWithoutPicture)
{
    constexpr int64_t kTime = 1700000000000;
    // p1 comes 60000 ms after p0, one minute later and from the same sender, so it continues p0's
    // row and gets no header of its own.
    for (int i = 0; i < 2; ++i) {
        const std::string time = std::to_string(kTime + i * 60000);
        fire("im-set", {"message", kPresencePeer, "p" + std::to_string(i), std::string("sender=") + kPresencePeer,
                        "time=" + time, "server-time=" + time, "body=hello"});
    }
    KLChatSessionContentViewCtrl* list = open(kPresencePeer);
    KLPTUserOutlineView* outline = list->messagesOutlineView();
    const long first = outline->rowForItem(list->getNodeByMessageID("p0"));
    // Passing true asks for the view even if the row has none yet. The cast gives null for a row
    // of another kind, which the assertion below catches before use.
    auto* head = dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, first, true));
    auto* next = dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, first + 1, true));
    ASSERT_TRUE(head && next);
    ASSERT_TRUE(head->avatarView());
    EXPECT_FALSE(head->avatarView()->isHidden());
    EXPECT_EQ(head->avatarView()->dumpSummary(), "type=0 radius=10");
    EXPECT_EQ(head->avatarView()->frame(), (ns::Rect{23, 16, 32, 32}));
    ASSERT_TRUE(head->avatarView()->image()) << "no picture: one made from the name, never an empty disk";
    EXPECT_EQ(head->avatarView()->jid(), kPresencePeer);
    // The continuing row has an avatar view too, but hides it.
    EXPECT_TRUE(next->avatarView()->isHidden()) << "it continues the rows above";
}

} // namespace
} // namespace ptuitest
