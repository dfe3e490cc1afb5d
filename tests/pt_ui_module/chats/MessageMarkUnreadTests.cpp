// The marks of messages marked unread, as a chat's message list in the
// main window shows them over the simulated core and the virtual clock:
// the pill's count and arrow, marking here, marks cleared once seen, marks
// changed on another device, the jump to a mark (through the search view
// when it is not loaded) and marks of messages the core reported gone.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatSessionSearchViewCtrl.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLJumpToBtn.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "chats/message_view/KLPTMessagesScrollView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "search/KLChatSearchMessageInfo.h"

#include "ns/ClipView.h"
#include "ns/Geometry.h"
#include "ns/NotificationCenter.h"
#include "ns/Window.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kMarkAnn = "ann@xmpp.corvane.example";
constexpr int64_t kMarkT0 = 1700000000000;

using List = KLChatSessionContentViewCtrl;

class MessageMarkUnreadTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        connectWithWindowInFront();
        observer_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            "kIM_UpdateSessionTab", nullptr, [this](const ns::Notification& n) {
                if (n["isMarkUnread"].isNumber() && n["isMarkUnread"].toBool())
                    tabUpdates_.push_back(n["sessionID"].toString());
            });
    }
    void TearDown() override
    {
        observer_ = nullptr;
        ChatsTabTest::TearDown();
    }
    // Messages first..last of `session`, a minute apart.
    void store(int first, int last, const std::string& session = kMarkAnn)
    {
        fire("im-set", {"buddy", session, "name=Ann Lee"});
        fire("im-set", {"session", session, "peer=" + session});
        for (int i = first; i <= last; ++i) {
            fire("im-set", {"message", session, id(i), "sender=" + session, "sender-name=Ann Lee",
                            "guid=g" + std::to_string(i), "time=" + at(i), "server-time=" + at(i),
                            "body=message " + std::to_string(i)});
        }
    }
    static std::string id(int i) { return "m" + std::to_string(i); }
    static std::string at(int i) { return std::to_string(kMarkT0 + int64_t(i) * 60000); }
    // The core's "marked" field: server times joined by ",", or "-" for none.
    static std::string markedField(const std::vector<std::string>& times)
    {
        std::string joined;
        for (const std::string& t : times)
            joined += (joined.empty() ? "" : ",") + t;
        return "marked=" + (joined.empty() ? std::string("-") : joined);
    }
    // The marks of `session` set on another device (server times of the
    // messages given; a time of no message stands for one not held here).
    void markElsewhere(const std::vector<std::string>& times, const std::string& session = kMarkAnn)
    {
        fire("im-set", {"session", session, markedField(times)});
        fire("im-sessions-updated", {"unread", session});
    }
    std::vector<int64_t> marks(const std::string& session = kMarkAnn)
    {
        return core().messenger().session(session).data.markedUnread;
    }
    List* open(const std::string& session = kMarkAnn)
    {
        KLChatsMainListViewController* chatList = showChatsTabWithRecent(chats_, {session.c_str()});
        if (!chatList)
            return nullptr;
        chatList->setSelectedItem(ns::protect(chatList->getNodeByID(session)));
        runFor(1.2);
        KLChatsSessionViewCtrl* ctrl = chats_->getSessionCtrlByID(session);
        return ctrl ? ctrl->msgContentViewCtrl() : nullptr;
    }
    static void scrollTo(List* list, double y)
    {
        ns::ClipView* clip = list->messagesScrollView()->contentView();
        clip->scrollToPoint({0, y});
        list->messagesScrollView()->reflectScrolledClipView(clip);
    }
    static bool rowInView(List* list, const std::string& messageId)
    {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        const long row = outline->rowForItem(list->getNodeByMessageID(messageId));
        return row >= 0 && outline->rowsInRect(outline->visibleRect()).contains(size_t(row));
    }
    static KLChatMsgItemView* rowView(List* list, const std::string& messageId)
    {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        const long row = outline->rowForItem(list->getNodeByMessageID(messageId));
        return row < 0 ? nullptr : list->viewItemOfRow(row);
    }
    static bool markShows(List* list, const std::string& messageId)
    {
        KLChatMsgItemView* row = rowView(list, messageId);
        return row && row->isUnreadViewVisible();
    }
    // What the pill shows: "hidden", or its count and arrow ("2 up").
    static std::string pill(List* list)
    {
        KLChatsNewMessageReminderButton* button = list->markUnreadReminderView();
        if (!button || button->isHidden())
            return "hidden";
        return std::to_string(button->unreadCount()) + (button->isUpArrow() ? " up" : " down");
    }
    ns::Ref<KLMessageAdapter> stored(List* list, int i) { return list->sessionAdapter()->getMessageByID(id(i)); }
    // Calls of the chat session's marking slots since the recorder was cleared.
    static constexpr int kMark = 60, kUnmark = 61, kUnmarkByTime = 63, kClearAll = 64;
    size_t coreCalls(int slot) { return core().recorder().count("IKeloChatSession", 0, slot); }

    ns::Ref<ns::Object> observer_;
    std::vector<std::string> tabUpdates_;
};

