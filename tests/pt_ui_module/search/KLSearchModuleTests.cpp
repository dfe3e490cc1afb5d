// The search module through the signed-in module and the simulated core:
// local searches in the core's key-and-time order with their filters, me
// and the fixed entries; channel members; recent and starred sessions
// (equal and missing times); the item builders; directory searches shared,
// cancelled, failed, empty and timed out; message and file searches through
// the message search module (refused, answered, timed out, cleaned up).
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLMessageSearchModule.h"
#include "search/KLPTSearchCallBackModule.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "ns/Error.h"
#include "ns/RunLoop.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Items = KLSearchModule::Items;

// Fixture for the tests that run against the simulated core. `buddy`, `messageAt` and `star` put
// contacts, message times and stars into the core, and `ids` turns a result into strings, so that
// an expected list shows kind, identity and order together.
class SearchModuleTest : public NewCommonAPITest {
protected:
    static KLSearchModule* search() { return KLPTUIMgr::UIMgr()->searchModule(); }
    // A contact; with a time, a conversation whose last message is then
    // (seconds); starred marks the conversation.
    void buddy(const std::string& jid, const std::string& name, double lastMessage = 0,
               std::vector<std::string> fields = {})
    {
        // The extra fields follow the name unchanged, so a test can pass any `im-set` word, such
        // as `e2e=1` or `pending=1`, without another parameter here.
        std::vector<std::string> words = {"buddy", jid, "name=" + name};
        words.insert(words.end(), fields.begin(), fields.end());
        fire("im-set", words);
        // With the default 0 no session is touched, so the contact has no conversation time. The
        // tests rely on that for entries that must sort after the dated ones.
        if (lastMessage > 0)
            messageAt(jid, lastMessage);
    }
    void messageAt(const std::string& session, double time)
    {
        // The message id is built from the session, `m-ann@x` for `ann@x`, so a second call for
        // one session addresses the same message and moves its time.
        simcore::SimMessageData& data = core().messenger().session(session).message("m-" + session).data;
        // Both clocks get the same moment in milliseconds, 100 becoming 100000, so the expected
        // order does not depend on which of the two a search reads.
        data.localTime = int64_t(time * 1000);
        data.serverTime = uint64_t(time * 1000);
    }
    // Sets nothing but the flag. A session starred this way without `messageAt` stays without a
    // message, which the recent-session test needs for `empty-star@x`.
    void star(const std::string& session) { core().messenger().session(session).data.sessionStarred = true; }
    // "type:id" of each item; "nil" for no list.
    static std::vector<std::string> ids(const std::optional<Items>& items)
    {
        // No list and an empty list are different answers: the first reads `{"nil"}`, the second
        // `{}`. The channel member test expects both, so they must not be folded together.
        if (!items)
            return {"nil"};
        std::vector<std::string> out;
        // `getResultItemId` gives an empty id for a fixed entry, type 1, so its string data is
        // appended instead. The contact request entry thus reads `1:ContactRequestSessionID` and
        // not just `1:`.
        for (const auto& item : *items)
            out.push_back(std::to_string(item->resultType()) + ":" + KLSearchModule::getResultItemId(item.get()) +
                          (item->resultType() == 1 ? item->resultData().stringValue() : ""));
        return out;
    }
    // For the builders that return a plain list. Wrapped in an optional it can never read as
    // `nil`, so an empty result shows as `{}`.
    static std::vector<std::string> ids(const Items& items) { return ids(std::optional<Items>(items)); }
    // Compares whole trace lines, arguments included, so a changed argument counts as not traced.
    static bool traced(const std::string& line)
    {
        const auto& lines = pttrace::lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// The dated hits come newest first: con2 at 300, the channel at 250, con3 at 200, con1 at 100,
// then con4 without a time. Zed at 400 and the nameless con5 at 500 are newer than all of them, so
// either would stand first if it slipped in.
TEST_F(SearchModuleTest, LocalSearchesKeepTheCoresOrderAndTheirFilters)
{
    buddy("con1@x", "Con One", 100);
    buddy("con2@x", "Con Two", 300);
    buddy("con3@x", "Con Room", 200, {"room-contact=1"});
    buddy("con4@x", "Con Secret", 0, {"e2e=1"});
    buddy("other@x", "Zed", 400);
    // Found by its address, but with no name to show: never a row.
    buddy("con5@x", "", 500);
    fire("im-set", {"group", "chan@conf", "name=Con Channel", "members=con1@x", "in-group=1"});
    messageAt("chan@conf", 250);

    struct Case {
        const char* what;
        std::optional<Items> found;
        std::vector<std::string> expected;
    };
    // The searches run while this array is being built, so all the contacts, times and the channel
    // must be set before it. The loop below merely compares finished results.
    const Case cases[] = {
        {"no filter", search()->searchLocalBuddiesAndChannelsByKey("CON"),
         {"2:con2@x", "3:chan@conf", "2:con3@x", "2:con1@x", "2:con4@x"}},
        {"room contacts out", search()->searchLocalBuddiesAndChannelsByKey("con", KLSearchModule::kFilterRoomContacts),
         {"2:con2@x", "3:chan@conf", "2:con1@x", "2:con4@x"}},
        {"end-to-end out", search()->searchLocalBuddiesAndChannelsByKey("con", KLSearchModule::kFilterE2E),
         {"2:con2@x", "3:chan@conf", "2:con3@x", "2:con1@x"}},
        {"both out", search()->searchLocalBuddiesAndChannelsByKey("con", 3), {"2:con2@x", "3:chan@conf", "2:con1@x"}},
        {"without e2e", search()->searchLocalBuddiesAndChannelsWithoutE2eByKey("con"),
         {"2:con2@x", "3:chan@conf", "2:con3@x", "2:con1@x"}},
        {"buddies only", search()->searchLocalBuddiesByKey("con"), {"2:con2@x", "2:con3@x", "2:con1@x", "2:con4@x"}},
        {"empty key", search()->searchLocalBuddiesAndChannelsByKey(""), {"nil"}},
        {"empty key, buddies", search()->searchLocalBuddiesByKey("", true), {"nil"}},
        {"nobody", search()->searchLocalBuddiesByKey("qqq"), {"nil"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ids(c.found), c.expected);
    }
    // Every item carries the key it was found for.
    const std::optional<Items> keyed = search()->searchLocalBuddiesAndChannelsByKey("CON");
    // The key comes back as typed, in capitals, although the names it matched read `Con`.
    // `value_or` returns a temporary, which the range-for keeps alive until the loop ends.
    for (const auto& item : keyed.value_or(Items{}))
        EXPECT_EQ(item->searchKey(), "CON");
}

// Me is a candidate under two conditions: the flag is passed and my name holds the key. Each is
// switched off once below while the other conditions of the search stay the same.
TEST_F(SearchModuleTest, MeJoinsOnceWhenMyNameHoldsTheKey)
{
    const std::string me = simcore::SimMessenger::kDemoJid;
    fire("im-set", {"me", "name=Demo Conway"});
    // The name was changed in the core, so the adapter for me is updated before the searches
    // compare its name with the key.
    KLUserModule::shareInstance()->getBuddyByJId(me)->update();
    buddy("con1@x", "Con One", 100);
    messageAt(me, 50);
    // `conw` is in Conway but not in `Con One`, so no contact matches and the list still holds me
    // rather than being nil.
    EXPECT_EQ(ids(search()->searchLocalBuddiesByKey("conw", true)), std::vector<std::string>{"2:" + me});
    EXPECT_EQ(ids(search()->searchLocalBuddiesByKey("CON", true)), (std::vector<std::string>{"2:con1@x", "2:" + me}));
    EXPECT_EQ(ids(search()->searchLocalBuddiesByKey("con", false)), std::vector<std::string>{"2:con1@x"});
    // My name does not hold it: I am not added.
    EXPECT_EQ(ids(search()->searchLocalBuddiesByKey("one", true)), std::vector<std::string>{"2:con1@x"});
    // This item is not the product of a search, so it has my name but an empty key. The assertion
    // comes first because the item is used in the next two checks.
    ASSERT_TRUE(search()->mySelfBuddyItem());
    EXPECT_EQ(KLSearchModule::getResultItemName(search()->mySelfBuddyItem().get()), "Demo Conway");
    EXPECT_TRUE(search()->mySelfBuddyItem()->searchKey().empty());
}

// In both cases the entry stands at index 6. With six hits that is the end of the list; with seven
// it pushes the oldest hit to index 7.
TEST_F(SearchModuleTest, TheContactRequestEntryIsLastUnderSevenHitsAndSeventhFromSeven)
{
    // The times run from 101 to 106, so the later `req7@x` at 50 is the oldest and is the one that
    // lands behind the entry.
    for (int i = 1; i <= 6; ++i)
        buddy("req" + std::to_string(i) + "@x", "Requester " + std::to_string(i), 100 + i);
    std::vector<std::string> six = ids(search()->searchLocalBuddiesAndChannelsAndCustomSessionsByKey("reQuest"));
    // Six people and the entry make seven. The size is asserted first so that `back()` is not
    // called on an empty list.
    ASSERT_EQ(six.size(), 7u);
    EXPECT_EQ(six.back(), "1:ContactRequestSessionID");

    buddy("req7@x", "Requester 7", 50);
    std::vector<std::string> seven = ids(search()->searchLocalBuddiesAndChannelsAndCustomSessionsByKey("request"));
    ASSERT_EQ(seven.size(), 8u);
    EXPECT_EQ(seven[6], "1:ContactRequestSessionID");
    EXPECT_EQ(seven[7], "2:req7@x");

    // With chat off the entry is never found; the people still are.
    fire("im-set", {"messenger", "chat=0"});
    EXPECT_EQ(ids(search()->searchCustomSessionsByKey("request")), std::vector<std::string>{"nil"});
    // Seven people and no entry: chat being off removes the fixed row without costing a person.
    EXPECT_EQ(search()->searchLocalBuddiesAndChannelsAndCustomSessionsByKey("request")->size(), 7u);
}

// The names are chosen to show that case is ignored in sorting too: by byte value `bob` would
// follow `Carl Bobson`, but the expected order is Alice, bob, Carl Bobson. The member without a
// name never becomes a row.
TEST_F(SearchModuleTest, ChannelMembersAreRefreshedMatchedByNameAndSortedByName)
{
    buddy("b@x", "bob", 0);
    buddy("a@x", "Alice", 0);
    buddy("c@x", "Carl Bobson", 0);
    buddy("n@x", "", 0);
    fire("im-set", {"group", "team@conf", "name=Team", "members=b@x,a@x,c@x,n@x", "in-group=1"});
    // Setting up the contacts and the group may reach the core as well. Clearing here means that
    // the calls found after the search were made by the search.
    core().recorder().clear();
    EXPECT_EQ(ids(search()->searchChannelMembersByKey("BOB", "team@conf")),
              (std::vector<std::string>{"2:b@x", "2:c@x"}));
    EXPECT_FALSE(core().recorder().calls().empty());
    EXPECT_EQ(ids(search()->channelMembersByChannelId("team@conf")),
              (std::vector<std::string>{"2:a@x", "2:b@x", "2:c@x"}));
    // An empty or unknown channel id gives nil, while an empty key in a known channel gives an
    // empty list. Callers can tell the two apart, so a change must keep both answers.
    EXPECT_EQ(ids(search()->searchChannelMembersByKey("bob", "")), std::vector<std::string>{"nil"});
    EXPECT_EQ(ids(search()->searchChannelMembersByKey("bob", "nowhere@conf")), std::vector<std::string>{"nil"});
    EXPECT_EQ(ids(search()->searchChannelMembersByKey("", "team@conf")), std::vector<std::string>{});
    EXPECT_EQ(ids(search()->channelMembersByChannelId("nowhere@conf")), std::vector<std::string>{"nil"});
}

// Covers two orders. The session ids are sorted by last message, with ties left as the core listed
// them; the combined list puts the starred conversations in front and does not repeat them further
// down.
TEST_F(SearchModuleTest, RecentSessionsAreNewestFirstWithEqualTimesInTheCoresOrderAndStarredOnesOnce)
{
    buddy("old@x", "Old", 100);
    buddy("tie1@x", "Tie One", 200);
    buddy("tie2@x", "Tie Two", 200);
    buddy("silent@x", "Silent");
    buddy("star@x", "Starred New", 900);
    buddy("both@x", "Both", 150);
    buddy("empty-star@x", "Empty Star");
    // These sessions are touched without giving them a message, so they have no time to sort by.
    core().messenger().session("silent@x");
    core().messenger().session("empty-star@x");
    star("star@x");
    star("both@x");
    star("empty-star@x");
    // The core's order: tie2 before tie1; silent has no message.
    fire("im-set", {"opened", "silent@x", "old@x", "tie2@x", "tie1@x", "both@x"});
    // star@x was not among the opened ones, yet it leads with its time of 900, while empty-star@x,
    // starred but without a message, is absent. The two ties at 200 keep tie2 before tie1, and
    // silent@x goes last.
    EXPECT_EQ(search()->getLastOpenSessionId(),
              (std::vector<std::string>{"star@x", "tie2@x", "tie1@x", "both@x", "old@x", "silent@x"}));
    // The starred group is not ordered by time: both@x at 150 stands before star@x at 900. Here
    // empty-star@x does appear, and both@x is not listed again among the opened ones.
    EXPECT_EQ(ids(search()->recentChatAndStarredSessionItems()),
              (std::vector<std::string>{"2:both@x", "2:empty-star@x", "2:star@x", "2:tie2@x", "2:tie1@x", "2:old@x",
                                        "2:silent@x"}));

    fire("im-set", {"group", "chan@conf", "name=Chan", "in-group=1"});
    messageAt("chan@conf", 500);
    fire("im-set", {"opened", "chan@conf", "old@x", "ghost@x"});
    // The new opened list replaces the old one, so the ties are gone, and ghost@x, which is
    // unknown, makes no item. star@x and both@x are still there through their stars, merged by
    // time with the channel at 500.
    EXPECT_EQ(ids(search()->recentChatSessionItems()), (std::vector<std::string>{"2:star@x", "3:chan@conf", "2:both@x",
                                                                                 "2:old@x"}));
    EXPECT_EQ(ids(search()->recentChatBuddiesItems()),
              (std::vector<std::string>{"2:star@x", "2:both@x", "2:old@x"}));
}

TEST_F(SearchModuleTest, ItemsAnswerTheirNameIdAndScoreByTheirData)
{
    buddy("ann@x", "Ann", 10);
    fire("im-set", {"group", "chan@conf", "name=Chan", "in-group=1"});
    fire("im-set", {"group", "out@conf", "name=Outside", "in-group=0", "members=ann@x"});
    // The unknown id and the empty id make no item, so four ids give two items. `value_or` turns a
    // nil answer into an empty list, which the size assertion then reports.
    const Items items = KLSearchModule::getResultItemsBySessionIds({"ann@x", "chan@conf", "nobody@x", ""}, false, false)
                            .value_or(Items{});
    ASSERT_EQ(items.size(), 2u);
    // The score is written to the contact's adapter, not to the item. Reading 7 back through the
    // item shows that the score comes from the data it holds.
    items[0]->resultData().objectAs<KLBuddyAdapter>()->lastMatchScore = 7;
    const auto custom = ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::FixedEntry,
                                                     ns::Value(std::string(KLSearchModule::kContactRequestSessionID)));
    struct Row {
        const KLSearchResultItem* item;
        uint64_t type;
        std::string name, id;
        int64_t score;
    };
    // A fixed entry holds a string and no contact or channel, so it answers like a null item:
    // empty name, empty id and 9999 as the score.
    const Row rows[] = {
        {items[0].get(), 2, "Ann", "ann@x", 7},
        {items[1].get(), 3, "Chan", "chan@conf", 0},
        {custom.get(), 1, "", "", 9999},
        {nullptr, 0, "", "", 9999},
    };
    for (const Row& row : rows) {
        // The type is a member of the item and cannot be asked of null. The three static getters
        // below accept null and are checked for that row too.
        if (row.item) {
            EXPECT_EQ(row.item->resultType(), row.type);
        }
        EXPECT_EQ(KLSearchModule::getResultItemName(row.item), row.name);
        EXPECT_EQ(KLSearchModule::getResultItemId(row.item), row.id);
        EXPECT_EQ(KLSearchModule::getResultItemScore(row.item), row.score);
    }
    EXPECT_EQ(ids(KLSearchModule::getResultItemsBySessionIds({}, false, false)), std::vector<std::string>{"nil"});
    // Channels I am not in drop out; my own JID stands for me.
    fire("im-set", {"me", "name=Demo"});
    // Four ids leave two items: out@conf drops out because `in-group=0`, ghost@conf because it is
    // unknown, and my own JID becomes a contact item of type 2.
    const Items channels = search()->getResultItemsByChannelIds(
        {"chan@conf", "out@conf", simcore::SimMessenger::kDemoJid, "ghost@conf"}, "ch");
    EXPECT_EQ(ids(channels), (std::vector<std::string>{"3:chan@conf", std::string("2:") + simcore::SimMessenger::kDemoJid}));
    EXPECT_EQ(channels[0]->searchKey(), "ch");
    EXPECT_EQ(ids(KLSearchModule::getResultItemsByBuddyIds({"ann@x", "ghost@x"}, "a")),
              std::vector<std::string>{"2:ann@x"});
    EXPECT_TRUE(KLSearchModule::match("AN", KLUserModule::shareInstance()->getBuddyByJId("ann@x").get()));
    EXPECT_FALSE(KLSearchModule::match("", KLUserModule::shareInstance()->getBuddyByJId("ann@x").get()));
    // The channel's name, Chan, does hold `an`. The match fails because the object passed is the
    // result item and not the contact or channel inside it.
    EXPECT_FALSE(KLSearchModule::match("an", items[1].get()));
    EXPECT_FALSE(KLSearchModule::matchJid("an", "ghost@x"));
}

TEST_F(SearchModuleTest, LocalBuddiesAreTheConfirmedContactsByName)
{
    buddy("b@x", "bea");
    buddy("a@x", "Abe");
    buddy("p@x", "Pending", 0, {"pending=1"});
    buddy("n@x", "");
    const std::optional<Items> all = search()->localBuddies();
    const std::vector<std::string> listed = ids(all);
    // The first two places are fixed by name, Abe before bea. Whatever else the list holds is
    // checked further down just for not being the pending or the nameless contact.
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 2), (std::vector<std::string>{"2:a@x", "2:b@x"}));
    for (const std::string& id : listed)
        EXPECT_TRUE(id != "2:p@x" && id != "2:n@x") << id;
    // The limit is applied after sorting, so 1 leaves the first name. A limit beyond the size
    // gives the whole list, and a negative one gives an empty list, not nil.
    EXPECT_EQ(ids(search()->localBuddiesWithLimit(1)), std::vector<std::string>{"2:a@x"});
    EXPECT_EQ(search()->localBuddiesWithLimit(1000)->size(), all->size());
    EXPECT_TRUE(search()->localBuddiesWithLimit(-1)->empty());
}

