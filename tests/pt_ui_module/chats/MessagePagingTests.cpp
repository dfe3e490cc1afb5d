// Loading a message list through the simulated messaging core: the first
// page and its size, the server's answers to page requests, the time-out,
// arrivals and failed sends, and the new-message reminder they raise;
// paging back by the up key and the timed-chat line.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemDateView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatNoMouseDownTextView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "chats/message_view/KLPTMessagesScrollView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/widgets/KLPTUserOutlineView.h"

#include "KCommonUI/KLPTTimedChatSperatorCell.h"
#include "KCommonUI/KLSpeecher.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/TreeNode.h"

#include <cmath>

namespace ptuitest {
namespace {

constexpr const char* kPagingPeer = "ann@xmpp.corvane.example";
constexpr const char* kPagingSessionIface = "IKeloChatSession";
constexpr int kPagingNewestSlot = 35;
constexpr int kPagingPreSlot = 37;
constexpr int kPagingCancelSlot = 69;
constexpr int64_t kPagingT0 = 1700000000000;

class MessagePagingTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kPagingPeer});
        KLSpeecher::resetForTesting();
    }
    void TearDown() override
    {
        for (auto& list : lists_)
            list->cleanUp();
        lists_.clear();
        KLSpeecher::resetForTesting();
        ChatsTabTest::TearDown();
    }
    // Messages 1..count of Ann, a minute apart, with guids.
    void storeMessages(int first, int last)
    {
        for (int i = first; i <= last; ++i) {
            const std::string id = "m" + std::to_string(i);
            const std::string time = std::to_string(kPagingT0 + int64_t(i) * 60000);
            fire("im-set", {"message", kPagingPeer, id, std::string("sender=") + kPagingPeer, "guid=g" + std::to_string(i),
                            "time=" + time, "server-time=" + time, "body=" + id});
        }
    }
    // A list shown in the main window, the way the Chats tab shows it.
    KLChatSessionContentViewCtrl* open()
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(kPagingPeer);
        list->initWithSessionID();
        ns::View* view = list->view();
        view->setFrame(ns::Rect{0, 0, 600, 400});
        window_->contentView()->addSubview(ns::protect(view));
        window_->makeKeyAndOrderFront();
        window_->makeMainWindow();
        lists_.push_back(list);
        // The Chats tab hands the list the server's answers and arrivals;
        // here the test does, for the list it opened last.
        const ns::Weak<KLChatSessionContentViewCtrl> weak = list;
        answers_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            "kIM_SyncHistoryMessages_back", nullptr, [weak](const ns::Notification& n) {
                if (auto target = weak.lock())
                    target->onSyncMessagesBack(n.userInfo());
            });
        runFor(0.6);  // past the time the first page keeps the bottom
        return list.get();
    }
    std::vector<int64_t> newestPageCounts()
    {
        std::vector<int64_t> counts;
        for (const auto& call : core().recorder().callsTo(kPagingSessionIface, 0, kPagingNewestSlot))
            counts.push_back(call.arguments.at(1).toInt64());
        return counts;
    }
    size_t callsTo(int slot) { return core().recorder().callsTo(kPagingSessionIface, 0, slot).size(); }
    // The ids of the message rows, top to bottom, "|" between days.
    static std::string rows(KLChatSessionContentViewCtrl* list)
    {
        std::string out;
        for (ns::TreeNode* day : list->messagesNode()->childNodes()) {
            if (!out.empty() && day->childCount() > 0)
                out += " |";
            for (ns::TreeNode* row : day->childNodes()) {
                auto* item = KLChatSessionContentViewCtrl::rowModelOf(row);
                out += (out.empty() ? "" : " ") +
                       (item && item->messageInfo() ? item->messageInfo()->m_msgID : std::string("?"));
            }
        }
        return out;
    }
    static std::string range(int first, int last)
    {
        std::string out;
        for (int i = first; i <= last; ++i)
            out += (i == first ? "" : " ") + ("m" + std::to_string(i));
        return out;
    }
    static std::string idList(int first, int last)
    {
        std::string out;
        for (int i = first; i <= last; ++i)
            out += (i == first ? "" : ",") + ("m" + std::to_string(i));
        return out;
    }
    void answer(const std::string& request, std::vector<std::string> fields)
    {
        std::vector<std::string> words{"page", kPagingPeer, request};
        words.insert(words.end(), fields.begin(), fields.end());
        fire("im-history", words);
    }
    static bool hasLoadMoreRow(KLChatSessionContentViewCtrl* list)
    {
        return list->getNodeByType(KLChatMsgItemInfo::kInfoTypeLoadMore) != nullptr;
    }
    void wheel(KLChatSessionContentViewCtrl* list, double deltaY)
    {
        ns::Ref<ns::Event> event = ns::Event::scrollEvent({10, 10}, window_, 0, deltaY);
        list->messagesContentScrollView()->scrollWheel(*event);
    }

    void arrive(KLChatSessionContentViewCtrl* list, int i)
    {
        const std::string time = std::to_string(kPagingT0 + int64_t(i) * 60000);
        fire("im-message", {kPagingPeer, kPagingPeer, "m" + std::to_string(i), "body=hi", "time=" + time,
                            "server-time=" + time});
        list->onMessageRecieved("m" + std::to_string(i));
        runFor(0.2);
    }

    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists_;
    ns::Ref<ns::Object> answers_;
};

