// The buddy cache's requests and listeners as the core answers them through
// the module's real sink: look-ups of people the core does not know,
// searches answered, failed, cancelled and timed out on the virtual clock,
// blocks confirmed in another order, profiles, the listener registry's
// replacement, removal and freed targets, the app events about my own
// record, and what sign-out leaves behind.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLUserProfileInfo.h"
#include "frame/KLCallbackImpl.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Error.h"
#include "ns/RunLoop.h"
#include "simcore/SimMessenger.h"

namespace ptuitest {
namespace {

using simcore::SimMessenger;

// SetUp() makes these two known to the core. Ids such as new@x stay unknown until a test
// introduces them.
constexpr const char* kAnn = "ann@xmpp.corvane.example";
constexpr const char* kBo = "bo@xmpp.corvane.example";

// Fixture for tests that talk to the buddy cache directly. fire() and slot() play the core's side,
// callArguments() reads what the module asked, and runFor() moves the clock that answers and
// time-outs depend on.
class UserModuleRequestTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        ASSERT_NE(users(), nullptr);
        // Messaging signs in: the messenger callbacks reach the module.
        fire("app-event", {"0", "0"});
        ns::RunLoop::main().runFor(0.1);
        fire("im-set", {"buddy", kAnn, "name=Ann Lee", "presence=3", "desktop=1"});
        fire("im-set", {"buddy", kBo, "name=Bo Chen", "presence=3", "desktop=1"});
        // The seeded contacts are delivered before the recorder is cleared, so tests can require
        // that it is empty after calls that must ask nothing.
        runFor(0.1);
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The messenger adapter is shared and not part of the fixture, so it is cleaned
        // explicitly, before the base class takes down its part.
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }

    // Null after sign-out, so a test that logs out must not go through this helper afterwards.
    static KLUserModule* users() { return KLUserModule::shareInstance(); }
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        // Ends only this helper on failure. The test that called it continues with the failure
        // recorded.
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // Plays a callback of the core: the first word picks the callback and the rest are its
    // arguments, as in 26, cy, 0 for a search of cy.
    void slot(std::vector<std::string> words) { fire("im-callback", std::move(words)); }
    static void runFor(double seconds) { ns::RunLoop::main().runFor(seconds); }
    // Returns one array value for each recorded call to the slot, in call order, and an empty
    // vector if there was none. Two look-ups of new@x give two equal entries, so repeats show up.
    std::vector<ns::Value> callArguments(int slot)
    {
        std::vector<ns::Value> out;
        for (const auto& call : core().recorder().callsTo(SimMessenger::kInterface, 0, slot))
            out.push_back(ns::Value(call.arguments));
        return out;
    }

    // A search handler writing "key [jids] domain/code message" lines.
    KLUserModule::SearchHandler searchInto(std::vector<std::string>& lines)
    {
        // Holds the vector by reference, so it must outlive every request given this handler,
        // including one that is only swept later. A null error means success: the line is then
        // just the key and the found ids.
        return [&lines](const std::string& key, const std::vector<std::string>& jids, const ns::Error* error) {
            std::string line = key;
            for (const std::string& jid : jids)
                line += " " + jid;
            if (error)
                line += " " + error->domain + "/" + std::to_string(error->code) + " " + error->message;
            lines.push_back(line);
        };
    }
};