// Adds a log of directory answers. Each handler writes its caller's name into it, so one
// comparison covers who was answered, in which order, and with what.
class DirectorySearchTest : public SearchModuleTest {
protected:
    KLSearchModule::RemoteBuddyHandler recorder(const std::string& who)
    {
        // The error is read during the call and not kept. A line such as `a zed 1 nil` means
        // caller a, key zed, one item, no error. The handler captures the fixture, so it must not
        // run after the test has ended.
        return [this, who](const std::string& key, const std::optional<Items>& items, const ns::Error* error) {
            std::string line = who + " " + key + " ";
            line += items ? std::to_string(items->size()) : std::string("nil");
            line += error ? " " + error->domain + " " + std::to_string(error->code) : std::string(" nil");
            answers.push_back(line);
        };
    }
    std::vector<std::string> answers;
};

TEST_F(DirectorySearchTest, CallersOfOneKeyShareTheAnswerTheCancelAndTheTimeOut)
{
    buddy("zed@x", "Zed");
    buddy("noname@x", "");
    core().setAnswer("IKeloMessenger", 0, 45, ns::Value(false));
    core().setAnswer("IKeloMessenger", 0, 44, ns::Value(false));
    // Cleared after the answers are set, so the counts below cover just the two searches: together
    // they make one call to each slot.
    core().recorder().clear();
    search()->searchRemoteBuddy("zed", recorder("a"));
    search()->searchRemoteBuddy_V2("zed", recorder("b"));
    EXPECT_EQ(core().recorder().count("IKeloMessenger", 0, 45), 1u);
    EXPECT_EQ(core().recorder().count("IKeloMessenger", 0, 44), 1u);
    // Someone without a name is left out.
    fire("im-people-found", {"zed@x", "noname@x"});
    // The people found are set before this callback, because the answer is built from them when it
    // arrives. Its second word is the key that picks the waiting callers, and its last is the
    // result, 0 for success.
    fire("im-callback", {"26", "zed", "0"});
    EXPECT_EQ(answers, (std::vector<std::string>{"a zed 1 nil", "b zed 1 nil"}));
    answers.clear();

    // Found nobody: nil and no error. A failure: its code.
    search()->searchRemoteBuddy("nobody", recorder("a"));
    fire("im-people-found", {});
    fire("im-callback", {"26", "nobody", "0"});
    search()->searchRemoteBuddy("broken", recorder("a"));
    fire("im-callback", {"26", "broken", "5"});
    EXPECT_EQ(answers, (std::vector<std::string>{"a nobody nil nil", "a broken nil KLBuddySearchDomian 5"}));
    answers.clear();

    // Cancelled: neither caller hears the answer or the time-out.
    search()->searchRemoteBuddy("gone", recorder("a"));
    search()->searchRemoteBuddy("gone", recorder("b"));
    // One cancel by key drops both callers. The run of 31 seconds then passes the 30-second limit,
    // so a timer left behind would show up as an answer.
    search()->cancelSearchRemoteBuddyByKey("gone");
    fire("im-people-found", {"zed@x"});
    fire("im-callback", {"26", "gone", "0"});
    ns::RunLoop::main().runFor(31);
    EXPECT_TRUE(answers.empty());

    // No answer: both get the time-out with their own key, at 30 s.
    search()->searchRemoteBuddy("silent", recorder("a"));
    search()->searchRemoteBuddy_V2("silent", recorder("b"));
    // 28.5 seconds and then 2 more bracket the limit: nothing has come at 28.5, and both answers
    // are there at 30.5.
    ns::RunLoop::main().runFor(28.5);
    EXPECT_TRUE(answers.empty());
    ns::RunLoop::main().runFor(2);
    EXPECT_EQ(answers, (std::vector<std::string>{"a silent nil KLBuddySearchDomian 0", "b silent nil KLBuddySearchDomian 0"}));
    // An empty key, a missing handler and an empty cancel are ignored. The log is not cleared
    // before them, so the size stays at the two time-outs.
    search()->searchRemoteBuddy("", recorder("a"));
    search()->searchRemoteBuddy("x", nullptr);
    search()->cancelSearchRemoteBuddyByKey("");
    ns::RunLoop::main().runFor(31);
    EXPECT_EQ(answers.size(), 2u);
}

