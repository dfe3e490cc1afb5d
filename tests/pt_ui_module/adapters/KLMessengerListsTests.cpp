// The messenger adapter's answers about whole conversations against the
// simulated messenger: the place of a new conversation, the last-opened
// ones (at most 100 restored), the unread ones in one walk, stars (the
// contact-request entry's kept inverted), star synchronisation and bots
// that left.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"

#include "simcore/SimBuddyGroup.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

namespace ptuitest {
namespace {

using simcore::SimMessenger;
// The tests fill the simulated messenger with conversations, stars and contacts through sim(), ask
// the adapter about them, and compare its answers and, where cost or side effects matter, the
// number and arguments of the recorded calls. Several answers keep nil apart from an empty list,
// and the tests fix which one applies. Conversations are expected back in the order in which the
// simulator got them, so the order of the set-up lines is part of each test. Where
// withoutMessenger() is used it comes last, because nothing undoes it within the test.
constexpr const char* kListsMessenger = SimMessenger::kInterface;

class KLMessengerListsTest : public MessengerAdapterTest {
protected:
    SimMessenger& sim() { return core().messenger(); }
    // Makes the adapter find no messenger from this call on; conversations already set up in the
    // simulator stay there but are out of reach.
    void withoutMessenger() { core().setAnswer(kAppAPI, 1, 20, ns::Value(false)); }
};

TEST_F(KLMessengerListsTest, ANewConversationGoesWhereTheCoresOrderPutsIt)
{
    // Created oldest first, which gives the core the order a, b, c. The id "new" has no
    // conversation here and ranks as the newest.
    for (const char* id : {"a", "b", "c"})
        sim().session(id);
    struct Case {
        const char* name;
        std::string id;
        std::vector<std::string> list;
        bool sorted;
        int64_t index;
    };
    // The index counts in display order. With b going into {a, c}, the display reads c, b, a, so b
    // gets 1; a going into {b, c} lands behind both at 2. Unsorted, the index is the length of the
    // list, here 3.
    const Case cases[] = {
        // The core orders oldest first; the list shows its end first.
        {"unknown newest", "new", {"a", "b", "c"}, true, 0},
        {"oldest", "a", {"b", "c"}, true, 2},
        {"middle", "b", {"a", "c"}, true, 1},
        {"unsorted goes last", "new", {"a", "b", "c"}, false, 3},
        {"empty list", "new", {}, true, 0},
        {"empty id", "", {"a"}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().displaySorted = c.sorted;
        EXPECT_EQ(messenger()->getInsertIndexForSessionID(c.id, c.list), c.index);
    }
    withoutMessenger();
    // Without a messenger there is no order to consult, and the answer is the top of the list, not
    // its end.
    EXPECT_EQ(messenger()->getInsertIndexForSessionID("new", {"a"}), 0);
}

TEST_F(KLMessengerListsTest, AtMostAHundredLastOpenedConversationsAreRestored)
{
    struct Case {
        size_t opened;
        size_t restored;
    };
    for (const Case& c : {Case{150, 100}, Case{100, 100}, Case{3, 3}, Case{0, 0}}) {
        SCOPED_TRACE(c.opened);
        // The simulator is shared by all the cases, so the previous case's ids must go first.
        sim().lastOpened.clear();
        for (size_t i = 0; i < c.opened; ++i)
            sim().lastOpened.push_back("s" + std::to_string(i));
        // Puts an empty id in the middle, position 75 of 150. It must neither be restored nor use
        // up one of the hundred places, so the last restored id is still s99.
        sim().lastOpened.insert(sim().lastOpened.begin() + std::ptrdiff_t(c.opened / 2), "");
        core().recorder().clear();
        const auto restored = messenger()->getLastOpenedSessionsID();
        if (c.opened == 0) {
            // Here the list holds nothing but the empty id; both nil and an empty list are
            // accepted.
            EXPECT_FALSE(restored.has_value() && !restored->empty());
            continue;
        }
        ASSERT_TRUE(restored);
        ASSERT_EQ(restored->size(), c.restored);
        EXPECT_EQ(restored->front(), "s0");
        EXPECT_EQ(restored->back(), "s" + std::to_string(c.restored - 1));
        // The rest are recorded closed, in the core's order.
        const auto closed = callsTo(kListsMessenger, 0, 158);
        // For 150 opened this means 50 closing calls, s100 to s149; for 100 and 3 there must be
        // none.
        ASSERT_EQ(closed.size(), c.opened - c.restored);
        if (!closed.empty()) {
            EXPECT_EQ(ns::Value(closed.front().arguments), ns::Value(ns::Array{"s100", int64_t{0}}));
            EXPECT_EQ(ns::Value(closed.back().arguments), ns::Value(ns::Array{"s149", int64_t{0}}));
        }
        // One more than was restored: the empty id is passed over but not closed, so it stays in
        // the core's list.
        EXPECT_EQ(sim().lastOpened.size(), c.restored + 1);
    }
    EXPECT_TRUE(messenger()->cleanupAllLastOpendSessions());
    EXPECT_FALSE(messenger()->getLastOpenedSessionsID());
}

TEST_F(KLMessengerListsTest, OpeningACustomConversationIsNeverRecorded)
{
    EXPECT_TRUE(messenger()->setLastOpenedSession("ann@x", true));
    EXPECT_EQ(sim().lastOpened, std::vector<std::string>{"ann@x"});
    core().recorder().clear();
    EXPECT_FALSE(messenger()->setLastOpenedSession("ContactRequestSessionID", true));
    EXPECT_FALSE(messenger()->setLastOpenedSession("", true));
    EXPECT_EQ(callsTo(kListsMessenger, 0, 158).size(), 0u);
    // Only opening is refused for this entry. Closing goes through and succeeds even though the
    // entry was not in the list.
    EXPECT_TRUE(messenger()->setLastOpenedSession("ContactRequestSessionID", false));
    EXPECT_TRUE(messenger()->setLastOpenedSession("ann@x", false));
    EXPECT_TRUE(sim().lastOpened.empty());
}

TEST_F(KLMessengerListsTest, UnreadConversationsAreFoundInOneWalk)
{
    sim().session("read");
    sim().session("unread").data.unread = 2;
    // Has no unread count, only a message marked unread, and must still be found.
    sim().session("marked").data.markedUnread = {5};
    sim().session("both").data.unread = 1;
    core().recorder().clear();
    EXPECT_EQ(messenger()->getAllUnreadSessionsID().value_or(std::vector<std::string>{}),
              (std::vector<std::string>{"unread", "marked", "both"}));
    EXPECT_EQ(callsTo(kListsMessenger, 0, 111).size(), 1u);
    // One call for each of the four conversations, together with a single call to slot 111. Higher
    // numbers would mean that the list was walked more than once.
    EXPECT_EQ(callsTo(kListsMessenger, 0, 112).size(), 4u);
    withoutMessenger();
    EXPECT_FALSE(messenger()->getAllUnreadSessionsID());
}

TEST_F(KLMessengerListsTest, StarsOfConversationsAndMessages)
{
    sim().session("a").data.sessionStarred = true;
    sim().session("b");
    // Times are stored out of order on purpose; the answers below have to be ascending.
    sim().session("s1").data.starred = {30, 10};
    sim().session("s2").data.starred = {20, 40};
    bool ok = false;
    EXPECT_EQ(messenger()->getAllStarredSession(&ok).value_or(std::vector<std::string>{}),
              std::vector<std::string>{"a"});
    EXPECT_TRUE(ok);
    // The contact-request entry's star is kept inverted in the core.
    EXPECT_TRUE(messenger()->setSession(KLMessengerAdapter::kContactRequestSessionID, true));
    ASSERT_FALSE(callsTo(kListsMessenger, 0, 164).empty());
    // Starring the entry sends false. The check after it reads the star back as true, so writing
    // and reading must invert alike; changing only one of them would flip the star.
    EXPECT_EQ(ns::Value(callsTo(kListsMessenger, 0, 164).back().arguments), ns::Value(ns::Array{KLMessengerAdapter::kContactRequestSessionID, false}));
    EXPECT_TRUE(messenger()->isSessionStarred(KLMessengerAdapter::kContactRequestSessionID));

    const auto all = messenger()->getAllStarredMessage();
    ASSERT_TRUE(all);
    std::vector<std::string> seen;
    for (const ns::Dict& entry : *all)
        seen.push_back(entry.at("sessionID").stringValue() + "@" + std::to_string(entry.at("timestamp").toInt64()));
    // Grouped by conversation first and ascending by time within each, so s1@30 comes before
    // s2@20.
    EXPECT_EQ(seen, (std::vector<std::string>{"s1@10", "s1@30", "s2@20", "s2@40"}));
    const auto bySession = messenger()->getAllStarredSessionMessages();
    ASSERT_TRUE(bySession);
    EXPECT_EQ(bySession->at("s2"), ns::Value(ns::Array{int64_t{20}, int64_t{40}}));
    // Conversation a is starred itself but has no starred message, so it gets no key rather than
    // an empty array.
    EXPECT_EQ(bySession->count("a"), 0u);
    EXPECT_EQ(messenger()->getAllStarredMessageInSession("s1").value_or(std::vector<int64_t>{}),
              (std::vector<int64_t>{10, 30}));
    // No starred messages gives nil here, not an empty list.
    EXPECT_FALSE(messenger()->getAllStarredMessageInSession("b"));
    EXPECT_TRUE(messenger()->isStarredMessage("s1", 30));
    EXPECT_FALSE(messenger()->isStarredMessage("s1", 31));
    EXPECT_FALSE(messenger()->isStarredMessage("", 30));
    // One walk each for the maps.
    core().recorder().clear();
    messenger()->getAllStarredMessage();
    messenger()->getAllStarredSessionMessages();
    // One call to slot 124 for each of the two methods, and none to slot 112, so neither goes
    // through the conversations one by one.
    EXPECT_EQ(callsTo(kListsMessenger, 0, 124).size(), 2u);
    EXPECT_EQ(callsTo(kListsMessenger, 0, 112).size(), 0u);

    sim().everStarred = 1;
    EXPECT_TRUE(messenger()->isHaveMessageEverStarred());
    EXPECT_FALSE(messenger()->isMyNotesEverUsed());
}

TEST_F(KLMessengerListsTest, StarSynchronisationSendsTheMapAndAnswersTheRequest)
{
    // Neither ascending times nor filled lists are required: 5 before 3 and the empty list of s2
    // must both reach the core as given.
    const ns::Dict info{{"s1", ns::Value(ns::Array{int64_t{5}, int64_t{3}})}, {"s2", ns::Value(ns::Array{})}};
    const auto request = messenger()->starMessageSyncWithInfo(info);
    ASSERT_TRUE(request);
    // Checks the start of the id only, as the number behind it depends on how many requests were
    // made.
    EXPECT_EQ(request->rfind("sim-star-", 0), 0u);
    ASSERT_FALSE(callsTo(kListsMessenger, 0, 160).empty());
    EXPECT_EQ(ns::Value(callsTo(kListsMessenger, 0, 160).back().arguments), ns::Value(ns::Array{ns::Value(ns::Dict{{"s1", ns::Value(ns::Array{int64_t{5}, int64_t{3}})},
                                                     {"s2", ns::Value(ns::Array{})}})}));
    EXPECT_FALSE(messenger()->starMessageSyncWithInfo({}));
    core().setAnswer(kListsMessenger, 0, 160, ns::Value(false));
    // The same map succeeded above, so the nil comes from the core's refusal; the caller does not
    // get an empty id.
    EXPECT_FALSE(messenger()->starMessageSyncWithInfo(info));
}

TEST_F(KLMessengerListsTest, ADeletedBotLeavesTheListWhenTheCoreNoLongerOffersIt)
{
    std::string error;
    ASSERT_TRUE(core().fireEvent("im-set", {"buddy", "bot@x", "robot=1"}, error)) << error;
    ASSERT_TRUE(core().fireEvent("im-set", {"buddy", "kept@x", "robot=1"}, error)) << error;
    ASSERT_TRUE(core().fireEvent("im-set", {"buddy", "ann@x"}, error)) << error;
    // Asked before any bot group exists: with nothing to compare against, even a bot stays in the
    // list.
    EXPECT_FALSE(messenger()->IsRemoveDeleteAppFromChatListWithJid("bot@x"));  // no bot group at all
    simcore::SimBuddyGroup& bots = sim().buddyGroup("bots");
    bots.type = SimMessenger::kRobotGroupType;
    // Only kept@x is offered. In the cases below bot@x is a robot outside the group and is
    // removed, ann@x is outside it too but no robot, and an empty or unknown JID removes nothing.
    bots.members.push_back(&sim().contact("kept@x"));
    struct Case {
        const char* jid;
        bool remove;
    };
    for (const Case& c : {Case{"bot@x", true}, Case{"kept@x", false}, Case{"ann@x", false}, Case{"", false},
                          Case{"ghost@x", false}}) {
        SCOPED_TRACE(c.jid);
        EXPECT_EQ(messenger()->IsRemoveDeleteAppFromChatListWithJid(c.jid), c.remove);
    }
    ASSERT_FALSE(callsTo(kListsMessenger, 0, 83).empty());
    // The bot group is looked up by its type, written here as a plain number so that a changed
    // constant would be noticed.
    EXPECT_EQ(ns::Value(callsTo(kListsMessenger, 0, 83).back().arguments), ns::Value(ns::Array{int64_t{61}}));
}

} // namespace
} // namespace ptuitest