TEST_F(UserModuleRequestTest, UnknownPeopleAskForACardAtEveryLookUpAndAPlaceholderIsCachedOnce)
{
    // Taken as a baseline because signing in and seeding have already filled the cache.
    const size_t cached = users()->cachedBuddyCount();
    EXPECT_EQ(users()->getBuddyByJId(""), nullptr);
    EXPECT_EQ(users()->getBuddyCreateIfNotExistByJID(""), nullptr);
    EXPECT_TRUE(core().recorder().calls().empty());

    EXPECT_EQ(users()->getBuddyByJId("new@x"), nullptr);
    EXPECT_EQ(users()->getBuddyByJId("new@x"), nullptr);
    // A plain look-up that misses leaves no entry behind, which is why the second one had to ask
    // the core again.
    EXPECT_EQ(users()->cachedBuddyCount(), cached);
    const ns::Value card(ns::Array{"new@x", false});
    EXPECT_EQ(callArguments(60), (std::vector<ns::Value>{card, card}));

    core().recorder().clear();
    // Unlike the plain look-up, this one stores an adapter with the id and no name, and asks for
    // the card once.
    ns::Ref<KLBuddyAdapter> placeholder = users()->getBuddyCreateIfNotExistByJID("new@x");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->m_jID, "new@x");
    EXPECT_TRUE(placeholder->m_screenName.empty());
    EXPECT_EQ(callArguments(60), std::vector<ns::Value>{card});
    // Served from the cache from now on, with nothing asked of the core.
    core().recorder().clear();
    // Compares the objects, not their contents: both look-ups must hand out the very placeholder
    // made above.
    EXPECT_EQ(users()->getBuddyByJId("new@x"), placeholder);
    EXPECT_EQ(users()->getBuddyCreateIfNotExistByJID("new@x"), placeholder);
    EXPECT_TRUE(core().recorder().calls().empty());

    // Once the core knows the person, an update fills the same adapter.
    fire("im-set", {"buddy", "new@x", "name=Nia"});
    // The placeholder is filled in place. Code that took it before the person was known sees the
    // new name without looking it up again.
    users()->didBuddiesUpdate({"new@x"});
    EXPECT_EQ(placeholder->m_screenName, "Nia");
    EXPECT_EQ(users()->getBuddyByJId("new@x"), placeholder);

    // The messenger's accepted contacts, fresh and outside the cache.
    std::vector<std::string> local;
    for (const auto& buddy : users()->getLocalBuddies()) {
        local.push_back(buddy->m_jID);
        // Each is a separate object from the cached one for the same id, so a caller must not
        // expect cache updates to show in it.
        EXPECT_NE(buddy, users()->getBuddyByJId(buddy->m_jID));
    }
    EXPECT_NE(std::find(local.begin(), local.end(), kAnn), local.end());
    EXPECT_NE(std::find(local.begin(), local.end(), kBo), local.end());

    core().recorder().clear();
    users()->refreshBuddyChatAvailable(kAnn);
    users()->refreshBuddyChatAvailable("");
    // Two refreshes, one request: the empty id is dropped before the core.
    EXPECT_EQ(callArguments(107), std::vector<ns::Value>{ns::Value(ns::Array{kAnn})});
}

TEST_F(UserModuleRequestTest, SearchesAreAnsweredFailOrTimeOutOnTheVirtualClock)
{
    const std::string timeoutText = KXBundleHelper::localizedString(KLUserModule::kSearchTimeoutKey);
    const std::string failureText = KXBundleHelper::localizedString(KLUserModule::kSearchFailureKey);
    // If the text were missing from the bundle, the expected time-out line would be built from
    // nothing and prove little.
    ASSERT_FALSE(timeoutText.empty());
    std::vector<std::string> first, second;

    // Two searches of one key share the core's answer; the time-out later
    // calls neither.
    users()->searchBuddy("ann", searchInto(first));
    users()->searchBuddy("ann", searchInto(second));
    // Searches of one key are not merged on the way out. Each sends its own call, though a single
    // answer completes every handler waiting for the key.
    EXPECT_EQ(callArguments(45).size(), 2u);
    runFor(0.1);
    EXPECT_EQ(first, std::vector<std::string>{std::string("ann ") + kAnn});
    EXPECT_EQ(second, first);
    // Past the 30 s limit. A request that was still registered after its answer would add a
    // time-out line here.
    runFor(31);
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);

    // A failure the core reports: its code, the failure text.
    first.clear();
    // The call itself returns 3 here, and this number comes out as the error's code. The domain's
    // spelling is part of the expected line.
    core().setAnswer(SimMessenger::kInterface, 0, 44, ns::Value(int64_t{3}));
    users()->searchBuddy_V2("bo", searchInto(first));
    runFor(0.1);
    EXPECT_EQ(first, std::vector<std::string>{"bo KLBuddySearchDomian/3 " + failureText});

    // No answer: after 30 s the searched key, no JIDs and code 0; the
    // answer coming later calls nothing.
    first.clear();
    // With false returned the simulated core sends no answer of its own, so the search waits. This
    // setting also holds for the search of dee below.
    core().setAnswer(SimMessenger::kInterface, 0, 45, ns::Value(false));
    users()->searchBuddy("cy", searchInto(first));
    runFor(29.5);
    EXPECT_TRUE(first.empty());
    // The once-a-second sweep finds it within a second of its time.
    runFor(1.6);
    // The error's code is 0 although the search failed. A handler has to test the error pointer,
    // not the code, to tell a time-out from success.
    EXPECT_EQ(first, std::vector<std::string>{"cy KLBuddySearchDomian/0 " + timeoutText});
    slot({"26", "cy", "0"});
    EXPECT_EQ(first.size(), 1u);

    // Cancelled: neither the answer nor the time-out reaches it.
    first.clear();
    users()->searchBuddy("dee", searchInto(first));
    // Cancelling goes by key and forgets the handler, so nothing is called, not even with an
    // error.
    users()->cancleSearchBuddyByKey("dee");
    users()->cancleSearchBuddyByKey("");
    slot({"26", "dee", "0"});
    runFor(31);
    EXPECT_TRUE(first.empty());
    // The sweep runs only while some request with a time limit waits. Answered, timed out and
    // cancelled ones must all let it stop.
    EXPECT_FALSE(users()->callbackImpl().isTimeoutCheckRunning());
}

