// The starred-messages page: the message list that shows the starred
// messages of every session, newest at the bottom, in pages of 20 from the
// starred-messages manager (a page still being fetched shows the load-more
// row, 15 s at most), and that follows starring and unstarring by session
// and server time, changes, deletions and the manager's full reloads.
#include "pt_ui_module/chats/MessageListFixture.h"

#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLTipViewMgr.h"
#include "im_bridge/KLMessageAdapter.h"

#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Mgr = KLChatsStarredMessageMgr;
using Item = KLChatMsgItemInfo;

// Each constant serves as session id, peer and sender alike, and it is also the prefix of the
// message ids built by idOf.
constexpr const char* kStarA = "a@x";
constexpr const char* kStarB = "b@x";
// 2023-11-14 12:00 UTC; an hour and a day in milliseconds.
constexpr int64_t kNoon = 1699963200000;
// Offsets in these tests are added to kNoon; 44 minutes or 3 hours after noon still fall on the
// same UTC day, while adding kDay starts another.
constexpr int64_t kHour = 3600000;
constexpr int64_t kDay = 24 * kHour;

// Fixture for the page tests: it prepares two one-to-one sessions, puts messages and starred sets
// into the simulated core, and reads the page back as a line of text. Holding a message and
// starring it are separate steps, so a test can star a message the client does not have.
class StarredMessagesPageTest : public MessageListTest {
protected:
    void SetUp() override
    {
        MessageListTest::SetUp();
        connectWithPeer(kStarA, "Ann Lee");
        fire("im-set", {"buddy", kStarB, "name=Bo"});
        fire("im-set", {"session", kStarB, "peer=b@x"});
    }
    // For example, a@x at kNoon gives "a@x-1699963200000". Because hold stores messages under this
    // id, tests can predict what rows prints and what a sync result must name.
    static std::string idOf(const std::string& session, int64_t time) { return session + "-" + std::to_string(time); }
    // Makes the message available in the core without starring it. Time and server time get the
    // same value, so a lookup by either one finds the same message.
    void hold(const std::string& session, int64_t time)
    {
        const std::string t = std::to_string(time);
        fire("im-set", {"message", session, idOf(session, time), "body=note " + t, "sender=" + session, "time=" + t,
                        "server-time=" + t});
    }
    // The core's starred set of each session, then its report that the set changed.
    void starredInCore(const std::vector<std::pair<std::string, std::vector<int64_t>>>& sets)
    {
        // The sets are replaced, not merged; a session left out of the argument keeps the set it
        // had.
        for (const auto& [session, times] : sets) {
            std::string list;
            for (int64_t time : times)
                list += (list.empty() ? "" : ",") + std::to_string(time);
            // An empty set is sent as "-"; two times go as "starred=1699963200000,1699966800000".
            fire("im-set", {"session", session, "starred=" + (list.empty() ? std::string("-") : list)});
        }
        // Reported once, after the loop, because the manager reloads on this report: reporting
        // inside the loop would show it the new set of one session beside the old set of the next.
        fire("im-callback", {"55"});
        runFor(0.1);
    }
    // Posts what a message row posts when starred or unstarred. The timestamp has to be an integer
    // value, as the manager ignores one given as text. This helper leaves the core's own starred
    // set alone.
    static void post(const char* name, const std::string& session, int64_t time)
    {
        ns::NotificationCenter::defaultCenter().postNotificationName(
            name, nullptr, ns::Dict{{"sessionID", ns::Value(session)}, {"timestamp", ns::Value(time)}});
    }
    // The page is the ordinary message list opened under a reserved session id. Tests fill the
    // starred set first, so that the first page is there on opening.
    KLChatSessionContentViewCtrl* openPage() { return openList(kKLChatsStarMessagesSessionID); }
    // The message rows top to bottom; "|" between days, "more" for the load-more row.
    static std::string rows(KLChatSessionContentViewCtrl* list)
    {
        // Each day gives "|", its ids with a space before each, and a closing space: "| a@x-1
        // a@x-2 | " is a day of two messages followed by a day with none. Expected strings
        // therefore end in a space.
        std::string out;
        // Day rows and the load-more row are children of the root; message rows sit one level
        // lower, under their day.
        for (ns::TreeNode* day : list->messagesNode()->childNodes()) {
            const Item* item = KLChatSessionContentViewCtrl::rowModelOf(day);
            if (item && item->infoType() == Item::kInfoTypeLoadMore) {
                out += "more ";
                continue;
            }
            if (!item || item->infoType() != Item::kInfoTypeDate)
                continue;
            out += "|";
            for (ns::TreeNode* row : day->childNodes()) {
                const Item* r = KLChatSessionContentViewCtrl::rowModelOf(row);
                if (r && r->messageInfo())
                    out += " " + r->messageInfo()->m_msgID;
            }
            out += " ";
        }
        return out;
    }
    // Counts messages only: day rows and the load-more row are not included.
    static size_t messageRows(KLChatSessionContentViewCtrl* list) { return size_t(list->getMessageCount()); }
};

