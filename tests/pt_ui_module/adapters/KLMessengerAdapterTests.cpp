// The messenger adapter: every operation reaches its messenger slot with
// its arguments and hands on what the simulated messaging core answers;
// without a messenger, or without the module's core at all, it gives its
// neutral result (or its listed exception) and reaches nothing; refused
// arguments stay in the module; the own JID is cached until cleanup.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KXFriend.h"
#include "phone/KLNumberMatchedBuddyItem.h"

#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <functional>

namespace ptuitest {
namespace {

using simcore::SimMessenger;

// Recorded calls are looked up by interface, group and slot number. The slots in the tables below
// are numbers within this interface.
constexpr const char* kMessenger = SimMessenger::kInterface;

// Packs a list of strings into one value, so that list results can sit in the same expected and
// absent columns as flags, numbers and single texts.
ns::Value texts(const std::vector<std::string>& items)
{
    ns::Array values;
    for (const auto& item : items)
        values.push_back(ns::Value(item));
    return ns::Value(std::move(values));
}

// A buddy adapter as its JID (nil for none).
ns::Value jidOf(const ns::Ref<KLBuddyAdapter>& buddy)
{
    return buddy ? ns::Value(buddy->m_jID) : ns::Value();
}

// One row serves two tests: with a messenger the call must give expected and reach slot with
// arguments, and without one the same call must give absent. The method text is only a label for
// failure traces.
struct MessengerCase {
    const char* method;
    int slot;
    // Takes the adapter as a parameter so that a row can run on the shared adapter as well as on
    // one the module never bound.
    std::function<ns::Value(KLMessengerAdapter&)> call;
    // What the core must have received, which can be more than the caller passed: getBuddyByJID is
    // called with "ann@x" alone but is recorded as "ann@x", false, false.
    ns::Array arguments;
    ns::Value expected;
    // Without a messenger.
    ns::Value absent;
};

// Starts the module and gives the simulated core two contacts and a signed-in user. The values
// differ from the neutral results wherever the two tables' columns must be told apart, such as
// presence 2 against 0.
class KLMessengerAdapterTest : public AdapterTest {
protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        startModule();
        SimMessenger& m = core().messenger();
        std::string error;
        // The order matters: getBuddyCount expects 2 and getBuddyAt(1) expects room@x, so a
        // contact added or moved here changes those rows. Ann's phone, sip and direct numbers all
        // differ, so a look-up that went to the wrong slot would not find her.
        const std::pair<const char*, std::vector<const char*>> contacts[] = {
            {"ann@x",
             {"name=Ann Lee", "email=ann@corvane.example", "phone=+1 555 0101", "sip=s-101", "direct=d-101",
              "favorite=1", "company=1", "phone-contact=1", "auto-accept=1", "same-org=1"}},
            {"room@x", {"name=Board Room", "room-device=1", "room-contact=1", "removable=0"}},
        };
        for (const auto& [jid, fields] : contacts) {
            for (const char* field : fields) {
                const std::string pair = field;
                // Splits at the first equals sign, so "name=Ann Lee" becomes the field "name" with
                // the value "Ann Lee". A field the core refuses ends SetUp with the core's own
                // error text, and the test body is then not run.
                const size_t equals = pair.find('=');
                ASSERT_TRUE(m.setField(m.contact(jid), pair.substr(0, equals), pair.substr(equals + 1), error))
                    << error;
            }
        }
        // Slots 12 and 13 answer with these two. They differ from each other, so swapped
        // operations would show, and from 0, the result without a messenger.
        m.myPresence = 2;
        m.myPresenceStatus = 3;
        m.myself().statusText = "In a meeting";
        m.addBuddyEmail = "invite@corvane.example";
        // Starting the module makes calls of its own. They are dropped here, last, so that the
        // tests count only what they cause themselves.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The own JID is cached in the shared adapter and would otherwise reach the next test.
        // This has to come before the base class takes the module down, and is skipped when a test
        // has already ended the module itself.
        if (client())
            messenger()->cleanup();
        AdapterTest::TearDown();
    }

    static KLMessengerAdapter* messenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }
    size_t messengerCalls() { return callsOn(kMessenger); }

