// The message list's tree of date rows and message rows, driven through the
// list controller over the simulated messaging core: placement, the header
// rule, removal, look-ups, set-up and teardown.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMessageOpener.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLPTMessagesScrollView.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "contacts/KLUserModule.h"
#include "home/KLPTMeetingManager.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "main_window/widgets/KLNotifyBanner.h"
#include "main_window/widgets/KLPTUserOutlineView.h"

#include "KCommonUI/KLBaseViews.h"

#include "ns/Calendar.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/TreeNode.h"

#include <algorithm>
#include <random>

namespace ptuitest {
namespace {

// Besides being a sender, this address is the default session of store() and open(). A test that
// names no session therefore works in Ann's own chat, and for that list openPeerChat(kTreeAnn)
// means the session already shown.
constexpr const char* kTreeAnn = "ann@xmpp.corvane.example";
constexpr const char* kTreeBob = "bob@xmpp.corvane.example";
// 2023-11-14 22:13:20 UTC, and a day later.
constexpr int64_t kTreeT0 = 1700000000000;
// 24 x 60 x 60 x 1000 ms. Added to a time it gives the same clock time a day later, so the message
// lands under another date row.
constexpr int64_t kTreeDay = 86400000;

// One message as a test describes it. The two pointers are borrowed, so the strings behind them
// must outlive the Msg; tests that build ids at run time keep them in a separate vector for this.
// The id also serves as the message's body.
struct Msg {
    const char* id;
    const char* sender;
    int64_t time;       // ms since 1970
    int64_t server;     // ms, 0: not stamped yet
    std::string extra;  // more FIELD=VALUE words, space separated
};

// Keeps a counted reference to each list that open() made, so tests can work with plain pointers
// until TearDown().
class MessageTreeTest : public ChatsTabTest {
protected:
    // The im-connect value 0 is the state in which the getters ending in WhenConnectionGood give
    // an answer. The look-up test fires 1 later to make them return null.
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kTreeAnn, kTreeBob});
    }
    // Lists are cleaned up while the base fixture still stands, then released, and only then does
    // the base tear down. A test may already have called cleanUp() on its list, so a second call
    // has to be harmless.
    void TearDown() override
    {
        for (auto& list : lists_)
            list->cleanUp();
        lists_.clear();
        ChatsTabTest::TearDown();
    }
    // Puts the message into the simulated core without telling a list. A list opened afterwards
    // finds it in its first page; a list already open learns of it when the test calls
    // onMessageRecieved() with the id.
    void store(const Msg& m, const std::string& session = kTreeAnn)
    {
        std::vector<std::string> words{"message", session, m.id, std::string("sender=") + m.sender,
                                       "time=" + std::to_string(m.time), "server-time=" + std::to_string(m.server),
                                       std::string("body=") + m.id};
        std::string extra = m.extra;
        // Cuts extra at each space: "type=10 e2e=1 state=2" becomes three words. After the last
        // word find() gives npos, so substr(0, npos) takes the whole rest and extra becomes empty,
        // which ends the loop. A value can therefore hold no space, and two spaces in a row would
        // send an empty word.
        for (size_t at = 0; !extra.empty();) {
            at = extra.find(' ');
            words.push_back(extra.substr(0, at));
            extra = at == std::string::npos ? std::string() : extra.substr(at + 1);
        }
        fire("im-set", words);
    }
    // Messages stored before this call are in the tree when it returns. view() is called for its
    // effect and its result dropped. The caller gets a borrowed pointer; the reference that keeps
    // the list alive is the one in lists_.
    KLChatSessionContentViewCtrl* open(const std::string& session = kTreeAnn)
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(session);
        list->initWithSessionID();
        list->view();
        lists_.push_back(list);
        return list.get();
    }
    // The ids of a date row's message rows, in order, a "^" before those
    // that hide their header.
    static std::string rowsOf(ns::TreeNode* day)
    {
        // Expects a date row whose children are all message rows, since the cast is used without a
        // check. Three rows of which the middle one hides its header read "a ^b c".
        std::string out;
        for (ns::TreeNode* node : day->childNodes()) {
            auto* item = dynamic_cast<KLChatMsgItemInfo*>(node->representedObject().objectValue().get());
            out += (out.empty() ? "" : " ") + std::string(item->isHideHead() ? "^" : "") +
                   item->messageInfo()->m_msgID;
        }
        return out;
    }
    // Null for a null node and also for a node that carries some other kind of object, so a
    // look-up can be passed straight in and its result asserted once.
    static KLChatMsgItemInfo* itemAt(ns::TreeNode* node)
    {
        return node ? dynamic_cast<KLChatMsgItemInfo*>(node->representedObject().objectValue().get()) : nullptr;
    }
    // The cast comes before the division so that the milliseconds survive as a fraction of a
    // second. With both flags false a day without a row gives null and no date row is made, which
    // the removal test relies on.
    static ns::TreeNode* dayOf(KLChatSessionContentViewCtrl* list, int64_t ms)
    {
        return list->getNodeWithDate(ns::Date::dateWithTimeIntervalSince1970(double(ms) / 1000), false, false);
    }

    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists_;
};

