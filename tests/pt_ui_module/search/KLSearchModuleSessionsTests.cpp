// The services the Chats tab asks of its neighbours' modules, through the
// signed-in module and the simulated core: the listeners of the contacts,
// user and channel modules (every kind, targets held weakly, removal), the
// user module's contact queries, and the search module's session searches,
// fixed entries, directory search and recent files, which fail after 30 s.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "search/KLChatFileItem.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "ns/Error.h"
#include "ns/RunLoop.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <optional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Adds two helpers to the common fixture. The tests either steer the simulated core with fire()
// commands or call a module's did... methods by hand, then compare what the listeners and
// callbacks wrote into a local vector. The modules come from shareInstance(), so listeners are
// tied to a target that lives no longer than the test.
class NeighbourModulesTest : public NewCommonAPITest {
protected:
    static KLSearchModule* search() { return KLPTUIMgr::UIMgr()->searchModule(); }
    // lastMessage is in seconds and is stored in milliseconds: 100 becomes 100000. At 0, the
    // default, the buddy is set without a message. The message id is derived from the jid, so a
    // buddy gets one message from this helper.
    void buddy(const std::string& jid, const std::string& name, double lastMessage = 0)
    {
        fire("im-set", {"buddy", jid, "name=" + name});
        if (lastMessage > 0) {
            simcore::SimChatSession& session = core().messenger().session(jid);
            // Local and server time get the same value, so the expected order does not depend on
            // which of the two is used for sorting.
            session.message("m-" + jid).data.localTime = int64_t(lastMessage * 1000);
            session.message("m-" + jid).data.serverTime = uint64_t(lastMessage * 1000);
        }
    }
    // Flattens results to "type:id" strings, such as "2:co1@x", so that kind, identity and order
    // are compared in one go. A missing list and an empty one both come out as an empty vector;
    // tests that must tell them apart check the optional itself.
    static std::vector<std::string> ids(const std::optional<KLSearchModule::Items>& items)
    {
        std::vector<std::string> out;
        // value_or returns the list by value, and the range-for keeps that temporary alive until
        // the loop ends.
        for (const auto& item : items.value_or(KLSearchModule::Items{}))
            out.push_back(std::to_string(item->resultType()) + ":" + item->resultId());
        return out;
    }
};