    // Several rows pin down arguments the adapter adds or choices it makes. isMyContact sends
    // true, true after the JID, isRoomDeviceContact goes through the JID look-up in slot 30
    // instead of a slot of its own, and getBuddyBySipPhone picks slot 32 or 33 by its second
    // argument without passing that argument on.
    static std::vector<MessengerCase> cases()
    {
        using M = KLMessengerAdapter;
        // Turns a bool into a value. Lambdas that use it capture by copy, because the rows outlive
        // this function's locals.
        auto flag = [](bool value) { return ns::Value(value); };
        return {
            {"isConnectionGood", 4, [=](M& a) { return flag(a.isConnectionGood()); }, {}, true, false},
            {"isStreamConflict", 8, [=](M& a) { return flag(a.isStreamConflict()); }, {}, false, false},
            {"isForceSignout", 9, [=](M& a) { return flag(a.isForceSignout()); }, {}, false, false},
            {"getMyPresence", 12, [](M& a) { return ns::Value(a.getMyPresence()); }, {}, 2, 0},
            {"getMyPresenceStatus", 13, [](M& a) { return ns::Value(a.getMyPresenceStatus()); }, {}, 3, 0},
            {"setPresenct:", 11, [=](M& a) { return flag(a.setPresenct(3)); }, {3}, true, false},
            {"getMyself", 24, [](M& a) { return jidOf(a.getMyself()); }, {}, SimMessenger::kDemoJid, ns::Value()},
            {"getMySelfJID", 24, [](M& a) { return ns::Value(a.getMySelfJID()); }, {}, SimMessenger::kDemoJid, ""},
            {"getMyStatusInfo", 24,
             [](M& a) {
                 // The result may be nil, which is kept apart from an empty text: without a
                 // messenger the row expects nil, while getMySelfJID expects "".
                 const auto text = a.getMyStatusInfo();
                 return text ? ns::Value(*text) : ns::Value();
             },
             {}, "In a meeting", ns::Value()},
            {"isRealSameOrgWithJid:hasError:", 262,
             [](M& a) {
                 // Starts as false, so " error" appears in the result only if the adapter sets it.
                 // "YES" thus checks that a good answer leaves the flag alone, and "NO error" that
                 // a missing messenger raises it.
                 bool error = false;
                 const bool same = a.isRealSameOrgWithJid("ann@x", &error);
                 return ns::Value(std::string(same ? "YES" : "NO") + (error ? " error" : ""));
             },
             {"ann@x"}, "YES", "NO error"},
            {"getBuddyCount", 28, [](M& a) { return ns::Value(a.getBuddyCount()); }, {}, 2, 0},
            {"getLocalContactsNumber", 28, [](M& a) { return ns::Value(a.getLocalContactsNumber()); }, {}, 2, 0},
            {"getBuddyAt:", 29, [](M& a) { return jidOf(a.getBuddyAt(1)); }, {uint64_t{1}}, "room@x", ns::Value()},
            {"getBuddyByJID:", 30, [](M& a) { return jidOf(a.getBuddyByJID("ann@x")); }, {"ann@x", false, false},
             "ann@x", ns::Value()},
            {"getBuddyByPhoneNumber:", 31, [](M& a) { return jidOf(a.getBuddyByPhoneNumber("+1 555 0101")); },
             {"+1 555 0101"}, "ann@x", ns::Value()},
            {"getBuddyBySipPhone:isCloudPBX: NO", 32, [](M& a) { return jidOf(a.getBuddyBySipPhone("s-101", false)); },
             {"s-101"}, "ann@x", ns::Value()},
            {"getBuddyBySipPhone:isCloudPBX: YES", 33,
             [](M& a) { return jidOf(a.getBuddyBySipPhone("d-101", true)); }, {"d-101"}, "ann@x", ns::Value()},
            {"getBuddyWithNumber:", 34,
             [](M& a) {
                 // Joins each item's type and its buddy's JID, so one text checks both. The direct
                 // number d-101 must give exactly one item, "3:ann@x".
                 std::vector<std::string> found;
                 for (const auto& item : a.getBuddyWithNumber("d-101"))
                     found.push_back(std::to_string(item->buddyType()) + ":" + jidOf(item->buddy()).toString());
                 return texts(found);
             },
             {"d-101"}, texts({"3:ann@x"}), texts({})},
            {"getJidsByEmail:", 35, [](M& a) { return texts(a.getJidsByEmail("ANN@corvane.example")); },
             {"ANN@corvane.example"}, texts({"ann@x"}), texts({})},
            {"getAddBuddyEmail", 26, [](M& a) { return ns::Value(a.getAddBuddyEmail()); }, {},
             "invite@corvane.example", ""},
            {"getCompanyBuddies", 66, [](M& a) { return texts(a.getCompanyBuddies()); }, {}, texts({"ann@x"}),
             texts({})},
            {"getBuddiesPresence:shouldSubscribe:", 14,
             [=](M& a) { return flag(a.getBuddiesPresence({"ann@x", "room@x"}, true)); },
             {ns::Array{"ann@x", "room@x"}, true}, true, false},
            // An empty list still reaches the core.
            {"subBuddyTempPresence:", 16, [=](M& a) { return flag(a.subBuddyTempPresence({})); },
             {ns::Value(ns::Array{})},
             true, false},
            {"refreshBuddyVCard:rightNow:", 60, [=](M& a) { return flag(a.refreshBuddyVCard("ann@x", true)); },
             {"ann@x", true}, true, false},
            {"refreshBuddyVCards:rightNow:", 61,
             [=](M& a) { return flag(a.refreshBuddyVCards({"ann@x", "bo@x"}, false)); },
             {ns::Array{"ann@x", "bo@x"}, false}, true, false},
            {"isMyContact:", 54, [=](M& a) { return flag(a.isMyContact("ann@x")); }, {"ann@x", true, true}, true,
             false},
            {"canRemoveBuddy:", 51, [=](M& a) { return flag(a.canRemoveBuddy("room@x")); }, {"room@x"}, false,
             false},
            {"isFavoriteBuddy:", 52, [=](M& a) { return flag(a.isFavoriteBuddy("ann@x")); }, {"ann@x"}, true, false},
            {"isCompanyContact:", 56, [=](M& a) { return flag(a.isCompanyContact("ann@x")); }, {"ann@x"}, true,
             false},
            {"isPhoneContact:", 57, [=](M& a) { return flag(a.isPhoneContact("ann@x")); }, {"ann@x"}, true, false},
            {"isAutoAcceptBuddy:", 58, [=](M& a) { return flag(a.isAutoAcceptBuddy("ann@x")); }, {"ann@x"}, true,
             false},
            {"isKeloRoomContact:", 59, [=](M& a) { return flag(a.isKeloRoomContact("room@x")); }, {"room@x"}, true,
             false},
            {"isRoomDeviceContact:", 30, [=](M& a) { return flag(a.isRoomDeviceContact("room@x")); },
             {"room@x", false, false}, true, false},
        };
    }
};