// Arrivals one by one through the list's entry point; the day's rows then
// read in order with their header flags.
TEST_F(MessageTreeTest, ArrivalsTakeTheirPlaceAndTheHeaderRuleJoinsCloseTextsOfOneSender)
{
    // name goes into the failure trace; rows is the expected result in the notation of rowsOf().
    struct Case {
        const char* name;
        std::vector<Msg> arrivals;
        const char* rows;
    };
    // In the run case b hides its header, 200 s after a. c follows b by only 150 s, but the time
    // is taken from the row that shows the header: a, 350 s earlier, so c shows its own. In the
    // server time 0 case b has no server time and is placed by its stamp: 10 s is before c's 20 s
    // and after a's 0 s.
    const std::vector<Case> cases = {
        {"equal server times: the later arrival below",
         {{"a", kTreeAnn, kTreeT0, kTreeT0, ""}, {"b", kTreeBob, kTreeT0, kTreeT0, ""}},
         "a b"},
        {"server time 0 goes by its time stamp",
         {{"a", kTreeAnn, kTreeT0, kTreeT0, ""}, {"c", kTreeBob, kTreeT0 + 20000, kTreeT0 + 20000, ""}, {"b", kTreeBob, kTreeT0 + 10000, 0, ""}},
         "a b c"},
        {"an older arrival goes up", {{"b", kTreeAnn, kTreeT0 + 5000, kTreeT0 + 5000, ""}, {"a", kTreeBob, kTreeT0, kTreeT0, ""}}, "a b"},
        {"299 s after a header row hides the header",
         {{"a", kTreeAnn, kTreeT0, kTreeT0, ""}, {"b", kTreeAnn, kTreeT0 + 299000, kTreeT0 + 299000, ""}},
         "a ^b"},
        {"at 300 s the header shows", {{"a", kTreeAnn, kTreeT0, kTreeT0, ""}, {"b", kTreeAnn, kTreeT0 + 300000, kTreeT0 + 300000, ""}}, "a b"},
        {"at 301 s the header shows", {{"a", kTreeAnn, kTreeT0, kTreeT0, ""}, {"b", kTreeAnn, kTreeT0 + 301000, kTreeT0 + 301000, ""}}, "a b"},
        {"a run compares with its header row",
         {{"a", kTreeAnn, kTreeT0, kTreeT0, ""}, {"b", kTreeAnn, kTreeT0 + 200000, kTreeT0 + 200000, ""},
          {"c", kTreeAnn, kTreeT0 + 350000, kTreeT0 + 350000, ""}},
         "a ^b c"},
        {"an edited message keeps its header",
         {{"a", kTreeAnn, kTreeT0, kTreeT0, ""}, {"b", kTreeAnn, kTreeT0 + 10000, kTreeT0 + 10000, "edit-time=1700000020000"}},
         "a b"},
        {"another sender shows the header", {{"a", kTreeAnn, kTreeT0, kTreeT0, ""}, {"b", kTreeBob, kTreeT0 + 10000, kTreeT0 + 10000, ""}}, "a b"},
        {"after a file the header shows",
         {{"a", kTreeAnn, kTreeT0, kTreeT0, "type=10"}, {"b", kTreeAnn, kTreeT0 + 10000, kTreeT0 + 10000, ""}},
         "a b"},
    };
    // Cases reuse the ids a, b and c, so each gets its own session; otherwise the rows of one case
    // would turn up in the next.
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string session = "case" + std::to_string(++number) + "@conference.corvane.example";
        fire("im-set", {"session", session, "group=1"});
        KLChatSessionContentViewCtrl* list = open(session);
        // The list is handed nothing but an id, so the message has to be in the core before the
        // call.
        for (const Msg& m : c.arrivals) {
            store(m, session);
            list->onMessageRecieved(m.id);
        }
        // All arrivals of a case lie within 350 s of kTreeT0 and are expected under one date row.
        // The assertion stops the test before rowsOf() would follow a null pointer.
        ns::TreeNode* day = dayOf(list, kTreeT0);
        ASSERT_TRUE(day);
        EXPECT_EQ(rowsOf(day), c.rows);
        // Hiding the header also changes the row's height: a text message stores 56 with its
        // header, 40 without.
        for (ns::TreeNode* node : day->childNodes()) {
            KLChatMsgItemInfo* item = itemAt(node);
            if (item->isHideHead()) {
                // The stored 40, or what a shown one-line row measured (18 + 24).
                EXPECT_TRUE(item->height() == 40.0f || item->height() == 42.0f) << item->height();
            }
        }
    }
}

// The messages are stored before the list opens, so this tree comes from the first page and not
// from single arrivals. a2 hides its header 100 s after a1, and a3 shows one because the sender
// changes. The two removals take the count from 4 to 2.
TEST_F(MessageTreeTest, AKnownIdIsRefusedAndADaysLastRowLeavesWithItsDay)
{
    store({"a1", kTreeAnn, kTreeT0, kTreeT0, ""});
    store({"a2", kTreeAnn, kTreeT0 + 100000, kTreeT0 + 100000, ""});
    store({"a3", kTreeBob, kTreeT0 + 200000, kTreeT0 + 200000, ""});
    store({"b1", kTreeAnn, kTreeT0 + kTreeDay, kTreeT0 + kTreeDay, ""});
    KLChatSessionContentViewCtrl* list = open();
    ns::TreeNode* first = dayOf(list, kTreeT0);
    ASSERT_TRUE(first);
    EXPECT_EQ(rowsOf(first), "a1 ^a2 a3");
    EXPECT_EQ(list->getMessageCount(), 4);
    // Twice the same message: refused, nothing changes.
    ns::Ref<KLMessageAdapter> again = list->sessionAdapter()->getMessageByID("a2");
    // Calls the tree's insertion directly, below onMessageRecieved(), so the refusal can be read
    // from the return value.
    EXPECT_FALSE(list->addMessage(again, first, true));
    EXPECT_EQ(rowsOf(first), "a1 ^a2 a3");

    // The first row goes: the one moving up shows its header again.
    list->removeMessageWithMessageID("a1", first);
    EXPECT_EQ(rowsOf(first), "a2 a3");
    // The next day's only row takes its date row with it.
    ns::TreeNode* second = dayOf(list, kTreeT0 + kTreeDay);
    ASSERT_TRUE(second);
    // Counts the date rows and the blank row together. One less after the removal means that the
    // date row went and nothing else at the top level did.
    const size_t topLevel = list->messagesNode()->childCount();
    // The index counts within the given day, not within the outline. Once its last child is gone
    // the date row leaves too, so the test does not touch second again and asks by date instead.
    list->removeNodeAtIndex(0, second);
    EXPECT_EQ(dayOf(list, kTreeT0 + kTreeDay), nullptr);
    EXPECT_EQ(list->messagesNode()->childCount(), topLevel - 1);
    EXPECT_EQ(list->getNodeByMessageID("b1"), nullptr);
    EXPECT_EQ(list->getMessageCount(), 2);
    // What the outline shows follows: a date row, two rows, the blank row.
    EXPECT_EQ(list->messagesOutlineView()->numberOfRows(), 4);
}