TEST_F(MessagePagingTest, TheFirstPageIsSizedByTheUnreadCountAndItsRequestWaitsFifteenSeconds)
{
    storeMessages(1, 100);
    struct Case {
        int unread;
        int64_t count;
    };
    for (const Case c : {Case{0, 20}, Case{15, 30}, Case{50, 80}}) {
        core().recorder().clear();
        fire("im-set", {"session", kPagingPeer, "unread=" + std::to_string(c.unread), "request="});
        KLChatSessionContentViewCtrl* list = open();
        EXPECT_EQ(newestPageCounts(), std::vector<int64_t>{c.count}) << c.unread << " unread";
        EXPECT_FALSE(list->isRequestPending());
        EXPECT_EQ(list->getMessageCount(), c.count);
        EXPECT_EQ(rows(list), range(101 - int(c.count), 100));
        EXPECT_TRUE(list->isSyncDoneWhenInit());
    }
    // A page the server completes later: pending exactly while its id is
    // kept, given up after 15 s of silence.
    fire("im-set", {"session", kPagingPeer, "unread=0", "request=r1"});
    KLChatSessionContentViewCtrl* list = open();
    EXPECT_EQ(list->syncRequestID(), "r1");
    runFor(14);
    EXPECT_TRUE(list->isRequestPending());
    EXPECT_EQ(callsTo(kPagingCancelSlot), 0u);
    runFor(1);
    EXPECT_FALSE(list->isRequestPending());
    EXPECT_EQ(callsTo(kPagingCancelSlot), 1u);
    EXPECT_EQ(rows(list), range(81, 100)) << "what came at once stays";
}

TEST_F(MessagePagingTest, AnswersApplyOnlyToThePendingRequest)
{
    storeMessages(11, 30);
    fire("im-set", {"session", kPagingPeer, "request=r1"});
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_EQ(list->syncRequestID(), "r1");
    storeMessages(1, 10);

    // Another request's answer, or one without id, changes nothing.
    answer("r9", {"first=1", "ids=" + idList(1, 30)});
    EXPECT_TRUE(list->isRequestPending());
    EXPECT_EQ(rows(list), range(11, 30));

    // The newest page still holding the top row merges: the missing rows
    // join, the others stay the same objects.
    ns::TreeNode* kept = list->getNodeByMessageID("m20");
    answer("r1", {"first=1", "ids=" + idList(5, 30)});
    EXPECT_FALSE(list->isRequestPending());
    EXPECT_TRUE(list->synced());
    EXPECT_EQ(rows(list), range(5, 30));
    EXPECT_EQ(list->getNodeByMessageID("m20"), kept);

    // A newest page without the top row rebuilds the list from it.
    fire("im-set", {"session", kPagingPeer, "request=r2"});
    ASSERT_TRUE(list->reqestNewPageAfterOnlineAgain());
    answer("r2", {"first=1", "ids=" + idList(25, 30)});
    EXPECT_EQ(rows(list), range(25, 30));
    EXPECT_EQ(list->oldestMessageID(), "g25");
}