// Runs each row on a fresh cache and an empty recorder, then compares the result, the slot and the
// arguments.
TEST_F(KLMessengerAdapterTest, EachOperationReachesItsSlotAndHandsOnTheAnswer)
{
    for (const MessengerCase& c : cases()) {
        SCOPED_TRACE(c.method);
        // Without the cleanup a JID cached by an earlier row would let getMySelfJID answer without
        // reaching slot 24. The recorder is cleared after it, so that nothing the cleanup does is
        // counted.
        messenger()->cleanup();
        core().recorder().clear();
        EXPECT_EQ(c.call(*messenger()), c.expected);
        const auto calls = callsTo(kMessenger, 0, c.slot);
        // Must be fatal, since front() on an empty list is undefined. It also ends the whole test,
        // so rows after a missing call are not tried.
        ASSERT_FALSE(calls.empty()) << "slot " << c.slot << " not called";
        // Only the first call to the slot is compared. Further calls, to this slot or to others,
        // do not fail the row.
        EXPECT_EQ(ns::Value(calls.front().arguments), ns::Value(c.arguments));
        // Each call asked for the messenger afresh.
        EXPECT_GE(callsTo(kAppAPI, 1, 20).size(), 1u);
    }
}

// Covers two ways of having no messenger: the core is bound but answers the request for one with
// nothing, and then the module is not bound to a core at all.
TEST_F(KLMessengerAdapterTest, WithoutAMessengerEachGivesItsNeutralResult)
{
    // Makes the core refuse the slot through which the adapter fetches its messenger. The adapter
    // asks again for each operation, so this takes effect although the module is already running.
    core().setAnswer(kAppAPI, 1, 20, ns::Value(false));
    for (const MessengerCase& c : cases()) {
        SCOPED_TRACE(c.method);
        // A JID cached earlier would be returned even without a messenger, and the getMySelfJID
        // row expects "".
        messenger()->cleanup();
        EXPECT_EQ(c.call(*messenger()), c.absent);
    }
    // Taken over all rows together: not one of them may have reached the messenger.
    EXPECT_EQ(messengerCalls(), 0u);
    EXPECT_TRUE(messenger()->getAllFriends().empty());
    EXPECT_TRUE(messenger()->getAllFriendsSortWithAlphabet().empty());
    EXPECT_EQ(KLMessengerAdapter::getMessenger(), nullptr);
    EXPECT_EQ(KLMessengerAdapter::getIMMessager(), nullptr);

    // Without the module's core at all (an adapter of its own, the module
    // not bound), the same.
    core().clearAnswers();
    // The forced refusal was lifted just before, so the neutral results that follow come from the
    // missing binding and not from that answer.
    terminate();
    auto unbound = ns::make<KLMessengerAdapter>();
    // Ending the module may record calls too, so the recorder is emptied once that is over.
    core().recorder().clear();
    for (const MessengerCase& c : cases()) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(c.call(*unbound), c.absent);
    }
    // Stricter than the check above: here no interface may have been called, not even to ask for a
    // messenger.
    EXPECT_TRUE(core().recorder().calls().empty());
}