// a1 comes with the first page and f1 as an arrival. f1 has state 4 and no server time, and goes
// under the send-failed group instead of its day. The general look-ups must still find it there,
// while those for the last message and for the day must pass it over.
TEST_F(MessageTreeTest, FailedSendsGatherInTheirGroupBeforeTheBlankRowAndAreFoundThere)
{
    store({"a1", kTreeAnn, kTreeT0, kTreeT0, ""});
    KLChatSessionContentViewCtrl* list = open();
    store({"f1", kTreeAnn, kTreeT0 + 1000, 0, "state=4"});
    list->onMessageRecieved("f1");
    ns::TreeNode* root = list->messagesNode();
    // Day, send-failed group, blank row.
    ASSERT_EQ(root->childCount(), 3u);
    EXPECT_EQ(itemAt(root->childAt(0))->infoType(), KLChatMsgItemInfo::kInfoTypeDate);
    EXPECT_EQ(itemAt(root->childAt(1))->infoType(), KLChatMsgItemInfo::kInfoTypeErrorGroup);
    EXPECT_EQ(itemAt(root->childAt(2))->infoType(), KLChatMsgItemInfo::kInfoTypeBlank);
    const double now = ns::Date::now().timeIntervalSince1970();
    // Both offsets are seconds from now: 2920 x 86400 = 252288000 for the group and 3650 x 86400 =
    // 315360000 for the blank row. These dates keep the two rows below the days of real messages,
    // the group first. The tolerance of 5 s covers the time between building the rows and this
    // check.
    EXPECT_NEAR(itemAt(root->childAt(1))->date()->timeIntervalSince1970() - now, 252288000, 5);
    EXPECT_NEAR(itemAt(root->childAt(2))->date()->timeIntervalSince1970() - now, 315360000, 5);
    // The look-ups by id, by message and by row item must all end at this same node, so a caller
    // need not know that the message failed.
    ns::TreeNode* failed = list->getErrorMessageNodeWithMessageID("f1");
    ASSERT_TRUE(failed);
    EXPECT_EQ(list->getNodeByMessageID("f1"), failed);
    EXPECT_EQ(list->getNodeByMessage(itemAt(failed)->messageInfo().get()), failed);
    EXPECT_EQ(list->getNodeByMessageInfo(itemAt(failed)), failed);
    // f1's time falls on a1's day, yet that day holds a1 alone: a failed message is listed once,
    // in the group.
    EXPECT_EQ(dayOf(list, kTreeT0 + 1000)->childCount(), 1u);
    // The group's own row takes no room.
    EXPECT_DOUBLE_EQ(list->heightOfRowByItem(list->messagesOutlineView(), root->childAt(1)), 0.01);
    // Look-ups of nothing answer nothing.
    EXPECT_EQ(list->getNodeByMessageID(""), nullptr);
    EXPECT_EQ(list->getErrorMessageNodeWithMessageID("a1"), nullptr);
    EXPECT_EQ(list->getNextNodeWithCurrentNode(root), nullptr);
    // f1 is later than a1, but the last message node is a1, since the group does not count here.
    EXPECT_EQ(list->getLastMessageNode(), dayOf(list, kTreeT0)->childAt(0));
    EXPECT_EQ(list->getNodeByIndex(kTreeT0), dayOf(list, kTreeT0)->childAt(0));
    // An index here is a message's time in milliseconds, while a row is its position in the
    // outline. Row 0 is the date row and row 1 is a1, whose index is kTreeT0. A row past the end
    // gives -1.
    EXPECT_EQ(list->getIndexOfRow(1), kTreeT0);
    EXPECT_EQ(list->getRowOfIndex(kTreeT0), 1);
    EXPECT_EQ(list->getIndexOfRow(99), -1);
}

