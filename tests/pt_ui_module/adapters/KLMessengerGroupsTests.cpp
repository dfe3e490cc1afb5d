// The messenger adapter's contact requests and contact groups, channels and
// group chats with the public-channel search, and blocking, custom contact
// groups and profile requests, over the simulated core: each row names the
// slot it must reach with which arguments, what it answers, and what it
// answers without a messenger.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLPublicRoomInfo.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLSubscribeRequestAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "core/IKeloMessenger.h"
#include "ns/Alert.h"
#include "ns/ModalResponder.h"
#include "ns/Window.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"
#include "simcore/SimSubscribeRequest.h"

#include <functional>
#include <limits>

namespace ptuitest {
namespace {

using simcore::SimMessenger;

// Each test drives the adapter from messenger() against the simulated core behind core(), then
// judges it by its answer and by the calls the recorder kept for the messenger interface. The
// table tests pass their rows to expectRows, which runs them in order on one shared simulated
// state, so a row may depend on what earlier rows changed, and then repeats them with the
// messenger withheld. The other tests seed the simulator's own objects and read the result back. A
// test withholds the messenger by making slot 20 of interface 1 on kAppAPI answer false, and that
// answer stays in force until the answers are cleared.
constexpr const char* kGroupsMessenger = SimMessenger::kInterface;
// Negative, so it cannot equal a slot number used in the tables. A row with it demands that
// nothing at all reaches the messenger, reads included.
constexpr int kNoSlot = -1;

// Builds the array value that a list argument or list answer is compared with. An empty list gives
// an empty array, which the rows keep apart from ns::Value(), their mark for nil.
ns::Value groupsList(std::initializer_list<const char*> items)
{
    ns::Array values;
    for (const char* item : items)
        values.push_back(ns::Value(std::string(item)));
    return ns::Value(std::move(values));
}

// Turns a list the adapter returned into the same shape as groupsList, so that order, duplicates
// and empty strings all count in the comparison.
ns::Value groupsStrings(const std::vector<std::string>& items)
{
    ns::Array values;
    for (const std::string& item : items)
        values.push_back(ns::Value(item));
    return ns::Value(std::move(values));
}

// One operation: the messenger slot it reaches (kNoSlot: none) with those
// arguments, its answer, and its answer without a messenger.
struct GroupsRow {
    const char* what;
    int slot;
    // Wraps the adapter's answer in a value so that one row type covers flags, counts, optionals
    // and out parameters. Counts are widened to int64_t, as the expected side is, and an empty
    // optional becomes ns::Value().
    std::function<ns::Value(KLMessengerAdapter&)> call;
    // Compared in order and in full with what the recorder kept; not looked at when slot is
    // kNoSlot.
    ns::Array arguments;
    // The answer in the first pass, given the state that the rows before this one have left
    // behind.
    ns::Value expected;
    // The answer in the second pass, which starts only after every row has run once with a
    // messenger.
    ns::Value absent;
};

class MessengerGroupsTest : public MessengerAdapterTest {
protected:
    void SetUp() override
    {
        MessengerAdapterTest::SetUp();
        SimMessenger& m = core().messenger();
        // This name ends up in the JSON text that addBuddyByJID sends, so the request rows depend
        // on it.
        m.myself().screenName = "Demo User";
        m.contact("ann@x").screenName = "Ann";
        m.contact("bo@x").screenName = "Bo";
        // Gives the phone-number row something to match: the key 555 occurs in this number.
        m.contact("bo@x").sipPhoneNumber = "+1 555 0100";
        // Drops whatever was recorded during set-up, so a test that reads the recorder without
        // clearing it first sees only its own calls.
        core().recorder().clear();
    }

    // Counts calls on the messenger interface alone. Calls on other interfaces, such as kAppAPI,
    // do not spoil a row that must reach no slot.
    size_t messengerCalls() { return callsOn(kGroupsMessenger); }