// --- The pill's count -------------------------------------------------------------------------------

TEST_F(MessageMarkUnreadTest, ThePillCountsTheMarksOutOfSightLessThoseMarkedHere)
{
    struct Case {
        const char* name;
        const char* session;
        int messages;
        std::vector<int> markedElsewhere;  // messages marked on another device (0: one not held here)
        int markedHere;                    // 0: none
        const char* pill;
    };
    const Case cases[] = {
        {"one on screen, one marked here, one out of sight", "a@x", 30, {30, 2}, 3, "1 up"},
        {"every mark on screen", "b@x", 30, {29, 30}, 0, "hidden"},
        {"an empty session", "c@x", 0, {0, 0}, 0, "2 up"},
        {"a mark not held here lies above", "d@x", 30, {0, 30}, 0, "1 up"},
        {"nothing marked", "e@x", 30, {}, 0, "hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(1, c.messages, c.session);
        std::vector<std::string> times;
        int absent = 0;
        for (int i : c.markedElsewhere)
            times.push_back(i ? at(i) : std::to_string(kMarkT0 - 1000 * ++absent));
        fire("im-set", {"session", c.session, markedField(times)});
        List* list = open(c.session);
        ASSERT_TRUE(list);
        if (c.markedHere)
            list->markReadStateWithMessage(stored(list, c.markedHere).get(), true);
        // Counted half a second after the change, before the marks on
        // screen are cleared.
        runFor(0.55);
        EXPECT_EQ(pill(list), c.pill);
    }
}

TEST_F(MessageMarkUnreadTest, TheArrowPointsDownWhenEveryMarkOutOfSightIsBelow)
{
    store(1, 30);
    fire("im-set", {"session", kMarkAnn, "marked=" + at(30)});
    List* list = open();
    ASSERT_TRUE(list);
    scrollTo(list, 0);
    runFor(0.6);
    ASSERT_FALSE(rowInView(list, id(30)));
    EXPECT_EQ(pill(list), "1 down");
    // Showing the pill hid the jump button.
    EXPECT_TRUE(list->jumpToBtn()->isHidden());
    EXPECT_FALSE(list->markUnreadReminderView()->frame().size.width < 60) << "sized to its title";
}

TEST_F(MessageMarkUnreadTest, TheCountComesHalfASecondAfterAChangeAndThreeBeforeTheFirstSync)
{
    struct Case {
        const char* name;
        bool pending;
        double before;
        double after;
    };
    const Case cases[] = {
        {"after the first sync", false, 0.45, 0.1},
        {"before the first sync", true, 2.9, 0.2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string session = "s" + std::to_string(++n) + "@x";
        store(1, 30, session);
        if (c.pending)
            fire("im-set", {"session", session, "request=r1"});
        List* list = open(session);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->isSyncDoneWhenInit(), !c.pending);
        scrollTo(list, 0);
        runFor(3.1);
        markElsewhere({at(30)}, session);
        runFor(c.before);
        EXPECT_EQ(pill(list), "hidden");
        runFor(c.after);
        EXPECT_EQ(pill(list), "1 down");
    }
}

// --- Marking here -------------------------------------------------------------------------------------

TEST_F(MessageMarkUnreadTest, AMessageMarkedHereKeepsItsMarkOnScreenUntilTheViewIsShownAgain)
{
    store(1, 30);
    List* list = open();
    ASSERT_TRUE(list);
    ASSERT_TRUE(rowInView(list, id(30)));
    ns::Ref<KLMessageAdapter> last = stored(list, 30);
    list->markReadStateWithMessage(last.get(), true);
    EXPECT_EQ(marks(), std::vector<int64_t>{std::stoll(at(30))});
    EXPECT_EQ(list->newAddedMarkUnreadMsgArray(), std::vector<std::string>{"g30"});
    EXPECT_EQ(tabUpdates_, std::vector<std::string>{kMarkAnn}) << "the chat list redraws the session";
    EXPECT_TRUE(markShows(list, id(30)));
    // Marking again: the core refuses, nothing is announced.
    list->markReadStateWithMessage(last.get(), true);
    EXPECT_EQ(tabUpdates_.size(), 1u);
    // On screen for long, scrolled or not: still marked, and not counted.
    scrollTo(list, list->messagesOutlineView()->frame().size.height);
    runFor(8);
    EXPECT_EQ(marks().size(), 1u);
    EXPECT_TRUE(markShows(list, id(30)));
    EXPECT_EQ(pill(list), "hidden");

    // Shown again: counted, then cleared once it has been on screen a
    // second, its row's mark gone six seconds later.
    list->resetMarkUnreadWhenViewDidShow();
    EXPECT_TRUE(list->newAddedMarkUnreadMsgArray().empty());
    runFor(1.1);
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(tabUpdates_.size(), 2u);
    runFor(5.7);
    EXPECT_TRUE(markShows(list, id(30)));
    runFor(0.4);
    EXPECT_FALSE(markShows(list, id(30)));

    // Unmarking takes it off the list and the core.
    list->markReadStateWithMessage(last.get(), true);
    list->markReadStateWithMessage(last.get(), false);
    EXPECT_TRUE(marks().empty());
    EXPECT_TRUE(list->newAddedMarkUnreadMsgArray().empty());
    // Nothing without a message or a GUID.
    const size_t before = tabUpdates_.size();
    list->markReadStateWithMessage(nullptr, true);
    auto noGuid = ns::make<KLMessageAdapter>();
    noGuid->m_msgID = id(29);
    list->markReadStateWithMessage(noGuid.get(), true);
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(tabUpdates_.size(), before);
}

TEST_F(MessageMarkUnreadTest, MarkingAllReadUnmarksEachThenClearsTheRest)
{
    store(1, 30);
    fire("im-set", {"session", kMarkAnn, "marked=" + at(2) + "," + at(3) + "," + std::to_string(kMarkT0 - 5000)});
    List* list = open();
    ASSERT_TRUE(list);
    core().recorder().clear();
    list->markAllMsgRead();
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(coreCalls(kUnmark), 2u) << "the two held here, one by one";
    EXPECT_EQ(coreCalls(kClearAll), 1u);
    EXPECT_EQ(tabUpdates_, std::vector<std::string>{kMarkAnn});
    runFor(0.6);
    EXPECT_EQ(pill(list), "hidden");
}

// --- Marks changed elsewhere -------------------------------------------------------------------------------

TEST_F(MessageMarkUnreadTest, AMarkFromElsewhereIsClearedASecondAfterItComesIntoView)
{
    store(1, 30);
    List* list = open();
    ASSERT_TRUE(list);
    scrollTo(list, 0);
    runFor(1.2);
    markElsewhere({at(30)});
    runFor(0.6);
    EXPECT_EQ(pill(list), "1 down");
    // The pill jumps to it; a second later it is read everywhere.
    list->markUnreadReminderView()->performClick(nullptr);
    runFor(0.1);
    EXPECT_TRUE(rowInView(list, id(30)));
    EXPECT_TRUE(markShows(list, id(30)));
    runFor(1.0);
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(tabUpdates_, std::vector<std::string>{kMarkAnn});
    runFor(0.6);
    EXPECT_EQ(pill(list), "hidden");
    runFor(6.0);
    EXPECT_FALSE(markShows(list, id(30)));
}

TEST_F(MessageMarkUnreadTest, AnUpdateKeepsMarksOnScreenAndDropsTheMarkOfARowUnmarkedElsewhere)
{
    store(1, 30);
    List* list = open();
    ASSERT_TRUE(list);
    ASSERT_TRUE(rowInView(list, id(29)));
    // Marked elsewhere while on screen: shown, kept as if marked here.
    markElsewhere({at(29)});
    runFor(0.1);
    EXPECT_TRUE(markShows(list, id(29)));
    EXPECT_EQ(list->newAddedMarkUnreadMsgArray(), std::vector<std::string>{"g29"});
    runFor(3);
    EXPECT_EQ(marks().size(), 1u);
    // Unmarked elsewhere: it leaves the list, and its row's mark goes six
    // seconds later.
    markElsewhere({});
    runFor(0.1);
    EXPECT_TRUE(list->newAddedMarkUnreadMsgArray().empty());
    runFor(5.8);
    EXPECT_TRUE(markShows(list, id(29)));
    runFor(0.2);
    EXPECT_FALSE(markShows(list, id(29)));
    // Every open list hears an update that names no session.
    const size_t before = list->calls().lines().size();
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_ChatsSessionMarkUnreadUpdate", nullptr);
    EXPECT_EQ(list->calls().lines().size(), before + 1);
    EXPECT_EQ(list->calls().lines().back(), "onSessionMarkUnreadUpdate()");
}

// --- Jumping and stale marks ----------------------------------------------------------------------------------

TEST_F(MessageMarkUnreadTest, AMarkNotHeldHereIsReachedThroughTheSearchViewWhichUnmarksIt)
{
    store(1, 30);
    const int64_t absent = kMarkT0 - 3600000;
    fire("im-set", {"session", kMarkAnn, "marked=" + std::to_string(absent)});
    List* list = open();
    ASSERT_TRUE(list);
    runFor(0.6);
    ASSERT_EQ(pill(list), "1 up");
    ASSERT_EQ(list->invalidMarkUnreadMsgCount(), 1u);
    std::vector<uint64_t> searched;
    const ns::Ref<ns::Object> watch = ns::NotificationCenter::defaultCenter().addObserverForName(
        "kIM_SearchChatSession", nullptr, [&searched](const ns::Notification& n) {
            auto item = n["searchedItemInfo"].objectAs<KLChatMessageItemInfo>();
            if (item && item->messageInfo && n["sessionID"].toString() == kMarkAnn)
                searched.push_back(item->messageInfo->searchedSvrSideTime);
        });
    list->markUnreadReminderView()->performClick(nullptr);
    // Kept: the core does not hold its message, but never said it was gone.
    EXPECT_EQ(marks(), std::vector<int64_t>{absent});
    EXPECT_EQ(coreCalls(kClearAll), 0u);
    EXPECT_EQ(searched, std::vector<uint64_t>{uint64_t(absent)});
    KLChatsSessionViewCtrl* ctrl = chats_->getSessionCtrlByID(kMarkAnn);
    ASSERT_TRUE(ctrl);
    EXPECT_TRUE(ctrl->isSearchMode());
    // Neither the server nor local storage has messages around it; the
    // search view then clears it by its server time two seconds later.
    KLChatSessionSearchViewCtrl* search = ctrl->searchMsgViewCtrl();
    ASSERT_TRUE(search);
    ASSERT_FALSE(search->jumpToRequestID().empty());
    fire("im-callback", {"118", search->jumpToRequestID(), kMarkAnn});
    ASSERT_FALSE(search->jumpToRequestID().empty()) << "local storage is asked next";
    fire("im-callback", {"168", search->jumpToRequestID()});
    EXPECT_TRUE(search->jumpToRequestID().empty());
    runFor(1.9);
    EXPECT_EQ(marks().size(), 1u);
    runFor(0.2);
    EXPECT_TRUE(marks().empty());
    EXPECT_TRUE(list->calls().contains("onJumpToSearchMarkUnreadMsgWithSvrSideTime(" + std::to_string(absent) + ")"));
    EXPECT_FALSE(tabUpdates_.empty());

    // The search view, which holds no rows, counts a new mark a second
    // after it came, in full with the arrow up.
    runFor(1.2);
    ASSERT_EQ(pill(search), "hidden");
    markElsewhere({at(5)});
    runFor(0.9);
    EXPECT_EQ(pill(search), "hidden");
    runFor(0.2);
    EXPECT_EQ(pill(search), "1 up");
}

TEST_F(MessageMarkUnreadTest, AMarkGoesOnlyWhenTheCoreReportsItsMessageGoneAndAloneOfTheOthers)
{
    store(1, 30);
    const int64_t absent = kMarkT0 - 3600000;
    fire("im-set", {"session", kMarkAnn, "marked=" + at(13) + "," + at(12) + "," + std::to_string(absent)});
    List* list = open();
    ASSERT_TRUE(list);
    scrollTo(list, list->messagesOutlineView()->frame().size.height);
    runFor(0.6);
    EXPECT_EQ(pill(list), "3 up");
    EXPECT_FALSE(list->filterInvalidMarkUnreadMsg()) << "nothing the core reported gone";
    core().recorder().clear();
    // Message 12 is deleted for everyone: its mark goes, one by itself.
    fire("im-recall", {kMarkAnn, "g12", kMarkAnn, "flag=1"});
    runFor(0.6);
    EXPECT_EQ(marks(), (std::vector<int64_t>{std::stoll(at(13)), absent}));
    EXPECT_EQ(coreCalls(kUnmarkByTime), 1u);
    EXPECT_EQ(coreCalls(kClearAll), 0u);
    EXPECT_EQ(coreCalls(kMark), 0u);
    EXPECT_EQ(pill(list), "2 up");
    EXPECT_EQ(list->invalidMarkUnreadMsgCount(), 1u) << "the mark not held here stays";
}

TEST_F(MessageMarkUnreadTest, AMarkAsNewAsTheFirstRowInViewAsksForTheEnd)
{
    store(1, 30);
    List* list = open();
    ASSERT_TRUE(list);
    scrollTo(list, 0);
    runFor(0.6);
    const KLMessageAdapter* first = list->getVisibleAreaFirstMsg();
    ASSERT_TRUE(first);
    // The newest page is loaded: its oldest row is the first in view.
    ASSERT_EQ(first->m_msgID, id(11));
    struct Case {
        std::vector<std::string> marked;
        bool scroll;
    };
    const Case cases[] = {
        {{}, false},
        {{at(10), at(2)}, false},  // older than the first row
        {{at(11)}, true},          // as new
        {{at(20), at(2)}, true},
    };
    for (const Case& c : cases) {
        fire("im-set", {"session", kMarkAnn, markedField(c.marked)});
        EXPECT_EQ(list->isNeedScroll2BottomByMarkUnread(), c.scroll) << markedField(c.marked);
    }
}

} // namespace
} // namespace ptuitest
