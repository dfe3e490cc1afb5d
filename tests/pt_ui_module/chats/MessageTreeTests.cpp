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

constexpr const char* kTreeAnn = "ann@xmpp.corvane.example";
constexpr const char* kTreeBob = "bob@xmpp.corvane.example";
// 2023-11-14 22:13:20 UTC, and a day later.
constexpr int64_t kTreeT0 = 1700000000000;
constexpr int64_t kTreeDay = 86400000;

struct Msg {
    const char* id;
    const char* sender;
    int64_t time;       // ms since 1970
    int64_t server;     // ms, 0: not stamped yet
    std::string extra;  // more FIELD=VALUE words, space separated
};

class MessageTreeTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kTreeAnn, kTreeBob});
    }
    void TearDown() override
    {
        for (auto& list : lists_)
            list->cleanUp();
        lists_.clear();
        ChatsTabTest::TearDown();
    }
    void store(const Msg& m, const std::string& session = kTreeAnn)
    {
        std::vector<std::string> words{"message", session, m.id, std::string("sender=") + m.sender,
                                       "time=" + std::to_string(m.time), "server-time=" + std::to_string(m.server),
                                       std::string("body=") + m.id};
        std::string extra = m.extra;
        for (size_t at = 0; !extra.empty();) {
            at = extra.find(' ');
            words.push_back(extra.substr(0, at));
            extra = at == std::string::npos ? std::string() : extra.substr(at + 1);
        }
        fire("im-set", words);
    }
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
        std::string out;
        for (ns::TreeNode* node : day->childNodes()) {
            auto* item = dynamic_cast<KLChatMsgItemInfo*>(node->representedObject().objectValue().get());
            out += (out.empty() ? "" : " ") + std::string(item->isHideHead() ? "^" : "") +
                   item->messageInfo()->m_msgID;
        }
        return out;
    }
    static KLChatMsgItemInfo* itemAt(ns::TreeNode* node)
    {
        return node ? dynamic_cast<KLChatMsgItemInfo*>(node->representedObject().objectValue().get()) : nullptr;
    }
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
    struct Case {
        const char* name;
        std::vector<Msg> arrivals;
        const char* rows;
    };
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
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string session = "case" + std::to_string(++number) + "@conference.corvane.example";
        fire("im-set", {"session", session, "group=1"});
        KLChatSessionContentViewCtrl* list = open(session);
        for (const Msg& m : c.arrivals) {
            store(m, session);
            list->onMessageRecieved(m.id);
        }
        ns::TreeNode* day = dayOf(list, kTreeT0);
        ASSERT_TRUE(day);
        EXPECT_EQ(rowsOf(day), c.rows);
        for (ns::TreeNode* node : day->childNodes()) {
            KLChatMsgItemInfo* item = itemAt(node);
            if (item->isHideHead()) {
                EXPECT_EQ(item->height(), 40.0f);
            }
        }
    }
}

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
    EXPECT_FALSE(list->addMessage(again, first, true));
    EXPECT_EQ(rowsOf(first), "a1 ^a2 a3");

    // The first row goes: the one moving up shows its header again.
    list->removeMessageWithMessageID("a1", first);
    EXPECT_EQ(rowsOf(first), "a2 a3");
    // The next day's only row takes its date row with it.
    ns::TreeNode* second = dayOf(list, kTreeT0 + kTreeDay);
    ASSERT_TRUE(second);
    const size_t topLevel = list->messagesNode()->childCount();
    list->removeNodeAtIndex(0, second);
    EXPECT_EQ(dayOf(list, kTreeT0 + kTreeDay), nullptr);
    EXPECT_EQ(list->messagesNode()->childCount(), topLevel - 1);
    EXPECT_EQ(list->getNodeByMessageID("b1"), nullptr);
    EXPECT_EQ(list->getMessageCount(), 2);
    // What the outline shows follows: a date row, two rows, the blank row.
    EXPECT_EQ(list->messagesOutlineView()->numberOfRows(), 4);
}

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
    EXPECT_NEAR(itemAt(root->childAt(1))->date()->timeIntervalSince1970() - now, 252288000, 5);
    EXPECT_NEAR(itemAt(root->childAt(2))->date()->timeIntervalSince1970() - now, 315360000, 5);
    ns::TreeNode* failed = list->getErrorMessageNodeWithMessageID("f1");
    ASSERT_TRUE(failed);
    EXPECT_EQ(list->getNodeByMessageID("f1"), failed);
    EXPECT_EQ(list->getNodeByMessage(itemAt(failed)->messageInfo().get()), failed);
    EXPECT_EQ(list->getNodeByMessageInfo(itemAt(failed)), failed);
    EXPECT_EQ(dayOf(list, kTreeT0 + 1000)->childCount(), 1u);
    // The group's own row takes no room.
    EXPECT_DOUBLE_EQ(list->heightOfRowByItem(list->messagesOutlineView(), root->childAt(1)), 0.01);
    // Look-ups of nothing answer nothing.
    EXPECT_EQ(list->getNodeByMessageID(""), nullptr);
    EXPECT_EQ(list->getErrorMessageNodeWithMessageID("a1"), nullptr);
    EXPECT_EQ(list->getNextNodeWithCurrentNode(root), nullptr);
    EXPECT_EQ(list->getLastMessageNode(), dayOf(list, kTreeT0)->childAt(0));
    EXPECT_EQ(list->getNodeByIndex(kTreeT0), dayOf(list, kTreeT0)->childAt(0));
    EXPECT_EQ(list->getIndexOfRow(1), kTreeT0);
    EXPECT_EQ(list->getRowOfIndex(kTreeT0), 1);
    EXPECT_EQ(list->getIndexOfRow(99), -1);
}

