// The contacts module's buddy cache: contacts are read from the simulated
// messenger once and then served from the cache by JID or by core contact;
// a presence change is handled on a later pass and heard by the listeners
// only when it changed what the cache shows; the setting of my presence
// reaches the core and the cache. Cloud-phone matches come from the cache.
// The core's answers to profile, search and block requests complete the
// handlers waiting under their callback keys and reach the listeners; a
// lost connection shows every cached contact offline.
#include "MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "channels/KLPublicRoomInfo.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLUserProfileInfo.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KXLoader.h"
#include "phone/KLNumberMatchedBuddyItem.h"
#include "phone/KLSIPCallHelper.h"

#include "core/IKeloMessenger.h"
#include "ns/Error.h"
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
        if (KLUserModule* module = users()) {
            module->removeAllListenByTarget(&listener_);
            module->removeAllListenByTarget(&blockListener_);
        }
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }

    static KLUserModule* users() { return KLUserModule::shareInstance(); }
    size_t lookups() { return core().recorder().count(SimMessenger::kInterface, 0, 30); }

    // Waits under the key for the core's answer, as a request would, and
    // writes what it got into answers ("key [jids] error-domain/code").
    void await(const std::string& callbackKey)
    {
        users()->callbackImpl().addCallBackKey(
            callbackKey, {}, [this](const std::string& key, const ns::Value& param, const ns::Error* error) {
                std::string line = key;
                if (param.isObject()) {
                    auto profile = std::dynamic_pointer_cast<KLUserProfileInfo>(param.objectValue());
                    line += profile ? " profile " + profile->name : " object";
                }
                for (size_t i = 0; i < param.count(); ++i)
                    line += " " + param.at(i).toString();
                if (error)
                    line += " " + error->domain + "/" + std::to_string(error->code);
                answers.push_back(line);
            });
    }

    std::vector<std::string> heard;
    std::vector<std::string> answers;
    ns::Object listener_;
    ns::Object blockListener_;
};

TEST_F(KLUserModuleTest, ContactsAreReadOnceAndServedFromTheCache)
{
    // The user's own card is cached already: the profile button shows it.
    const size_t cachedBefore = users()->cachedBuddyCount();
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
    EXPECT_EQ(users()->cachedBuddyCount(), cachedBefore + 1);

    // A contact without a name has its card refreshed, batched by the core.
    core().recorder().clear();
    ASSERT_NE(users()->getBuddyByJId("nameless@x"), nullptr);
    const auto refresh = core().recorder().callsTo(SimMessenger::kInterface, 0, 60);
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(ns::Value(refresh[0].arguments), ns::Value(ns::Array{"nameless@x", false}));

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
    ASSERT_FALSE(core().recorder().callsTo(SimMessenger::kInterface, 0, 11).empty());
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

TEST_F(KLUserModuleTest, MyOwnPresenceIsAlwaysHeard)
{
    // My own entry need not be cached, nor changed (once my JID is known).
    ASSERT_EQ(KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getMySelfJID(), SimMessenger::kDemoJid);
    users()->didBuddyPresenceUpdate(SimMessenger::kDemoJid);
    runUntilIdle();
    EXPECT_EQ(heard, std::vector<std::string>{SimMessenger::kDemoJid});
    // Someone else, not cached: nothing.
    users()->didBuddyPresenceUpdate("bo@x");
    runUntilIdle();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(KLUserModuleTest, ALostConnectionShowsEveryoneOfflineOnTheNextPass)
{
    const size_t cachedBefore = users()->cachedBuddyCount();
    ns::Ref<KLBuddyAdapter> ann = users()->getBuddyByJId("ann@x");
    ASSERT_NE(ann, nullptr);
    ASSERT_EQ(ann->presenceType, 3u);
    int all = 0;
    users()->addListenAllBuddyListUpdateByTarget(&listener_, [&all] { ++all; });

    users()->didConnectChange(0);
    runUntilIdle();
    EXPECT_EQ(all, 0);
    EXPECT_EQ(ann->presenceType, 3u);

    users()->didConnectChange(5003);
    EXPECT_EQ(ann->presenceType, 3u);
    runUntilIdle();
    EXPECT_EQ(ann->presenceType, 2u);
    EXPECT_EQ(ann->imPresence, 0);
    EXPECT_EQ(all, 1);
    // Told even with nothing cached.
    users()->didBuddyRemove("ann@x");
    users()->didBuddyRemove("");
    EXPECT_EQ(users()->cachedBuddyCount(), cachedBefore);
    users()->didConnectChange(1);
    runUntilIdle();
    EXPECT_EQ(all, 2);
}

TEST_F(KLUserModuleTest, BlockAnswersCompleteTheRequestAndReachTheListeners)
{
    std::vector<std::string> blocked;
    int wholeList = 0;
    users()->addListenBlockUsersUpdateByTarget(&blockListener_, [&](const std::vector<std::string>* jids) {
        if (!jids)
            return void(++wholeList);
        blocked.insert(blocked.end(), jids->begin(), jids->end());
    });
    ns::Ref<KLBuddyAdapter> ann = users()->getBuddyByJId("ann@x");
    ASSERT_NE(ann, nullptr);
    core().messenger().findContact("ann@x")->screenName = "Ann (blocked)";

    // The same people in another order make the same request key.
    EXPECT_EQ(KLUserModule::identifierOfJids({"ann@x", "bo@x"}), KLUserModule::identifierOfJids({"bo@x", "ann@x"}));
    EXPECT_NE(KLUserModule::identifierOfJids({"ann@x"}), KLUserModule::identifierOfJids({"bo@x"}));
    EXPECT_EQ(KLUserModule::getCallBackKey("x", ""), "x");
    await(KLUserModule::getCallBackKey(KLUserModule::blockIdentifierOfJids({"bo@x", "ann@x"}), KLUserModule::kBlockUser));
    await(KLUserModule::getCallBackKey(KLUserModule::blockIdentifierOfJids({"ann@x"}), KLUserModule::kUnblockUser));

    users()->didBlockUsers({});
    EXPECT_TRUE(answers.empty());
    users()->didBlockUsers({"ann@x", "bo@x"});
    EXPECT_EQ(answers, std::vector<std::string>{" ann@x bo@x"});
    EXPECT_EQ(blocked, (std::vector<std::string>{"ann@x", "bo@x"}));
    // They count as updated: the cached one is refilled.
    EXPECT_EQ(ann->m_screenName, "Ann (blocked)");
    EXPECT_EQ(heard, (std::vector<std::string>{"ann@x", "bo@x"}));

    users()->didUnBlockUsers({"ann@x"});
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], " ann@x");
    // Each handler runs once.
    users()->didUnBlockUsers({"ann@x"});
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(blocked.size(), 4u);

    users()->didBlockUsersUpdate();
    EXPECT_EQ(wholeList, 1);
}