// Goes through the three modules in turn with one shared target and one shared log, which is
// cleared after each part. The last two parts then check both ways a listener ends: its target
// dies, or it is removed by hand.
TEST_F(NeighbourModulesTest, ListenersOfEveryKindHearTheirEventsAndNoneWhoseTargetIsGone)
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    KLUserModule* users = KLUserModule::shareInstance();
    KLChannelModule* channels = KLChannelModule::shareInstance();
    ASSERT_TRUE(contacts && users && channels);
    // Declared before target and so destroyed after it. The listeners hold a reference to this
    // vector, and it must still exist for as long as their target does, also when an ASSERT leaves
    // the test early.
    std::vector<std::string> heard;
    auto target = ns::make<ns::Object>();
    using Add = void (KLContactsModule::*)(const ns::Object*, KLContactsModule::Listener);
    // Pairs each registration method with the kind that is notified for it below. A new kind needs
    // a row here and a higher expected count.
    const std::pair<Add, const char*> contactKinds[] = {
        {&KLContactsModule::addListenAddContactByTarget, KLContactsModule::kAddContact},
        {&KLContactsModule::addListenContactRemoveByTarget, KLContactsModule::kContactRemove},
        {&KLContactsModule::addListenBuddyGroupMembersAddByTarget, KLContactsModule::kGroupMembersAdd},
        {&KLContactsModule::addListenBuddyGroupMembersRemoveByTarget, KLContactsModule::kGroupMembersRemove},
        {&KLContactsModule::addListenBuddyGroupMembersUpdateByTarget, KLContactsModule::kGroupMembersUpdate},
        {&KLContactsModule::addListenSameOrgBuddyAcceptedByTarget, KLContactsModule::kSameOrgBuddyAccepted},
        {&KLContactsModule::addListenBuddySubscribeAcceptedByTarget, KLContactsModule::kSubscribeAccepted},
        {&KLContactsModule::addListenBuddySubscribeRequestByTarget, KLContactsModule::kSubscribeRequest},
        {&KLContactsModule::addListenBuddySubscribeDeniedByTarget, KLContactsModule::kSubscribeDenied},
        {&KLContactsModule::addListenAddPengingBuddyByTarget, KLContactsModule::kAddPendingBuddy},
        {&KLContactsModule::addListenBuddyAckSubscribeByTarget, KLContactsModule::kBuddyAckSubscribe},
        {&KLContactsModule::addListenBuddySubscribeUpdateByTarget, KLContactsModule::kSubscribeUpdate},
    };
    for (const auto& entry : contactKinds) {
        // A plain local instead of a structured binding, because C++17 does not let a lambda
        // capture a binding. It is captured by value, since the listener outlives this iteration.
        const char* kind = entry.second;
        (contacts->*entry.first)(target.get(), [&heard, kind](const std::string& key, const ns::Value&,
                                                              const ns::Error*) {
            heard.push_back(std::string(kind) + " " + key);
        });
    }
    for (const auto& [add, kind] : contactKinds)
        contacts->notifyListeners(kind, "a@x", ns::Value(), nullptr);
    // Twelve kinds are notified once each with one listener apiece. A listener that also heard a
    // foreign kind would push the count above 12, and a deaf one would leave it below.
    EXPECT_EQ(heard.size(), 12u);
    heard.clear();

    users->addListenBuddiesUpdateByTarget(target.get(), [&](const std::vector<std::string>& jids) {
        heard.push_back("buddies " + std::to_string(jids.size()));
    });
    users->addListenAllBuddyListUpdateByTarget(target.get(), [&] { heard.push_back("all"); });
    users->addListenBlockUsersUpdateByTarget(target.get(), [&](const std::vector<std::string>*) {
        heard.push_back("blocked");
    });
    users->didBuddiesUpdate({"a@x"});
    users->didAllBuddyListUpdate();
    users->didBlockUsers({"a@x"});
    // Guards the iterator range below, which needs three entries. Only the first three are
    // compared, so further notifications after them do not fail the test.
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 3),
              (std::vector<std::string>{"buddies 1", "all", "blocked"}));
    heard.clear();

    // Builds a listener per event name. The name is copied into the inner lambda, because the
    // parameter is gone once this call returns. The parameter's text is added only for a
    // dictionary, so events without one read just "info c1@conf".
    const auto channelListener = [&heard](const char* kind) {
        return [&heard, kind](const std::string& id, const ns::Value& param, const ns::Error*) {
            heard.push_back(std::string(kind) + " " + id + (param.isDict() ? " " + param.description() : ""));
        };
    };
    channels->addListenChannelDeleteByTarget(target.get(), channelListener("delete"));
    channels->addListenChannelInfoUpdateByTarget(target.get(), channelListener("info"));
    channels->addListenChannelCreateByTarget(target.get(), channelListener("create"));
    channels->addListenChannelJoinByTarget(target.get(), channelListener("join"));
    channels->didChannelInfoUpdate("c1@conf");
    channels->didCreateGroup(0, simcore::SimMessenger::kDemoJid, "c2@conf", 0, "r1");
    channels->didJoinPublicChannel(0, "c3@conf");
    // Deleted by its owner (someone else): reason 2; the user removed: 3.
    channels->didLeaveGroup(0, "owner@x", "c4@conf", 0, "Team");
    // The list of removed members holds the signed-in user's own jid, which is why this member
    // event reaches the delete listener.
    channels->didRemoveGroupMember(0, "owner@x", "c5@conf", {simcore::SimMessenger::kDemoJid}, 0);
    // Five calls must give exactly five entries, in call order. The check is fatal because the
    // lines below index into the vector.
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[0], "info c1@conf");
    EXPECT_EQ(heard[1], "create c2@conf");
    EXPECT_EQ(heard[2], "join c3@conf");
    // The expected text is made by the same description() as the heard one, so the test does not
    // depend on how a dictionary is printed.
    EXPECT_EQ(heard[3], "delete c4@conf " + ns::Value(ns::Dict{{"name", "Team"}, {"reason", 2}}).description());
    // rfind with position 0 can match only at the start, so this is a prefix test. Together with
    // the next check it fixes the channel and the reason and leaves the dictionary's other entries
    // open.
    EXPECT_EQ(heard[4].rfind("delete c5@conf", 0), 0u);
    EXPECT_NE(heard[4].find("reason = 3"), std::string::npos);
    heard.clear();

    // A target that went without removing itself hears nothing.
    target.reset();
    contacts->notifyListeners(KLContactsModule::kAddContact, "a@x", ns::Value(), nullptr);
    users->didAllBuddyListUpdate();
    channels->didChannelInfoUpdate("c1@conf");
    EXPECT_TRUE(heard.empty());

    // removeAllListenByTarget ends them.
    auto second = ns::make<ns::Object>();
    // This target stays alive to the end of the test, so the silence afterwards can come only from
    // the removal and not from a dead target.
    users->addListenAllBuddyListUpdateByTarget(second.get(), [&] { heard.push_back("all"); });
    users->removeAllListenByTarget(second.get());
    users->didAllBuddyListUpdate();
    EXPECT_TRUE(heard.empty());
}