    // Runs the rows twice, first with a messenger and then without. The first pass checks answer,
    // slot and arguments; the second checks the answer only. Rows must be listed in an order that
    // suits the state they share, since nothing is reset between them.
    void expectRows(const std::vector<GroupsRow>& rows)
    {
        for (const GroupsRow& row : rows) {
            SCOPED_TRACE(row.what);
            // Without this, a slot used by two rows, such as 39 in the request table, would show
            // the earlier row's call as well and fail the count of one.
            core().recorder().clear();
            EXPECT_EQ(row.call(*messenger()), row.expected);
            if (row.slot == kNoSlot) {
                EXPECT_EQ(messengerCalls(), 0u);
                continue;
            }
            // Filters by the row's own slot, so an operation may make other messenger calls on its
            // way without failing the row.
            const auto calls = callsTo(kGroupsMessenger, 0, row.slot);
            // Fatal because front() on an empty list would be undefined. It leaves expectRows at
            // once, so the remaining rows and the whole second pass are skipped, whereas a wrong
            // answer above lets the next row run.
            ASSERT_EQ(calls.size(), 1u) << "slot " << row.slot;
            EXPECT_EQ(ns::Value(calls.front().arguments), ns::Value(row.arguments));
        }
        // Has to wait until the first pass is over: from here on the adapter finds no messenger,
        // and no row could reach its slot.
        core().setAnswer(kAppAPI, 1, 20, ns::Value(false));
        for (const GroupsRow& row : rows) {
            SCOPED_TRACE(std::string("without a messenger: ") + row.what);
            EXPECT_EQ(row.call(*messenger()), row.absent);
        }
        // Gives the messenger back to the test that called, which may go on using it. It also
        // drops answers the test set earlier, so a forced answer belongs after expectRows, not
        // before.
        core().clearAnswers();
    }
};

// --- Contact requests and contact groups -----------------------------------------------------

TEST_F(MessengerGroupsTest, ContactRequestsAndBuiltInGroupsReachTheirSlots)
{
    SimMessenger& m = core().messenger();
    // The second argument marks the request as read. The three requests get indexes 0, 1 and 2:
    // cy@x is read, dee@x and eve@x are not, and only eve@x has type 1. Hence the rows expect 2
    // unread, 3 in all and 1 for getPendingRequestCount(1).
    m.addSubscribeRequest("cy@x", true);
    m.addSubscribeRequest("dee@x");
    m.addSubscribeRequest("eve@x").type = 1;
    // Compared as plain text, so the key, the spacing and the closing line break must match
    // exactly what the adapter builds.
    const std::string request = "{\"screenname\":\"Demo User\"}\n";
    // Order matters. Accepting dee@x comes before the counts and leaves them at 2 unread and 3 in
    // all, while deleting index 2 stands last because the counts and the lookup by position need
    // all three requests.
    const std::vector<GroupsRow> rows = {
        {"a request carries my screen name", 39,
         [](KLMessengerAdapter& a) { return ns::Value(a.addBuddyByJID("ann@x", std::nullopt, std::nullopt)); },
         {"ann@x", request, "", "", ""}, true, false},
        {"a request with name and e-mail", 39,
         [](KLMessengerAdapter& a) { return ns::Value(a.addBuddyByJID("ann@x", "Ann", "ann@mail")); },
         {"ann@x", request, "", "Ann", "ann@mail"}, true, false},
        {"a request without a JID", kNoSlot,
         [](KLMessengerAdapter& a) { return ns::Value(a.addBuddyByJID("", "Ann", "ann@mail")); }, {}, false, false},
        {"favourites", 39, [](KLMessengerAdapter& a) { return ns::Value(a.addToFavoriteGroup("ann@x")); },
         {"ann@x", "", "Favorites", "", ""}, true, false},
        {"favourites without a JID", kNoSlot, [](KLMessengerAdapter& a) { return ns::Value(a.addToFavoriteGroup("")); },
         {}, false, false},
        {"out of favourites", 42, [](KLMessengerAdapter& a) { return ns::Value(a.removeFromFavoriteGroup("ann@x")); },
         {"ann@x", "Favorites"}, true, false},
        {"auto-accept", 39, [](KLMessengerAdapter& a) { return ns::Value(a.addToAutoResponseGroup("ann@x")); },
         {"ann@x", "", "AutoAccept", "", ""}, true, false},
        {"out of auto-accept", 42,
         [](KLMessengerAdapter& a) { return ns::Value(a.removeFromAutoResponseGroup("ann@x")); },
         {"ann@x", "AutoAccept"}, true, false},
        {"by e-mail", 40, [](KLMessengerAdapter& a) { return ns::Value(a.addBuddyByEmail("zed@mail")); },
         {"zed@mail"}, true, false},
        {"same organisation", 41, [](KLMessengerAdapter& a) { return ns::Value(a.addSameOrgBuddyByJID("zed@x")); },
         {"zed@x"}, true, false},
        // Only a nil JID is refused: an empty one reaches the core.
        {"remove an empty JID", 50, [](KLMessengerAdapter& a) { return ns::Value(a.removeBuddy(std::string())); },
         {"", ""}, false, false},
        {"remove nil", kNoSlot, [](KLMessengerAdapter& a) { return ns::Value(a.removeBuddy(std::nullopt)); }, {},
         false, false},
        {"accept", 49, [](KLMessengerAdapter& a) { return ns::Value(a.ackBuddySubscribeWithJID("dee@x", true)); },
         {"dee@x", true}, true, false},
        {"answer without a JID", kNoSlot,
         [](KLMessengerAdapter& a) { return ns::Value(a.ackBuddySubscribeWithJID("", false)); }, {}, false, false},
        {"pending sent requests", 198, [](KLMessengerAdapter& a) { return ns::Value(int64_t{a.getPendingRequestCount(1)}); },
         {int64_t{1}}, int64_t{1}, int64_t{0}},
        {"unread requests", 197, [](KLMessengerAdapter& a) { return ns::Value(int64_t{a.getUnreadRequestCount()}); },
         {}, int64_t{2}, int64_t{0}},
        {"all requests", 199, [](KLMessengerAdapter& a) { return ns::Value(int64_t{a.getSubscribeRequestCount()}); },
         {}, int64_t{3}, int64_t{0}},
        {"a request by position", 200,
         [](KLMessengerAdapter& a) {
             // Positions start at 0, so 1 is dee@x, the second request added.
             auto r = a.getSubscribeRequestAt(1);
             return r ? ns::Value(r->requestID) : ns::Value();
         },
         {int64_t{1}}, std::string("dee@x"), ns::Value()},
        {"past the end: an empty adapter", 200,
         [](KLMessengerAdapter& a) {
             // Only three requests exist, yet position 9 gives an adapter with an empty requestID,
             // not null. Null appears only without a messenger, so a caller cannot use it to find
             // the end of the list.
             auto r = a.getSubscribeRequestAt(9);
             return r ? ns::Value(r->requestID) : ns::Value();
         },
         {int64_t{9}}, std::string(), ns::Value()},
        {"contact groups", 76, [](KLMessengerAdapter& a) { return ns::Value(int64_t{a.getBuddyGroupCount()}); }, {},
         int64_t{0}, int64_t{0}},
        {"no favourites group", 82,
         [](KLMessengerAdapter& a) { return ns::Value(a.getFavoriteBuddyGroup() != nullptr); }, {}, false, false},
        {"no group of a type", 83,
         [](KLMessengerAdapter& a) {
             // The type goes to the core unchanged. With no group of that type the optional is
             // empty, which is also the answer without a messenger.
             auto id = a.getBuddyGroupIDByType(7);
             return id ? ns::Value(*id) : ns::Value();
         },
         {int64_t{7}}, ns::Value(), ns::Value()},
        {"a group by nil id", kNoSlot,
         [](KLMessengerAdapter& a) { return ns::Value(a.getBuddyGroupWithID(std::nullopt) != nullptr); }, {}, false,
         false},
        {"delete a request", 201, [](KLMessengerAdapter& a) { return ns::Value(a.deleteSubscribeRequest(2)); },
         {int64_t{2}}, true, false},
    };
    expectRows(rows);
}

TEST_F(MessengerGroupsTest, ARequestsReadFlagIsYesWhenNoIndexMatches)
{
    SimMessenger& m = core().messenger();
    m.addSubscribeRequest("cy@x", true);
    m.addSubscribeRequest("dee@x");
    EXPECT_TRUE(messenger()->isSubscribeRequestIsReadByIndex(0));
    EXPECT_FALSE(messenger()->isSubscribeRequestIsReadByIndex(1));
    // No request has index 7, and the answer is still yes. A caller therefore cannot tell a read
    // request from one that does not exist.
    EXPECT_TRUE(messenger()->isSubscribeRequestIsReadByIndex(7));
    // A deleted request keeps its index out of use.
    ASSERT_TRUE(messenger()->deleteSubscribeRequest(0));
    // Index 0 was deleted and index 1 is still held by dee@x, so the new request gets 2. Were 0
    // given out again, the next check would find the unread eve@x and answer no.
    EXPECT_EQ(m.addSubscribeRequest("eve@x").index, 2u);
    EXPECT_TRUE(messenger()->isSubscribeRequestIsReadByIndex(0));
    core().setAnswer(kAppAPI, 1, 20, ns::Value(false));
    // Index 1 was unread a moment ago; with no messenger to ask, the answer falls back to yes.
    EXPECT_TRUE(messenger()->isSubscribeRequestIsReadByIndex(1));
}

TEST_F(MessengerGroupsTest, TheNewestRequestIsTheFirstOfTheLatestTime)
{
    SimMessenger& m = core().messenger();
    EXPECT_EQ(messenger()->getNewestSubscribeRequest(), nullptr);
    // Sets time and text straight on the simulated request, whose index follows from the order of
    // the calls: 0 for cy@x up to 4 for gus@x.
    const auto add = [&](const char* jid, int64_t time, const char* text) {
        simcore::SimSubscribeRequest& request = m.addSubscribeRequest(jid);
        request.timeStamp = time;
        request.message = text;
    };
    add("cy@x", 100, "first");
    add("dee@x", 300, "second");
    add("eve@x", 300, "third");
    // A time before 1970 must count as older than the others, not as a very large number.
    add("fay@x", -5, "fourth");
    ns::Ref<KLSubscribeRequestAdapter> newest = messenger()->getNewestSubscribeRequest();
    ASSERT_NE(newest, nullptr);
    // dee@x and eve@x share the time 300. Only a strictly later time may replace the current best,
    // so the one met first, index 1 with the text "second", stays.
    EXPECT_EQ(newest->requestID, "dee@x");
    EXPECT_EQ(newest->requestMsg, "second");
    EXPECT_EQ(newest->index, 1);
    // The core's time is in whole seconds since 1970, and the adapter offers it as a date.
    EXPECT_EQ(newest->timeStamp, ns::Date::dateWithTimeIntervalSince1970(300));
    // The largest 64-bit time has to win over 300, which guards against a comparison that narrows
    // the value or overflows in arithmetic.
    add("gus@x", std::numeric_limits<int64_t>::max(), "last");
    newest = messenger()->getNewestSubscribeRequest();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->requestID, "gus@x");
    core().setAnswer(kAppAPI, 1, 20, ns::Value(false));
    EXPECT_EQ(messenger()->getNewestSubscribeRequest(), nullptr);
}

TEST_F(MessengerGroupsTest, PendingRequestsAreAnEmptyArrayAndRoomGroupsNilWhenNone)
{
    // Nothing pending is a present but empty array; the end of this test shows that an absent one
    // stands for no messenger.
    ASSERT_TRUE(messenger()->getPendingRequests().has_value());
    EXPECT_TRUE(messenger()->getPendingRequests()->empty());
    EXPECT_TRUE(messenger()->getRoomsGroups().empty());
    EXPECT_TRUE(messenger()->getRoomDevices().empty());

    SimMessenger& m = core().messenger();
    m.addSubscribeRequest("cy@x");
    // Type 1 keeps dee@x out of the pending list, so three requests give two entries, in the order
    // they were added.
    m.addSubscribeRequest("dee@x").type = 1;
    m.addSubscribeRequest("ann@x");
    const auto pending = messenger()->getPendingRequests();
    ASSERT_TRUE(pending.has_value());
    ASSERT_EQ(pending->size(), 2u);
    EXPECT_EQ((*pending)[0]->m_jID, "cy@x");
    // SetUp gave ann@x the name Ann, and the entry shows it although the request itself carries no
    // name here.
    EXPECT_EQ((*pending)[1]->m_screenName, "Ann");

    m.buddyGroup("rooms-1").roomGroup = true;
    // The display name differs from the key on purpose: the favourites group must be found without
    // relying on what it is called.
    m.buddyGroup("Favorites").name = "Favourite people";
    m.change(m.contact("dev@x"), [](simcore::SimBuddy& b) { b.roomDevice = true; });
    EXPECT_EQ(messenger()->getRoomsGroups().size(), 1u);
    ASSERT_NE(messenger()->getFavoriteBuddyGroup(), nullptr);
    ASSERT_EQ(messenger()->getRoomDevices().size(), 1u);
    EXPECT_EQ(messenger()->getRoomDevices().front()->m_jID, "dev@x");
    // Counts both groups made above, the room group as well as the favourites.
    EXPECT_EQ(messenger()->getBuddyGroupCount(), 2u);
    // Changes the group made earlier, since the same key returns the same group. The XMPP id is
    // separate from that key, and the lookup below goes by the XMPP id.
    m.buddyGroup("rooms-1").xmppId = "rooms@xmpp";
    EXPECT_NE(messenger()->getBuddyGroupWithXmppID(std::string("rooms@xmpp")), nullptr);
    EXPECT_EQ(messenger()->getBuddyGroupWithXmppID(std::string("other@xmpp")), nullptr);

    core().setAnswer(kAppAPI, 1, 20, ns::Value(false));
    EXPECT_FALSE(messenger()->getPendingRequests().has_value());
}

// --- Blocking, custom groups and profiles ---------------------------------------------------

TEST_F(MessengerGroupsTest, BlockingProfilesAndCustomGroupsReachTheirSlots)
{
    // The membership rows build on each other. Adding cy@x makes g2 {cy@x}, removing bo@x leaves
    // g1 {ann@x}, and the move then takes ann@x to the end of g2.
    core().messenger().customGroups["g1"] = {"Team", {"ann@x", "bo@x"}};
    core().messenger().customGroups["g2"] = {"Friends", {}};
    // Starts with an empty JID so that the list row has something to drop. Blocking bo@x and ann@x
    // and then unblocking bo@x leaves zed@x and ann@x beside it, and getAllBlockContacts returns
    // just those two, in that order.
    core().messenger().blocked = {"", "zed@x"};
    // An empty list is refused before the core is asked, while a list holding one empty JID is
    // sent. Chat availability is the exception to the negative default: it answers yes for an
    // empty JID and also without a messenger.
    const std::vector<GroupsRow> rows = {
        {"block nobody", kNoSlot, [](KLMessengerAdapter& a) { return ns::Value(a.blockContacts({})); }, {}, false,
         false},
        {"block an empty JID", 167, [](KLMessengerAdapter& a) { return ns::Value(a.blockContacts({""})); },
         {groupsList({""})}, true, false},
        {"block in order", 167, [](KLMessengerAdapter& a) { return ns::Value(a.blockContacts({"bo@x", "ann@x"})); },
         {groupsList({"bo@x", "ann@x"})}, true, false},
        {"unblock", 168, [](KLMessengerAdapter& a) { return ns::Value(a.unblockContacts({"bo@x"})); },
         {groupsList({"bo@x"})}, true, false},
        {"the block list without empty JIDs", 165,
         [](KLMessengerAdapter& a) { return groupsStrings(a.getAllBlockContacts()); }, {},
         groupsList({"zed@x", "ann@x"}), groupsList({})},
        {"blocked", 166, [](KLMessengerAdapter& a) { return ns::Value(a.isUserBlocked("ann@x")); }, {"ann@x"}, true,
         false},
        {"blocked without a JID", kNoSlot, [](KLMessengerAdapter& a) { return ns::Value(a.isUserBlocked("")); }, {},
         false, false},
        {"a profile", 171,
         [](KLMessengerAdapter& a) {
             // First profile request of the test, hence the number 1 at the end of the id. The
             // second pass gives nil instead.
             auto id = a.getUserProfile("ann@x");
             return id ? ns::Value(*id) : ns::Value();
         },
         {"ann@x"}, std::string("sim-profile-1"), ns::Value()},
        {"a profile the core made no request for", 171,
         [](KLMessengerAdapter& a) {
             // An empty JID is not filtered out: slot 171 is reached with it, and the core's lack
             // of a request id comes back as an empty optional.
             auto id = a.getUserProfile("");
             return id ? ns::Value(*id) : ns::Value();
         },
         {""}, ns::Value(), ns::Value()},
        {"large picture", 62, [](KLMessengerAdapter& a) { return ns::Value(a.refreshBuddyBigPicture("ann@x")); },
         {"ann@x"}, true, false},
        {"chat availability for an empty JID", kNoSlot,
         [](KLMessengerAdapter& a) { return ns::Value(a.isBuddyChatAvailable("")); }, {}, true, true},
        {"chat availability", 109, [](KLMessengerAdapter& a) { return ns::Value(a.isBuddyChatAvailable("ann@x")); },
         {"ann@x"}, true, true},
        {"a cloud-phone number", 30,
         [](KLMessengerAdapter& a) { return ns::Value(a.sipNumberMatchedByKey("bo@x", "Bo", "555")); },
         {"bo@x", false, false}, true, false},
        {"a number without a key", kNoSlot,
         [](KLMessengerAdapter& a) { return ns::Value(a.sipNumberMatchedByKey("bo@x", "Bo", "")); }, {}, false, false},
        {"a custom group with no members", 255,
         [](KLMessengerAdapter& a) {
             // The preset text shows whether the out parameter was written. A sent request
             // replaces it with the request id; without a messenger it stays as it was.
             std::string id = "untouched";
             const bool sent = a.createCustomBuddyGroupWithName(std::string("Empty"), {}, &id);
             return ns::Value(ns::Array{ns::Value(sent), ns::Value(id)});
         },
         {"Empty", groupsList({})}, ns::Value(ns::Array{ns::Value(true), ns::Value(std::string("sim-cg-req-1"))}),
         ns::Value(ns::Array{ns::Value(false), ns::Value(std::string("untouched"))})},
        {"a custom group with a blank name", kNoSlot,
         [](KLMessengerAdapter& a) { return ns::Value(a.createCustomBuddyGroupWithName(std::string("  "), {}, nullptr)); },
         {}, false, false},
        {"a refused request leaves the id alone", 256,
         [](KLMessengerAdapter& a) {
             // No group has the id nope, so the core is asked and refuses. The preset text must
             // survive, unlike in setUserSignature and modifyGroup, which store an empty id on
             // refusal.
             std::string id = "untouched";
             const bool sent = a.deleteCustomBuddyGroup("nope", &id);
             return ns::Value(ns::Array{ns::Value(sent), ns::Value(id)});
         },
         {"nope"}, ns::Value(ns::Array{ns::Value(false), ns::Value(std::string("untouched"))}),
         ns::Value(ns::Array{ns::Value(false), ns::Value(std::string("untouched"))})},
        {"rename", 257,
         [](KLMessengerAdapter& a) { return ns::Value(a.modifyCustomBuddyGroupName("Crew", "g1", nullptr)); },
         {"g1", "Crew"}, true, false},
        {"add members", 258,
         [](KLMessengerAdapter& a) { return ns::Value(a.addBuddiesToCustomBuddyGroup({"cy@x"}, "g2", nullptr)); },
         {groupsList({"cy@x"}), "g2"}, true, false},
        {"add nobody", kNoSlot,
         [](KLMessengerAdapter& a) { return ns::Value(a.addBuddiesToCustomBuddyGroup({}, "g2", nullptr)); }, {},
         false, false},
        {"remove members", 259,
         [](KLMessengerAdapter& a) { return ns::Value(a.removeBuddiesToCustomBuddyGroup({"bo@x"}, "g1", nullptr)); },
         {groupsList({"bo@x"}), "g1"}, true, false},
        {"a move names the source before the target", 260,
         [](KLMessengerAdapter& a) { return ns::Value(a.moveBuddiesToCustomBuddyGroup({"ann@x"}, "g1", "g2", nullptr)); },
         {groupsList({"ann@x"}), "g1", "g2"}, true, false},
    };
    expectRows(rows);
    // cy@x was added before ann@x was moved in, so this order shows that a move appends to the
    // target group.
    EXPECT_EQ(core().messenger().customGroups["g2"].members, (std::vector<std::string>{"cy@x", "ann@x"}));
}

TEST_F(MessengerGroupsTest, AStatusTextOfNilClearsItAndTheRequestIdIsAlwaysStored)
{
    core().messenger().myself().statusText = "Busy";
    std::string id = "untouched";
    // Nil is not a refusal here: it is sent as an empty text and wipes "Busy".
    EXPECT_TRUE(messenger()->setUserSignature(std::nullopt, &id));
    EXPECT_EQ(core().messenger().myself().statusText, "");
    EXPECT_EQ(id, "sim-sign-1");
    // Makes the core refuse the next request while the messenger itself stays available.
    core().setAnswer(kGroupsMessenger, 0, 170, ns::Value(false));
    EXPECT_FALSE(messenger()->setUserSignature(std::string("Away"), &id));
    // The id of the first request must not linger: after a refusal the caller reads an empty id,
    // not sim-sign-1.
    EXPECT_EQ(id, "");
}

// --- Channels and group chats -------------------------------------------------------------------

TEST_F(MessengerGroupsTest, OptionBitsGiveTheFourFlags)
{
    using Flags = KLMessengerAdapter::GroupOptionFlags;
    // In these cases the first flag follows 0x8: 0xE has it and 0x6 does not. The third is
    // inverted: it is on even for 0 and off only for 0x20. The fourth is on for 0x5E and 0x50, the
    // two values that contain 0x50.
    const std::pair<int64_t, Flags> cases[] = {
        {0x5E, {1, 1, 1, 1}}, {0x20, {0, 0, 0, 0}}, {0, {0, 0, 1, 0}}, {0xE, {1, 1, 1, 0}}, {0x50, {0, 0, 1, 1}},
        {0x6, {0, 1, 1, 0}},
    };
    for (const auto& [bits, flags] : cases) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(KLMessengerAdapter::groupOptionFlags(bits), flags);
    }
    simcore::SimGroupData& old = core().messenger().group("g@conference.x").data;
    old.name = "Old";
    // The core lets only a channel's owner or administrators change it.
    old.owner = core().messenger().myself().jid;
    old.inGroup = true;
    std::string request = "untouched";
    // A nil name is allowed and reaches the core as an empty string, whereas a nil group id is
    // refused further down. 0x5E turns all four flags on, which gives the four ones in the
    // recorded arguments.
    EXPECT_TRUE(messenger()->modifyGroup(std::string("g@conference.x"), std::nullopt, 0x5E, &request));
    const auto calls = callsTo(kGroupsMessenger, 0, 106);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(ns::Value(calls.front().arguments),
              ns::Value(ns::Array{"g@conference.x", "", int64_t{1}, int64_t{1}, int64_t{1}, int64_t{1}}));
    EXPECT_EQ(request, "sim-grp-1");
    // Refused by the core: the empty id is still stored.
    EXPECT_FALSE(messenger()->modifyGroup(std::string("unknown@conference.x"), std::string("New"), 0, &request));
    EXPECT_EQ(request, "");
    EXPECT_FALSE(messenger()->modifyGroup(std::nullopt, std::string("New"), 0, &request));
}