// Compares addresses, to show that the accessors hand out the core's own objects and not copies or
// wrappers.
TEST_F(KLMessengerAdapterTest, AccessorsAskTheirSlotsAndShareTheMessenger)
{
    IKeloMessenger* typed = KLMessengerAdapter::getMessenger();
    // The cast picks the interface part of the simulated object, which need not start at the
    // object's own address. The untyped accessor must then give the same address as the typed one.
    EXPECT_EQ(typed, static_cast<IKeloMessenger*>(&core().messenger()));
    EXPECT_EQ(KLMessengerAdapter::getIMMessager(), static_cast<void*>(typed));
    EXPECT_EQ(KLMessengerAdapter::getFileContentMgr(),
              static_cast<FileContentMgr*>(&core().messenger().fileContentMgr()));
    EXPECT_EQ(static_cast<void*>(KLMessengerAdapter::getLinkCrawler()),
              static_cast<void*>(&core().messenger().linkCrawler()));
    EXPECT_EQ(static_cast<void*>(KLMessengerAdapter::getSearchMgr()), static_cast<void*>(&core().messenger().searchMgr()));
    // getMessenger and getIMMessager both go through slot 20, hence two calls there, while the
    // file content, link crawler and search accessors make one call each to their own slot.
    for (int slot : {20, 21, 27, 31})
        EXPECT_EQ(callsTo(kAppAPI, 1, slot).size(), slot == 20 ? 2u : 1u) << slot;
}

