// The contacts module's buddy cache: contacts are read from the simulated
// messenger once and then served from the cache by JID or by core contact;
// a presence change is handled on a later pass and heard by the listeners
// only when it changed what the cache shows; the setting of my presence
// reaches the core and the cache. Cloud-phone matches come from the cache.
#include "MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KXLoader.h"
#include "phone/KLNumberMatchedBuddyItem.h"
#include "phone/KLSIPCallHelper.h"

#include "ns/Perform.h"
#include "simcore/SimMessenger.h"

namespace ptuitest {
namespace {

using simcore::SimMessenger;

class KLUserModuleTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        ASSERT_NE(users(), nullptr);
        SimMessenger& m = core().messenger();
        m.change(m.contact("ann@x"), [](simcore::SimBuddy& b) {
            b.screenName = "Ann Lee";
            b.presence = 3;
            b.desktopOnline = true;
            b.directNumbers = {"+1 555 0101"};
            b.hasCloudPhone = true;
        });
        m.contact("nameless@x");
        users()->addListenBuddiesUpdateByTarget(&listener_, [this](const std::vector<std::string>& jids) {
            heard.insert(heard.end(), jids.begin(), jids.end());
        });
        core().recorder().clear();
    }
    void TearDown() override
    {
        if (KLUserModule* module = users())
            module->removeAllListenByTarget(&listener_);
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }

    static KLUserModule* users() { return KLUserModule::shareInstance(); }
    size_t lookups() { return core().recorder().count(SimMessenger::kInterface, 0, 30); }

    std::vector<std::string> heard;
    ns::Object listener_;
};

TEST_F(KLUserModuleTest, ContactsAreReadOnceAndServedFromTheCache)
{
    ns::Ref<KLBuddyAdapter> ann = users()->getBuddyByJId("ann@x");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->m_screenName, "Ann Lee");
    EXPECT_EQ(lookups(), 1u);
    EXPECT_EQ(users()->getBuddyByJId("ann@x"), ann);
    EXPECT_EQ(users()->getBuddyByKeloBuddy(core().messenger().findContact("ann@x")), ann);
    EXPECT_EQ(lookups(), 1u);
    EXPECT_EQ(users()->getBuddyByJId(""), nullptr);
    EXPECT_EQ(users()->getBuddyByJId("nobody@x"), nullptr);
    EXPECT_EQ(users()->getBuddyByKeloBuddy(nullptr), nullptr);
    EXPECT_EQ(users()->cachedBuddyCount(), 1u);

    // A contact without a name has its card refreshed.
    EXPECT_EQ(core().recorder().count(SimMessenger::kInterface, 0, 60), 0u);
    ASSERT_NE(users()->getBuddyByJId("nameless@x"), nullptr);
    const auto refresh = core().recorder().callsTo(SimMessenger::kInterface, 0, 60);
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(ns::Value(refresh[0].arguments), ns::Value(ns::Array{"nameless@x", true}));

    // The call-queue look-up refills what the cache has.
    core().messenger().findContact("ann@x")->screenName = "Ann L.";
    EXPECT_EQ(users()->getBuddyByKeloBuddy(core().messenger().findContact("ann@x"))->m_screenName, "Ann Lee");
    EXPECT_EQ(users()->getCallQueueBuddyByKeloBuddy(core().messenger().findContact("ann@x")), ann);
    EXPECT_EQ(ann->m_screenName, "Ann L.");

    // Numbers the cloud phone dials give the cache's contacts.
    const auto matches = KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getBuddyWithNumber("+1 555 0101");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0]->buddy(), ann);
    EXPECT_EQ(matches[0]->buddyType(), 3);
}

TEST_F(KLUserModuleTest, PresenceChangesAreHandledLaterAndHeardWhenTheyShow)
{
    ns::Ref<KLBuddyAdapter> ann = users()->getBuddyByJId("ann@x");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->presenceType, 3u);
    std::string error;
    ASSERT_TRUE(core().fireEvent("im-presence", {"ann@x", "2", "3"}, error)) << error;
    users()->didBuddyPresenceUpdate("ann@x");
    users()->didBuddyPresenceUpdate("");
    EXPECT_TRUE(heard.empty());
    runUntilIdle();
    EXPECT_EQ(ann->presenceType, 9u);
    EXPECT_EQ(heard, std::vector<std::string>{"ann@x"});
    // Nothing changed: nothing heard.
    users()->didBuddyPresenceUpdate("ann@x");
    runUntilIdle();
    EXPECT_EQ(heard.size(), 1u);

    // Setting my presence goes to the core, and the cache hears of me.
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    EXPECT_TRUE(messenger->setPresenct(1));
    EXPECT_EQ(core().messenger().myPresence, 1);
    EXPECT_EQ(ns::Value(core().recorder().callsTo(SimMessenger::kInterface, 0, 11).back().arguments),
              ns::Value(ns::Array{int64_t{1}}));
    EXPECT_GT(ns::pendingPerformCount(users()), 0u);
    runUntilIdle();
    core().messenger().acceptsPresence = false;
    EXPECT_FALSE(messenger->setPresenct(3));
    EXPECT_EQ(ns::pendingPerformCount(users()), 0u);

    // Contacts the core says changed are refilled and heard.
    heard.clear();
    core().messenger().findContact("ann@x")->screenName = "Ann Lee-Berg";
    users()->didBuddiesUpdate({"ann@x", "", "bo@x"});
    EXPECT_EQ(ann->m_screenName, "Ann Lee-Berg");
    EXPECT_EQ(heard, (std::vector<std::string>{"ann@x", "bo@x"}));
}

TEST_F(KLUserModuleTest, ChannelsAreAskedOfTheMessengerAndCached)
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(channels->getChannelById("", true), nullptr);
    // The messenger has no channels to give yet.
    EXPECT_EQ(channels->getChannelById("team@conference.x", true), nullptr);
}

TEST_F(KLUserModuleTest, ThePhoneHelperReadsTheLinkWhenItComesUp)
{
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    ASSERT_NE(sip, nullptr);
    sip->onIMXmppConnect();
    EXPECT_EQ(core().recorder().count(SimMessenger::kInterface, 0, 4), 1u);
}

} // namespace
} // namespace ptuitest