TEST_F(MessengerGroupsTest, AllChannelsAreMineByNameDescendingIgnoringCase)
{
    SimMessenger& m = core().messenger();
    // Ids rise from a to e and the names mix upper and lower case, so neither the order of
    // insertion nor a case-sensitive sort gives the expected list.
    const std::pair<const char*, const char*> groups[] = {
        {"a@conference.x", "alpha"}, {"b@conference.x", "Bravo"}, {"c@conference.x", "charlie"},
        {"d@conference.x", "Delta"}, {"e@conference.x", "echo"},
    };
    for (const auto& [id, name] : groups) {
        simcore::SimGroup& g = m.group(id);
        g.data.name = name;
        g.data.inGroup = true;
        g.data.members = {&m.myself(), &m.contact("ann@x")};
    }
    // Not mine; and members not read yet with a sync due.
    m.group("c@conference.x").data.inGroup = false;
    // With the members empty and a sync due, membership is not settled yet and echo is left out,
    // although inGroup is set.
    m.group("e@conference.x").data.members.clear();
    m.group("e@conference.x").data.needSync = 1;
    std::vector<std::string> names;
    for (const auto& group : messenger()->getAllChannels())
        names.push_back(group->m_gName);
    // Compared without regard to case, d comes after b and b after a, so the descending order is
    // Delta, Bravo, alpha. By character code, alpha would come first.
    EXPECT_EQ(names, (std::vector<std::string>{"Delta", "Bravo", "alpha"}));
    // Members not loaded and nothing to sync: it counts as one I am in.
    m.group("e@conference.x").data.needSync = 0;
    // Only needSync changed, and echo now leads the list because e sorts after d.
    EXPECT_EQ(messenger()->getAllChannels().front()->m_gName, "echo");
    // Follows the same membership rules as getAllChannels: echo counts with its members empty,
    // charlie does not, and an unknown id is simply no.
    EXPECT_TRUE(messenger()->amIInGroup("e@conference.x"));
    EXPECT_FALSE(messenger()->amIInGroup("c@conference.x"));
    EXPECT_FALSE(messenger()->amIInGroup("unknown@conference.x"));
}