// However the arrivals are ordered, each day lists its messages by server
// time (equal times in arrival order) and the days follow each other.
TEST_F(MessageTreeTest, ShuffledArrivalsEndInTimeOrderUnderTheirDays)
{
    // A fixed seed makes the generator give the same numbers on every run, so a failure can be
    // repeated with the same library.
    std::mt19937 random(7);
    std::vector<Msg> messages;
    std::vector<std::string> ids;
    // If the vector grew, its strings would move. Short text is commonly held inside the string
    // object itself, so the c_str() pointers kept in messages would then dangle.
    ids.reserve(60);  // the messages point into it
    for (int i = 0; i < 60; ++i) {
        ids.push_back("m" + std::to_string(i));
        // One of four days and a whole second within an hour. Stamp and server time are equal
        // here, so both ways of comparing agree; clocks that differ are left to the next test.
        const int64_t time = kTreeT0 + int64_t(random() % 4) * kTreeDay + int64_t(random() % 3600) * 1000;
        messages.push_back({ids.back().c_str(), i % 3 ? kTreeAnn : kTreeBob, time, time, ""});
    }
    // Each round sends the same 60 messages in a new order to a session of its own. The tree has
    // to come out right whatever arrives first, including a day that arrives before an earlier
    // one.
    for (int round = 0; round < 3; ++round) {
        const std::string session = "shuffle" + std::to_string(round) + "@conference.corvane.example";
        fire("im-set", {"session", session, "group=1"});
        KLChatSessionContentViewCtrl* list = open(session);
        std::shuffle(messages.begin(), messages.end(), random);
        for (const Msg& m : messages) {
            store(m, session);
            list->onMessageRecieved(m.id);
        }
        EXPECT_EQ(list->getMessageCount(), 60);
        // Starts below any date in use, so the first day passes. The comparison is strict, so two
        // date rows for the same day would fail as well as days out of order.
        double lastDay = -1;
        for (ns::TreeNode* day : list->messagesNode()->childNodes()) {
            KLChatMsgItemInfo* dayItem = itemAt(day);
            if (dayItem->infoType() != KLChatMsgItemInfo::kInfoTypeDate)
                continue;
            EXPECT_GT(dayItem->date()->timeIntervalSince1970(), lastDay);
            lastDay = dayItem->date()->timeIntervalSince1970();
            // Starts again for each day. Equal server times are allowed, since the times are drawn
            // in whole seconds and may coincide.
            uint64_t lastTime = 0;
            for (ns::TreeNode* row : day->childNodes()) {
                KLMessageAdapter* message = itemAt(row)->messageInfo().get();
                EXPECT_GE(message->svrSideTime, lastTime);
                lastTime = message->svrSideTime;
                EXPECT_TRUE(ns::Calendar::current().isDateInSameDayAsDate(*message->m_timeStamp, *dayItem->date()));
                // Looking the id up must lead to this very node, so the look-up has to stay right
                // while later arrivals push rows down and add days.
                EXPECT_EQ(list->getNodeByMessageID(message->m_msgID), row);
            }
        }
    }
}

// Within a day a row goes below the lowest row not later than it (by time
// stamp, or by server time when both are stamped). Clocks that disagree
// with the server and rows not yet stamped, in random arrival order, must
// give the order of that rule, however the place is found.
TEST_F(MessageTreeTest, PlacesWithinADayFollowTheRuleWithSkewedClocksAndUnstampedRows)
{
    // A plain copy of what the placement rule looks at. The stamp is in seconds and the server
    // time in milliseconds; the two are never compared with each other.
    struct Model {
        std::string id;
        int64_t stamp;   // whole seconds
        int64_t server;  // ms, 0: not stamped
    };
    std::mt19937 random(11);
    std::vector<std::string> ids;
    ids.reserve(3 * 50);
    for (int round = 0; round < 3; ++round) {
        const std::string session = "order" + std::to_string(round) + "@conference.corvane.example";
        fire("im-set", {"session", session, "group=1"});
        KLChatSessionContentViewCtrl* list = open(session);
        std::vector<Model> expected;
        for (int i = 0; i < 50; ++i) {
            ids.push_back("r" + std::to_string(round) + "-" + std::to_string(i));
            // One hour of one day, many rows in the same second.
            const int64_t time = kTreeT0 - kTreeT0 % kTreeDay + 3600000 + int64_t(random() % 600) * 1000;
            // Of ten kinds, 0 and 1 have no server time, 2 and 3 have one that is off by -450000
            // to +449999 ms, and the other six match the stamp. A skewed row can thus be earlier
            // than its neighbour by one clock and later by the other.
            const unsigned kind = random() % 10;
            // Mostly in step with the stamp; some unstamped, some skewed.
            const int64_t server = kind < 2 ? 0 : kind < 4 ? time + int64_t(random() % 900000) - 450000 : time;
            store({ids.back().c_str(), kTreeAnn, time, server, ""}, session);
            list->onMessageRecieved(ids.back());
            // The division loses nothing, because time is always a whole number of seconds here.
            const Model m{ids.back(), time / 1000, server};
            // The expected order is built by replaying the arrivals and not by sorting at the end.
            // With two clocks the rule is no consistent ordering of all rows, so the result
            // depends on which row came first.
            size_t d = expected.size();
            // Climbs from the bottom and stops at the first row that is not later by either clock.
            // Say the new row has stamp 100 s and server time 500000. A row with stamp 200 s and
            // server time 200000 stops it, since 500000 >= 200000, although its stamp is later.
            // Without a server time on that row only the stamps would count, and the climb would
            // go on.
            for (; d > 0; --d) {
                const Model& c = expected[d - 1];
                if ((m.server != 0 && c.server != 0 && m.server >= c.server) || c.stamp <= m.stamp)
                    break;
            }
            // d is the number of rows that stay above. It is 0 when the climb found no row to stop
            // at, and the new row then becomes the first.
            expected.insert(expected.begin() + long(d), m);
        }
        std::string want;
        for (const Model& m : expected)
            want += (want.empty() ? "" : " ") + m.id;
        // Only the ids are joined, without the header mark, so this compares order alone. Every
        // message falls on one day, so any stamp would find the date row; the first is at hand.
        std::string got;
        for (ns::TreeNode* row : dayOf(list, expected.front().stamp * 1000)->childNodes())
            got += (got.empty() ? "" : " ") + itemAt(row)->messageInfo()->m_msgID;
        EXPECT_EQ(got, want) << "round " << round;
    }
}

