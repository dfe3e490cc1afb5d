// The contacts module through the simulated messaging core: contact
// requests listed, counted and answered; contacts added and removed with
// the reason their removal is heard with; custom contact group requests
// refused, timed out and answered, with the results' errors, limits and
// prepared follow-ups; group notifications and events; the name check.
// The core's events arrive through the messenger sink (im-callback).
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KLMessengerAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLSubscribeRequestAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLCallbackImpl.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Error.h"
#include "ns/Format.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

namespace ptuitest {
namespace {

using simcore::SimMessenger;
using Strings = std::vector<std::string>;

// Each test drives the shared contacts module with events given as word lists and compares what
// listeners heard, as text lines, with the expected ones. Sixteen listener types write into the
// one vector, so the order of callbacks of different types is checked too. What the module asked
// of the core is checked apart from that, by counting recorded calls per slot.
class KLContactsModuleTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A fatal assertion ends SetUp at once, so TearDown can run after a setup that stopped
        // halfway.
        ASSERT_NE(signIn(), nullptr);
        // Signed in to messaging: the core's callbacks reach the module.
        fire("app-event", {"0", "0"});
        runFor(0.1);
        ASSERT_NE(contacts(), nullptr);
        SimMessenger& m = core().messenger();
        // The two people most tests use: ann@x is a contact with no pending flag, pat@x a pending
        // one. Removal reasons differ by that flag: an event removing ann@x is heard with 1, one
        // removing pat@x with 0.
        m.change(m.contact("ann@x"), [](simcore::SimBuddy& b) { b.screenName = "Ann Lee"; });
        m.change(m.contact("pat@x"), [](simcore::SimBuddy& b) {
            b.screenName = "Pat";
            b.pending = true;
        });
        // Pairs each listener type with the member function that registers for it. The type's text
        // becomes the first word of the heard line, so an event delivered to the wrong kind of
        // listener shows up as a different line.
        const std::pair<const char*, Registration> types[] = {
            {KLContactsModule::kSubscribeRequest, &KLContactsModule::addListenBuddySubscribeRequestByTarget},
            {KLContactsModule::kSubscribeAccepted, &KLContactsModule::addListenBuddySubscribeAcceptedByTarget},
            {KLContactsModule::kSubscribeDenied, &KLContactsModule::addListenBuddySubscribeDeniedByTarget},
            {KLContactsModule::kSubscribeUpdate, &KLContactsModule::addListenBuddySubscribeUpdateByTarget},
            {KLContactsModule::kBuddyAckSubscribe, &KLContactsModule::addListenBuddyAckSubscribeByTarget},
            {KLContactsModule::kSameOrgBuddyAccepted, &KLContactsModule::addListenSameOrgBuddyAcceptedByTarget},
            {KLContactsModule::kAddPendingBuddy, &KLContactsModule::addListenAddPengingBuddyByTarget},
            {KLContactsModule::kAddContact, &KLContactsModule::addListenAddContactByTarget},
            {KLContactsModule::kContactRemove, &KLContactsModule::addListenContactRemoveByTarget},
            {KLContactsModule::kGroupAdd, &KLContactsModule::addListenBuddyGroupAddByTarget},
            {KLContactsModule::kGroupUpdate, &KLContactsModule::addListenBuddyGroupUpdateByTarget},
            {KLContactsModule::kGroupsRemove, &KLContactsModule::addListenBuddyGroupsRemoveByTarget},
            {KLContactsModule::kGroupMembersAdd, &KLContactsModule::addListenBuddyGroupMembersAddByTarget},
            {KLContactsModule::kGroupMembersRemove, &KLContactsModule::addListenBuddyGroupMembersRemoveByTarget},
            {KLContactsModule::kGroupMembersMove, &KLContactsModule::addListenBuddyGroupMembersMoveByTarget},
            {KLContactsModule::kGroupMembersUpdate, &KLContactsModule::addListenBuddyGroupMembersUpdateByTarget},
        };
        // All registrations share the address of listener_ as their target, which lets TearDown
        // drop them with one call.
        for (const auto& [type, registration] : types)
            listenTo(type, registration);
        // Sign-in and setup make calls of their own; without this they would be included in the
        // counts a test takes from calls().
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The registered lambdas hold this fixture's pointer while the module is reached through a
        // shared instance, so they must go before the fixture does. The null test covers a setup
        // that stopped before the module existed.
        if (KLContactsModule* module = contacts())
            module->removeAllListenByTarget(&listener_);
        // The order matters: listeners are dropped first, then the messenger adapter is cleaned
        // up, and the base fixture tears down last.
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }

    static KLContactsModule* contacts() { return KLContactsModule::shareInstance(); }
    // The assertion returns from this helper alone, not from the test that called it; a refused
    // event is recorded as a failure with the core's error text and the test goes on.
    void fire(const std::string& event, Strings words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // The first word is the number of the messenger callback and the rest are its arguments:
    // {"31", "ann@x"} is callback 31 for ann@x.
    void callback(Strings words) { fire("im-callback", std::move(words)); }
    // A custom group of the user, listed by the core.
    void customGroup(const std::string& xmpp, const std::string& name, const std::string& members)
    {
        // The group's own id and its xmpp id are made to differ, gid-g1@x against g1@x, so a
        // lookup by the wrong one would not match. Members are separated by commas, and tests pass
        // "-" for a group that should list nobody.
        fire("im-buddy-group", {"gid-" + xmpp, "type=500", "name=" + name, "xmpp=" + xmpp, "members=" + members});
    }

    using Registration = void (KLContactsModule::*)(const ns::Object*, KLContactsModule::Listener);
    // Writes what a listener hears into heard:
    // "type key [param] [domain/code] [(request id, operate type)]".
    void listenTo(const char* type, Registration registration)
    {
        (contacts()->*registration)(&listener_, [this, type](const std::string& key, const ns::Value& param,
                                                             const ns::Error* error) {
            // The line is built during delivery, not later, because the current request id and
            // operate type that describe() reads are reset once the delivery ends.
            heard.push_back(describe(type, key, param, error));
        });
    }
    // Worked example: type buddyGroupAdd, key g9, a member array, error code 41 and current
    // request r of type 1 give: buddyGroupAdd g9 ("ann@x") KLBuddyGroupOpreateDomian/41 (r, 1).
    // Parts that are absent leave no trace in the line.
    static std::string describe(const std::string& what, const std::string& key, const ns::Value& param,
                                const ns::Error* error)
    {
        // The space is added even for an empty key, which is why a refusal with no request id is
        // expected as "done" followed by two spaces.
        std::string line = what + " " + key;
        if (!param.isNil())
            line += " " + param.description();
        // The domain and code alone are written here; the message is appended by completion(), so
        // listener lines do not depend on the localized text.
        if (error)
            line += " " + error->domain + "/" + std::to_string(error->code);
        // An empty request id means the event answers no request of this client, as with
        // notifications, and the bracketed part is left out.
        if (!contacts()->currentRequestId().empty())
            line += " (" + contacts()->currentRequestId() + ", " + std::to_string(contacts()->currentOpeateType()) + ")";
        return line;
    }
    // The returned listener keeps a reference to the vector, so the vector has to live until the
    // request is answered, has timed out or has had its callback removed.
    KLContactsModule::Listener completion(Strings& into)
    {
        return [&into](const std::string& key, const ns::Value& param, const ns::Error* error) {
            into.push_back(describe("done", key, param, error) + (error ? " " + error->message : std::string()));
        };
    }
    // Moves the lines out and leaves heard empty, so each expectation covers just what arrived
    // since the previous call.
    Strings takeHeard() { return std::exchange(heard, {}); }
    // Counts calls since the recorder was last cleared; the slot picks the messenger method.
    size_t calls(int slot) { return core().recorder().count(SimMessenger::kInterface, 0, slot); }
    static std::string localized(const char* key) { return KXBundleHelper::localizedString(key); }

    Strings heard;
    // Serves as an identity for registering and unregistering; nothing is called on it.
    ns::Object listener_;
};

// --- Contact requests -------------------------------------------------------------------------------

TEST_F(KLContactsModuleTest, TheRequestListCountsOnlyUnreadPendingRequestsReceivedFromKnownPeople)
{
    SimMessenger& m = core().messenger();
    // Gives four of the requesters buddy records. stranger@x is left out on purpose, since a
    // request from an unknown person must not be counted.
    for (const char* jid : {"bo@x", "cy@x", "di@x", "ed@x"})
        m.contact(jid);
    fire("im-request", {"ann@x", "message=Hi"});             // counted
    fire("im-request", {"bo@x", "type=1"});                  // sent
    fire("im-request", {"cy@x", "status=1"});                // answered
    fire("im-request", {"di@x", "read"});                    // read
    fire("im-request", {"stranger@x"});                      // no buddy record
    fire("im-request", {"ed@x", "status=2", "type=1", "time=1700000000"});
    // One callback is enough for all six requests: the module reads the core's list when the event
    // comes, and tells its listeners of the person the event names.
    callback({"31", "ann@x"});
    EXPECT_EQ(takeHeard(), Strings{"buddySubscribeRequest ann@x"});
    ASSERT_EQ(contacts()->subscribeRequests().size(), 6u);
    // Each of the other five fails one condition or more: bo@x was sent, cy@x answered, di@x read,
    // stranger@x has no record, ed@x is both answered and sent. The core's figure below leaves out
    // di@x alone, giving 6 - 1 = 5.
    EXPECT_EQ(contacts()->getUnreadSubscribeRequestCount(), 1u);
    // The core's own count takes every unread request.
    EXPECT_EQ(contacts()->getUnreadSubscribeCount(), 5u);
    // The request returned is ann@x, the first one added, so "last" here is not the one most
    // recently appended.
    EXPECT_EQ(contacts()->getLastSubscribe()->requestID, "ann@x");
    EXPECT_EQ(contacts()->getLastSubscribeByJid("ann@x")->requestMsg, "Hi");
    EXPECT_EQ(contacts()->getLastSubscribeByJid("ed@x")->timeStamp->timeIntervalSince1970(), 1700000000.0);
    // An unknown JID and an empty one both give null, so callers must test the result before using
    // it.
    EXPECT_EQ(contacts()->getLastSubscribeByJid("nobody@x"), nullptr);
    EXPECT_EQ(contacts()->getLastSubscribeByJid(""), nullptr);

    // Request types: a pending received request 2; a pending sent one 1
    // while its buddy is pending, else 0; anything answered 0.
    m.change(m.contact("bo@x"), [](simcore::SimBuddy& b) { b.pending = true; });
    // Announces the buddy's change before the type is read again. The request itself is untouched,
    // so bo@x going from 1 here to 0 below rests on the pending flag alone.
    KLUserModule::shareInstance()->didBuddiesUpdate({"bo@x"});
    const std::pair<const char*, int> types[] = {{"ann@x", 2}, {"bo@x", 1}, {"cy@x", 0}, {"ed@x", 0}, {"zz@x", 0}};
    for (const auto& [jid, type] : types)
        EXPECT_EQ(contacts()->getSubscribeRequestTypeByJid(jid), type) << jid;
    m.change(m.contact("bo@x"), [](simcore::SimBuddy& b) { b.pending = false; });
    KLUserModule::shareInstance()->didBuddiesUpdate({"bo@x"});
    EXPECT_EQ(contacts()->getSubscribeRequestTypeByJid("bo@x"), 0);

    // Deleting rebuilds; a negative index never reaches the core.
    core().recorder().clear();
    EXPECT_FALSE(contacts()->deleteSubscribeWithIndex(-1));
    EXPECT_EQ(calls(201), 0u);
    EXPECT_TRUE(contacts()->deleteSubscribeWithIndex(0));
    EXPECT_EQ(contacts()->subscribeRequests().size(), 5u);
    // The request at index 0 was that of ann@x, the one counted, so the count falls from 1 to 0
    // while the list goes from 6 to 5.
    EXPECT_EQ(contacts()->getUnreadSubscribeRequestCount(), 0u);
    // An index past the end of the five left is refused by the return value.
    EXPECT_FALSE(contacts()->deleteSubscribeWithIndex(40));
}

// An event may be handled by reading a few requests or by reading the whole list again. Either way
// the outcome must equal a full rebuild, and the number of reads tells which path was taken.
TEST_F(KLContactsModuleTest, ARequestEventReadsOnlyItsPersonsRequestsAndCountsAsARebuildWould)
{
    SimMessenger& m = core().messenger();
    // Large enough that a full read is plainly told from a short one by the limit of 8 used below.
    constexpr int kListed = 40;
    for (int i = 0; i < kListed; ++i) {
        const std::string jid = "p" + std::to_string(i) + "@x";
        m.contact(jid);
        // Alternates the two kinds: even numbers are not counted as unread, odd ones are. With
        // ann@x that makes 20 + 1 = 21 unread before the first case.
        m.addSubscribeRequest(jid, i % 2 == 0);
    }
    fire("im-request", {"ann@x"});
    callback({"31", "ann@x"});
    ASSERT_EQ(contacts()->subscribeRequests().size(), size_t(kListed) + 1);
    // What the list and its count say, and what a rebuild from the core says.
    const auto listed = [] {
        // Puts order, status, type and count into one string, so a request that is misplaced or
        // out of date differs as surely as one that is missing.
        std::string text;
        for (const ns::Ref<KLSubscribeRequestAdapter>& r : contacts()->subscribeRequests())
            text += r->requestID + ":" + std::to_string(r->requestStatus) + std::to_string(r->requestType) + " ";
        return text + "unread=" + std::to_string(contacts()->getUnreadSubscribeRequestCount());
    };
    // Replaces the module's list with a fresh one, so each case starts from a correct list
    // whatever the previous event did to it.
    const auto rebuilt = [&listed] {
        contacts()->buildSubscribeRequestData();
        return listed();
    };
    auto requestOf = [&m](const std::string& jid) -> simcore::SimSubscribeRequest& {
        // Searches from the end, so the newest request of a person with several is found. The
        // decrement inside the condition stops the unsigned index at zero without wrapping, and an
        // empty list skips the loop.
        for (size_t i = m.subscribeRequestCount(); i-- > 0;) {
            if (std::string(m.subscribeRequestAt(i)->jid.c_str()) == jid)
                return *m.subscribeRequestAt(i);
        }
        ADD_FAILURE() << "no request of " << jid;
        // ADD_FAILURE does not end the test and a reference must be returned, so the first request
        // stands in.
        return *m.subscribeRequestAt(0);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        Strings event;
        int64_t unread;
        bool followed; // the core's list was not read again
    };
    // The cases build on each other and must keep their order. Unread goes 21, then 22 with p100,
    // 22 for its read second request, 22 for the stranger, 21 once p1 is accepted, 20 once p3 is
    // read, 20 for nobody@x, 21 with p101 and 22 with p102.
    const Case cases[] = {
        {"a new request of a known person",
         [&] {
             // The buddy record is made before the request, since a request from someone without
             // one is not counted.
             m.contact("p100@x");
             fire("im-request", {"p100@x"});
         }, {"31", "p100@x"}, 22, true},
        {"a second request of the same person", [&] { fire("im-request", {"p100@x", "read"}); }, {"31", "p100@x"},
         22, true},
        {"a stranger's request", [&] { fire("im-request", {"stranger@x"}); }, {"31", "stranger@x"}, 22, true},
        {"accepted in place", [&] { requestOf("p1@x").status = 1; }, {"32", "p1@x"}, 21, true},
        {"read in place", [&] { m.setSubscribeRequestRead(requestOf("p3@x"), true); }, {"35", "p3@x"}, 20, true},
        {"an event of someone without a request", [] {}, {"33", "nobody@x"}, 20, true},
        {"the first deleted behind the list's back, one appended",
         [&] {
             // One goes and one comes, so the list stays 44 long and its length alone would not
             // reveal the change. The deleted request is that of p0, which was not counted, so
             // p101 raises the count from 20 to 21.
             m.DeleteSubscribeRequest(0);
             m.contact("p101@x");
             fire("im-request", {"p101@x"});
         },
         {"31", "p101@x"}, 21, false},
        {"a request appended that is not the event's",
         [&] {
             // The event names p5 while the new request belongs to p102. Looking at p5's requests
             // alone would miss it, so the whole list has to be read.
             m.contact("p102@x");
             fire("im-request", {"p102@x"});
         }, {"31", "p5@x"}, 22,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Cleared after the change and before the event, so the reads counted are those the event
        // caused.
        core().recorder().clear();
        callback(c.event);
        // Slot 200 is counted here because listed() and rebuilt() below may ask the core as well,
        // and a rebuild would spoil the figure.
        const size_t reads = calls(200);
        // Stored before rebuilt() runs, since that replaces the very list this text describes.
        const std::string after = listed();
        EXPECT_EQ(contacts()->getUnreadSubscribeRequestCount(), uint32_t(c.unread));
        // A full read takes more than 40 calls with this list, so 8 leaves room for a few lookups
        // and still tells the two paths apart.
        EXPECT_EQ(reads <= 8, c.followed) << reads << " requests read";
        EXPECT_EQ(after, rebuilt());
    }
    // The stranger's request counts once the core knows the person.
    m.contact("stranger@x");
    // No event is fired between the new record and this call: whether a person is known is settled
    // when the count is asked for. Hence 22 + 1 = 23.
    EXPECT_EQ(contacts()->getUnreadSubscribeRequestCount(), 23u);
    // Marking every request read from this client: none is counted.
    KLNewCommonAPI::setNeedShowSystemNotification(false);
    EXPECT_EQ(contacts()->getUnreadSubscribeRequestCount(), 0u);
    // The setting is static and would otherwise stay off for the tests that follow.
    KLNewCommonAPI::setNeedShowSystemNotification(true);
}

// Beside the listener's line, each case checks two side effects through the core's slots: whether
// the person's card is asked for and whether presence is subscribed to.
TEST_F(KLContactsModuleTest, RequestEventsRebuildTheListAndReachTheirListeners)
{
    struct Case {
        Strings event;
        std::string heard;
        bool refreshesCard;
        bool subscribesPresence;
    };
    // Acceptance is the one case that subscribes to presence. In callback 36 the last word is
    // carried into isRestrictByMe while result is 0; callback 37 reports result 1 instead.
    const Case cases[] = {
        {{"31", "ann@x"}, "buddySubscribeRequest ann@x", true, false},
        {{"32", "ann@x"}, "buddySubscribeAccepted ann@x", true, true},
        {{"33", "ann@x"}, "buddySubscribeDenied ann@x", true, false},
        {{"35", "ann@x"}, "buddySubscribeUpdate ann@x", false, false},
        // Joining its group, the unknown pending buddy is looked up (and its card asked for).
        {{"23", "new@x", "0", "g1"}, "addPengdingBuddy new@x", true, false},
        {{"36", "new@x", "1"}, "addContact new@x {isRestrictByMe = 1; result = 0}", false, false},
        {{"37", "new@x"}, "addContact new@x {isRestrictByMe = 0; result = 1}", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        // Adds another request before each case, so the core's list has changed since the event
        // before it. The recorder is cleared afterwards to leave this out of the counts.
        fire("im-request", {"ann@x"});
        core().recorder().clear();
        callback(c.event);
        Strings got = takeHeard();
        // The local pending buddy joins its group first.
        std::erase_if(got, [](const std::string& line) { return line.rfind("buddyGroupMemberAdd", 0) == 0; });
        EXPECT_EQ(got, Strings{c.heard});
        // Asking for the card may take more than one call, so any number above zero passes; the
        // presence call on slot 19 must come exactly once or not at all.
        EXPECT_EQ(calls(60) > 0, c.refreshesCard);
        EXPECT_EQ(calls(19), c.subscribesPresence ? 1u : 0u);
        // The list was read again from the core at the event.
        if (c.heard.rfind("buddySubscribe", 0) == 0) {
            EXPECT_GE(calls(199), 1u);
        }
    }
}

// An accept is answered twice, first locally and then when the core puts the contact in a group.
// The module therefore has to remember which accepts still wait, and forget each one when it is
// confirmed.
TEST_F(KLContactsModuleTest, AnAcceptIsHeardAtOnceAndOnConfirmationAndADeclineOnce)
{
    SimMessenger& m = core().messenger();
    m.contact("bo@x");
    fire("im-request", {"ann@x"});
    fire("im-request", {"bo@x"});
    EXPECT_FALSE(contacts()->ackBuddySubscribeWithJID("", true));
    EXPECT_TRUE(contacts()->ackBuddySubscribeWithJID("ann@x", true));
    // The last word is the answer given: 1 for accept, 0 for decline.
    EXPECT_EQ(takeHeard(), Strings{"buddySubscribeAck ann@x 1"});
    // The listed request already shows the new status although no callback has come from the core.
    EXPECT_EQ(contacts()->getLastSubscribeByJid("ann@x")->requestStatus, KLSubscribeRequestAdapter::kAccepted);
    EXPECT_TRUE(contacts()->ackBuddySubscribeWithJID("bo@x", false));
    EXPECT_EQ(takeHeard(), Strings{"buddySubscribeAck bo@x 0"});
    // The core refuses an answer to a request it no longer holds pending.
    EXPECT_FALSE(contacts()->ackBuddySubscribeWithJID("bo@x", true));
    EXPECT_TRUE(takeHeard().empty());

    // The core adds the accepted contact to a group: confirmed once.
    callback({"13", "g1", "ann@x", "bo@x"});
    // Both people join the group in one event, but bo@x was declined and so gets no confirmation.
    // The group line comes before the acknowledgement.
    EXPECT_EQ(takeHeard(), (Strings{"buddyGroupMemberAdd g1 (\"ann@x\", \"bo@x\")", "buddySubscribeAck ann@x 1"}));
    callback({"13", "g1", "ann@x"});
    // The waiting accept was used up by the previous event, so the same event again is a plain
    // group addition.
    EXPECT_EQ(takeHeard(), Strings{"buddyGroupMemberAdd g1 (\"ann@x\")"});
}

TEST_F(KLContactsModuleTest, ASameOrganisationAddIsConfirmedAsAcceptedAndAStaleOneIsForgotten)
{
    SimMessenger& m = core().messenger();
    // The two contacts differ in companyContact, and that decides the core call: co@x goes through
    // slot 41, ext@x through slot 39.
    m.change(m.contact("co@x"), [](simcore::SimBuddy& b) {
        b.screenName = "Colleague";
        b.companyContact = true;
    });
    m.change(m.contact("ext@x"), [](simcore::SimBuddy& b) {
        b.screenName = "Outsider";
        b.email = "ext@mail.example";
    });
    // An empty JID and one without a buddy record are both refused, with no request made.
    EXPECT_FALSE(contacts()->addBuddyByJID(""));
    EXPECT_FALSE(contacts()->addBuddyByJID("nobody-known@x"));
    EXPECT_TRUE(contacts()->addBuddyByJID("ext@x"));
    EXPECT_EQ(calls(41), 0u);
    ASSERT_EQ(calls(39), 1u);
    EXPECT_TRUE(contacts()->addBuddyByJID("co@x"));
    EXPECT_EQ(calls(41), 1u);
    callback({"13", "g1", "co@x"});
    // The colleague is reported as accepted on joining the group, without any subscribe callback.
    EXPECT_EQ(takeHeard(), (Strings{"buddyGroupMemberAdd g1 (\"co@x\")", "buddySameOrgAccepted co@x"}));

    // Unconfirmed for 30 s: a later member event is not this add's answer.
    EXPECT_TRUE(contacts()->addBuddyByJID("co@x"));
    // Runs one second past the limit. The same member event that confirmed the first add is then
    // heard as a group addition alone.
    runFor(KLContactsModule::kPendingConfirmationTimeout + 1);
    callback({"13", "g1", "co@x"});
    EXPECT_EQ(takeHeard(), Strings{"buddyGroupMemberAdd g1 (\"co@x\")"});
}

// --- Removals -------------------------------------------------------------------------------------------

TEST_F(KLContactsModuleTest, ARemovalClearsTheChatAndIsHeardWithItsReason)
{
    SimMessenger& m = core().messenger();
    fire("im-set", {"buddy", "gone@x", "name=Gone", "account=2"});
    // ann@x is in Design and Travel but not in Other, so her removal must produce two group
    // removals, for g1@x and g2@x, and none for g3@x.
    customGroup("g1@x", "Design", "ann@x,pat@x");
    customGroup("g2@x", "Travel", "ann@x");
    customGroup("g3@x", "Other", "pat@x");
    // Gives ann@x a chat session, which a successful removal must delete.
    fire("im-set", {"session", "ann@x", "peer=ann@x"});
    EXPECT_FALSE(contacts()->removeBuddyByJID(""));
    ASSERT_TRUE(contacts()->removeBuddyByJID("ann@x"));
    // Slot 50 is the contact removal and slot 119 the deletion of the session; one of each is
    // expected per removal that the core accepts.
    EXPECT_EQ(calls(50), 1u);
    const auto deletions = core().recorder().callsTo(SimMessenger::kInterface, 0, 119);
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(ns::Value(deletions[0].arguments), ns::Value(ns::Array{"ann@x", true}));
    // The core refuses a contact it no longer has: nothing is cleared.
    EXPECT_FALSE(contacts()->removeBuddyByJID("nobody@x"));
    // The count is still the one from ann@x, so the refused removal deleted no session.
    EXPECT_EQ(core().recorder().count(SimMessenger::kInterface, 0, 119), 1u);

    core().recorder().clear();
    callback({"24", "ann@x", "0"});
    EXPECT_EQ(takeHeard(), Strings{"contactRemove ann@x 1"});
    // One removal per custom group holding the JID, with no completion.
    const auto removals = core().recorder().callsTo(SimMessenger::kInterface, 0, 259);
    ASSERT_EQ(removals.size(), 2u);
    EXPECT_EQ(ns::Value(removals[0].arguments), ns::Value(ns::Array{ns::Array{"ann@x"}, "g1@x"}));
    EXPECT_EQ(ns::Value(removals[1].arguments), ns::Value(ns::Array{ns::Array{"ann@x"}, "g2@x"}));
    // One hold record per removal sent, g1@x and g2@x; each waits for the result of its own group.
    EXPECT_EQ(contacts()->holdRecordCount(), 2u);
    // Each removal's result takes its hold record.
    callback({"148", "action=5", "group=g1@x", "request=sim-cg-req-1", "members=ann@x"});
    EXPECT_EQ(contacts()->holdRecordCount(), 1u);
    takeHeard();

    // Removed elsewhere: a terminated account 2, a pending buddy or an
    // unknown JID 0, a confirmed contact 1 (and it leaves its groups).
    struct Case {
        std::string jid;
        int reason;
    };
    const Case cases[] = {{"gone@x", 2}, {"pat@x", 0}, {"nobody@x", 0}};
    for (const Case& c : cases) {
        callback({"24", c.jid, "0"});
        EXPECT_EQ(takeHeard(), Strings{"contactRemove " + c.jid + " " + std::to_string(c.reason)});
    }
    m.change(m.contact("bo@x"), [](simcore::SimBuddy& b) { b.screenName = "Bo"; });
    callback({"24", "bo@x", "0"});
    EXPECT_EQ(takeHeard(), Strings{"contactRemove bo@x 1"});

    // A removal never confirmed does not decide a later event's reason.
    m.change(m.contact("pat@x"), [](simcore::SimBuddy& b) { b.myContact = true; });
    // myContact makes the core accept the removal while pat@x stays pending. If the unconfirmed
    // removal were still remembered, the event below could be heard with reason 1 instead of 0.
    ASSERT_TRUE(contacts()->removeBuddyByJID("pat@x"));
    runFor(KLContactsModule::kPendingConfirmationTimeout + 1);
    callback({"24", "pat@x", "0"});
    EXPECT_EQ(takeHeard(), Strings{"contactRemove pat@x 0"});
    // Hold records of removals whose results never came go after 30 s.
    EXPECT_EQ(contacts()->holdRecordCount(), 0u);
}

// A member leaving a group is usually just refreshed, but one whose account is terminated is also
// reported as a removed contact, with reason 2.
TEST_F(KLContactsModuleTest, MembersLeavingAGroupAreRefreshedAndATerminatedOneIsRemoved)
{
    fire("im-set", {"buddy", "gone@x", "name=Gone", "account=2"});
    std::vector<std::string> refreshed;
    KLUserModule::shareInstance()->addListenBuddiesUpdateByTarget(
        &listener_, [&](const std::vector<std::string>& jids) { refreshed.insert(refreshed.end(), jids.begin(), jids.end()); });
    callback({"14", "g1", "ann@x", "gone@x"});
    EXPECT_EQ(takeHeard(), (Strings{"buddyGroupMemberRemove g1 (\"ann@x\", \"gone@x\")", "contactRemove gone@x 2"}));
    // gone@x appears twice: once among the members that left the group and once more for its
    // removal.
    EXPECT_EQ(refreshed, (Strings{"ann@x", "gone@x", "gone@x"}));
    // The listener refers to the local vector refreshed, and TearDown clears the contacts module's
    // listeners but not the user module's, so it must be dropped here.
    KLUserModule::shareInstance()->removeAllListenByTarget(&listener_);
}

// --- Custom group requests --------------------------------------------------------------------------------

TEST_F(KLContactsModuleTest, GroupRequestsCheckInputAndAnswerRefusalsAtOnce)
{
    customGroup("g1@x", "Design", "ann@x");
    customGroup("g2@x", "Travel", "-");
    Strings done;
    // Bad input: nothing sent, nothing called.
    EXPECT_FALSE(contacts()->createCustomBuddyGroup("", {"ann@x"}, completion(done)));
    EXPECT_FALSE(contacts()->renameCustomBuddyGroup("g1@x", "", completion(done)));
    EXPECT_FALSE(contacts()->renameCustomBuddyGroup("", "New", completion(done)));
    EXPECT_FALSE(contacts()->deleteCustomBuddyGroup("", completion(done)));
    EXPECT_FALSE(contacts()->addContactsToCustomBuddyGroup("g1@x", {}, completion(done)));
    EXPECT_FALSE(contacts()->removeContactsFromCustomBuddyGroup("", {"ann@x"}, completion(done)));
    EXPECT_FALSE(contacts()->moveContactsToCustomBuddyGroup("g2@x", "", {"ann@x"}, completion(done)));
    // Bad input is reported by the empty return value alone. Callers must look at it, because the
    // completion will not be called.
    EXPECT_TRUE(done.empty());
    // Slots 255 to 260 are the six group requests: create, delete, rename, add, remove and move. A
    // copy uses the add slot, 258.
    for (int slot = 255; slot <= 260; ++slot)
        EXPECT_EQ(calls(slot), 0u) << slot;

    // Refused: the completion hears the operation's error at once.
    struct Case {
        int slot;
        std::function<std::optional<std::string>(KLContactsModule&, KLContactsModule::Listener)> send;
        const char* errorKey;
    };
    // Each operation has its own error text; add and copy share one as they share a slot. Every
    // request is otherwise valid, so the refusal comes from the core's answer and not from the
    // input check.
    const Case cases[] = {
        {255, [](KLContactsModule& c, auto l) { return c.createCustomBuddyGroup("New", {"ann@x"}, l); },
         "LN_Create_a_Contact_Group_Error_43362"},
        {257, [](KLContactsModule& c, auto l) { return c.renameCustomBuddyGroup("g1@x", "New", l); },
         "LN_Rename_Contact_Group_Error_43362"},
        {256, [](KLContactsModule& c, auto l) { return c.deleteCustomBuddyGroup("g1@x", l); },
         "LN_Delete_Contact_Group_Error_43362"},
        {258, [](KLContactsModule& c, auto l) { return c.addContactsToCustomBuddyGroup("g2@x", {"ann@x"}, l); },
         "LN_Add_Contact_Error_43362"},
        {258, [](KLContactsModule& c, auto l) { return c.copyContactsToCustomBuddyGroup("g2@x", {"ann@x"}, l); },
         "LN_Add_Contact_Error_43362"},
        {259, [](KLContactsModule& c, auto l) { return c.removeContactsFromCustomBuddyGroup("g1@x", {"ann@x"}, l); },
         "LN_Remove_Contact_Error_43362"},
        {260, [](KLContactsModule& c, auto l) { return c.moveContactsToCustomBuddyGroup("g2@x", "g1@x", {"ann@x"}, l); },
         "LN_Move_Contact_Error_43362"},
    };
    // "no" is a refusal, "-" an acceptance that gives no request id; the expected outcome is the
    // same for both.
    for (const char* answer : {"no", "-"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.errorKey) + " " + answer);
            fire("answer", {"IKeloMessenger", "0", std::to_string(c.slot), answer});
            EXPECT_FALSE(c.send(*contacts(), completion(done)));
            // Accepted without a request id is a refusal too: it could never end.
            EXPECT_EQ(done, Strings{"done  KLBuddyGroupOpreateDomian/0 " + localized(c.errorKey)});
            done.clear();
            // Restores the answer after each case, so a refusal set for one slot does not carry
            // over to later requests.
            fire("answer", {"IKeloMessenger", "0", std::to_string(c.slot), "yes"});
        }
    }
    // The copies were refused at once, so the follow-up prepared for them must not remain.
    EXPECT_EQ(contacts()->prepareRecordCount(), 0u);
}

// The completion is called once, by the result or by the timeout, whichever comes first. Listeners
// are independent of that and hear the result whenever it arrives.
TEST_F(KLContactsModuleTest, AnAcceptedRequestWaitsThirtySecondsForItsResult)
{
    customGroup("g1@x", "Design", "ann@x");
    Strings done;
    const std::optional<std::string> requestId = contacts()->addContactsToCustomBuddyGroup("g1@x", {"pat@x"}, completion(done));
    ASSERT_TRUE(requestId && !requestId->empty());
    // Stops at 28.5 s, when nothing may have been heard; the next run reaches 30.5 s and passes
    // the limit.
    runFor(KLContactsModule::kGroupRequestTimeout - 1.5);
    EXPECT_TRUE(done.empty());
    runFor(2);
    // A timeout gives the same domain, code 0 and text as a refusal. The difference is the key,
    // which is the request id here and empty for a refusal.
    EXPECT_EQ(done, Strings{"done " + *requestId + " KLBuddyGroupOpreateDomian/0 " + localized("LN_Add_Contact_Error_43362")});
    // A late result still reaches the listeners, not the completion.
    callback({"148", "action=4", "group=g1@x", "request=" + *requestId, "members=pat@x"});
    EXPECT_EQ(done.size(), 1u);
    EXPECT_EQ(takeHeard(), Strings{"buddyGroupMemberAdd g1@x (\"pat@x\") (" + *requestId + ", 4)"});
    // The owner of a request may drop its completion.
    const std::optional<std::string> second = contacts()->renameCustomBuddyGroup("g1@x", "Ops", completion(done));
    ASSERT_TRUE(second);
    // Must be called before the result arrives. The count stays at the one line written by the
    // earlier timeout.
    contacts()->removeOperateCallbackByKey(*second);
    callback({"148", "action=2", "group=g1@x", "request=" + *second});
    EXPECT_EQ(done.size(), 1u);
}

// The error depends on action and result together. A limit code counts only for the actions it
// belongs to; any other failure is given code 0 and the operation's general text.
TEST_F(KLContactsModuleTest, ResultsCarryTheirActionsErrorsAndLimits)
{
    struct Case {
        int32_t action;
        int32_t result;
        std::string heard;
        std::string error;
    };
    const std::string addKey = localized("LN_Add_Contact_Error_43362");
    // Result 41 is a limit for action 1 and 40 for actions 4 and 6. With max41=100 and max40=200 a
    // failed create names 100 and a failed add 200, while 40 on a create or 41 on an add gives the
    // general error. Action 5 is heard with operate type 7, not 5.
    const Case cases[] = {
        {1, 0, "buddyGroupAdd g9 (\"ann@x\") (r, 1)", ""},
        {1, 41, "buddyGroupAdd g9 (\"ann@x\") KLBuddyGroupOpreateDomian/41 (r, 1)",
         ns::str::formatv(localized("LN_Maximum_Of_%ld_Groups_Create_43362"), int64_t{100})},
        {1, 40, "buddyGroupAdd g9 (\"ann@x\") KLBuddyGroupOpreateDomian/0 (r, 1)",
         localized("LN_Create_a_Contact_Group_Error_43362")},
        {2, 3, "buddyGroupUpdate g9 (\"ann@x\") KLBuddyGroupOpreateDomian/0 (r, 2)",
         localized("LN_Rename_Contact_Group_Error_43362")},
        {3, 0, "buddyGroupRemove g9 (\"ann@x\") (r, 3)", ""},
        {4, 40, "buddyGroupMemberAdd g9 (\"ann@x\") KLBuddyGroupOpreateDomian/40 (r, 4)",
         ns::str::formatv(localized("LN_Maximum_Of_%ld_Contact_added_43362"), int64_t{200})},
        {4, 41, "buddyGroupMemberAdd g9 (\"ann@x\") KLBuddyGroupOpreateDomian/0 (r, 4)", addKey},
        {5, 40, "buddyGroupMemberRemove g9 (\"ann@x\") KLBuddyGroupOpreateDomian/0 (r, 7)",
         localized("LN_Remove_Contact_Error_43362")},
        {6, 0, "buddyGroupMemberMove g9 {fromGroupId = \"g8\"; jids = (\"ann@x\")} (r, 6)", ""},
        {6, 40, "buddyGroupMemberMove g9 {fromGroupId = \"g8\"; jids = (\"ann@x\")} KLBuddyGroupOpreateDomian/40 (r, 6)",
         ns::str::formatv(localized("LN_Maximum_Of_%ld_Contact_added_43362"), int64_t{200})},
        // Any other action only completes its request, with no error.
        {7, 5, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        Strings done;
        // No request is sent here, so the completion is registered by hand under the id that the
        // result will carry.
        contacts()->callbackImpl().addCallBackKey("r", "r", completion(done));
        // Both limits are sent in every case, so a message built from the wrong one would show the
        // wrong number.
        Strings words{"148", "action=" + std::to_string(c.action), "request=r", "result=" + std::to_string(c.result),
                      "members=ann@x", "max41=100", "max40=200"};
        // A move names two groups. The target becomes the listener's key and the source goes into
        // the parameter as fromGroupId.
        words.push_back(c.action == 6 ? "target=g9" : "group=g9");
        if (c.action == 6)
            words.push_back("source=g8");
        callback(words);
        EXPECT_EQ(takeHeard(), c.heard.empty() ? Strings{} : Strings{c.heard});
        ASSERT_EQ(done.size(), 1u);
        // Where no error is expected, the search is for part of the error domain's name, which
        // must be missing. Where one is expected, its full message must be present.
        EXPECT_EQ(done[0].find(c.error.empty() ? "Domian" : c.error) != std::string::npos, !c.error.empty());
        // Both are reset once delivery ends, so they can be read from inside a listener but not
        // afterwards.
        EXPECT_EQ(contacts()->currentRequestId(), "");
        EXPECT_EQ(contacts()->currentOpeateType(), 0);
    }
    // No group, or a move without its source: dropped.
    callback({"148", "action=4", "group=-", "members=ann@x"});
    callback({"148", "action=6", "target=g9", "members=ann@x"});
    EXPECT_TRUE(takeHeard().empty());
}

// A copy and an add are the same request to the core and give the same result. The module tells
// them apart by a record prepared when the copy is sent, held while its result is delivered and
// dropped right after.
TEST_F(KLContactsModuleTest, ACopyIsToldFromAnAddOnlyWhileItsResultIsDelivered)
{
    customGroup("g1@x", "Design", "-");
    bool copyDuringDelivery = false;
    contacts()->addListenBuddyGroupMembersAddByTarget(&listener_, [&](const std::string& key, const ns::Value&, const ns::Error*) {
        // The members are given in the opposite order to the request, so the match must not depend
        // on order.
        copyDuringDelivery = contacts()->checkType(KLContactsModule::kOperationCopy, key, {"bo@x", "ann@x"});
    });
    const std::optional<std::string> copy = contacts()->copyContactsToCustomBuddyGroup("g1@x", {"ann@x", "bo@x"}, nullptr);
    ASSERT_TRUE(copy);
    // The copy has been sent but not answered, so the check still says no.
    EXPECT_FALSE(contacts()->checkType(KLContactsModule::kOperationCopy, "g1@x", {"ann@x", "bo@x"}));
    callback({"148", "action=4", "group=g1@x", "request=" + *copy, "members=ann@x,bo@x"});
    EXPECT_TRUE(copyDuringDelivery);
    EXPECT_FALSE(contacts()->checkType(KLContactsModule::kOperationCopy, "g1@x", {"ann@x", "bo@x"}));
    EXPECT_EQ(contacts()->holdRecordCount(), 0u);

    // A plain add is no copy; a failed copy drops its follow-up.
    const std::optional<std::string> add = contacts()->addContactsToCustomBuddyGroup("g1@x", {"ann@x", "bo@x"}, nullptr);
    callback({"148", "action=4", "group=g1@x", "request=" + *add, "members=ann@x,bo@x"});
    // The same group and members as the copy, yet no match: the copy's record was not left behind
    // to be taken for this add.
    EXPECT_FALSE(copyDuringDelivery);
    const std::optional<std::string> failed = contacts()->copyContactsToCustomBuddyGroup("g1@x", {"ann@x"}, nullptr);
    // The prepared record waits for the result. The failure that follows removes it without it
    // being held for delivery.
    EXPECT_EQ(contacts()->prepareRecordCount(), 1u);
    callback({"148", "action=4", "group=g1@x", "request=" + *failed, "members=ann@x", "result=40", "max40=3"});
    EXPECT_FALSE(copyDuringDelivery);
    EXPECT_EQ(contacts()->prepareRecordCount(), 0u);
}

// The core is asked for a create and then a removal. The second is tied to the first by request id
// and sent after success, so a failed create leaves the members where they were.
TEST_F(KLContactsModuleTest, AMoveIntoANewGroupRemovesTheMembersFromTheirGroupOnceTheCreateSucceeds)
{
    customGroup("old@x", "Old", "ann@x");
    const std::optional<std::string> create = contacts()->createCustomBuddyGroup("New", {"ann@x"}, nullptr);
    ASSERT_TRUE(create);
    // The follow-up is keyed by the create's id, so it has to be added after the request is
    // accepted and before its result arrives.
    contacts()->addAutoRemoveContactsFromCustomBuddyGroup("old@x", {"ann@x"}, *create);
    core().recorder().clear();
    callback({"148", "action=1", "group=new@x", "request=" + *create, "members=ann@x"});
    const auto removals = core().recorder().callsTo(SimMessenger::kInterface, 0, 259);
    ASSERT_EQ(removals.size(), 1u);
    // The removal names the old group, not the new one that the result was about.
    EXPECT_EQ(ns::Value(removals[0].arguments), ns::Value(ns::Array{ns::Array{"ann@x"}, "old@x"}));
    // Held under the group the members leave, until that removal's result.
    EXPECT_TRUE(contacts()->checkType(KLContactsModule::kOperationRemoveAfter, "old@x", {"ann@x"}));
    // This is the second request of the test, after the create, hence the id ending in 2. Its
    // result releases the held record.
    callback({"148", "action=5", "group=old@x", "request=sim-cg-req-2", "members=ann@x"});
    EXPECT_FALSE(contacts()->checkType(KLContactsModule::kOperationRemoveAfter, "old@x", {"ann@x"}));

    // A create that fails never moves anyone.
    const std::optional<std::string> failed = contacts()->createCustomBuddyGroup("Other", {"ann@x"}, nullptr);
    contacts()->addAutoRemoveContactsFromCustomBuddyGroup("old@x", {"ann@x"}, *failed);
    core().recorder().clear();
    callback({"148", "action=1", "group=x@x", "request=" + *failed, "result=41", "max41=20"});
    // The failed create has sent no removal and, as checked next, left nothing held.
    EXPECT_EQ(calls(259), 0u);
    EXPECT_EQ(contacts()->holdRecordCount(), 0u);
}

// Listeners told of a deletion usually need the group's name, but the core drops the group as soon
// as the request is made. The module keeps its own copy until listeners have heard of the
// deletion.
TEST_F(KLContactsModuleTest, ADeletedGroupIsFoundUntilItsResultOrNotification)
{
    customGroup("g1@x", "Design", "ann@x");
    customGroup("g2@x", "Travel", "ann@x");
    const std::optional<std::string> first = contacts()->deleteCustomBuddyGroup("g1@x", nullptr);
    const std::optional<std::string> second = contacts()->deleteCustomBuddyGroup("g2@x", nullptr);
    ASSERT_TRUE(first && second);
    // The core has forgotten them; the module still knows their names.
    EXPECT_EQ(KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getBuddyGroupWithXmppID(std::string("g1@x")), nullptr);
    // Asserted first because the next line reads through the pointer.
    ASSERT_NE(contacts()->getBuddyGroupByXmppId("g1@x"), nullptr);
    EXPECT_EQ(contacts()->getBuddyGroupByXmppId("g1@x")->m_gName, "Design");
    EXPECT_TRUE(contacts()->isCustomBuddyGroup("g2@x"));
    std::string nameHeard;
    contacts()->addListenBuddyGroupsRemoveByTarget(&listener_, [&](const std::string& key, const ns::Value&, const ns::Error*) {
        // Looks the group up from inside the delivery, which is the last moment it must still be
        // found.
        const ns::Ref<KLBuddyGroupAdapter> group = contacts()->getBuddyGroupByXmppId(key);
        nameHeard = group ? group->m_gName : "(none)";
    });
    callback({"148", "action=3", "group=g1@x", "request=" + *first});
    EXPECT_EQ(nameHeard, "Design");
    // The copy is given up after the listeners have run; done earlier, the name heard above would
    // have been "(none)".
    EXPECT_EQ(contacts()->getBuddyGroupByXmppId("g1@x"), nullptr);
    // Deleted from another device: the notification.
    callback({"150", "3", "g2@x"});
    EXPECT_EQ(nameHeard, "Travel");
    EXPECT_EQ(contacts()->getBuddyGroupByXmppId("g2@x"), nullptr);
}

// These events carry no request id, so the heard lines have no bracketed part.
TEST_F(KLContactsModuleTest, NotificationsAndGroupEventsReachTheListenersWithoutARequest)
{
    // Goes one past the known actions at both ends. Actions 1 to 5 are heard; 0, 6 and 7 leave no
    // line.
    for (int action = 0; action <= 7; ++action)
        callback({"150", std::to_string(action), "g1", "ann@x"});
    // Callback 9 takes several groups and is heard once for each. Like 11, 12 and 16 it passes no
    // member list, so these lines end at the group id.
    callback({"9", "g1", "g2"});
    callback({"11", "g3"});
    callback({"12", "g3"});
    callback({"16", "g3=ann@x"});
    EXPECT_EQ(takeHeard(), (Strings{
                               "buddyGroupAdd g1 (\"ann@x\")",
                               "buddyGroupUpdate g1 (\"ann@x\")",
                               "buddyGroupRemove g1 (\"ann@x\")",
                               "buddyGroupMemberAdd g1 (\"ann@x\")",
                               "buddyGroupMemberRemove g1 (\"ann@x\")",
                               "buddyGroupRemove g1",
                               "buddyGroupRemove g2",
                               "buddyGroupAdd g3",
                               "buddyGroupUpdate g3",
                               "buddyGroupMemberUpdate g3",
                           }));
}

// A name is taken if it equals a built-in section's name or that of a checked group, whatever its
// case. Some groups are left out of the comparison, so their names stay free.
TEST_F(KLContactsModuleTest, TheNameCheckMeetsBuiltInSectionsAndOtherGroupsInAnyCase)
{
    customGroup("g1@x", "Design Team", "-");
    // Two groups of the same type that differ in the xmpp id's prefix: Board Room is passed over
    // and Floor Two is compared. The capital letters in "KL." show that the prefix is matched in
    // any case.
    fire("im-buddy-group", {"rooms", "type=3", "name=Board Room", "xmpp=KL.rooms@x"});
    fire("im-buddy-group", {"floor", "type=3", "name=Floor Two", "xmpp=floor@x"});
    fire("im-buddy-group", {"apps", "type=61", "name=Installed"});
    fire("im-buddy-group", {"fav", "type=0", "name=Favourites"});
    // "Design" is free although "Design Team" exists, so whole names are compared and not their
    // beginnings. An empty name counts as not taken; refusing it is left to the create and rename
    // requests.
    const std::pair<std::string, bool> cases[] = {
        {"apps", true},
        {"APPS", true},
        {ns::str::uppercase(localized("LN_Starred_NewIM")), true},
        {localized("LN_Contact_Request_NewIM"), true},
        {"company contacts", true},
        {"phone contacts", true},
        {"design team", true},
        {"FLOOR TWO", true},
        // Groups the check passes over: "kl." rooms and types 0, 4, 50, 60, 61.
        {"board room", false},
        {"installed", false},
        {"favourites", false},
        {"Design", false},
        {"Équipe", false},
        {"", false},
    };
    for (const auto& [name, taken] : cases)
        EXPECT_EQ(contacts()->checkBuddyGroupNameDuplication(name), taken) << name;
}

} // namespace
} // namespace ptuitest