TEST_F(MessagePagingTest, EmptyOrFailedNewestPagesAskAgainOnce)
{
    storeMessages(1, 20);
    struct Case {
        const char* name;
        std::vector<std::string> fields;
    };
    for (const Case& c : {Case{"empty", {"first=1"}}, Case{"failed", {"first=1", "result=5"}}}) {
        fire("im-set", {"session", kPagingPeer, "request=r1"});
        core().recorder().clear();
        KLChatSessionContentViewCtrl* list = open();
        ASSERT_EQ(newestPageCounts().size(), 1u) << c.name;
        answer("r1", c.fields);
        EXPECT_EQ(newestPageCounts().size(), 2u) << c.name << ": asked again";
        EXPECT_TRUE(list->isRequestPending()) << c.name;
        answer("r1", c.fields);
        EXPECT_EQ(newestPageCounts().size(), 2u) << c.name << ": not a third time";
        EXPECT_FALSE(list->isRequestPending()) << c.name;
        EXPECT_TRUE(list->reached().contains("onSyncDone()")) << c.name;
        EXPECT_EQ(rows(list), range(1, 20)) << c.name << ": what the list shows stays";
    }
    // The second request comes complete at once: the empty answer that
    // asked for it does not take its page away again.
    fire("im-set", {"session", kPagingPeer, "request=r1"});
    KLChatSessionContentViewCtrl* list = open();
    fire("im-set", {"session", kPagingPeer, "request="});
    answer("r1", {"first=1"});
    EXPECT_FALSE(list->isRequestPending());
    EXPECT_EQ(rows(list), range(1, 20));
}

TEST_F(MessagePagingTest, OlderPagesComeByWheelAndKeepTheRowsInView)
{
    storeMessages(1, 40);
    fire("im-set", {"session", kPagingPeer, "contain-more=1"});
    KLChatSessionContentViewCtrl* list = open();
    runFor(1);  // the shown rows took their own heights, and the bottom let go
    ASSERT_EQ(rows(list), range(21, 40));
    EXPECT_EQ(list->messagesScrollView()->verticalScroller()->controlSize(), ns::ControlSize::Mini);
    EXPECT_EQ(list->oldestMessageID(), "g21");

    // Away from the top the wheel scrolls; at the top it asks, once per 0.5 s.
    fire("im-set", {"session", kPagingPeer, "request=r3"});
    wheel(list, 20000);
    EXPECT_EQ(callsTo(kPagingPreSlot), 0u);
    EXPECT_LT(list->messagesOutlineView()->visibleRect().origin.y, 1);
    wheel(list, 3);
    ASSERT_EQ(callsTo(kPagingPreSlot), 1u);
    EXPECT_EQ(core().recorder().callsTo(kPagingSessionIface, 0, kPagingPreSlot).back().arguments.at(0).stringValue(), "g21");
    EXPECT_EQ(list->syncRequestID(), "r3");
    EXPECT_TRUE(hasLoadMoreRow(list));
    EXPECT_EQ(list->dirtyMessages().size(), 20u) << "what the core had at once";
    wheel(list, 3);
    runFor(0.6);
    wheel(list, 3);
    EXPECT_EQ(callsTo(kPagingPreSlot), 1u) << "never while a request is pending";

    // The answer puts the page above; the first row shown stays in place.
    const double before = list->messagesOutlineView()->rectOfRow(list->messagesOutlineView()->rowForItem(
                              list->getNodeByMessageID("m21"))).origin.y -
                          list->messagesOutlineView()->visibleRect().origin.y;
    answer("r3", {"ids=" + idList(11, 20)});
    runFor(1);  // the rows shown take their own heights, what is in view staying put
    EXPECT_FALSE(hasLoadMoreRow(list));
    EXPECT_EQ(rows(list), range(11, 40));
    const double after = list->messagesOutlineView()->rectOfRow(list->messagesOutlineView()->rowForItem(
                             list->getNodeByMessageID("m21"))).origin.y -
                         list->messagesOutlineView()->visibleRect().origin.y;
    // (The loading row above them left first; rows shown take their own
    // heights, a few points off the list's reckoning.)
    EXPECT_NEAR(after, before - KLChatSessionContentViewCtrl::kLoadMoreRowHeight, 5);

    // A failed older page applies what came with the request; a silent one
    // does the same after 15 s.
    fire("im-set", {"session", kPagingPeer, "request=r4"});
    runFor(0.6);
    list->messagesClipView()->scrollToPoint({0, 0});
    wheel(list, 3);
    ASSERT_EQ(list->syncRequestID(), "r4");
    answer("r4", {"result=1", "ids=m5"});
    EXPECT_EQ(rows(list), range(1, 40));
    EXPECT_EQ(list->oldestMessageID(), "g1");
}