TEST_F(MessengerGroupsTest, IAmTheOwnerOfMyGroupBeforeAnythingElseAskedMyJid)
{
    SimMessenger& m = core().messenger();
    m.group("mine@conference.x").data.owner = SimMessenger::kDemoJid;
    m.group("theirs@conference.x").data.owner = "ann@x";
    // Empties the adapter's stored user id, so that amIGroupOwner has to obtain my JID by itself.
    messenger()->cleanup();
    // Precondition of the test: with an id already stored, the next check would pass even if the
    // method relied on an earlier caller to fetch it.
    ASSERT_TRUE(messenger()->cachedMyUserId().empty());
    EXPECT_TRUE(messenger()->amIGroupOwner("mine@conference.x"));
    EXPECT_FALSE(messenger()->amIGroupOwner("theirs@conference.x"));
    EXPECT_FALSE(messenger()->amIGroupOwner("unknown@conference.x"));
    EXPECT_FALSE(messenger()->amIGroupOwner(""));
}

TEST_F(MessengerGroupsTest, CreatingAChannelAlwaysAnswersTheResultAndWarnsOfATakenName)
{
    std::vector<std::string> alerts;
    // Stands in for the user. It records the text and first button of each alert, and answers
    // every modal request with the first button so that the call returns without a window being
    // operated.
    auto previous = ns::ModalResponder::set([&alerts](const ns::ModalRequest& request) -> std::optional<int64_t> {
        if (request.alert)
            alerts.push_back(request.alert->messageText() + " [" + request.buttons.front() + "]");
        return ns::ModalResponse::FirstButton;
    });
    const std::optional<ns::Dict> made = messenger()->createChannel(std::string("Roadmap"), {"ann@x", "bo@x"}, 8);
    ASSERT_TRUE(made.has_value());
    // The request id is present only on success; the refused requests below give a dictionary with
    // result alone.
    EXPECT_EQ(*made, (ns::Dict{{"result", true}, {"requestID", "sim-grp-1"}}));
    const auto calls = callsTo(kGroupsMessenger, 0, 94);
    ASSERT_EQ(calls.size(), 1u);
    // Members come before the name, the third argument is an empty string, and the option value 8
    // is handed on unchanged.
    EXPECT_EQ(ns::Value(calls.front().arguments), ns::Value(ns::Array{groupsList({"ann@x", "bo@x"}), "Roadmap", "",
                                                                      int64_t{8}}));
    EXPECT_TRUE(alerts.empty());

    // The name is taken now: the alert, and still the result.
    const std::optional<ns::Dict> taken = messenger()->createChannel(std::string("Roadmap"), {"ann@x"}, 8);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, (ns::Dict{{"result", false}}));
    EXPECT_EQ(alerts, (std::vector<std::string>{
                          "A channel or group chat with this name already exists. Choose another name. [OK]"}));
    // Another error is passed on only as the result.
    core().setAnswer(kGroupsMessenger, 0, 94, ns::Value(int64_t{5}));
    EXPECT_EQ(messenger()->createChannel(std::string("Other"), {"ann@x"}, 8), (ns::Dict{{"result", false}}));
    EXPECT_EQ(alerts.size(), 1u);

    // A nil name or an empty member list gives no dictionary at all, which a caller can tell from
    // a request that was made and failed.
    EXPECT_FALSE(messenger()->createChannel(std::nullopt, {"ann@x"}, 8).has_value());
    EXPECT_FALSE(messenger()->createChannel(std::string("X"), {}, 8).has_value());
    // An empty name is sent: only nil is refused.
    core().clearAnswers();
    // Shows only that the request was not turned away as nil: a dictionary would come back even if
    // the core refused it. The forced error is cleared first so that the simulator answers by its
    // own rules.
    EXPECT_TRUE(messenger()->createChannel(std::string(), {"ann@x"}, 16).has_value());
    // Puts the earlier responder back, since the one above writes to a vector that ends with this
    // test.
    ns::ModalResponder::set(previous);
}

