// The messenger adapter's people operations over the simulated core:
// contact sorting (recent conversations first, the rest in the core's
// order) and its filter, the local and server searches with their limits
// and records, and the presence subscriptions and alert set.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KXFriend.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

namespace ptuitest {
namespace {

using simcore::SimMessenger;

// Fills the simulated core with a few contacts, calls the messenger adapter, and checks both what
// comes back and what reached the core. set gives contacts their fields, and talk adds a
// conversation, which lifts a contact above the rest in a sort. jids and entries flatten results
// into strings so that a whole order is compared at once. Core calls are looked up by slot in a
// recorder that SetUp empties last, so the counts cover only a test's own calls.
constexpr const char* kPeopleMessenger = SimMessenger::kInterface;

// Four contacts carry one flag each: dee is pending, bo a robot, room a room, dev a room device.
// ann and cy carry none, so each filter bit has exactly one contact to drop.
class MessengerPeopleTest : public MessengerAdapterTest {
protected:
    void SetUp() override
    {
        MessengerAdapterTest::SetUp();
        // Names give the core's order of the rest: Ann, Bo, Cy, Dee.
        set("cy@x", {"name=Cy"});
        set("ann@x", {"name=Ann"});
        set("dee@x", {"name=Dee", "pending=1"});
        set("bo@x", {"name=Bo", "robot=1"});
        set("room@x", {"name=Aaa Room", "room=1"});
        set("dev@x", {"name=Aab Device", "room-device=1"});
        core().recorder().clear();
    }
    // Splits each field at its first '=', so "pending=1" sets pending to "1" and a value may hold
    // another '='. A failed ASSERT leaves only this helper, not the test that called it.
    void set(const std::string& jid, std::initializer_list<const char*> fields)
    {
        SimMessenger& m = core().messenger();
        std::string error;
        for (const std::string field : fields) {
            const size_t equals = field.find('=');
            ASSERT_TRUE(m.setField(m.contact(jid), field.substr(0, equals), field.substr(equals + 1), error)) << error;
        }
    }
    // A conversation with that contact whose last message is at that time
    // (seconds; fractions are kept by the message and ignored by the sort).
    void talk(const std::string& jid, double seconds)
    {
        simcore::SimChatSession& session = core().messenger().session(jid);
        // Both lines build the same id, such as "m-cy@x-300.000000", so both times are meant for
        // one message; 300 seconds become 300000 milliseconds.
        session.message("m-" + jid + "-" + std::to_string(seconds)).data.localTime = int64_t(seconds * 1000);
        session.message("m-" + jid + "-" + std::to_string(seconds)).data.serverTime = uint64_t(seconds * 1000);
    }
    static std::vector<std::string> jids(const std::vector<ns::Ref<KLBuddyAdapter>>& buddies)
    {
        std::vector<std::string> out;
        for (const auto& b : buddies)
            out.push_back(b->m_jID);
        return out;
    }
    static std::vector<std::string> entries(const ns::Array& values)
    {
        std::vector<std::string> out;
        // The prefix keeps the two forms apart: a friend where a JID belongs fails the comparison
        // even if the JID is right.
        for (const ns::Value& v : values)
            out.push_back(v.isString() ? "jid:" + v.stringValue() : "friend:" + v.objectAs<KXFriend>()->JID);
        return out;
    }
};

TEST_F(MessengerPeopleTest, RecentContactsComeFirstNewestFirstAndTheRestInTheCoresOrder)
{
    // cy at 300 leads dee at 100. The others have no message and follow by name: Aaa Room, Aab
    // Device, Ann, Bo. nobody@x has no contact and is missing from the buddies.
    talk("dee@x", 100);
    talk("cy@x", 300);
    const std::vector<std::string> all = {"dee@x", "room@x", "bo@x", "cy@x", "ann@x", "nobody@x", "dev@x"};
    EXPECT_EQ(jids(messenger()->sortBudddies(all)),
              (std::vector<std::string>{"cy@x", "dee@x", "room@x", "dev@x", "ann@x", "bo@x"}));
    // The rest went to the core in the input order (slot 71).
    const auto sorted = callsTo(kPeopleMessenger, 0, 71);
    // Read before the sorts below, so one call is expected. cy and dee are not in it, as their
    // place is already settled; nobody@x still is.
    ASSERT_EQ(sorted.size(), 1u);
    EXPECT_EQ(sorted[0].arguments.at(0).description(),
              ns::Value(ns::Array{"room@x", "bo@x", "ann@x", "nobody@x", "dev@x"}).description());

    // As JIDs and as friends; a friend carries its last message's time.
    EXPECT_EQ(entries(messenger()->sortBudddies(all, true)),
              (std::vector<std::string>{"jid:cy@x", "jid:dee@x", "jid:room@x", "jid:dev@x", "jid:ann@x", "jid:bo@x",
                                        "jid:nobody@x"}));
    // The type of the second argument picks the result: a bool asks for JIDs (true) or friends
    // (false), an int64_t filters buddies. nobody@x stays last among the JIDs but yields no
    // friend.
    const ns::Array friends = messenger()->sortBudddies(all, false);
    ASSERT_EQ(entries(friends), (std::vector<std::string>{"friend:cy@x", "friend:dee@x", "friend:room@x",
                                                          "friend:dev@x", "friend:ann@x", "friend:bo@x"}));
    ASSERT_NE(friends[0].objectAs<KXFriend>()->time(), nullptr);
    EXPECT_EQ(friends[0].objectAs<KXFriend>()->time()->timeIntervalSince1970(), 300);
    EXPECT_TRUE(messenger()->sortBudddies({}).empty());
}

TEST_F(MessengerPeopleTest, OnlyAStrictlyNewerSecondGoesFirst)
{
    // Within one second the times count as equal: the input order stays.
    talk("ann@x", 200.2);
    // ann and cy both count as second 200, bo as 199. With fractions cy (200.7) would pass ann
    // (200.2); without them ann keeps its earlier place, and only bo moves back.
    talk("cy@x", 200.7);
    talk("bo@x", 199.9);
    EXPECT_EQ(jids(messenger()->sortBudddies({"ann@x", "bo@x", "cy@x"})),
              (std::vector<std::string>{"ann@x", "cy@x", "bo@x"}));
}

TEST_F(MessengerPeopleTest, FilterBitsDropRoomDevicesRoomsBotsAndPendingRecentOrNot)
{
    // dee is both pending and recent, so the rows show that a filter also applies to contacts
    // lifted by a conversation.
    talk("dee@x", 100);
    const std::vector<std::string> all = {"dee@x", "room@x", "bo@x", "cy@x", "ann@x", "dev@x"};
    struct Row {
        int64_t filter;
        std::vector<std::string> kept;
    };
    // Filter 0 gives the full order, and the next four rows lose one contact each without moving
    // the others. 15 has the four low bits set and loses dee, room, bo and dev together.
    for (const Row& row : {Row{0, {"dee@x", "room@x", "dev@x", "ann@x", "bo@x", "cy@x"}},
                           Row{KLMessengerAdapter::kFilterPending, {"room@x", "dev@x", "ann@x", "bo@x", "cy@x"}},
                           Row{KLMessengerAdapter::kFilterKeloRoom, {"dee@x", "dev@x", "ann@x", "bo@x", "cy@x"}},
                           Row{KLMessengerAdapter::kFilterRobot, {"dee@x", "room@x", "dev@x", "ann@x", "cy@x"}},
                           Row{KLMessengerAdapter::kFilterRoomDevice, {"dee@x", "room@x", "ann@x", "bo@x", "cy@x"}},
                           Row{15, {"ann@x", "cy@x"}}}) {
        SCOPED_TRACE(row.filter);
        EXPECT_EQ(jids(messenger()->sortBudddies(all, row.filter)), row.kept);
    }
    // A null contact passes even with all four bits set.
    EXPECT_TRUE(KLMessengerAdapter::isPassed(nullptr, 15));
}

TEST_F(MessengerPeopleTest, LocalSearchesAskTheirLimitsAndGiveNilOrEmptyAsTheyShould)
{
    talk("dee@x", 50);
    // "e" matches Dee and Aab Device. By name dev would come first; the conversation puts dee
    // ahead.
    EXPECT_EQ(jids(messenger()->getMatchedBuddiesByKey("e")), (std::vector<std::string>{"dee@x", "dev@x"}));
    EXPECT_EQ(jids(messenger()->getMatchedBuddiesByKey("e", KLMessengerAdapter::kFilterPending)),
              std::vector<std::string>{"dev@x"});
    // The limit depends on the form called: 256 without a filter, 500 with one. The calls are read
    // here, before the searches below add more.
    const auto searches = callsTo(kPeopleMessenger, 0, 64);
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[0].arguments.at(2).toInt64(), 256);
    EXPECT_EQ(searches[1].arguments.at(2).toInt64(), 500);
    EXPECT_EQ(messenger()->searchLocalBuddyByKey("e"), (std::vector<std::string>{"dee@x", "dev@x"}));
    std::vector<std::string> friends;
    for (const auto& person : messenger()->getMatchedFriendsByKey("e"))
        friends.push_back(person->JID);
    EXPECT_EQ(friends, (std::vector<std::string>{"dee@x", "dev@x"}));