TEST_F(MessagePagingTest, UnreadCountsOfflineAndTheWaitingRequest)
{
    storeMessages(1, 20);
    fire("im-set", {"session", kPagingPeer, "request=r1"});
    KLChatSessionContentViewCtrl* list = open();
    struct Case {
        int unread;
        bool asksAgain;
    };
    for (const Case c : {Case{20, false}, Case{21, true}}) {
        fire("im-set", {"session", kPagingPeer, "unread=" + std::to_string(c.unread), "request=r1"});
        const size_t asked = newestPageCounts().size();
        const size_t cancelled = callsTo(kPagingCancelSlot);
        list->onChatSessionUnreadCountReady();
        EXPECT_EQ(newestPageCounts().size(), asked + (c.asksAgain ? 1 : 0)) << c.unread;
        EXPECT_EQ(callsTo(kPagingCancelSlot), cancelled + (c.asksAgain ? 1 : 0)) << c.unread;
        if (c.asksAgain) {
            EXPECT_EQ(newestPageCounts().back(), 42);
        }
        EXPECT_TRUE(list->isRequestPending());
    }
    // Offline: flag 0x2, the request cancelled; online again asks anew.
    const size_t cancelled = callsTo(kPagingCancelSlot);
    list->setOffline();
    EXPECT_NE(list->iChatViewFlag() & KLChatSessionContentViewCtrl::kFlagOffline, 0);
    EXPECT_FALSE(list->isRequestPending());
    EXPECT_EQ(callsTo(kPagingCancelSlot), cancelled + 1);
    runFor(20);
    EXPECT_EQ(callsTo(kPagingCancelSlot), cancelled + 1) << "no time-out left behind";
    const size_t asked = newestPageCounts().size();
    list->reloadNewestPage();
    EXPECT_EQ(newestPageCounts().size(), asked + 1);
}

TEST_F(MessagePagingTest, ArrivalsFollowTheEndOrRaiseTheReminder)
{
    storeMessages(1, 30);
    KLChatSessionContentViewCtrl* list = open();
    KLPTUserOutlineView* outline = list->messagesOutlineView();
    KLChatsNewMessageReminderButton* pill = list->reminderButton();
    ASSERT_TRUE(outline->shouldAutoScroll());

    // At the end, in the main window: the list follows and the message is read.
    arrive(list, 31);
    EXPECT_EQ(rows(list), range(11, 31));
    ASSERT_TRUE(list->getNodeByMessageID("m31"));
    EXPECT_FALSE(KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("m31"))->messageInfo()->m_isUnread);
    EXPECT_TRUE(outline->shouldAutoScroll());
    EXPECT_EQ(list->sessionAdapter()->getUnreadMessageCount(), 0u);
    EXPECT_TRUE(pill->isHidden());

    // Scrolled up: inserted, counted, and the pill says so.
    runFor(0.6);
    list->messagesClipView()->scrollToPoint({0, 0});
    runFor(0.6);
    ASSERT_FALSE(outline->shouldAutoScroll());
    for (int i = 32; i <= 33; ++i) {
        arrive(list, i);
        EXPECT_FALSE(pill->isHidden());
        EXPECT_EQ(pill->title(), i == 32 ? "1 new message" : "2 new messages");
        EXPECT_EQ(pill->frame().size.width, std::ceil(pill->fitWidth()));
    }
    EXPECT_FALSE(outline->shouldAutoScroll());
    EXPECT_EQ(list->unreadCount(), 2);
    // The pill brings the list to its end and goes.
    pill->performClick(nullptr);
    runFor(0.2);
    EXPECT_TRUE(outline->shouldAutoScroll());
    EXPECT_TRUE(pill->isHidden());
}