TEST_F(UserModuleRequestTest, SearchesByEmailNeedAValidAddressAndFillTheFoundBuddy)
{
    std::vector<std::string> lines;
    users()->searchBuddy("", searchInto(lines));
    users()->searchBuddyByEmail("", searchInto(lines));
    users()->searchBuddyByEmail("not an address", searchInto(lines));
    // An empty key and a malformed address are turned away before the core, and as the wait below
    // shows, without calling the handler or leaving a request to time out.
    EXPECT_TRUE(core().recorder().calls().empty());
    runFor(31);
    EXPECT_TRUE(lines.empty());

    // The simulated core finds whoever's name holds the address's text.
    fire("im-set", {"buddy", "nia@x", "name=nia@corvane.example"});
    users()->searchBuddyByEmail("nia@corvane.example", searchInto(lines));
    EXPECT_EQ(callArguments(43), std::vector<ns::Value>{ns::Value(ns::Array{"nia@corvane.example"})});
    runFor(0.1);
    EXPECT_EQ(lines, std::vector<std::string>{"nia@corvane.example nia@x"});
    ns::Ref<KLBuddyAdapter> nia = users()->getBuddyByJId("nia@x");
    ASSERT_NE(nia, nullptr);
    // The event above set only a name, so this address can come only from the search: the key
    // searched for is written into the buddy found.
    EXPECT_EQ(nia->m_email, "nia@corvane.example");

    // A failed search by e-mail fills nobody.
    lines.clear();
    users()->searchBuddyByEmail("x@corvane.example", searchInto(lines));
    // Sent before the run loop turns, so this failure is the first answer the request gets.
    slot({"25", "x@corvane.example", "9"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("KLBuddySearchDomian/9"), std::string::npos);
}

TEST_F(UserModuleRequestTest, ABlockConfirmedInTheOtherOrderCompletesItsOwnRequestOnly)
{
    // Its identity is the registration's key. The listener's block is tied to this object and
    // removed with it at the end.
    auto target = ns::make<ns::Object>();
    std::vector<std::string> heard;
    // A null pointer means that the whole list changed and no particular ids are named. A listener
    // must check it before reading the ids.
    users()->addListenBlockUsersUpdateByTarget(target.get(), [&](const std::vector<std::string>* jids) {
        heard.push_back(jids ? std::to_string(jids->size()) + " blocked" : "whole list");
    });
    // The core takes the requests but answers nothing itself here.
    core().setAnswer(SimMessenger::kInterface, 0, 167, ns::Value(false));
    std::vector<std::string> both, annAlone;
    // Two requests that overlap in ann. An answer must be matched to the complete set of ids it
    // names, since matching on one id would complete the wrong one.
    users()->blockUsers({kAnn, kBo}, [&](const std::vector<std::string>& jids, const ns::Error* error) {
        EXPECT_EQ(error, nullptr);
        both = jids;
    });
    users()->blockUsers({kAnn}, [&](const std::vector<std::string>& jids, const ns::Error*) { annAlone = jids; });
    // An empty list is dropped: the handler would fail the test, and the recorded calls below hold
    // only the other two requests.
    users()->blockUsers({}, [&](const std::vector<std::string>&, const ns::Error*) { ADD_FAILURE(); });
    // The ids travel as one argument that is itself an array, so two ids are recorded as an array
    // holding an array of two.
    const auto list = [](ns::Array jids) { return ns::Value(ns::Array{ns::Value(std::move(jids))}); };
    EXPECT_EQ(callArguments(167), (std::vector<ns::Value>{list({kAnn, kBo}), list({kAnn})}));

    slot({"134", kBo, kAnn});
    // The request was made as ann, bo. It is found regardless of order, and the handler gets the
    // ids in the order of the answer.
    EXPECT_EQ(both, (std::vector<std::string>{kBo, kAnn}));
    EXPECT_TRUE(annAlone.empty());
    EXPECT_EQ(heard, std::vector<std::string>{"2 blocked"});
    slot({"134", kAnn});
    EXPECT_EQ(annAlone, std::vector<std::string>{kAnn});
    // Completed once each.
    both.clear();
    // The same set once more: the request left the registry with its first answer, so both stays
    // empty.
    slot({"134", kAnn, kBo});
    EXPECT_TRUE(both.empty());

    // The unblock goes through the core and back.
    std::vector<std::string> unblocked;
    // Only slot 167 was silenced above, so for the unblock the simulated core answers by itself
    // during the wait.
    users()->unBlockUsers({kBo}, [&](const std::vector<std::string>& jids, const ns::Error*) { unblocked = jids; });
    EXPECT_EQ(callArguments(168), std::vector<ns::Value>{list({kBo})});
    runFor(0.1);
    EXPECT_EQ(unblocked, std::vector<std::string>{kBo});
    slot({"133"});
    EXPECT_EQ(heard.back(), "whole list");
    users()->removeAllListenByTarget(target.get());

    // Keys of sets: the order and repeats do not count, the members do.
    using M = KLUserModule;
    EXPECT_EQ(M::blockIdentifierOfJids({"a", "b"}), M::blockIdentifierOfJids({"b", "a", "a"}));
    // Ids may contain whatever a key might use as a separator. Joining a and b with a comma would
    // give the same text as the single id a,b, and one request would then take the other's answer.
    EXPECT_NE(M::blockIdentifierOfJids({"a", "b"}), M::blockIdentifierOfJids({"a,b"}));
    EXPECT_NE(M::blockIdentifierOfJids({"a", "b"}), M::blockIdentifierOfJids({"a-1:b"}));
    EXPECT_NE(M::blockIdentifierOfJids({"ab"}), M::blockIdentifierOfJids({"a", "b"}));
}

TEST_F(UserModuleRequestTest, AProfileReachesItsRequestOnlyWhenTheCoreFetchedIt)
{
    std::vector<std::string> got;
    const auto handler = [&got](const ns::Ref<KLUserProfileInfo>& profile) {
        got.push_back(profile ? profile->name : "nil");
    };
    EXPECT_EQ(users()->getUserProfileInfoByJid("", handler), nullptr);
    EXPECT_TRUE(core().recorder().calls().empty());

    // Returns what is cached, here nothing, and asks the core at the same time. The handler is for
    // the later answer.
    EXPECT_EQ(users()->getUserProfileInfoByJid(kAnn, handler), nullptr);
    EXPECT_EQ(callArguments(171), std::vector<ns::Value>{ns::Value(ns::Array{kAnn})});
    // A result other than 0 is discarded whole: no handler call, and the name Wrong must not end
    // up in the cache.
    slot({"136", "result=4", std::string("jid=") + kAnn, "name=Wrong"});
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(users()->cachedUserProfile(kAnn), nullptr);

    users()->getUserProfileInfoByJid(kAnn, handler);
    users()->getUserProfileInfoByJid(kAnn);
    slot({"136", "result=0", std::string("jid=") + kAnn, "name=Ann Lee", "pmn=8451234"});
    // One line although the handler was passed twice. The request that failed earlier is not
    // answered by this later success, and the request without a handler adds nothing.
    EXPECT_EQ(got, std::vector<std::string>{"Ann Lee"});
    ns::Ref<KLUserProfileInfo> cached = users()->getUserProfileInfoByJid(kAnn);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->pmn, "8451234");
    // No time-out: nothing is swept for a profile.
    EXPECT_FALSE(users()->callbackImpl().isTimeoutCheckRunning());
}