TEST_F(MessengerGroupsTest, GroupChangesReachTheirSlotsAndTheCoreAnswersLater)
{
    SimMessenger& m = core().messenger();
    simcore::SimGroupData& team = m.group("g@conference.x").data;
    team.name = "Team";
    // The core lets only a channel's owner or administrators change it.
    team.owner = m.myself().jid;
    team.inGroup = true;
    // Two rows read back what the row before them did: the saved flag is set before it is queried,
    // and the empty id is expanded before the expanded list is read. The group id checks are
    // static and need no messenger, so both passes agree.
    const std::vector<GroupsRow> rows = {
        {"is a group id", kNoSlot, [](KLMessengerAdapter&) { return ns::Value(KLMessengerAdapter::isGroupID("g@conference.x")); },
         {}, true, true},
        {"not a group id", kNoSlot, [](KLMessengerAdapter&) { return ns::Value(KLMessengerAdapter::isGroupID("ann@x")); },
         {}, false, false},
        {"name taken", 93, [](KLMessengerAdapter& a) { return ns::Value(a.checkGroupNameIsExist("Team")); }, {"Team"},
         true, false},
        {"no name", kNoSlot, [](KLMessengerAdapter& a) { return ns::Value(a.checkGroupNameIsExist("")); }, {}, false,
         false},
        {"count", 88, [](KLMessengerAdapter& a) { return ns::Value(int64_t{a.getGroupCount()}); }, {}, int64_t{1},
         int64_t{0}},
        {"large", 86, [](KLMessengerAdapter& a) { return ns::Value(a.isLargeGroup()); }, {}, false, false},
        {"add members", 98,
         [](KLMessengerAdapter& a) {
             // Starts out empty, so the pass without a messenger shows only that no id is
             // delivered, not whether the parameter was written.
             std::string request;
             const bool sent = a.addBuddyToGroup(std::string("g@conference.x"), {"ann@x"}, &request);
             return ns::Value(ns::Array{ns::Value(sent), ns::Value(request)});
         },
         {"g@conference.x", groupsList({"ann@x"})},
         ns::Value(ns::Array{ns::Value(true), ns::Value(std::string("sim-grp-1"))}),
         ns::Value(ns::Array{ns::Value(false), ns::Value(std::string())})},
        {"add nobody", kNoSlot,
         [](KLMessengerAdapter& a) { return ns::Value(a.addBuddyToGroup(std::string("g@conference.x"), {}, nullptr)); },
         {}, false, false},
        {"remove members", 100,
         [](KLMessengerAdapter& a) { return ns::Value(a.removeBuddiesFromGroup(std::string("g@conference.x"), {"ann@x"})); },
         {"g@conference.x", groupsList({"ann@x"})}, true, false},
        {"admins", 102,
         [](KLMessengerAdapter& a) { return ns::Value(a.adminOfGroup(std::string("g@conference.x"), {"ann@x"})); },
         {"g@conference.x", groupsList({"ann@x"})}, true, false},
        {"admins, second form", 103,
         [](KLMessengerAdapter& a) { return ns::Value(a.adminOfGroupV2(std::string("g@conference.x"), {"ann@x"})); },
         {"g@conference.x", groupsList({"ann@x"})}, true, false},
        {"no admins", kNoSlot,
         [](KLMessengerAdapter& a) { return ns::Value(a.adminOfGroup(std::string("g@conference.x"), {})); }, {},
         false, false},
        {"saved to contacts", 154,
         [](KLMessengerAdapter& a) {
             return ns::Value(a.setSaveGroupToContactsFlagWithId(std::string("g@conference.x"), true));
         },
         {"g@conference.x", true}, true, false},
        {"is saved", 153,
         [](KLMessengerAdapter& a) { return ns::Value(a.isSavedGroupToContacts(std::string("g@conference.x"))); },
         {"g@conference.x"}, true, false},
        {"expand", 139, [](KLMessengerAdapter& a) { return ns::Value(a.expandGroup(std::string(""), true)); },
         {"", true}, true, false},
        {"expanded, empty ids kept", 137,
         [](KLMessengerAdapter& a) {
             // Unlike the block list, this one keeps empty ids: the "" expanded in the row before
             // must come back.
             auto ids = a.getExpandedGroups();
             return ids ? groupsStrings(*ids) : ns::Value();
         },
         {}, groupsList({""}), ns::Value()},
        {"expand nil", kNoSlot, [](KLMessengerAdapter& a) { return ns::Value(a.expandGroupChat(std::nullopt, true)); },
         {}, false, false},
        {"disband", 101,
         [](KLMessengerAdapter& a) { return ns::Value(a.adminDisbandGroup(std::string("g@conference.x"))); },
         {"g@conference.x"}, true, false},
        {"leave", 96, [](KLMessengerAdapter& a) { return ns::Value(a.deleteGroup(std::string("g@conference.x"))); },
         {"g@conference.x"}, false, false},
    };
    expectRows(rows);
    // Set after expectRows, which clears the answers. A failed read gives an empty optional, which
    // differs from a list with nothing expanded.
    core().setAnswer(kGroupsMessenger, 0, 137, ns::Value(false));
    EXPECT_FALSE(messenger()->getExpandedGroups().has_value());
}