TEST_F(StarredMessagesPageTest, TheFirstPageShowsTheNewestTwentyNewestAtTheBottomAndTheRestComesByPages)
{
    // 45 starred messages of two sessions, a minute apart on one day.
    std::vector<int64_t> a, b;
    // Even minutes go to a@x and odd ones to b@x, so every page mixes both sessions and the owner
    // of a row follows from its minute.
    for (int i = 0; i < 45; ++i) {
        const int64_t t = kNoon + i * 60000;
        (i % 2 ? b : a).push_back(t);
        hold(i % 2 ? kStarB : kStarA, t);
    }
    starredInCore({{kStarA, a}, {kStarB, b}});
    KLChatSessionContentViewCtrl* list = openPage();
    ASSERT_TRUE(list->isStarMessageView());
    EXPECT_TRUE(Mgr::shareInstance()->isListening(list));
    EXPECT_EQ(messageRows(list), 20u);
    const std::string first = rows(list);
    // rfind with position 0 tests for a prefix. The newest 20 of minutes 0 to 44 are 25 to 44, so
    // the top row is minute 25, which is odd and belongs to b@x.
    EXPECT_EQ(first.rfind("| " + idOf(kStarB, kNoon + 25 * 60000), 0), 0u) << first;
    EXPECT_NE(first.find(idOf(kStarA, kNoon + 44 * 60000) + " "), std::string::npos);
    // Minute 24 is the newest message of the next page, so it must not be shown yet.
    EXPECT_EQ(first.find(idOf(kStarA, kNoon + 24 * 60000)), std::string::npos);
    // A tip view that was never made counts as hidden.
    EXPECT_EQ(list->tipViewMgr() && list->tipViewMgr()->tipView() ? list->tipViewMgr()->tipView()->isHidden() : true,
              true)
        << "no welcome over messages";

    // Scrolled to the top: the next 20, then the last 5; the rows in view stay put.
    list->view()->setFrame(ns::Rect{0, 0, 500, 400});
    runFor(0.1);
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    outline->scrollRowToVisible(outline->numberOfRows() - 1);
    // Without real overflow the position checks below would pass without proving anything.
    ASSERT_GT(outline->frame().size.height, outline->visibleRect().size.height + 100) << "the list scrolls";
    // Takes the row 5 points inside the visible area. Its item is remembered, not its index,
    // because the index shifts when older rows are inserted above.
    const long bottomRow = outline->rowAtPoint(ns::Point{10, outline->visibleRect().origin.y + 5});
    const auto* bottomItem = outline->itemAtRow(bottomRow);
    // Distance from the start of the visible area to the end of the list. If 800 points are
    // inserted above, a height of 1000 and an offset of 600 become 1800 and 1400, and the distance
    // stays 400.
    const auto fromBottom = [&] {
        return outline->frame().origin.y + outline->frame().size.height - outline->visibleRect().origin.y;
    };
    const double before = fromBottom();
    EXPECT_FALSE(list->scrollToShowMoreMessages()) << "held pages come at once";
    EXPECT_EQ(messageRows(list), 40u);
    EXPECT_DOUBLE_EQ(fromBottom(), before);
    EXPECT_EQ(outline->itemAtRow(outline->rowAtPoint(ns::Point{10, outline->visibleRect().origin.y + 5})), bottomItem)
        << "the row in view stays in view";
    // The second page brought minutes 5 to 24; this one brings the remaining 0 to 4.
    EXPECT_FALSE(list->scrollToShowMoreMessages());
    EXPECT_EQ(messageRows(list), 45u);
    EXPECT_EQ(rows(list).rfind("| " + idOf(kStarA, kNoon), 0), 0u);
    // False means only that no request is pending, both when a page came at once and when none is
    // left; the row count tells the two apart.
    EXPECT_FALSE(list->scrollToShowMoreMessages()) << "nothing older";
    EXPECT_EQ(messageRows(list), 45u);

    // The manager keeps its registered listeners alive, so the page has to unregister here.
    list->cleanUp();
    EXPECT_FALSE(Mgr::shareInstance()->isListening(list));
}

