// Paging a message list back by keyboard and at the end of its history:
// the up arrow at the top asks for the older page (only within 43 points of
// the top, at most every half second) and selects the former second row
// again once the page is in; a history the session has no more of ends in
// the timed-chat line; a list with nothing loaded asks for the newest page.
// Through the real list in the main window, its key events and the
// simulated core, on the virtual clock.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemDateView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "chats/message_view/KLPTMessagesScrollView.h"
#include "im_bridge/KLMessageAdapter.h"

#include "KCommonUI/KLPTTimedChatSperatorCell.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/TreeNode.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kKeyPeer = "ann@xmpp.corvane.example";
constexpr const char* kKeySessionIface = "IKeloChatSession";
constexpr int kKeyNewestSlot = 35;
constexpr int kKeyPreSlot = 37;
constexpr int kKeyCancelSlot = 69;
constexpr int64_t kKeyT0 = 1700000000000;

class MessageKeyPagingTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kKeyPeer});
    }
    void TearDown() override
    {
        answers_.reset();
        for (auto& list : lists_)
            list->cleanUp();
        lists_.clear();
        ChatsTabTest::TearDown();
    }
    void storeMessages(int first, int last)
    {
        for (int i = first; i <= last; ++i) {
            const std::string time = std::to_string(kKeyT0 + int64_t(i) * 60000);
            fire("im-set", {"message", kKeyPeer, "m" + std::to_string(i), std::string("sender=") + kKeyPeer,
                            "guid=g" + std::to_string(i), "time=" + time, "server-time=" + time,
                            "body=m" + std::to_string(i)});
        }
    }
    KLChatSessionContentViewCtrl* open()
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(kKeyPeer);
        list->initWithSessionID();
        list->view()->setFrame(ns::Rect{0, 0, 600, 400});
        window_->contentView()->addSubview(ns::protect(list->view()));
        window_->makeKeyAndOrderFront();
        window_->makeMainWindow();
        lists_.push_back(list);
        const ns::Weak<KLChatSessionContentViewCtrl> weak = list;
        answers_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            "kIM_SyncHistoryMessages_back", nullptr, [weak](const ns::Notification& n) {
                if (auto target = weak.lock())
                    target->onSyncMessagesBack(n.userInfo());
            });
        runFor(1);  // the rows take their own heights and the bottom is let go
        return list.get();
    }
    size_t callsTo(int slot) { return core().recorder().callsTo(kKeySessionIface, 0, slot).size(); }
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
    void answer(const std::string& request, const std::string& ids)
    {
        fire("im-history", {"page", kKeyPeer, request, "ids=" + ids});
    }
    static std::string idList(int first, int last)
    {
        std::string out;
        for (int i = first; i <= last; ++i)
            out += (i == first ? "" : ",") + ("m" + std::to_string(i));
        return out;
    }

    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists_;
    ns::Ref<ns::Object> answers_;
};