TEST_F(MessagePagingTest, AFailedSendMovesToItsGroupAndLeavesItWhenResent)
{
    storeMessages(1, 5);
    KLChatSessionContentViewCtrl* list = open();
    const std::string time = std::to_string(kPagingT0 + 6 * 60000);
    fire("im-set", {"message", kPagingPeer, "s6", "sender=me@xmpp.corvane.example", "time=" + time, "server-time=" + time,
                    "body=mine"});
    list->onMessageRecieved("s6");
    EXPECT_EQ(rows(list), range(1, 5) + " s6");
    // The send fails: the row leaves its day for the group at the bottom,
    // announced to screen readers.
    fire("im-set", {"message", kPagingPeer, "s6", "state=4"});
    list->onMessageRecieved("s6");
    EXPECT_EQ(rows(list), range(1, 5) + " | s6");
    EXPECT_TRUE(list->getErrorMessageNodeWithMessageID("s6"));
    EXPECT_EQ(KLSpeecher::spokenStrings(), std::vector<std::string>{"The message could not be sent."});
    // Resent: back under its day.
    fire("im-set", {"message", kPagingPeer, "s6", "state=2"});
    list->onMessageRecieved("s6");
    EXPECT_FALSE(list->getErrorMessageNodeWithMessageID("s6"));
    EXPECT_EQ(list->getMessageCount(), 6);
}

TEST_F(MessagePagingTest, FailedSendsStayOutOfPagesAndASilentOlderPageAppliesWhatCameAtOnce)
{
    storeMessages(1, 30);
    const std::string time = std::to_string(kPagingT0 + 31 * 60000);
    fire("im-set", {"message", kPagingPeer, "s31", "sender=me@xmpp.corvane.example", "time=" + time,
                    "server-time=" + time, "body=mine", "state=4"});
    fire("im-set", {"session", kPagingPeer, "contain-more=1"});
    KLChatSessionContentViewCtrl* list = open();
    runFor(1);  // the shown rows took their own heights, and the bottom let go
    // The newest 20 hold the failed send; it joins its group, not its day.
    EXPECT_EQ(rows(list), range(12, 30) + " | s31");
    EXPECT_TRUE(list->getErrorMessageNodeWithMessageID("s31"));
    EXPECT_EQ(list->oldestMessageID(), "g12");

    fire("im-set", {"session", kPagingPeer, "request=r5"});
    list->messagesClipView()->scrollToPoint({0, 0});
    wheel(list, 3);
    ASSERT_EQ(list->syncRequestID(), "r5");
    EXPECT_TRUE(hasLoadMoreRow(list));
    EXPECT_TRUE(list->hasHeightChangeTimer()) << "rows measured while the page loads take their heights";
    EXPECT_EQ(list->dirtyMessages().size(), 11u);
    runFor(14.9);
    EXPECT_TRUE(list->isRequestPending());
    EXPECT_EQ(rows(list), range(12, 30) + " | s31");
    runFor(0.2);
    EXPECT_FALSE(list->isRequestPending());
    EXPECT_EQ(callsTo(kPagingCancelSlot), 1u);
    EXPECT_FALSE(hasLoadMoreRow(list));
    EXPECT_TRUE(list->dirtyMessages().empty());
    EXPECT_EQ(rows(list), range(1, 30) + " | s31");
    EXPECT_EQ(list->oldestMessageID(), "g1");
}

// Paging back by keyboard and at the end of the history: the up arrow at
// the top asks for the older page (only within 43 points of the top, at
// most every half second) and selects the former second row again once the
// page is in; a history the session has no more of ends in the timed-chat
// line; a list with nothing loaded asks for the newest page.
class MessageKeyPagingTest : public MessagePagingTest {
protected:
    // Open, the rows at their own heights and the bottom let go.
    KLChatSessionContentViewCtrl* openSettled()
    {
        KLChatSessionContentViewCtrl* list = open();
        runFor(0.4);
        return list;
    }
    // The list scrolled so that its visible top is that far below the top.
    static void scrollTo(KLChatSessionContentViewCtrl* list, double y)
    {
        list->messagesClipView()->scrollToPoint({0, y});
        list->messagesContentScrollView()->reflectScrolledClipView(list->messagesClipView());
    }
    // The up arrow, through the window, to the list that has the keyboard.
    void pressUp(KLChatSessionContentViewCtrl* list)
    {
        window_->makeFirstResponder(list->messagesOutlineView());
        ns::Ref<ns::Event> key = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::UpArrow, "", window_);
        ns::Application::shared().sendEvent(*key);
    }
    static std::string selectedId(KLChatSessionContentViewCtrl* list)
    {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        const long row = outline->selectedRow();
        const KLChatMsgItemInfo* item =
            row < 0 ? nullptr
                    : KLChatSessionContentViewCtrl::rowModelOf(dynamic_cast<ns::TreeNode*>(outline->itemAtRow(row)));
        return item && item->messageInfo() ? item->messageInfo()->m_msgID : std::string("none");
    }
};