TEST_F(UserModuleRequestTest, ListenersAreReplacedRemovedAndNeverCalledOnceTheirTargetIsGone)
{
    auto kept = ns::make<ns::Object>();
    std::vector<std::string> calls;
    users()->addListenBuddiesUpdateByTarget(kept.get(), [&](const auto&) { calls.push_back("first"); });
    // Same target and same type as the line before, so this block replaces the first instead of
    // joining it. The delivery below must yield only the second.
    users()->addListenBuddiesUpdateByTarget(kept.get(), [&](const auto& jids) {
        calls.push_back("second " + jids.front());
    });
    // A registration made during a delivery waits for the next one.
    auto late = ns::make<ns::Object>();
    users()->addListenAllBuddyListUpdateByTarget(kept.get(), [&] {
        calls.push_back("all");
        users()->addListenAllBuddyListUpdateByTarget(late.get(), [&] { calls.push_back("late"); });
    });
    // Deliveries to the listeners run within these calls, so the order of the recorded lines is
    // the order of the calls.
    users()->didBuddiesUpdate({kAnn});
    users()->didAllBuddyListUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{std::string("second ") + kAnn, "all"}));
    calls.clear();

    // Removal ends every type of the target here, not its other modules'.
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    ASSERT_NE(contacts, nullptr);
    // The contacts module keeps a registry of its own. The same target is entered there to show
    // that removal from the user module leaves it alone.
    contacts->addListenBuddySubscribeRequestByTarget(
        kept.get(), [&](const std::string&, const ns::Value&, const ns::Error*) { calls.push_back("request"); });
    users()->removeAllListenByTarget(kept.get());
    users()->removeAllListenByTarget(late.get());
    users()->removeAllListenByTarget(nullptr);
    users()->didBuddiesUpdate({kAnn});
    users()->didAllBuddyListUpdate();
    slot({"31", kBo});
    EXPECT_EQ(calls, std::vector<std::string>{"request"});
    contacts->removeAllListenByTarget(kept.get());
    calls.clear();

    // A target freed without removing itself: every type fires, nothing
    // reaches its blocks and its entries leave the registry.
    const char* const types[] = {KLUserModule::kBuddyUpdateAll, KLUserModule::kBuddyUpdate, KLUserModule::kBlockUpdate};
    // Baselines rather than 0, since other objects of the signed-in application may be listening
    // to the same types.
    std::vector<size_t> before;
    for (const char* type : types)
        before.push_back(users()->callbackImpl().listenerCount(type));
    auto gone = ns::make<ns::Object>();
    users()->addListenAllBuddyListUpdateByTarget(gone.get(), [&] { calls.push_back("all"); });
    users()->addListenBuddiesUpdateByTarget(gone.get(), [&](const auto&) { calls.push_back("update"); });
    users()->addListenBlockUsersUpdateByTarget(gone.get(), [&](const auto*) { calls.push_back("block"); });
    // Drops the last strong reference. The registrations must neither keep the target alive nor
    // call blocks whose target is gone.
    gone.reset();
    users()->didAllBuddyListUpdate();
    users()->didBuddiesUpdate({kAnn});
    users()->didBlockUsers({kAnn});
    users()->didBlockUsersUpdate();
    users()->didConnectChange(7);
    users()->didBuddyPresenceUpdate(SimMessenger::kDemoJid);
    runFor(0.1);
    EXPECT_TRUE(calls.empty());
    // Firing the types is also what cleans up: after it the counts are back at the values taken
    // before the target was added.
    for (size_t i = 0; i < std::size(types); ++i)
        EXPECT_EQ(users()->callbackImpl().listenerCount(types[i]), before[i]) << types[i];
}

