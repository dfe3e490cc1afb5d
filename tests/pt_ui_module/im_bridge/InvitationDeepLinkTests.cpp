// The invitation item and the chat deep link hold their own copies of the
// core's records: the app sink's invitation and deep-link events, fired by
// the simulated core (whose records die when the event returns), reach
// their managers with copies that stay readable afterwards.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTAppSinkNotifications.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "im_bridge/KXInvitationItemAdapter.h"

#include "core/AppSinkRecords.h"
#include "core/InvitationItem.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"

namespace ptuitest {
namespace {

class InvitationDeepLinkTest : public AdapterTest {
protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        startModule();
    }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
};

TEST_F(InvitationDeepLinkTest, AnInvitationEventPostsACopyThatOutlivesTheCoresRecord)
{
    ns::Ref<KXInvitationItemAdapter> posted;
    auto& centre = ns::NotificationCenter::defaultCenter();
    ns::Object observer;
    centre.addObserver(&observer, kNoti_IMCmd_Invitation, nullptr, [&](const ns::Notification& n) {
        posted = n["param"].objectAs<KXInvitationItemAdapter>();
    });
    fire("im-event", {"9", "invitation:ann@x:845123456:Ann Lee:Team:3:2:team@conference.x"});
    centre.removeObserver(&observer);
    // The simulated core's record is gone: what the adapter answers is its own.
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->senderJID(), "ann@x");
    EXPECT_EQ(posted->senderUserName(), "Ann Lee");
    EXPECT_EQ(posted->meetingNumber(), 845123456);
    EXPECT_EQ(posted->meetingOption(), 2);
    EXPECT_EQ(posted->groupId(), "team@conference.x");
    EXPECT_EQ(posted->groupName(), "Team");
    EXPECT_EQ(posted->groupCount(), 3u);
    EXPECT_EQ(posted->receiverJID(), std::nullopt);
    runUntilIdle();
}

TEST_F(InvitationDeepLinkTest, AnInvitationCopiesEveryFieldAndAnEmptyOneAnswersNothing)
{
    InvitationItem item;
    item.strSenderJID = "ann@x";
    item.strReceiverJID = "me@x";
    item.strMeetingID = "m-1";
    item.strPassword = "pw";
    item.nMeetingOption = 4;
    item.nMeetingNumber = 9;
    item.strSenderUserName = "Ann";
    auto adapter = KXInvitationItemAdapter::adapterWithInvitationItem(&item);
    item = InvitationItem{};
    EXPECT_EQ(adapter->senderJID(), "ann@x");
    EXPECT_EQ(adapter->receiverJID(), "me@x");
    EXPECT_EQ(adapter->meetingID(), "m-1");
    EXPECT_EQ(adapter->password(), "pw");
    EXPECT_EQ(adapter->senderUserName(), "Ann");
    EXPECT_EQ(adapter->meetingOption(), 4);
    EXPECT_EQ(adapter->meetingNumber(), 9);
    // Without a group.
    EXPECT_EQ(adapter->groupId(), std::nullopt);
    EXPECT_EQ(adapter->groupName(), std::nullopt);
    EXPECT_EQ(adapter->groupCount(), 0u);
    EXPECT_FALSE(KXInvitationItemAdapter::adapterWithInvitationItem(nullptr));
    const auto empty = ns::make<KXInvitationItemAdapter>(nullptr);
    ASSERT_NE(empty->getInvitationItem(), nullptr);
    EXPECT_EQ(empty->senderJID(), std::nullopt);
    EXPECT_EQ(empty->meetingNumber(), 0);
}

TEST_F(InvitationDeepLinkTest, ADeepLinkEventKeepsACopyOfTheNonEmptyTexts)
{
    // Event 1 asks for a sign-in; the UI manager keeps the request.
    fire("deep-link", {"1", "bob@example.com", "100", "s-1", "-", "u-9"});
    ASSERT_NE(KLPTUIMgr::UIMgr(), nullptr);
    KXDropBoxDeepLink* kept = KLPTUIMgr::UIMgr()->deepLinkInfo();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->chatEvent(), 1);
    EXPECT_EQ(kept->email(), "bob@example.com");
    EXPECT_EQ(kept->sessionId(), "s-1");
    EXPECT_EQ(kept->uid(), "u-9");
    EXPECT_EQ(kept->targetEmail(), "");

    DataLunchRequest_s request;
    request.strSessionID = "s-1";
    request.strUserID = "u-9";
    request.nSnsType = 100;
    request.strTargetEmail = "ann@example.com";
    auto link = ns::make<KXDropBoxDeepLink>();
    link->initWithDeepLinkInfo(request, 2);
    request = DataLunchRequest_s{};
    EXPECT_EQ(link->chatEvent(), 2);
    EXPECT_EQ(link->snsType(), 100);
    EXPECT_EQ(link->sessionId(), "s-1");
    EXPECT_EQ(link->uid(), "u-9");
    EXPECT_EQ(link->email(), "");
    EXPECT_EQ(link->targetEmail(), "ann@example.com");
    // Empty texts leave what is there; cleanUp empties the texts.
    link->initWithDeepLinkInfo(request, 0);
    EXPECT_EQ(link->sessionId(), "s-1");
    EXPECT_EQ(link->chatEvent(), 0);
    link->cleanUp();
    EXPECT_EQ(link->sessionId() + link->uid() + link->email() + link->targetEmail(), "");
}

} // namespace
} // namespace ptuitest