TEST_F(MessageKeyPagingTest, TheUpKeyAtTheTopAsksForTheOlderPageAndSelectsTheFormerSecondRowAgain)
{
    storeMessages(1, 40);
    fire("im-set", {"session", kKeyPeer, "contain-more=1"});
    KLChatSessionContentViewCtrl* list = open();
    fire("im-set", {"session", kKeyPeer, "request=r3"});
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    ASSERT_EQ(list->oldestMessageID(), "g21");
    // The first message (under its day's row) has the keyboard's selection.
    outline->selectRow(1);
    ASSERT_EQ(selectedId(list), "m21");

    // Not within 43 points of the top: the key asks for nothing.
    for (const double y : {60.0, 43.0}) {
        scrollTo(list, y);
        pressUp(list);
        EXPECT_EQ(callsTo(kKeyPreSlot), 0u) << y;
        EXPECT_EQ(selectedId(list), "m21") << y;
    }
    scrollTo(list, 42);
    pressUp(list);
    ASSERT_EQ(callsTo(kKeyPreSlot), 1u);
    EXPECT_EQ(list->syncRequestID(), "r3");
    EXPECT_TRUE(list->getNodeByType(KLChatMsgItemInfo::kInfoTypeLoadMore));
    EXPECT_EQ(outline->selectedRow(), -1) << "the selection waits for the page";
    EXPECT_TRUE(list->hasRecoverLastSelectedRow());
    ASSERT_TRUE(list->lastTime());

    // The page comes: the row that was second is selected again, lower down.
    runFor(0.2);
    answer("r3", idList(11, 20));
    EXPECT_FALSE(list->isRequestPending());
    EXPECT_EQ(selectedId(list), "m21");
    EXPECT_EQ(outline->selectedRow(), 11);
    EXPECT_FALSE(list->hasRecoverLastSelectedRow());

    // A request nobody answers ends after 15 s.
    fire("im-set", {"session", kKeyPeer, "request=r4"});
    runFor(0.6);
    scrollTo(list, 0);
    outline->selectRow(1);
    pressUp(list);
    ASSERT_EQ(list->syncRequestID(), "r4");
    runFor(14.9);
    EXPECT_TRUE(list->isRequestPending());
    runFor(0.2);
    EXPECT_FALSE(list->isRequestPending());
    EXPECT_EQ(callsTo(kKeyCancelSlot), 1u);
    EXPECT_FALSE(list->getNodeByType(KLChatMsgItemInfo::kInfoTypeLoadMore));
}

TEST_F(MessageKeyPagingTest, KeyRequestsForPagesStayHalfASecondApart)
{
    storeMessages(1, 60);
    // Pages the core completes at once: every press that asks gets one.
    fire("im-set", {"session", kKeyPeer, "contain-more=1", "request="});
    KLChatSessionContentViewCtrl* list = open();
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
        EXPECT_EQ(callsTo(kKeyPreSlot), asked) << s.after;
    }
    EXPECT_EQ(list->oldestMessageID(), "g1") << "two older pages of twenty came in";
}

TEST_F(MessageKeyPagingTest, AnExhaustedHistoryEndsInTheTimedChatLineOnceAndASyncTakesItAway)
{
    storeMessages(1, 10);
    fire("im-set", {"messenger", "local-storage=30"});
    fire("im-set", {"session", kKeyPeer, "contain-more=0"});
    KLChatSessionContentViewCtrl* list = open();
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    const long rows = outline->numberOfRows();
    scrollTo(list, 0);
    outline->selectRow(1);
    pressUp(list);
    EXPECT_EQ(callsTo(kKeyPreSlot), 0u) << "no request";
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
    fire("im-set", {"session", kKeyPeer, "request=r5"});
    ASSERT_TRUE(list->reqestNewPageAfterOnlineAgain());
    answer("r5", idList(1, 10));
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
    fire("im-set", {"session", kKeyPeer, "contain-more=1"});
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(list->oldestMessageID().empty());
    const size_t before = callsTo(kKeyNewestSlot);
    fire("im-set", {"session", kKeyPeer, "request=r6", "unread=15"});
    // The wheel over the empty list, at its top.
    ns::Ref<ns::Event> wheel = ns::Event::scrollEvent({10, 10}, window_, 0, 3);
    list->messagesContentScrollView()->scrollWheel(*wheel);
    ASSERT_EQ(callsTo(kKeyNewestSlot), before + 1);
    EXPECT_EQ(core().recorder().callsTo(kKeySessionIface, 0, kKeyNewestSlot).back().arguments.at(1).toInt64(), 30)
        << "sized by the unread count";
    EXPECT_EQ(list->syncRequestID(), "r6");
    EXPECT_TRUE(list->getNodeByType(KLChatMsgItemInfo::kInfoTypeLoadMore));
    EXPECT_FALSE(list->scrollToShowMoreMessages()) << "never while a request is pending";
    // The server's page fills the list.
    storeMessages(1, 5);
    answer("r6", idList(1, 5));
    EXPECT_EQ(list->getMessageCount(), 5);
    EXPECT_FALSE(list->getNodeByType(KLChatMsgItemInfo::kInfoTypeLoadMore));
}

} // namespace
} // namespace ptuitest