// However the arrivals are ordered, each day lists its messages by server
// time (equal times in arrival order) and the days follow each other.
TEST_F(MessageTreeTest, ShuffledArrivalsEndInTimeOrderUnderTheirDays)
{
    std::mt19937 random(7);
    std::vector<Msg> messages;
    std::vector<std::string> ids;
    ids.reserve(60);  // the messages point into it
    for (int i = 0; i < 60; ++i) {
        ids.push_back("m" + std::to_string(i));
        const int64_t time = kTreeT0 + int64_t(random() % 4) * kTreeDay + int64_t(random() % 3600) * 1000;
        messages.push_back({ids.back().c_str(), i % 3 ? kTreeAnn : kTreeBob, time, time, ""});
    }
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
        double lastDay = -1;
        for (ns::TreeNode* day : list->messagesNode()->childNodes()) {
            KLChatMsgItemInfo* dayItem = itemAt(day);
            if (dayItem->infoType() != KLChatMsgItemInfo::kInfoTypeDate)
                continue;
            EXPECT_GT(dayItem->date()->timeIntervalSince1970(), lastDay);
            lastDay = dayItem->date()->timeIntervalSince1970();
            uint64_t lastTime = 0;
            for (ns::TreeNode* row : day->childNodes()) {
                KLMessageAdapter* message = itemAt(row)->messageInfo().get();
                EXPECT_GE(message->svrSideTime, lastTime);
                lastTime = message->svrSideTime;
                EXPECT_TRUE(ns::Calendar::current().isDateInSameDayAsDate(*message->m_timeStamp, *dayItem->date()));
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
            const unsigned kind = random() % 10;
            // Mostly in step with the stamp; some unstamped, some skewed.
            const int64_t server = kind < 2 ? 0 : kind < 4 ? time + int64_t(random() % 900000) - 450000 : time;
            store({ids.back().c_str(), kTreeAnn, time, server, ""}, session);
            list->onMessageRecieved(ids.back());
            const Model m{ids.back(), time / 1000, server};
            size_t d = expected.size();
            for (; d > 0; --d) {
                const Model& c = expected[d - 1];
                if ((m.server != 0 && c.server != 0 && m.server >= c.server) || c.stamp <= m.stamp)
                    break;
            }
            expected.insert(expected.begin() + long(d), m);
        }
        std::string want;
        for (const Model& m : expected)
            want += (want.empty() ? "" : " ") + m.id;
        std::string got;
        for (ns::TreeNode* row : dayOf(list, expected.front().stamp * 1000)->childNodes())
            got += (got.empty() ? "" : " ") + itemAt(row)->messageInfo()->m_msgID;
        EXPECT_EQ(got, want) << "round " << round;
    }
}