TEST_F(MessageKeyPagingTest, TheUpKeyAtTheTopAsksForTheOlderPageAndSelectsTheFormerSecondRowAgain)
{
    storeMessages(1, 40);
    fire("im-set", {"session", kPagingPeer, "contain-more=1"});
    KLChatSessionContentViewCtrl* list = openSettled();
    fire("im-set", {"session", kPagingPeer, "request=r3"});
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    ASSERT_EQ(list->oldestMessageID(), "g21");
    // The first message (under its day's row) has the keyboard's selection.
    outline->selectRow(1);
    ASSERT_EQ(selectedId(list), "m21");

    // Not within 43 points of the top: the key asks for nothing.
    for (const double y : {60.0, 43.0}) {
        scrollTo(list, y);
        pressUp(list);
        EXPECT_EQ(callsTo(kPagingPreSlot), 0u) << y;
        EXPECT_EQ(selectedId(list), "m21") << y;
    }
    scrollTo(list, 42);
    pressUp(list);
    ASSERT_EQ(callsTo(kPagingPreSlot), 1u);
    EXPECT_EQ(list->syncRequestID(), "r3");
    EXPECT_TRUE(list->getNodeByType(KLChatMsgItemInfo::kInfoTypeLoadMore));
    EXPECT_EQ(outline->selectedRow(), -1) << "the selection waits for the page";
    EXPECT_TRUE(list->hasRecoverLastSelectedRow());
    ASSERT_TRUE(list->lastTime());

    // The page comes: the row that was second is selected again, lower down.
    runFor(0.2);
    answer("r3", {"ids=" + idList(11, 20)});
    EXPECT_FALSE(list->isRequestPending());
    EXPECT_EQ(selectedId(list), "m21");
    EXPECT_EQ(outline->selectedRow(), 11);
    EXPECT_FALSE(list->hasRecoverLastSelectedRow());

    // A request nobody answers ends after 15 s.
    fire("im-set", {"session", kPagingPeer, "request=r4"});
    runFor(0.6);
    scrollTo(list, 0);
    outline->selectRow(1);
    pressUp(list);
    ASSERT_EQ(list->syncRequestID(), "r4");
    runFor(14.9);
    EXPECT_TRUE(list->isRequestPending());
    runFor(0.2);
    EXPECT_FALSE(list->isRequestPending());
    EXPECT_EQ(callsTo(kPagingCancelSlot), 1u);
    EXPECT_FALSE(list->getNodeByType(KLChatMsgItemInfo::kInfoTypeLoadMore));
}

TEST_F(MessageKeyPagingTest, KeyRequestsForPagesStayHalfASecondApart)
{
    storeMessages(1, 60);
    // Pages the core completes at once: every press that asks gets one.
    fire("im-set", {"session", kPagingPeer, "contain-more=1", "request="});
    KLChatSessionContentViewCtrl* list = openSettled();
    struct Step {
        double after;  // seconds since the previous press
        bool asks;
    };
    size_t asked = 0;
    for (const Step s : {Step{0, true}, Step{0.2, false}, Step{0.2, false}, Step{0.15, true}, Step{0.6, true}}) {
        runFor(s.after);
        scrollTo(list, 0);
        list->messagesOutlineView()->selectRow(1);
        pressUp(list);
        asked += s.asks ? 1 : 0;
        EXPECT_EQ(callsTo(kPagingPreSlot), asked) << s.after;
    }
    EXPECT_EQ(list->oldestMessageID(), "g1") << "two older pages of twenty came in";
}