// The caller passes only a jid; the reason is worked out from the contact's state. With account=2
// the contact counts as terminated and the listener gets kRemoveReasonTerminated, while a contact
// without it gives kRemoveReasonRemoved.
TEST_F(NeighbourModulesTest, AContactRemovalSaysWhy)
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    std::vector<int64_t> reasons;
    auto target = ns::make<ns::Object>();
    contacts->addListenContactRemoveByTarget(target.get(), [&](const std::string&, const ns::Value& reason,
                                                               const ns::Error*) { reasons.push_back(reason.toInt64()); });
    fire("im-set", {"buddy", "gone@x", "name=Gone", "account=2"});
    fire("im-set", {"buddy", "kept@x", "name=Kept"});
    EXPECT_TRUE(KLUserModule::shareInstance()->isTerminatedBuddy("gone@x"));
    EXPECT_TRUE(KLUserModule::shareInstance()->isDeactivedBuddy("gone@x"));
    // An empty jid and an unknown one both answer false, so callers need not check for them first.
    EXPECT_FALSE(KLUserModule::shareInstance()->isTerminatedBuddy(""));
    EXPECT_FALSE(KLUserModule::shareInstance()->isDeactivedBuddy("nobody@x"));
    // The core has not been told to drop either buddy, so both records are still there when the
    // removals are announced.
    contacts->didContactRemove("gone@x");
    contacts->didContactRemove("kept@x");
    EXPECT_EQ(reasons, (std::vector<int64_t>{KLContactsModule::kRemoveReasonTerminated,
                                             KLContactsModule::kRemoveReasonRemoved}));
    // The listener refers to the local reasons vector, so it is taken off before that goes away.
    contacts->removeAllListenByTarget(target.get());
}

TEST_F(NeighbourModulesTest, TheUserModuleAnswersTheTabsQuestionsAboutContacts)
{
    KLUserModule* users = KLUserModule::shareInstance();
    fire("im-set", {"buddy", "ann@x", "name=Ann", "presence=3"});
    ASSERT_TRUE(users->getBuddyByJId("ann@x"));
    // The spoken text is the name, a comma and the presence text. The presence is read back from
    // the buddy, so the expectation does not repeat how the core's value is mapped.
    EXPECT_EQ(users->buddyVoiceString("ann@x"),
              "Ann," + KLUserModule::buddyPresenceString(int64_t(users->getBuddyByJId("ann@x")->presenceType)));
    EXPECT_EQ(users->buddyVoiceString("nobody@x"), "");
    // Drops the calls recorded during setup, so that what is found below comes from the two
    // refreshes. The second one, with no jids, must merely pass without trouble.
    core().recorder().clear();
    users->refreshBuddyVCards({"ann@x"});
    users->refreshBuddyVCards({});
    EXPECT_FALSE(core().recorder().calls().empty());
    std::vector<std::string> unblocked;
    users->unBlockUsers({"ann@x"}, [&](const std::vector<std::string>& jids, const ns::Error*) { unblocked = jids; });
    // The test plays the core's part and reports the unblocking itself; by then the callback above
    // must have received the same list of jids.
    users->didUnBlockUsers({"ann@x"});
    EXPECT_EQ(unblocked, std::vector<std::string>{"ann@x"});
    int asked = 0;
    users->unBlockUsers({}, [&](const std::vector<std::string>&, const ns::Error*) { ++asked; });
    // With nobody to unblock the callback is not called at all, so a caller must not wait for it
    // after passing an empty list.
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(users->getUserProfileInfoByJid("", nullptr));
}