// Arguments such as an empty JID or number are turned down before the messenger is asked, even
// though one is present here.
TEST_F(KLMessengerAdapterTest, RefusedArgumentsStayInTheModule)
{
    using M = KLMessengerAdapter;
    // Each entry reduces its result to "did it give anything", so that null buddies, empty lists
    // and false all read as a refusal. A conference JID is refused for a card refresh just as an
    // empty one is.
    const std::pair<const char*, std::function<bool(M&)>> refused[] = {
        {"getBuddyByJID: empty", [](M& a) { return a.getBuddyByJID("") != nullptr; }},
        {"getBuddyByPhoneNumber: empty", [](M& a) { return a.getBuddyByPhoneNumber("") != nullptr; }},
        {"getBuddyBySipPhone: empty", [](M& a) { return a.getBuddyBySipPhone("", true) != nullptr; }},
        {"getBuddyWithNumber: empty", [](M& a) { return !a.getBuddyWithNumber("").empty(); }},
        {"getJidsByEmail: empty", [](M& a) { return !a.getJidsByEmail("").empty(); }},
        {"refreshBuddyVCard: group", [](M& a) { return a.refreshBuddyVCard("team@conference.x", true); }},
        {"refreshBuddyVCard: empty", [](M& a) { return a.refreshBuddyVCard("", true); }},
        {"refreshBuddyVCards: none", [](M& a) { return a.refreshBuddyVCards({}, true); }},
        {"isMyContact: empty", [](M& a) { return a.isMyContact(""); }},
        {"canRemoveBuddy: empty", [](M& a) { return a.canRemoveBuddy(""); }},
        {"isFavoriteBuddy: empty", [](M& a) { return a.isFavoriteBuddy(""); }},
        {"isRoomDeviceContact: empty", [](M& a) { return a.isRoomDeviceContact(""); }},
        {"isMyJID: empty", [](M& a) { return a.isMyJID(""); }},
    };
    for (const auto& [name, call] : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(call(*messenger()));
    }
    // Checked once after the loop, so it covers all entries. If it fails, the recorder has to show
    // which one got through.
    EXPECT_EQ(messengerCalls(), 0u);
}

// Goes through the life of the cached JID: an empty answer is not kept, the first real one is, and
// only cleanup makes the adapter ask again.
TEST_F(KLMessengerAdapterTest, MyJIDIsTheFirstTheCoreGaveUntilCleanup)
{
    SimMessenger& m = core().messenger();
    // The core now has no contact for the signed-in user, so the adapter gets no JID to cache.
    m.myselfPresent = false;
    // Signing in showed the user's avatar, which asked for the JID already.
    messenger()->cleanup();
    EXPECT_EQ(messenger()->getMySelfJID(), "");
    // Before the cache is filled my own JID is asked of the core like any other.
    core().recorder().clear();
    // The adapter does not yet know that this JID is its own, so it asks slot 54 and hands on the
    // refusal. Further down, with the cache filled, the same question gives true without a call.
    EXPECT_FALSE(messenger()->isMyContact(SimMessenger::kDemoJid));
    EXPECT_EQ(callsTo(kMessenger, 0, 54).size(), 1u);

    m.myselfPresent = true;
    // Had the empty answer above been cached, this would still give "".
    EXPECT_EQ(messenger()->getMySelfJID(), SimMessenger::kDemoJid);
    // The core's JID changes behind the adapter's back, so an answer that still shows the old one
    // can only come from the cache.
    m.myself().jid = "other@x";
    core().recorder().clear();
    EXPECT_EQ(messenger()->getMySelfJID(), SimMessenger::kDemoJid);
    EXPECT_TRUE(messenger()->isMyJID(SimMessenger::kDemoJid));
    EXPECT_TRUE(messenger()->isMyContact(SimMessenger::kDemoJid));
    // Covers the three questions above together: once the JID is known, all of them are answered
    // from the cache.
    EXPECT_EQ(messengerCalls(), 0u);

    messenger()->cleanup();
    EXPECT_EQ(messenger()->getMySelfJID(), "other@x");
}