    // The core finding only an empty JID: nil sorted, an empty array unsorted.
    set("", {"name=zzz-none"});
    EXPECT_TRUE(messenger()->getMatchedBuddiesByKey("zzz-none").empty());
    // An optional equals a vector only when it holds one, so this line tells an empty list from
    // nil.
    EXPECT_EQ(messenger()->searchLocalBuddyByKey("zzz-none"), std::vector<std::string>{});
    core().setAnswer(kPeopleMessenger, 0, 64, ns::Value(int64_t{0}));
    EXPECT_EQ(messenger()->searchLocalBuddyByKey("e"), std::nullopt);
    EXPECT_EQ(messenger()->searchLocalBuddyByKey(""), std::nullopt);
}

TEST_F(MessengerPeopleTest, ServerSearchesSendTheirKeysAndTheSixContactTypes)
{
    // An empty key is still a request and goes out; only an absent one is refused. Three calls
    // therefore leave two records.
    EXPECT_TRUE(messenger()->searchBuddyByKey_v2(std::string("ann")));
    EXPECT_TRUE(messenger()->searchBuddyByKey_v2(std::string("")));
    EXPECT_FALSE(messenger()->searchBuddyByKey_v2(std::nullopt));
    const auto records = callsTo(kPeopleMessenger, 0, 44);
    ASSERT_EQ(records.size(), 2u);
    for (const auto& call : records) {
        EXPECT_EQ(call.arguments.at(1).toString(), "0,2,4,5,6,7");
        EXPECT_EQ(call.arguments.at(2).toString(), "");
    }
    // searchBuddyByKey keeps the same rule, while searchBuddy turns an empty key away and slot 43
    // sees no call.
    EXPECT_TRUE(messenger()->searchBuddyByKey(std::string("")));
    EXPECT_FALSE(messenger()->searchBuddyByKey(std::nullopt));
    EXPECT_FALSE(messenger()->searchBuddy(""));
    EXPECT_EQ(callsTo(kPeopleMessenger, 0, 45).size(), 1u);
    EXPECT_EQ(callsTo(kPeopleMessenger, 0, 43).size(), 0u);

    // The people found: contacts from the cache, refreshed; others as
    // call-queue entries.
    set("queue@x", {"name=Sales queue", "type=5"});
    core().messenger().setSearchResult({"ann@x", "queue@x"});
    EXPECT_EQ(jids(messenger()->getBuddySearchData()), (std::vector<std::string>{"ann@x", "queue@x"}));
}

TEST_F(MessengerPeopleTest, SessionsAndChannelsAreFoundInTheCoresOrder)
{
    talk("ann@x", 100);
    talk("cy@x", 300);
    // cy at 300 precedes ann at 100. The repeated ann@x yields one entry, and none@x, without a
    // conversation, yields none.
    EXPECT_EQ(messenger()->sortSessionsByKeyAndMsgTime("", {"ann@x", "cy@x", "ann@x", "none@x"}),
              (std::vector<std::string>{"cy@x", "ann@x"}));
    const auto sorted = callsTo(kPeopleMessenger, 0, 74);
    ASSERT_EQ(sorted.size(), 1u);
    // Sent once each, in byte order.
    EXPECT_EQ(sorted[0].arguments.at(1).description(), ns::Value(ns::Array{"ann@x", "cy@x", "none@x"}).description());
    // A key without a match gives an empty list, but an empty list of JIDs gives nil.
    EXPECT_EQ(messenger()->sortSessionsByKeyAndMsgTime("zzz", {"ann@x"}), std::vector<std::string>{});
    EXPECT_EQ(messenger()->sortSessionsByKeyAndMsgTime("", {}), std::nullopt);

    std::string error;
    // g2 is made first and Design sorts before Desk, yet g1 is expected first: the result agrees
    // with the order of the JIDs. The key "des" also shows that case is ignored.
    ASSERT_TRUE(core().fireEvent("im-set", {"group", "g2@conference.x", "name=Design"}, error)) << error;
    ASSERT_TRUE(core().fireEvent("im-set", {"group", "g1@conference.x", "name=Desk"}, error)) << error;
    EXPECT_EQ(messenger()->searchLocalChannelByKey("des"),
              (std::vector<std::string>{"g1@conference.x", "g2@conference.x"}));
    // Unlike the sessions above, channels without a match give nil.
    EXPECT_EQ(messenger()->searchLocalChannelByKey("nothing"), std::nullopt);
    EXPECT_EQ(messenger()->searchLocalChannelByKey(""), std::nullopt);
}

TEST_F(MessengerPeopleTest, PresenceSubscriptionsAndTheAlertSetReachTheCore)
{
    // With nothing to ask for, these return 1, or false for the unsubscription, and the zero below
    // shows that none of them called the core.
    EXPECT_EQ(messenger()->getContactsPresence_V2({}), 1);
    EXPECT_EQ(messenger()->subscribeContactsPresence_v2({}, 2), 1);
    EXPECT_FALSE(messenger()->unsubscribeContactsPresence({}));
    EXPECT_EQ(messenger()->subscribeContactsPresence_v2WithInfoDict({}), 1);
    EXPECT_EQ(callsOn(kPeopleMessenger), 0u);

    EXPECT_EQ(messenger()->getContactsPresence_V2({"ann@x", ""}), 0);
    // A non-zero answer from the core turns into false.
    core().setAnswer(kPeopleMessenger, 0, 21, ns::Value(int64_t{7}));
    EXPECT_FALSE(messenger()->unsubscribeContactsPresence({"ann@x"}));
    // Number keys are kinds; other keys and non-arrays are skipped; an
    // empty list still goes.
    EXPECT_EQ(messenger()->subscribeContactsPresence_v2WithInfoDict(
                  {{"2", ns::Value(ns::Array{"ann@x", "cy@x"})}, {"x", ns::Value(ns::Array{"bo@x"})},
                   {"3", ns::Value("bo@x")}, {"-1", ns::Value(ns::Array{"", ns::Value(int64_t{4})})}}),
              0);
    EXPECT_EQ(messenger()->subscribeContactsPresence_v2WithInfoDict({{"5", ns::Value(ns::Array{})}}), 0);
    const auto items = callsTo(kPeopleMessenger, 0, 20);
    // One call carries the mixed dictionary with its kinds merged into a single list, the other
    // the empty list.
    ASSERT_EQ(items.size(), 2u);
    // Entries read JID, '#', kind. The empty JID under "-1" becomes "#-1", and the number 4 beside
    // it is dropped because it is not a string.
    EXPECT_EQ(items[0].arguments.at(0).description(), ns::Value(ns::Array{"#-1", "ann@x#2", "cy@x#2"}).description());
    EXPECT_EQ(items[1].arguments.at(0).description(), ns::Value(ns::Array{}).description());

    EXPECT_TRUE(messenger()->canSubscribePresenceAlert("ann@x"));
    EXPECT_FALSE(messenger()->canSubscribePresenceAlert("nobody@x"));
    std::vector<std::string> watched = {"untouched"};
    // With no alerts set the query succeeds but leaves the caller's list alone, so old content
    // survives.
    EXPECT_TRUE(messenger()->queryAvailableAlertBuddyAll(&watched));
    EXPECT_EQ(watched, std::vector<std::string>{"untouched"});
    EXPECT_TRUE(messenger()->addAvailableAlertBuddy("cy@x"));
    EXPECT_TRUE(messenger()->addAvailableAlertBuddy("ann@x"));
    EXPECT_TRUE(messenger()->queryAvailableAlertBuddyAll(&watched));
    // The old entry is gone: the list is replaced, not extended. ann comes first although cy was
    // added first.
    EXPECT_EQ(watched, (std::vector<std::string>{"ann@x", "cy@x"}));
    EXPECT_TRUE(messenger()->removeAvailableAlertBuddy("ann@x"));
    // ann is already out of the set, so a second removal reports false.
    EXPECT_FALSE(messenger()->removeAvailableAlertBuddy("ann@x"));
    EXPECT_FALSE(messenger()->queryAvailableAlertBuddyAll(nullptr));
}

} // namespace
} // namespace ptuitest