// Adds a log of completions that also shows whether a filter was handed back, since an answered
// request and a timed-out one differ in that.
class MessageSearchModuleTest : public SearchModuleTest {
protected:
    KLMessageSearchProtocal::SearchCompletion recorder()
    {
        return [this](const std::string& key, const std::optional<Items>& items, const ns::Ref<KLSearchFilter>& filter,
                      const ns::Error* error) {
            std::string line = key + " " + (items ? std::to_string(items->size()) : std::string("nil")) +
                               (filter ? " filter" : " -");
            line += error ? " " + error->domain + " " + std::to_string(error->code) + " " + error->message : " ok";
            done.push_back(line);
        };
    }
    std::vector<std::string> done;
};

// Follows four requests to their different ends: one answered, one failed by the core, one
// cancelled and one left to time out. Refusal and cleanup come after, each from an empty pending
// list.
TEST_F(MessageSearchModuleTest, RequestsGoThroughTheMessageSearchModuleAndFailAtOnceOrAfter30Seconds)
{
    KLMessageSearchModule* module = search()->messageSearchModule();
    ASSERT_EQ(module, search()->messageSearchModule());
    const std::string fail = "KLMessageSearchDomian 0 The search failed. Please try again later.";

    const auto messages = search()->searchMessagesByKey("deck", "", "", nullptr, recorder());
    const auto local = search()->searchLocalMessagesByKey("deck", "", "s1", recorder());
    const auto files = search()->searchFilesByKey("deck", true, "", "", recorder());
    const auto localFiles = search()->searchLocalFilesByKey("deck", false, "", "", recorder());
    // The ids are dereferenced further down, so the test must stop here if one of the searches
    // gave none.
    ASSERT_TRUE(messages && local && files && localFiles);
    EXPECT_EQ(module->pendingCount(), 4u);
    EXPECT_TRUE(module->isTimeoutCheckRunning());
    EXPECT_FALSE(search()->searchMessagesByKey("", "", "", nullptr, recorder()));
    EXPECT_TRUE(done.empty());

    // A file answer does not complete a message search, nor the reverse.
    fire("im-callback", {"169", *messages, "0", "file=w1"});
    // Both ids belong to waiting requests. What keeps the completions from running is that each
    // arrives with the callback number of the other kind.
    fire("im-callback", {"166", *files, "0", "hit=m1", "session=s1", "content=deck"});
    EXPECT_TRUE(done.empty());
    // Answers go through the search module to the same completions.
    fire("im-callback", {"166", *messages, "0", "more=1", "hit=m1", "session=s1", "content=deck"});
    // A local search is answered by the same callback number as a general one. The failure code 9
    // reaches the completion, and the filter still comes with it, unlike after a time-out.
    fire("im-callback", {"166", *local, "9"});
    EXPECT_EQ(done, (std::vector<std::string>{"deck 1 filter ok",
                                              "deck nil filter KLMessageSearchDomian 9 The search failed. Please try "
                                              "again later."}));
    done.clear();
    // Two requests are done and this cancels the third, so one time-out is left to come, that of
    // the local file search. It arrives between 29 and 30.5 seconds.
    search()->cancelSearchByRequestId(*files);
    ns::RunLoop::main().runFor(29);
    EXPECT_TRUE(done.empty());
    ns::RunLoop::main().runFor(1.5);
    EXPECT_EQ(done, std::vector<std::string>{"deck nil - " + fail});
    EXPECT_EQ(module->pendingCount(), 0u);
    EXPECT_FALSE(module->isTimeoutCheckRunning());
    done.clear();

    // The core refuses: the error at once, and no request id.
    for (const int slot : {2, 6, 9, 10})
        core().setAnswer("ISearchMgr", 0, slot, ns::Value(false));
    EXPECT_FALSE(search()->searchMessagesByKey("deck", "", "", nullptr, recorder()));
    EXPECT_FALSE(search()->searchLocalMessagesByKey("deck", "", "", recorder()));
    EXPECT_FALSE(search()->searchFilesByKey("deck", false, "", "", recorder()));
    EXPECT_FALSE(search()->searchLocalFilesByKey("deck", false, "", "", recorder()));
    // A refusal carries the same code, text and missing filter as a time-out. The completion has
    // already run when the search returns without an id.
    EXPECT_EQ(done, std::vector<std::string>(4, "deck nil - " + fail));
    EXPECT_EQ(module->pendingCount(), 0u);
    done.clear();
    for (const int slot : {2, 6, 9, 10})
        core().setAnswer("ISearchMgr", 0, slot, ns::Value(true));

    // cleanUp drops what waits and stops the sweep; the module stays.
    ASSERT_TRUE(search()->searchMessagesByKey("again", "", "", nullptr, recorder()));
    // The waiting completion is dropped without being called, unlike on a refusal. The run of 31
    // seconds below would reveal a time-out that survived.
    search()->cleanUp();
    EXPECT_EQ(module->pendingCount(), 0u);
    EXPECT_FALSE(module->isTimeoutCheckRunning());
    ns::RunLoop::main().runFor(31);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(search()->messageSearchModule(), module);
    // A search after `cleanUp` starts the sweep again, so the module kept by its owner is still
    // fit for use.
    ASSERT_TRUE(search()->searchMessagesByKey("later", "", "", nullptr, recorder()));
    EXPECT_TRUE(module->isTimeoutCheckRunning());
}

TEST_F(SearchModuleTest, TheCallbackModuleIsTheSearchModulesAndFreshAfterItsCleanUp)
{
    KLPTSearchCallBackModule* callBacks = KLPTSearchCallBackModule::shareInstance();
    ASSERT_NE(callBacks, nullptr);
    EXPECT_EQ(callBacks, search()->searchCallBackModule());
    // The core's file answers reach the search module's callback module.
    pttrace::clear();
    fire("im-callback", {"92", "r1", "f1"});
    EXPECT_TRUE(traced("KLPTSearchCallBackModule.onFileDownloadTimeOut(r1, f1)"));

    // Held weakly so that the test does not keep the old module alive. Comparing addresses would
    // not do afterwards, since a new object may be given the old one's address; `callBacks` itself
    // must not be used after `cleanUp`.
    const ns::Weak<ns::Object> old = callBacks->weakSelf();
    search()->cleanUp();
    EXPECT_TRUE(traced("KLPTSearchCallBackModule.cleanUp"));
    EXPECT_TRUE(old.expired());
    EXPECT_NE(KLPTSearchCallBackModule::shareInstance(), nullptr);
}

} // namespace
} // namespace ptuitest