TEST_F(KLUserModuleTest, ProfileAndSearchAnswersReachTheirRequests)
{
    auto profile = ns::make<KLUserProfileInfo>();
    profile->setPeerJid("ann@x");
    profile->setName("Ann Lee");
    profile->setPmn("5551234567");

    // A failure drops the waiting handler unanswered and caches nothing.
    await("queryProfile-ann@x");
    users()->didFetchProfile(3, profile);
    users()->didFetchProfile(0, nullptr);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(users()->cachedUserProfile("ann@x"), nullptr);
    EXPECT_EQ(users()->callbackImpl().callbackCount("queryProfile-ann@x"), 0u);

    await("queryProfile-ann@x");
    users()->didFetchProfile(0, profile);
    EXPECT_EQ(answers, std::vector<std::string>{"ann@x profile Ann Lee"});
    EXPECT_EQ(users()->cachedUserProfile("ann@x"), profile);

    // Searches by key: the key and the JIDs, with the core's code on failure.
    answers.clear();
    await("searchBuddy-ann");
    users()->didSearchBuddyKeyJids(0, "ann", {"ann@x", "anna@x"});
    await("searchBuddy-bob");
    users()->didSearchBuddyKeyJids(7, "bob", {});
    EXPECT_EQ(answers, (std::vector<std::string>{"ann ann@x anna@x", "bob KLBuddySearchDomian/7"}));

    // By e-mail: the first contact found takes the address, made when the
    // core does not know it yet.
    answers.clear();
    await("searchEmail-ann@corvane.example");
    users()->didSearchBuddyEmailJids(0, "ann@corvane.example", {"ann@x"});
    EXPECT_EQ(answers, std::vector<std::string>{"ann@corvane.example ann@x"});
    EXPECT_EQ(users()->getBuddyByJId("ann@x")->m_email, "ann@corvane.example");
    users()->didSearchBuddyEmailJids(0, "new@corvane.example", {"new@x"});
    ns::Ref<KLBuddyAdapter> stranger = users()->getBuddyByJId("new@x");
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(stranger->m_email, "new@corvane.example");
    EXPECT_EQ(stranger->m_jID, "new@x");
    users()->didSearchBuddyEmailJids(9, "x@corvane.example", {"x@x"});
    EXPECT_EQ(users()->getBuddyByJId("x@x"), nullptr);
}

TEST(KLPublicRoomInfoTest, ARoomTakesTheRecordsGivenFields)
{
    PublicRoom_s record;
    record.strName = "Design";
    record.strJid = "design@conference.x";
    record.strThird = "ignored";
    record.nFlag = 0x20;
    record.nAfterSixth = 99;
    record.nMemberCount = 42;
    record.strOwnerName = "Ann Lee";
    auto room = ns::make<KLPublicRoomInfo>();
    room->initWithKeloRoom(&record);
    EXPECT_EQ(room->name, "Design");
    EXPECT_EQ(room->jid, "design@conference.x");
    EXPECT_EQ(room->ownerName, "Ann Lee");
    EXPECT_EQ(room->flag, 0x20);
    EXPECT_EQ(room->memberCount, 42);
    EXPECT_FALSE(room->isSelected);
    EXPECT_FALSE(room->amIInGroup());
    room->setAmIInGroup(true);
    EXPECT_TRUE(room->amIInGroup());

    // Empty texts leave what was there; a null record changes nothing.
    PublicRoom_s bare;
    bare.strName = "Design 2";
    bare.nMemberCount = 3;
    room->initWithKeloRoom(&bare);
    EXPECT_EQ(room->name, "Design 2");
    EXPECT_EQ(room->jid, "design@conference.x");
    EXPECT_EQ(room->ownerName, "Ann Lee");
    EXPECT_EQ(room->memberCount, 3);
    room->initWithKeloRoom(nullptr);
    EXPECT_EQ(room->memberCount, 3);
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