TEST_F(MessengerGroupsTest, PublicRoomPagesNeedTheRunningKeyAndCountRecordsWithoutAJid)
{
    simcore::SimPublicRoomSearch& search = core().messenger().publicRoomSearch();
    // Six records, Road 0 to Road 5, all matching the key "road" despite the capital letter.
    // Number 1 lacks a JID, to test how a page treats a record it cannot offer.
    for (int i = 0; i < 6; ++i) {
        PublicRoom_s room;
        room.strName = "Road " + std::to_string(i);
        room.strJid = i == 1 ? "" : "road" + std::to_string(i) + "@conference.x";
        search.catalogue.push_back(room);
    }
    core().messenger().group("road2@conference.x").data.inGroup = true;
    // The catalogue is filled, but no search has run yet, so there is no running key to match and
    // the answer is nil.
    EXPECT_FALSE(messenger()->getPublicRoomsWithKey(std::string("road"), 3, 0).has_value());
    ASSERT_TRUE(messenger()->searchPublicRoom(std::string("road")));
    const auto page = messenger()->getPublicRoomsWithKey(std::string("road"), 3, 0);
    ASSERT_TRUE(page.has_value());
    // Record 1 has no JID: skipped, and still one of the three read.
    ASSERT_EQ(page->size(), 2u);
    EXPECT_EQ((*page)[0]->jid, "road0@conference.x");
    EXPECT_EQ((*page)[1]->jid, "road2@conference.x");
    EXPECT_FALSE((*page)[0]->amIInGroup());
    EXPECT_TRUE((*page)[1]->amIInGroup());
    // Asks for ten records from position 4 and gets the last two, 4 and 5: a count beyond the end
    // is cut, not refused.
    EXPECT_EQ(messenger()->getPublicRoomsWithKey(std::string("road"), 10, 4)->size(), 2u);
    // A start past the last record is a valid question with an empty page as its answer, while a
    // negative start or a count of 0 gives nil below.
    EXPECT_TRUE(messenger()->getPublicRoomsWithKey(std::string("road"), 3, 9)->empty());

    // Another key than the running one is refused; the adapter does not start a new search for it.
    EXPECT_FALSE(messenger()->getPublicRoomsWithKey(std::string("lane"), 3, 0).has_value());
    EXPECT_FALSE(messenger()->getPublicRoomsWithKey(std::nullopt, 3, 0).has_value());
    EXPECT_FALSE(messenger()->getPublicRoomsWithKey(std::string("road"), 0, 0).has_value());
    EXPECT_FALSE(messenger()->getPublicRoomsWithKey(std::string("road"), 3, -1).has_value());
    // While the search is busy, even the running key gets nil, so a caller has to ask again later.
    search.busy = 1;
    EXPECT_FALSE(messenger()->getPublicRoomsWithKey(std::string("road"), 3, 0).has_value());
    search.busy = 0;

    EXPECT_TRUE(messenger()->getNextPageOfPublicRooms());
    EXPECT_TRUE(messenger()->joinPublicRoom("road3@conference.x"));
    EXPECT_FALSE(messenger()->joinPublicRoom(""));
    EXPECT_FALSE(messenger()->searchPublicRoom(std::nullopt));
    // Searching, paging and joining all fail once slot 48 answers false, so all three depend on
    // it.
    core().setAnswer(kGroupsMessenger, 0, 48, ns::Value(false));
    EXPECT_FALSE(messenger()->searchPublicRoom(std::string("road")));
    EXPECT_FALSE(messenger()->getNextPageOfPublicRooms());
    EXPECT_FALSE(messenger()->joinPublicRoom("road3@conference.x"));
}

} // namespace
} // namespace ptuitest