// Both halves read the log that the list keeps of its own steps. Listening starts as the last step
// of set-up and ends before the scroll view, the menu and the edit view are cleaned up.
TEST_F(MessageTreeTest, SetUpAndTeardownRunTheirStepsInOrder)
{
    KLChatSessionContentViewCtrl* list = open();
    const std::vector<std::string> setUp = {
        "updateE2EStatus(NO)", "setSessionTitleValue()", "updateStarButton()", "setSipcallBtnImage()",
        "updateParticipantButton()", "updateVideoButton()", "updateSipcallBtn()", "updateDragButton()",
        "updateDragButtonLayout()", "updateBuddyPresenceView()", "initMessages()", "clearLinkPreviewRecord()", "initMenu()",
        "initMarkUnreadComponent()", "setupReminderButtons()", "addListenEvent()"};
    // Compares the whole log, so a step that is missing, added, repeated or moved fails. Whoever
    // changes the set-up has to change this list too.
    EXPECT_EQ(list->steps().lines(), setUp);
    // A second awakeFromNib builds nothing more.
    list->awakeFromNib();
    EXPECT_EQ(list->steps().lines().size(), setUp.size());
    EXPECT_TRUE(list->dragBtn()->isHidden());
    EXPECT_TRUE(list->reminderButton()->isHidden());
    EXPECT_TRUE(list->notifyBanner()->isHidden());
    EXPECT_TRUE(list->messagesOutlineView()->loopDisable());
    EXPECT_TRUE(list->messagesOutlineView()->hasLoadMoreAction());
    // Dropping is registered while file transfer is allowed; the test of the starred view shows
    // the list empty once it is switched off.
    EXPECT_EQ(list->messagesOutlineView()->registeredDraggedTypes().size(), 1u);
    EXPECT_TRUE(list->titleBarView()->hasDrawingHandler());

    // The log only grows, so the steps of the teardown are whatever follows this position.
    const size_t before = list->steps().lines().size();
    // The list itself outlives this call, as lists_ still refers to it, so its views can be asked
    // below. TearDown() will clean it up once more.
    list->cleanUp();
    std::vector<std::string> teardown(list->steps().lines().begin() + long(before), list->steps().lines().end());
    const std::vector<std::string> expected = {
        "videoButton.cleanUp()", "removeListenEvent()", "stopMessageViewHeightChangeProcessing()",
        "clearLinkPreviewRecord()", "scrollView.cleanUp()", "releaseMenu()", "editView.cleanUp()",
        "meetMenu.cleanUp()", "cleanUpTipView()", "cleanUpJumpToBtn()", "cleanUpReminderButton()",
        "buttons.cleanUp()"};
    EXPECT_EQ(teardown, expected);
    // The outline must let go of its data source and its load action, or it could still call into
    // a list that has been torn down.
    EXPECT_EQ(list->messagesOutlineView()->outlineDataSource(), nullptr);
    EXPECT_FALSE(list->messagesOutlineView()->hasLoadMoreAction());
    EXPECT_EQ(list->notifyBanner(), nullptr);
}

// The session id alone selects the first two shapes. The third is an ordinary chat whose messenger
// option is switched off before it opens, since drag types are checked right after opening.
TEST_F(MessageTreeTest, StarredViewNewChatAndFileTransferShapeTheList)
{
    KLChatSessionContentViewCtrl* starred = open(kKLChatsStarMessagesSessionID);
    EXPECT_TRUE(starred->isStarMessageView());
    EXPECT_TRUE(starred->titleBarView()->isHidden());
    EXPECT_EQ(starred->scrollViewTop(), 0);
    EXPECT_TRUE(starred->showSessionInfoButton()->isHidden());

    KLChatSessionContentViewCtrl* newChat = open(kKLChatsNewChatSessionID);
    ASSERT_TRUE(newChat->hasNewChatMemberPicker());
    EXPECT_EQ(newChat->inviteViewHeight(), 40);
    EXPECT_TRUE(newChat->titleBarView()->isHidden());

    fire("im-set", {"messenger", "file-transfer-off=1"});
    KLChatSessionContentViewCtrl* noFiles = open();
    EXPECT_TRUE(noFiles->messagesOutlineView()->registeredDraggedTypes().empty());
    EXPECT_FALSE(noFiles->showSessionInfoButton()->isHidden());
}

TEST_F(MessageTreeTest, OpenPeerChatPostsOnlyForAnotherReachableUser)
{
    KLChatSessionContentViewCtrl* list = open();
    int posted = 0;
    std::string asked;
    // The observer writes to locals by reference; token is declared after them and so is destroyed
    // before them. The counter is read straight after each call with no turn of the run loop, so
    // the notification has to be posted before openPeerChat() returns.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        "kIM_OpenChatSession", nullptr, [&](const ns::Notification& note) {
            ++posted;
            asked = note.userInfo().at("sessionID").stringValue();
        });
    EXPECT_FALSE(list->openPeerChat(""));
    EXPECT_FALSE(list->openPeerChat(kTreeAnn));  // this session
    EXPECT_EQ(posted, 0);
    EXPECT_TRUE(list->openPeerChat(kTreeBob));
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(asked, kTreeBob);
}