TEST_F(NeighbourModulesTest, FixedEntriesJoinTheLocalResultsAtTheirPlace)
{
    // An empty key gives no list at all, whereas a key that matches nothing, like "zzz" below,
    // gives a list that is present but empty.
    EXPECT_FALSE(search()->searchCustomSessionsByKey(""));
    EXPECT_EQ(ids(search()->searchCustomSessionsByKey("REQUEST")),
              std::vector<std::string>{"1:ContactRequestSessionID"});
    EXPECT_TRUE(search()->searchCustomSessionsByKey("zzz")->empty());

    // Fewer than 7 people: the entry comes last, after the messenger's order.
    buddy("co1@x", "Cora", 100);
    // Colin's message at 300 is newer than Cora's at 100, so he comes first although he was added
    // second. The key "co" also finds the fixed entry, which follows at index 2.
    buddy("co2@x", "Colin", 300);
    EXPECT_EQ(ids(search()->searchLocalBuddiesAndChannelsAndCustomSessionsByKey("co")),
              (std::vector<std::string>{"2:co2@x", "2:co1@x", "1:ContactRequestSessionID"}));
    // Seven or more: it takes the seventh place.
    for (int i = 3; i <= 8; ++i)
        buddy("co" + std::to_string(i) + "@x", "Coco " + std::to_string(i), 100 + i);
    // Six more buddies make eight people, and the fixed entry makes nine results. Seventh place is
    // index 6, so two people still follow the entry.
    const std::vector<std::string> many = ids(search()->searchLocalBuddiesAndChannelsAndCustomSessionsByKey("co"));
    ASSERT_EQ(many.size(), 9u);
    EXPECT_EQ(many[6], "1:ContactRequestSessionID");
    EXPECT_FALSE(search()->searchLocalBuddiesAndChannelsAndCustomSessionsByKey(""));

    // Chat disabled: no fixed entries.
    fire("im-set", {"messenger", "chat=0"});
    EXPECT_FALSE(search()->searchCustomSessionsByKey("request"));
}

TEST_F(NeighbourModulesTest, SortingKeepsOnlyBuddiesAndChannelsInTheMessengersOrder)
{
    buddy("a@x", "Ann", 100);
    buddy("b@x", "Bo", 200);
    // The items go in with the older message first, so an unsorted result would fail. The fixed
    // entry is there to be dropped: three items go in and two come out.
    KLSearchModule::Items items;
    items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Buddy,
                                                 ns::Value(KLUserModule::shareInstance()->getBuddyByJId("a@x"))));
    items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Buddy,
                                                 ns::Value(KLUserModule::shareInstance()->getBuddyByJId("b@x"))));
    items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::FixedEntry,
                                                 ns::Value(std::string("ContactRequestSessionID"))));
    const std::optional<KLSearchModule::Items> sorted = KLSearchModule::sortSessionByKeyAndMsgTimeWithItems(items, "");
    ASSERT_EQ(ids(sorted), (std::vector<std::string>{"2:b@x", "2:a@x"}));
    // Bo was added second, so items[1] must now be in front. isEqual also has to take a null
    // pointer and answer false.
    EXPECT_TRUE(sorted->front()->isEqual(items[1].get()));
    EXPECT_FALSE(sorted->front()->isEqual(items[0].get()));
    EXPECT_FALSE(sorted->front()->isEqual(nullptr));
    // With no items there is no list, even though a key is given.
    EXPECT_FALSE(KLSearchModule::sortSessionByKeyAndMsgTimeWithItems({}, "x"));
}

// One recorder collects all answers as "key count error", with "nil" for a missing list, so
// finding nobody, failing and finding someone each read differently.
TEST_F(NeighbourModulesTest, TheDirectorySearchGivesBuddiesOrItsErrorAndGivesUpAfter30Seconds)
{
    fire("im-set", {"buddy", "zed@x", "name=Zed"});
    std::vector<std::string> answers;
    const auto record = [&](const std::string& key, const std::optional<KLSearchModule::Items>& items,
                            const ns::Error* error) {
        answers.push_back(key + " " + (items ? std::to_string(items->size()) : std::string("nil")) + " " +
                          (error ? error->message : std::string("no error")));
    };
    search()->searchRemoteBuddy("zed", record);
    // The answer is delivered through the run loop, so the loop must run before anything can be
    // checked.
    ns::RunLoop::main().runFor(0.5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "zed 1 no error");
    // Nobody found: no items and no error.
    search()->searchRemoteBuddy("nobody-here", record);
    ns::RunLoop::main().runFor(0.5);
    EXPECT_EQ(answers.at(1), "nobody-here nil no error");
    // Found, but nobody the module can name: no items either.
    fire("im-set", {"buddy", "anon@x", "name="});
    fire("im-people-found", {"anon@x"});
    search()->searchRemoteBuddy("anon", record);
    ns::RunLoop::main().runFor(0.5);
    EXPECT_EQ(answers.at(2), "anon nil no error");
    // Takes the "anon" answer off again, so the list holds two entries when the wait for the
    // timeout begins.
    answers.pop_back();

    // No answer: the error after 30 seconds, not before.
    core().setAnswer("IKeloMessenger", 0, 45, ns::Value(false));
    search()->searchRemoteBuddy("silent", record);
    // 28 seconds is short of the limit, so the count stays at 2. Three more make 31, and the error
    // must have arrived by then.
    ns::RunLoop::main().runFor(28);
    EXPECT_EQ(answers.size(), 2u);
    ns::RunLoop::main().runFor(3);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2], "silent nil The search failed. Please try again later.");
    // Neither an empty key nor a missing callback may add an answer. The loop then runs for 31
    // seconds, past the limit, so that a timeout started by mistake would show up as a fourth
    // answer.
    search()->searchRemoteBuddy("", record);
    search()->searchRemoteBuddy("x", nullptr);
    ns::RunLoop::main().runFor(31);
    EXPECT_EQ(answers.size(), 3u);
}