TEST_F(MessageTreeTest, SetUpAndTeardownRunTheirStepsInOrder)
{
    KLChatSessionContentViewCtrl* list = open();
    const std::vector<std::string> setUp = {
        "updateE2EStatus(NO)", "setSessionTitleValue()", "updateStarButton()", "setSipcallBtnImage()",
        "updateParticipantButton()", "updateVideoButton()", "updateSipcallBtn()", "updateDragButton()",
        "updateDragButtonLayout()", "updateBuddyPresenceView()", "initMessages()", "clearLinkPreviewRecord()", "initMenu()",
        "initMarkUnreadComponent()", "setupReminderButtons()", "addListenEvent()"};
    EXPECT_EQ(list->steps().lines(), setUp);
    // A second awakeFromNib builds nothing more.
    list->awakeFromNib();
    EXPECT_EQ(list->steps().lines().size(), setUp.size());
    EXPECT_TRUE(list->dragBtn()->isHidden());
    EXPECT_TRUE(list->reminderButton()->isHidden());
    EXPECT_TRUE(list->notifyBanner()->isHidden());
    EXPECT_TRUE(list->messagesOutlineView()->loopDisable());
    EXPECT_TRUE(list->messagesOutlineView()->hasLoadMoreAction());
    EXPECT_EQ(list->messagesOutlineView()->registeredDraggedTypes().size(), 1u);
    EXPECT_TRUE(list->titleBarView()->hasDrawingHandler());

    const size_t before = list->steps().lines().size();
    list->cleanUp();
    std::vector<std::string> teardown(list->steps().lines().begin() + long(before), list->steps().lines().end());
    const std::vector<std::string> expected = {
        "videoButton.cleanUp()", "removeListenEvent()", "stopMessageViewHeightChangeProcessing()",
        "clearLinkPreviewRecord()", "scrollView.cleanUp()", "releaseMenu()", "editView.cleanUp()",
        "meetMenu.cleanUp()", "cleanUpTipView()", "cleanUpJumpToBtn()", "cleanUpReminderButton()",
        "buttons.cleanUp()"};
    EXPECT_EQ(teardown, expected);
    EXPECT_EQ(list->messagesOutlineView()->outlineDataSource(), nullptr);
    EXPECT_FALSE(list->messagesOutlineView()->hasLoadMoreAction());
    EXPECT_EQ(list->notifyBanner(), nullptr);
}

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
    const size_t observers = center.observerCount();
    const size_t performs = ns::pendingPerformCount();
    const size_t listeners = KLPTMeetingManager::shareInstance()->stateListenerCount();
    // A first page pins the list's bottom for a while: clean-up ends that too.
    store({"a", kTreeAnn, kTreeT0, kTreeT0, ""});
    for (int i = 0; i < 1000; ++i) {
        auto list = ns::make<KLChatSessionContentViewCtrl>(kTreeAnn);
        list->initWithSessionID();
        list->view();
        auto* clip = dynamic_cast<KLPTMessagesClipView*>(list->messagesContentScrollView()->contentView());
        ASSERT_TRUE(clip);
        if (i == 0) {
            EXPECT_TRUE(clip->shouldKeepBottom());
        }
        list->cleanUp();
        ASSERT_EQ(ns::pendingPerformCount(clip), 0u) << "the clip view's reset would outlive the list";
        ASSERT_EQ(ns::pendingPerformCount(list.get()), 0u);
    }
    ns::RunLoop::main().runFor(0.2);
    EXPECT_EQ(center.observerCount(), observers);
    // Nothing of the lists waits (what the module had pending may have run).
    EXPECT_LE(ns::pendingPerformCount(), performs);
    EXPECT_EQ(KLPTMeetingManager::shareInstance()->stateListenerCount(), listeners);
}

TEST(ChatMessageOpenerTest, DecidesByWhatAndWhose)
{
    using D = KLChatMessageOpener::Decision;
    struct Case {
        const char* url;
        bool fromOthers;
        D decision;
    };
    const Case cases[] = {
        {"https://example.com/a", true, D::Open},
        {"HTTP://example.com", true, D::Open},
        {"mailto:ann@example.com", true, D::Open},
        {"https://corvane.example/j/845123456", true, D::AskJoinMeeting},
        {"https://corvane.example/j/845123456", false, D::JoinMeeting},
        {"https://user@example.com/", true, D::Never},
        {"file:///etc/passwd", true, D::Never},
        {"file:///tmp/mine.txt", false, D::Ask},
        {"ftp://example.com/f", true, D::Ask},
        {"tel:+15551234567", true, D::Ask},
        {"corvaneapp://join?x", true, D::Never},
        {"corvaneapp://join?x", false, D::Ask},
        {"javascript:alert(1)", true, D::Never},
        {"no scheme", true, D::Never},
        {"https://exa mple.com", true, D::Never},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KLChatMessageOpener::decisionForURL(c.url, c.fromOthers), c.decision) << c.url;

    EXPECT_EQ(KLChatMessageOpener::decisionForFile("/tmp/report.pdf", true), D::Open);
    for (const char* runnable : {"/tmp/setup.sh", "/tmp/Tool.app", "/tmp/install.pkg", "/tmp/thing.deb", "/tmp/x.AppImage"})
        EXPECT_EQ(KLChatMessageOpener::decisionForFile(runnable, true), D::Reveal) << runnable;
    EXPECT_EQ(KLChatMessageOpener::decisionForFile("/tmp/setup.sh", false), D::Open);
    EXPECT_EQ(KLChatMessageOpener::decisionForFile("relative/path", false), D::Never);
}

} // namespace
} // namespace ptuitest