TEST_F(StarredMessagesPageTest, APageNotHeldShowsTheLoadMoreRowUntilItComesOrFifteenSeconds)
{
    // 25 starred; the oldest five are not held here.
    std::vector<int64_t> a;
    for (int i = 0; i < 25; ++i) {
        const int64_t t = kNoon + i * 60000;
        a.push_back(t);
        // Minutes 5 to 24 are exactly the first page, so opening the page needs no sync and the
        // first request comes from scrolling.
        if (i >= 5)
            hold(kStarA, t);
    }
    starredInCore({{kStarA, a}});
    KLChatSessionContentViewCtrl* list = openPage();
    ASSERT_EQ(messageRows(list), 20u);

    EXPECT_TRUE(list->scrollToShowMoreMessages()) << "a request is under way";
    EXPECT_EQ(rows(list).rfind("more ", 0), 0u) << rows(list);
    // 14.5 s and then 0.7 s more make 15.2 s, which brackets the 15 s limit from both sides.
    runFor(14.5);
    EXPECT_EQ(rows(list).rfind("more ", 0), 0u);
    runFor(0.7);
    EXPECT_EQ(rows(list).find("more"), std::string::npos) << "15 s at most";

    // Asked again, then the fetched messages arrive: the row goes with them.
    EXPECT_TRUE(list->scrollToShowMoreMessages());
    // The messages must be in the core before the result is reported, since the result carries
    // only ids and the messages are looked up by them.
    for (int i = 0; i < 5; ++i)
        hold(kStarA, kNoon + i * 60000);
    std::string ids;
    for (int i = 0; i < 5; ++i)
        ids += (ids.empty() ? "" : ",") + idOf(kStarA, kNoon + i * 60000);
    // This answers the second request; the first, sim-star-1, was the one that timed out. The "0"
    // is the result code for success.
    fire("im-callback", {"58", "sim-star-2", "0", std::string(kStarA) + "=" + ids});
    runFor(0.1);
    EXPECT_EQ(rows(list).find("more"), std::string::npos);
    EXPECT_EQ(messageRows(list), 25u);
    EXPECT_EQ(rows(list).rfind("| " + idOf(kStarA, kNoon) + " ", 0), 0u) << rows(list);
    // Waits past the 15 s of the second request as well, so a timer still running would fire
    // within the test.
    runFor(15.5);
    EXPECT_EQ(messageRows(list), 25u) << "the earlier time-out is gone";
}

TEST_F(StarredMessagesPageTest, StarringElsewhereAddsInTimeOrderButNotOlderThanTheOldestShown)
{
    // All are held in advance: a star on a message the client lacks would start a sync instead of
    // reaching the page at once.
    for (int64_t t : {kNoon, kNoon + kHour, kNoon + 3 * kHour, kNoon + kDay, kNoon - kDay})
        hold(kStarA, t);
    hold(kStarB, kNoon + 2 * kHour);
    starredInCore({{kStarA, {kNoon + kHour, kNoon + 3 * kHour}}});
    KLChatSessionContentViewCtrl* list = openPage();
    ASSERT_EQ(rows(list), "| " + idOf(kStarA, kNoon + kHour) + " " + idOf(kStarA, kNoon + 3 * kHour) + " ");

    struct Case {
        std::string session;
        int64_t time;
        bool added;
    };
    // The oldest row shown is kNoon + kHour. The first case lands between two rows, the second
    // opens a new day, and the last two are older than that row and stay out. The cases build on
    // one another in the same list.
    for (const Case& c : {Case{kStarB, kNoon + 2 * kHour, true}, Case{kStarA, kNoon + kDay, true},
                          Case{kStarA, kNoon, false}, Case{kStarA, kNoon - kDay, false}}) {
        SCOPED_TRACE(idOf(c.session, c.time));
        post(kIM_ChatsStarMessage, c.session, c.time);
        runFor(0.05);
        EXPECT_EQ(list->isMessageExistedWithSessionID(c.session, c.time), c.added);
    }
    EXPECT_EQ(rows(list), "| " + idOf(kStarA, kNoon + kHour) + " " + idOf(kStarB, kNoon + 2 * kHour) + " " +
                              idOf(kStarA, kNoon + 3 * kHour) + " | " + idOf(kStarA, kNoon + kDay) + " ");
    // The same time of another session is another row.
    EXPECT_FALSE(list->isMessageExistedWithSessionID(kStarB, kNoon + kHour));
}