TEST_F(UserModuleRequestTest, PresenceAndConnectionWorkRunsAfterTheCallInOrder)
{
    ns::Ref<KLBuddyAdapter> ann = users()->getBuddyByJId(kAnn);
    ASSERT_NE(ann, nullptr);
    auto target = ns::make<ns::Object>();
    std::vector<std::string> order;
    users()->addListenBuddiesUpdateByTarget(target.get(), [&](const auto& jids) {
        // The presence is read from the cached adapter at the moment of delivery, so each line
        // shows the state the listener would see.
        order.push_back("update " + jids.front() + " " + std::to_string(ann->presenceType));
    });
    users()->addListenAllBuddyListUpdateByTarget(target.get(), [&] {
        order.push_back("all " + std::to_string(ann->presenceType));
    });
    fire("im-set", {"buddy", kAnn, "presence=1", "desktop=1"});
    users()->didBuddyPresenceUpdate(kAnn);
    users()->didConnectChange(5);
    users()->didBuddyPresenceUpdate(SimMessenger::kDemoJid);
    // None of the three calls reaches a listener while it runs. Code that calls them must not
    // expect the cache to have changed on return.
    EXPECT_TRUE(order.empty());
    runFor(0.1);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].rfind(std::string("update ") + kAnn, 0), 0u);
    // The number at the end must no longer be 3: the cached adapter has taken the new presence
    // before the listener hears of it.
    EXPECT_NE(order[0], std::string("update ") + kAnn + " 3");
    // The connection change has put ann at 2 before the listeners of the whole list run, and this
    // happens between the two presence updates, just as called.
    EXPECT_EQ(order[1], "all 2");
    EXPECT_EQ(order[2].rfind(std::string("update ") + SimMessenger::kDemoJid, 0), 0u);
    EXPECT_EQ(ann->imPresence, 0);
    users()->removeAllListenByTarget(target.get());
}