TEST_F(MessageKeyPagingTest, AnExhaustedHistoryEndsInTheTimedChatLineOnceAndASyncTakesItAway)
{
    storeMessages(1, 10);
    fire("im-set", {"messenger", "local-storage=30"});
    fire("im-set", {"session", kPagingPeer, "contain-more=0"});
    KLChatSessionContentViewCtrl* list = openSettled();
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    const long rows = outline->numberOfRows();
    scrollTo(list, 0);
    outline->selectRow(1);
    pressUp(list);
    EXPECT_EQ(callsTo(kPagingPreSlot), 0u) << "no request";
    ns::TreeNode* line = list->timedChatNode();
    ASSERT_TRUE(line);
    EXPECT_EQ(outline->rowForItem(line), 0);
    EXPECT_EQ(outline->numberOfRows(), rows + 1);
    // It reads the local-storage period, in its separator line's cell.
    auto* view = dynamic_cast<KLChatMsgItemDateView*>(outline->viewAtColumn(0, 0, true));
    ASSERT_TRUE(view && view->contentView());
    const ns::AttributedString& text = view->contentView()->textStorage();
    ASSERT_GT(text.length(), 0u);
    auto* attachment = dynamic_cast<ns::TextAttachment*>(text.attributeAt(ns::AttachmentAttributeName, 0).objectPointer());
    auto* cell = attachment ? dynamic_cast<KLPTTimedChatSperatorCell*>(attachment->attachmentCell().get()) : nullptr;
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->iconTitle(), "Messages older than 30 days have been removed.");
    // The wheel at the top adds no second one.
    runFor(0.6);
    scrollTo(list, 0);
    ns::Ref<ns::Event> wheel = ns::Event::scrollEvent({10, 10}, window_, 0, 3);
    list->messagesContentScrollView()->scrollWheel(*wheel);
    EXPECT_EQ(outline->numberOfRows(), rows + 1);

    // Messages that a sync delivers take it away.
    fire("im-set", {"session", kPagingPeer, "request=r5"});
    ASSERT_TRUE(list->reqestNewPageAfterOnlineAgain());
    answer("r5", {"ids=" + idList(1, 10)});
    EXPECT_FALSE(list->timedChatNode());
    EXPECT_EQ(outline->numberOfRows(), rows);

    // Without local storage there is no such line.
    fire("im-set", {"messenger", "local-storage=0"});
    runFor(0.6);
    scrollTo(list, 0);
    list->messagesContentScrollView()->scrollWheel(*wheel);
    EXPECT_FALSE(list->timedChatNode());
}

TEST_F(MessageKeyPagingTest, AListWithNothingLoadedAsksForTheNewestPageAgain)
{
    fire("im-set", {"session", kPagingPeer, "contain-more=1"});
    KLChatSessionContentViewCtrl* list = openSettled();
    ASSERT_TRUE(list->oldestMessageID().empty());
    const size_t before = callsTo(kPagingNewestSlot);
    fire("im-set", {"session", kPagingPeer, "request=r6", "unread=15"});
    // The wheel over the empty list, at its top.
    ns::Ref<ns::Event> wheel = ns::Event::scrollEvent({10, 10}, window_, 0, 3);
    list->messagesContentScrollView()->scrollWheel(*wheel);
    ASSERT_EQ(callsTo(kPagingNewestSlot), before + 1);
    EXPECT_EQ(core().recorder().callsTo(kPagingSessionIface, 0, kPagingNewestSlot).back().arguments.at(1).toInt64(), 30)
        << "sized by the unread count";
    EXPECT_EQ(list->syncRequestID(), "r6");
    EXPECT_TRUE(list->getNodeByType(KLChatMsgItemInfo::kInfoTypeLoadMore));
    EXPECT_FALSE(list->scrollToShowMoreMessages()) << "never while a request is pending";
    // The server's page fills the list.
    storeMessages(1, 5);
    answer("r6", {"ids=" + idList(1, 5)});
    EXPECT_EQ(list->getMessageCount(), 5);
    EXPECT_FALSE(list->getNodeByType(KLChatMsgItemInfo::kInfoTypeLoadMore));
}

} // namespace
} // namespace ptuitest