TEST_F(StarredMessagesPageTest, UnstarringRemovesTheRowOfThatSessionAndTimeAndAnEmptiedDay)
{
    for (int64_t t : {kNoon, kNoon + kHour, kNoon + kDay})
        hold(kStarA, t);
    // Shares its time with a message of a@x, so removing by time alone would take the wrong row or
    // both.
    hold(kStarB, kNoon);
    starredInCore({{kStarA, {kNoon, kNoon + kHour, kNoon + kDay}}, {kStarB, {kNoon}}});
    KLChatSessionContentViewCtrl* list = openPage();
    ASSERT_EQ(messageRows(list), 4u);

    // The checks follow without running the loop, so the row has to go while the notification is
    // being delivered.
    post(kIM_ChatsUnstarMessage, kStarB, kNoon);
    EXPECT_FALSE(list->isMessageExistedWithSessionID(kStarB, kNoon));
    EXPECT_TRUE(list->isMessageExistedWithSessionID(kStarA, kNoon)) << "same time, other session";
    // The only message of its day takes the day's row with it.
    post(kIM_ChatsUnstarMessage, kStarA, kNoon + kDay);
    EXPECT_EQ(rows(list), "| " + idOf(kStarA, kNoon) + " " + idOf(kStarA, kNoon + kHour) + " ");
    // Unknown entries change nothing.
    list->messagesUnstarred(ns::Array{ns::Value(ns::Dict{{"sessionID", ns::Value("zz@x")},
                                                         {"timestamp", ns::Value(kNoon)}}),
                                      ns::Value(ns::Dict{{"sessionID", ns::Value(kStarA)}}), ns::Value("junk")});
    list->removeMessageWithGroupID("", kNoon);
    // The three entries above were an unknown session at a shown time, a dictionary without a
    // timestamp, and a value that is no dictionary.
    EXPECT_EQ(messageRows(list), 2u);
    post(kIM_ChatsUnstarMessage, kStarA, kNoon);
    post(kIM_ChatsUnstarMessage, kStarA, kNoon + kHour);
    EXPECT_EQ(messageRows(list), 0u);
    // Here the tip view must exist, unlike in the first test, where a missing one is accepted.
    ASSERT_TRUE(list->tipViewMgr() && list->tipViewMgr()->tipView());
    EXPECT_FALSE(list->tipViewMgr()->tipView()->isHidden()) << "the starred welcome once empty";
}

TEST_F(StarredMessagesPageTest, AChangedMessageIsReadAgainAndADeletedOneGoesLeavingItsDay)
{
    hold(kStarA, kNoon);
    hold(kStarA, kNoon + kDay);
    starredInCore({{kStarA, {kNoon, kNoon + kDay}}});
    KLChatSessionContentViewCtrl* list = openPage();
    ASSERT_EQ(messageRows(list), 2u);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Fetched before the body changes, so the page is not handed an adapter made after the edit.
    const ns::Ref<KLMessageAdapter> edited = messenger->getMessageInSessoin(kStarA, idOf(kStarA, kNoon));
    ASSERT_TRUE(edited);
    fire("im-set", {"message", kStarA, idOf(kStarA, kNoon), "body=edited note"});
    EXPECT_TRUE(list->updateStarredMessage(edited.get()));
    // The argument is the message's time, not a row position.
    ns::TreeNode* row = list->getNodeByIndex(kNoon);
    ASSERT_TRUE(row);
    EXPECT_EQ(KLChatSessionContentViewCtrl::rowModelOf(row)->messageInfo()->m_msgBody, "edited note");
    EXPECT_FALSE(list->updateStarredMessage(nullptr));
    // Same time as a row on the page but another session, so a match by time alone would wrongly
    // succeed.
    hold(kStarB, kNoon);
    const ns::Ref<KLMessageAdapter> other = messenger->getMessageInSessoin(kStarB, idOf(kStarB, kNoon));
    EXPECT_FALSE(list->updateStarredMessage(other.get())) << "not on the page";

    // Deleted: the row goes, its day's row stays.
    list->deleteStarredMessageWithMesssageID(idOf(kStarA, kNoon + kDay), kStarB);
    EXPECT_EQ(messageRows(list), 2u) << "another session's id";
    list->deleteStarredMessageWithMesssageID(idOf(kStarA, kNoon + kDay), kStarA);
    // The final "|" is the emptied day. Deleting leaves it in place, whereas unstarring the last
    // message of a day removes the day too.
    EXPECT_EQ(rows(list), "| " + idOf(kStarA, kNoon) + " | ");
}

TEST_F(StarredMessagesPageTest, AFullReloadOfTheManagerRebuildsThePage)
{
    for (int64_t t : {kNoon, kNoon + kHour, kNoon + 2 * kHour})
        hold(kStarA, t);
    starredInCore({{kStarA, {kNoon, kNoon + kHour}}});
    KLChatSessionContentViewCtrl* list = openPage();
    ASSERT_EQ(messageRows(list), 2u);
    // The new set drops kNoon and adds kNoon + 2 * kHour while the page stays open, so both a
    // removal and an addition must show.
    starredInCore({{kStarA, {kNoon + kHour, kNoon + 2 * kHour}}});
    EXPECT_EQ(rows(list), "| " + idOf(kStarA, kNoon + kHour) + " " + idOf(kStarA, kNoon + 2 * kHour) + " ");
    // The rows alone could also result from patching; the recorded call shows that the list was
    // emptied and filled again.
    EXPECT_TRUE(list->calls().contains("removeAllMessages()"));
}

} // namespace
} // namespace ptuitest