// A query answers twice: local files are returned at once, and the server's result comes later
// through the callback, matched by request id. The test takes that second answer through success,
// failure, silence and cancelling.
TEST_F(NeighbourModulesTest, RecentFilesComeAtOnceAndFromTheServerOnceOrFailAfter30Seconds)
{
    fire("im-set", {"me", "name=Demo"});
    fire("im-set", {"buddy", "ann@x", "name=Ann"});
    fire("im-file", {"set", "f1", "owner=ann@x", "name=f1.txt", "time=1000", "shares=s1:m-f1"});
    fire("im-file", {"query-sent", "1"});
    std::vector<std::string> done;
    // Writes "request count last_record_time error". A "-" means that no filter was passed, as
    // happens with the failures below.
    const auto record = [&](const std::string& request, const KLSearchModule::Items& items,
                            const ns::Ref<KLSearchFilter>& filter, const ns::Error* error) {
        done.push_back(request + " " + std::to_string(items.size()) + " " +
                       (filter ? std::to_string(filter->last_record_time) : std::string("-")) + " " +
                       (error ? error->message : std::string("ok")));
    };
    std::string request;
    // The request id comes back through the pointer. It is needed to answer, to look up or to
    // cancel the query later.
    const KLSearchModule::Items local =
        search()->queryRecentFilesBySessionId("s1", "", 20, false, 0, &request, record);
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0]->resultType(), 5u);
    ASSERT_FALSE(request.empty());
    EXPECT_TRUE(search()->isFileQueryPending(request));
    // Plays the server's answer for this request. The one file f1 gives the count 1, and 77
    // returns as the filter's last_record_time, hence "1 77 ok".
    fire("im-callback", {"103", request, "0", "77", "f1"});
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], request + " 1 77 ok");
    // Answered once: a second answer finds nobody waiting.
    fire("im-callback", {"103", request, "0", "78", "f1"});
    EXPECT_EQ(done.size(), 1u);

    // The server fails.
    std::string failing;
    search()->queryRecentFilesBySessionId("s1", "", 20, false, 0, &failing, record);
    // A 4 stands where the successful answer had 0. The callback then gets the error with no items
    // and no filter.
    fire("im-callback", {"103", failing, "4", "0"});
    EXPECT_EQ(done.at(1), failing + " 0 - The search failed. Please try again later.");

    // No answer: the error after 30 seconds; a cancelled query hears nothing.
    std::string silent, cancelled;
    search()->queryRecentFilesBySessionId("s1", "", 20, false, 0, &silent, record);
    search()->queryRecentFilesBySessionId("s1", "", 20, false, 0, &cancelled, record);
    // Cancelling goes by id, so two otherwise equal queries need different ids, or the wrong one
    // could be silenced.
    ASSERT_NE(silent, cancelled);
    search()->cancelSearchByRequestId(cancelled);
    // Both queries started together. After 29 seconds neither has timed out; after 31.5 exactly
    // one entry is added, the silent query's. Had the cancelled one still been waiting, there
    // would be four.
    ns::RunLoop::main().runFor(29);
    EXPECT_EQ(done.size(), 2u);
    ns::RunLoop::main().runFor(2.5);
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[2], silent + " 0 - The search failed. Please try again later.");
}

} // namespace
} // namespace ptuitest