TEST_F(MessageTreeTest, AThousandListsOpenedAndCleanedUpLeaveNothingBehind)
{
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    // The counts are taken before the first list exists. The module has observers and pending
    // calls of its own, so the test compares with these figures and not with zero.
    const size_t observers = center.observerCount();
    const size_t performs = ns::pendingPerformCount();
    const size_t listeners = KLPTMeetingManager::shareInstance()->stateListenerCount();
    // A first page pins the list's bottom for a while: clean-up ends that too.
    store({"a", kTreeAnn, kTreeT0, kTreeT0, ""});
    for (int i = 0; i < 1000; ++i) {
        // Not made through open(), which would keep every list alive until TearDown(). Here the
        // reference ends with each turn of the loop, so each list can go before the next is made.
        auto list = ns::make<KLChatSessionContentViewCtrl>(kTreeAnn);
        list->initWithSessionID();
        list->view();
        auto* clip = dynamic_cast<KLPTMessagesClipView*>(list->messagesContentScrollView()->contentView());
        ASSERT_TRUE(clip);
        // Shows that the pin is in force before clean-up; without it the check for a pending reset
        // below would prove nothing.
        if (i == 0) {
            EXPECT_TRUE(clip->shouldKeepBottom());
        }
        list->cleanUp();
        // Asked for the clip view and the list separately, because a delayed call belongs to its
        // target. Asserting inside the loop stops at the first list that leaves something behind.
        ASSERT_EQ(ns::pendingPerformCount(clip), 0u) << "the clip view's reset would outlive the list";
        ASSERT_EQ(ns::pendingPerformCount(list.get()), 0u);
    }
    // Gives calls that are due a chance to run, so that anything they register shows up in the
    // counts.
    ns::RunLoop::main().runFor(0.2);
    EXPECT_EQ(center.observerCount(), observers);
    // Nothing of the lists waits (what the module had pending may have run).
    EXPECT_LE(ns::pendingPerformCount(), performs);
    EXPECT_EQ(KLPTMeetingManager::shareInstance()->stateListenerCount(), listeners);
}

// What a row keeps of its message: the stored height by kind and state, the
// file flag, and the two predicates; the kinds of row set their own heights.
TEST_F(MessageTreeTest, ARowStoresItsMessagesHeightAndFlagsWhatCarriesAFile)
{
    struct Case {
        const char* id;
        const char* fields;
        float height;
        bool file;   // flag 16
        bool fixed;  // isFixHeightMessage
        bool text;   // isTextTypeMessage
    };
    // State matters as well as type. Type 10 stores 103, but 133 in state 4. With e2e=1 and state
    // 11 it counts as text with height 56 and still carries the file flag. Two messages of type 1
    // differ only in the screenshot field, and that one loses the flag.
    const Case cases[] = {
        {"text", "", 56, false, false, true},
        {"app14", "type=14", 56, false, false, true},
        {"undecoded", "type=10 e2e=1 state=11", 56, true, false, true},
        {"decoded", "type=10 e2e=1 state=2", 103, true, true, false},
        {"system", "type=20", 40, false, false, false},
        {"invite", "type=70", 40, false, false, false},
        {"system80", "type=80", 40, false, false, false},
        {"call", "type=50", 75, false, true, false},
        {"file", "type=10 state=3", 103, true, true, false},
        {"fileFailed", "type=10 state=4", 133, true, true, false},
        {"cloudFile", "type=15 state=6", 133, true, true, false},
        {"picture6", "type=6", 56, true, false, false},
        {"picture1", "type=1 file=1024:photo.png transfer=3", 56, true, false, false},
        {"screenshot", "type=1 file=1024:shot.png transfer=3 screenshot=1", 56, false, false, false},
        {"picture12", "type=12", 56, false, false, false},
        {"voice", "type=2", 56, false, false, false},
    };
    fire("im-set", {"session", "kinds@conference.corvane.example", "group=1"});
    KLChatSessionContentViewCtrl* list = open("kinds@conference.corvane.example");
    // Moves on by a second before each message, so all rows have different times and the index
    // check below can tell them apart.
    int64_t time = kTreeT0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        time += 1000;
        store({c.id, kTreeAnn, time, time, c.fields}, "kinds@conference.corvane.example");
        list->onMessageRecieved(c.id);
        KLChatMsgItemInfo* item = itemAt(list->getNodeByMessageID(c.id));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->infoType(), KLChatMsgItemInfo::kInfoTypeMessage);
        // The outline measures text and picture rows as soon as it asks for
        // their heights; the height a row starts with is the kind's.
        EXPECT_EQ(KLChatMsgItemInfo::storedHeightForMessage(item->messageInfo().get()), c.height);
        // The flag is one bit among others in iInfoFlag(), so it is masked out first and turned
        // into a bool for the comparison.
        EXPECT_EQ((item->iInfoFlag() & KLChatMsgItemInfo::kInfoFlagTransferableFile) != 0, c.file);
        EXPECT_EQ(item->isFixHeightMessage(), c.fixed);
        EXPECT_EQ(item->isTextTypeMessage(), c.text);
        EXPECT_EQ(item->index(), time);
    }

    // The kinds of row; the same message again changes nothing, another one
    // makes the row a message row again with that message's height.
    auto row = ns::make<KLChatMsgItemInfo>();
    // This row belongs to no tree, so no outline measures it and height() is exactly what the
    // setters stored. Kind 0 comes last and leaves the row as a message row for the next step.
    const std::pair<uint64_t, float> kinds[] = {{1, 35}, {2, 40}, {3, 30}, {4, 40}, {5, 40}, {0, 40}};
    for (const auto& [kind, height] : kinds) {
        row->setInfoType(kind);
        EXPECT_EQ(row->height(), height) << kind;
    }
    ns::Ref<KLMessageAdapter> call = list->sessionAdapter()->getMessageByID("call");
    row->setMessageInfo(call);
    EXPECT_EQ(row->height(), 75);
    // Changes only the kind and keeps the message. Setting the same message again then has to
    // leave the kind alone, and isFixHeightMessage() still answers from the call message.
    row->setInfoType(KLChatMsgItemInfo::kInfoTypeUnreadHint);
    row->setMessageInfo(call);
    EXPECT_EQ(row->infoType(), KLChatMsgItemInfo::kInfoTypeUnreadHint);
    EXPECT_TRUE(row->isFixHeightMessage());
    // A different message makes the row start over: kind back to message, height from 75 to the 56
    // of a text.
    row->setMessageInfo(list->sessionAdapter()->getMessageByID("text"));
    EXPECT_EQ(row->infoType(), KLChatMsgItemInfo::kInfoTypeMessage);
    EXPECT_EQ(row->height(), 56);
}