// Checks two things the look-up by JID adds to a plain call: a second, wider attempt when the
// first finds nothing, and the messenger's own presence laid over the contact when the JID is the
// user's.
TEST_F(KLMessengerAdapterTest, BuddyByJIDTriesTheWideLookUpAndShowsMyOwnPresence)
{
    SimMessenger& m = core().messenger();
    // A contact that is not listed is missed by the first call, made with false, false, and found
    // by the second, made with true, true.
    m.change(m.contact("guest@x"), [](simcore::SimBuddy& b) {
        b.listed = false;
        b.screenName = "Guest";
    });
    ns::Ref<KLBuddyAdapter> guest = messenger()->getBuddyByJID("guest@x");
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->m_screenName, "Guest");
    const auto lookups = callsTo(kMessenger, 0, 30);
    // Fatal, because the second call is read by index on the next line.
    ASSERT_EQ(lookups.size(), 2u);
    EXPECT_EQ(ns::Value(lookups[1].arguments), ns::Value(ns::Array{"guest@x", true, true}));
    EXPECT_EQ(messenger()->getBuddyByJID("nobody@x"), nullptr);

    // My own contact says it is away on mobile; while connected I am what
    // the messenger says I am, on the desktop.
    m.myself().presence = 1;
    m.myself().mobileOnline = true;
    ns::Ref<KLBuddyAdapter> me = messenger()->getBuddyByJID(SimMessenger::kDemoJid);
    ASSERT_NE(me, nullptr);
    // The contact itself says 1, while SetUp gave the messenger 2 and 3, so these numbers show
    // which source won.
    EXPECT_EQ(me->imPresence, 2);
    EXPECT_EQ(me->imPresenceStatus, 3);
    EXPECT_TRUE(me->isDesktopOnline);
    EXPECT_FALSE(me->isMobileOnline);
    // getMyself uses another slot but must overlay the presence in the same way.
    ns::Ref<KLBuddyAdapter> myself = messenger()->getMyself();
    ASSERT_NE(myself, nullptr);
    EXPECT_EQ(myself->imPresence, 2);
    EXPECT_TRUE(myself->isDesktopOnline);

    // Disconnected: the contact's own presence stands.
    m.connectionGood = false;
    // Asked for again, because the test expects the new connection state in a newly fetched
    // adapter.
    me = messenger()->getBuddyByJID(SimMessenger::kDemoJid);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->imPresence, 1);
    EXPECT_TRUE(me->isMobileOnline);
}

// Checks who is kept and in what order: the plain list follows the core's order, the sorted one
// goes by name.
TEST_F(KLMessengerAdapterTest, FriendListsKeepContactsOnlyAndSortByNameIgnoringCase)
{
    SimMessenger& m = core().messenger();
    std::string error;
    struct Person {
        const char* jid;
        const char* fields;
    };
    // The pending contact, the one with room=1 and the one with contact=0 must drop out. bob2
    // stands before bob1 so that a sort by JID would show, and lower-case "adam" must still come
    // before "Ann Lee", which a sort that minds case would reverse.
    const Person people[] = {
        {"carl@x", "name=carl"},       {"pending@x", "name=Pat pending=1"}, {"adam@x", "name=adam"},
        {"system@x", "name=Sys room=1"}, {"bob2@x", "name=Bob"},            {"stranger@x", "name=Sam contact=0"},
        {"bob1@x", "name=bob"},
    };
    for (const Person& p : people) {
        std::string fields = p.fields;
        // Walks over the pairs between spaces, so a name here cannot contain one. For "name=Pat
        // pending=1" the first space is at 8, giving "name=Pat"; start moves to 9, gives
        // "pending=1", finds no further space and is set to the length, which ends the loop.
        for (size_t start = 0; start < fields.size();) {
            const size_t space = fields.find(' ', start);
            const std::string pair = fields.substr(start, space == std::string::npos ? std::string::npos : space - start);
            const size_t equals = pair.find('=');
            ASSERT_TRUE(m.setField(m.contact(p.jid), pair.substr(0, equals), pair.substr(equals + 1), error)) << error;
            start = space == std::string::npos ? fields.size() : space + 1;
        }
    }
    // Compares JIDs and not names, since "Bob" and "bob" count as equal in the sort and only the
    // JID shows which came first.
    auto names = [](const std::vector<ns::Ref<KXFriend>>& friends) {
        std::vector<std::string> out;
        for (const auto& f : friends)
            out.push_back(f->JID);
        return out;
    };
    // Ann and the room device are in the list from SetUp.
    EXPECT_EQ(names(messenger()->getAllFriends()),
              (std::vector<std::string>{"ann@x", "room@x", "carl@x", "adam@x", "bob2@x", "bob1@x"}));
    // Room devices go too; equal names keep their order.
    EXPECT_EQ(names(messenger()->getAllFriendsSortWithAlphabet()),
              (std::vector<std::string>{"adam@x", "ann@x", "bob2@x", "bob1@x", "carl@x"}));
}

} // namespace
} // namespace ptuitest