TEST_F(UserModuleRequestTest, TheAppEventsAboutMyRecordReachTheCacheAsAnUpdateOfMe)
{
    auto target = ns::make<ns::Object>();
    std::vector<std::string> heard;
    users()->addListenBuddiesUpdateByTarget(target.get(), [&](const auto& jids) {
        heard.insert(heard.end(), jids.begin(), jids.end());
    });
    for (const char* event : {"9", "12", "50", "10", "51"}) {
        SCOPED_TRACE(event);
        heard.clear();
        const size_t before = users()->myBuddyUpdateCount();
        fire("app-event", {event, "0"});
        runFor(0.1);
        // Three of the five events concern my own record. The other two run through the same steps
        // to show that the count does not move for them.
        const bool mine = std::string(event) == "9" || std::string(event) == "12" || std::string(event) == "50";
        EXPECT_EQ(users()->myBuddyUpdateCount(), before + (mine ? 1 : 0));
        if (mine) {
            EXPECT_EQ(heard, std::vector<std::string>{SimMessenger::kDemoJid});
        }
    }
    users()->removeAllListenByTarget(target.get());
}

TEST_F(UserModuleRequestTest, SignOutDropsWhatWaitsWithoutCallingIt)
{
    auto target = ns::make<ns::Object>();
    int calls = 0;
    users()->addListenAllBuddyListUpdateByTarget(target.get(), [&] { ++calls; });
    // Keeps the search waiting, so it is still open at sign-out. The block and the connection
    // change are still pending too, because the run loop does not turn before the logout.
    core().setAnswer(SimMessenger::kInterface, 0, 45, ns::Value(false));
    users()->searchBuddy("ann", [&](const auto&, const auto&, const auto*) { ++calls; });
    users()->blockUsers({kAnn}, [&](const auto&, const auto*) { ++calls; });
    users()->didConnectChange(3);
    // The shared pointer going null would not prove that the module is gone. The weak reference
    // shows that nothing, such as a waiting request, still holds it.
    ns::Weak<KLUserModule> module = ns::weakRef(users());
    KLPTUIMgr::UIMgr()->didLogout();
    EXPECT_EQ(KLUserModule::shareInstance(), nullptr);
    EXPECT_TRUE(module.expired());
    // Long enough for the search's 30 s limit and for all queued work, each of which would raise
    // the count if it had survived.
    runFor(31);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace ptuitest