// A message the session marks unread keeps its header, however close it
// follows its sender's row; the starred view leaves the mark aside.
TEST_F(MessageTreeTest, AMessageMarkedUnreadKeepsItsHeaderAndTheBoundaryIsOne)
{
    // The mark names a message by its time: kTreeT0 + 10000 is b. Without it b would hide its
    // header, 10 s after a. c is compared with b, now the row that shows the header, and hides its
    // own.
    const std::string session = "marks@conference.corvane.example";
    fire("im-set", {"session", session, "group=1", "marked=" + std::to_string(kTreeT0 + 10000)});
    KLChatSessionContentViewCtrl* list = open(session);
    for (const Msg& m : {Msg{"a", kTreeAnn, kTreeT0, kTreeT0, ""}, Msg{"b", kTreeAnn, kTreeT0 + 10000, kTreeT0 + 10000, ""},
                         Msg{"c", kTreeAnn, kTreeT0 + 20000, kTreeT0 + 20000, ""}}) {
        store(m, session);
        list->onMessageRecieved(m.id);
    }
    EXPECT_EQ(rowsOf(dayOf(list, kTreeT0)), "a b ^c");

    // One boundary for both questions: at 300 s the header shows, below it not.
    KLMessageSessionAdapter* adapter = list->sessionAdapter();
    struct Gap {
        int64_t ms;
        bool header;
    };
    // The limit is checked to the millisecond: 299999 still hides the header and 300000 shows it.
    // These messages are stored but never announced to the list, so the rule is asked directly and
    // the rows stay as they were.
    for (const Gap& gap : {Gap{299999, false}, Gap{300000, true}, Gap{300001, true}}) {
        const std::string id = "g" + std::to_string(gap.ms);
        store({id.c_str(), kTreeAnn, kTreeT0 + gap.ms, kTreeT0 + gap.ms, ""}, session);
        ns::Ref<KLMessageAdapter> later = adapter->getMessageByID(id);
        ns::Ref<KLMessageAdapter> first = adapter->getMessageByID("a");
        EXPECT_EQ(list->shouldAddHeaderForMessage(later.get(), first.get()), gap.header) << gap.ms;
    }
    ns::Ref<KLMessageAdapter> first = adapter->getMessageByID("a");
    // With no message to place the answer is true; with no message before it the answer is false.
    EXPECT_TRUE(list->shouldAddHeaderForMessage(nullptr, first.get()));
    // The function takes either a message pointer or a number as its second argument. The cast and
    // long(-1) state which form is called.
    EXPECT_FALSE(list->shouldAddHeaderForMessage(first.get(), static_cast<const KLMessageAdapter*>(nullptr)));
    EXPECT_FALSE(list->shouldAddHeaderForMessage(first.get(), long(-1)));
}

// Look-ups, selection getters and jumps over one list of two days.
TEST_F(MessageTreeTest, LookUpsSelectionAndJumpsAnswerNothingForNothing)
{
    std::vector<std::string> ids;
    ids.reserve(30);  // the messages point into it
    for (int i = 0; i < 30; ++i) {
        ids.push_back("j" + std::to_string(i));
        // Neighbours are at least 400 s apart, so j19 and j21 lie directly before and after j20 in
        // time.
        const int64_t time = kTreeT0 + (i < 15 ? 0 : kTreeDay) + i * 400000;
        store({ids.back().c_str(), i % 2 ? kTreeAnn : kTreeBob, time, time, ""});
    }
    KLChatSessionContentViewCtrl* list = open();
    // The jumps below need real row positions, so the view gets a size and is laid out first. It
    // is only 300 high, which leaves most of the 30 rows out of sight and something to scroll.
    list->view()->setFrame(ns::Rect(0, 0, 600, 300));
    list->view()->layoutSubtreeIfNeeded();
    ns::TreeNode* node = list->getNodeByMessageID("j20");
    ASSERT_TRUE(node);
    // This form searches only the date row it is given: the id is found under its own day and not
    // under another.
    EXPECT_EQ(list->getNodeWithMessageID("j20", node->parentNode()), node);
    EXPECT_EQ(list->getNodeWithMessageID("j20", dayOf(list, kTreeT0)), nullptr);
    // The date row comes back through the second argument, so a caller about to delete has both
    // the row and its parent from one search.
    ns::TreeNode* parent = nullptr;
    EXPECT_EQ(list->findDeleteMessageByMessageID("j20", &parent), node);
    EXPECT_EQ(parent, node->parentNode());
    EXPECT_EQ(list->findDeleteMessageByMessageID("", &parent), nullptr);
    EXPECT_EQ(list->getMessageNodeByMessageInfo(itemAt(node)), node);
    EXPECT_EQ(list->getNodeByMessageInfo(itemAt(node)), node);
    EXPECT_TRUE(list->isExistNodeWithNodeInfo(node, node->parentNode()));
    EXPECT_FALSE(list->isExistNodeWithNodeInfo(node, dayOf(list, kTreeT0)));
    EXPECT_EQ(list->getNodeByType(KLChatMsgItemInfo::kInfoTypeBlank), list->messagesNode()->childNodes().back());
    EXPECT_EQ(itemAt(list->getNextNodeWithCurrentNode(node))->messageInfo()->m_msgID, "j21");
    EXPECT_EQ(itemAt(list->getLastNodeWithCurrentNode(node))->messageInfo()->m_msgID, "j19");
    // Neighbours are looked for within one date row. The first message of a day has none before
    // it, even when an earlier day has messages.
    EXPECT_EQ(list->getLastNodeWithCurrentNode(node->parentNode()->childAt(0)), nullptr);
    // The second argument must match as well: an id that exists is not found when it is empty.
    EXPECT_EQ(list->getNodeByMessageID("j20", ""), nullptr);
    EXPECT_EQ(list->getNodeByMessageID("nope", kTreeAnn), nullptr);

    // Selection: one message answers it, two answer nothing.
    EXPECT_EQ(list->getSelectedMessage(), nullptr);
    list->setSelectedNode(node);
    // The message comes from the selected node, while the number of selected indexes decides
    // whether there is an answer. One index gives j20; adding 6 further down makes two, and the
    // getters return null.
    list->selectedIndexs().add(5);
    ASSERT_TRUE(list->getSelectedMessage());
    EXPECT_EQ(list->getSelectedMessage()->m_msgID, "j20");
    EXPECT_EQ(list->getSelectedMsgItemInfo(), itemAt(node));
    EXPECT_EQ(list->getSelectedMsgWhenConnectionGood(), list->getSelectedMessage());
    // Any value other than the 0 of SetUp() would not be clear here, so the test uses 1; node and
    // index stay selected, and the loss of the connection alone makes these two getters return
    // null.
    fire("im-connect", {"1"});
    EXPECT_EQ(list->getSelectedMsgWhenConnectionGood(), nullptr);
    EXPECT_EQ(list->getSelectedMsgItemInfoWhenConnectionGood(), nullptr);
    list->selectedIndexs().add(6);
    EXPECT_EQ(list->getSelectedMessage(), nullptr);
    EXPECT_EQ(list->getSelectedMsgItemInfo(), nullptr);

    // Jumps move the visible rectangle to the row's top, or its top to the
    // middle (once the first page no longer holds the list's bottom).
    ns::RunLoop::main().runFor(1.0);
    ns::OutlineView* outline = list->messagesOutlineView();
    ns::ScrollView* scroll = outline->enclosingScrollView();
    ASSERT_TRUE(scroll);
    // A negative row would mean that the outline does not show the node, and its rectangle would
    // be of no use.
    const long row = outline->rowForItem(node);
    ASSERT_GE(row, 0);
    // The row's rectangle and the visible rectangle are both in the document's coordinates, so
    // they compare directly. The row can reach the top only if enough list follows it, which the
    // nine later messages provide.
    const double top = outline->rectOfRow(row).origin.y;
    EXPECT_TRUE(list->jumpToNode(node));
    EXPECT_NEAR(scroll->documentVisibleRect().origin.y, top, 0.5);
    EXPECT_TRUE(list->jumpNodeToVisibleMiddleArea(node));
    // With a top of 1000 and a visible height of 300 the visible part has to start at 850, which
    // puts the row's top edge in the middle.
    EXPECT_NEAR(scroll->documentVisibleRect().origin.y, top - scroll->documentVisibleRect().size.height / 2, 0.5);
    // A jump that has no target says so by returning false: no node, the root, which has no row of
    // its own, an empty id and an unknown id.
    EXPECT_FALSE(list->jumpToNode(nullptr));
    EXPECT_FALSE(list->jumpToNode(list->messagesNode()));
    EXPECT_FALSE(list->jumpToMessageID(""));
    EXPECT_FALSE(list->jumpToMessageID("nope"));
    EXPECT_TRUE(list->jumpToMessageID("j15"));
}

// Opening a peer's chat: nothing for an empty id, this session, my own id
// while My Notes is off, a terminated account or a bot I have not added.
TEST_F(MessageTreeTest, OpenPeerChatRefusesEachCaseOfItsRule)
{
    KLChatSessionContentViewCtrl* list = open();
    // An empty id is refused for another reason, so the checks with my own id would pass without
    // testing My Notes.
    const std::string me = list->getMyJID();
    ASSERT_FALSE(me.empty());
    fire("im-set", {"buddy", "gone@xmpp.corvane.example", "name=Gone", "account=2"});
    fire("im-set", {"buddy", "bot@xmpp.corvane.example", "name=Bot", "robot=1", "contact=0"});
    fire("im-set", {"buddy", "mybot@xmpp.corvane.example", "name=Mine", "robot=1", "contact=1"});
    std::vector<std::string> opened;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        "kIM_OpenChatSession", nullptr,
        [&](const ns::Notification& note) { opened.push_back(note.userInfo().at("sessionID").stringValue()); });
    // The option changes while the list is open, and the same call then gives a different answer,
    // so it has to be read at each call and not kept from set-up.
    fire("im-set", {"messenger", "my-notes=2"});
    EXPECT_FALSE(list->openPeerChat(me));
    fire("im-set", {"messenger", "my-notes=1"});
    EXPECT_TRUE(list->openPeerChat(me));
    EXPECT_FALSE(list->openPeerChat("gone@xmpp.corvane.example"));
    EXPECT_FALSE(list->openPeerChat("bot@xmpp.corvane.example"));
    EXPECT_TRUE(list->openPeerChat("mybot@xmpp.corvane.example"));
    // Checks the refusals a second time: a refused call that still posted would add an entry here.
    // The two ids must also come in the order of the calls.
    EXPECT_EQ(opened, (std::vector<std::string>{me, "mybot@xmpp.corvane.example"}));
}

} // namespace
} // namespace ptuitest
