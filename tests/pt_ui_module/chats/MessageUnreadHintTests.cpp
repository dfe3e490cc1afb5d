// The unread line of a message list over the simulated messaging core: the
// read time it is built from, where the line stands and when it is refused,
// the jump to it on opening, the jump button of each start mode, and the
// line's removal by revokes and by a read on another device.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLJumpToBtn.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "KCommonUI/KLStackView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "settings/KLNotificationSettingHelper.h"

#include "ns/ScrollView.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kHintPeer = "ann@xmpp.corvane.example";
constexpr const char* kHintChannel = "news@conference.xmpp.corvane.example";
constexpr const char* kHintGroup = "team@conference.xmpp.corvane.example";
constexpr int64_t kHintT0 = 1700000000000;

class MessageUnreadHintTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kHintPeer});
        fire("im-set", {"group", kHintChannel, "name=News", "in-group=1", "channel=1", "flag=8"});
        fire("im-set", {"session", kHintChannel, "group=1"});
        fire("im-set", {"group", kHintGroup, "name=Team", "in-group=1", "flag=16"});
        fire("im-set", {"session", kHintGroup, "group=1"});
        channelSetting_ = KLNotificationSettingHelper::sharedHelper()->isStartAtFirstUnreadForChannels();
    }
    void TearDown() override
    {
        closeAll();
        KLNotificationSettingHelper::sharedHelper()->setStartAtFirstUnreadForChannels(channelSetting_);
        ChatsTabTest::TearDown();
    }
    void closeAll()
    {
        for (auto& list : lists_) {
            list->cleanUp();
            list->view()->removeFromSuperview();
        }
        lists_.clear();
    }
    static int64_t timeOf(int i) { return kHintT0 + int64_t(i) * 60000; }
    // Messages first..last of Ann in the session, a minute apart.
    void storeMessages(const std::string& session, int first, int last, int64_t base = kHintT0)
    {
        for (int i = first; i <= last; ++i) {
            const std::string id = "m" + std::to_string(i);
            const std::string time = std::to_string(base + int64_t(i) * 60000);
            fire("im-set", {"message", session, id, std::string("sender=") + kHintPeer, "sender-name=Ann Lee",
                            "guid=g" + std::to_string(i), "time=" + time, "server-time=" + time, "body=" + id});
        }
    }
    void setUnread(const std::string& session, int unread, int64_t readTime)
    {
        fire("im-set", {"session", session, "unread=" + std::to_string(unread),
                        "read-time=" + std::to_string(readTime)});
    }
    // A list shown in the main window as the Chats tab shows it, its rows
    // at their own heights and the delayed jumps done.
    KLChatSessionContentViewCtrl* open(const std::string& session, double height = 400)
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(session);
        list->initWithSessionID();
        ns::View* view = list->view();
        view->setFrame(ns::Rect{0, 0, 600, height});
        window_->contentView()->addSubview(ns::protect(view));
        window_->makeKeyAndOrderFront();
        window_->makeMainWindow();
        lists_.push_back(list);
        runFor(1.5);
        return list.get();
    }
    // The rows, top to bottom: message ids, "hint" for the line, "|" between days.
    static std::string rows(KLChatSessionContentViewCtrl* list)
    {
        std::string out;
        for (ns::TreeNode* day : list->messagesNode()->childNodes()) {
            if (!out.empty() && day->childCount() > 0)
                out += " |";
            for (ns::TreeNode* row : day->childNodes()) {
                const KLChatMsgItemInfo* item = KLChatSessionContentViewCtrl::rowModelOf(row);
                std::string name = "?";
                if (item && item->infoType() == KLChatMsgItemInfo::kInfoTypeUnreadHint)
                    name = "hint";
                else if (item && item->messageInfo())
                    name = item->messageInfo()->m_msgID;
                out += (out.empty() ? "" : " ") + name;
            }
        }
        return out;
    }
    static size_t hintRows(KLChatSessionContentViewCtrl* list)
    {
        size_t count = 0;
        for (ns::TreeNode* day : list->messagesNode()->childNodes())
            for (ns::TreeNode* row : day->childNodes()) {
                const KLChatMsgItemInfo* item = KLChatSessionContentViewCtrl::rowModelOf(row);
                count += item && item->infoType() == KLChatMsgItemInfo::kInfoTypeUnreadHint ? 1 : 0;
            }
        return count;
    }
    static bool hintAtTop(KLChatSessionContentViewCtrl* list)
    {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        const long row = outline->rowForItem(list->unreadHintNode());
        return row >= 0 && outline->visibleRect().origin.y == outline->rectOfRow(row).origin.y;
    }
    static double leftBelow(KLChatSessionContentViewCtrl* list)
    {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        const ns::Rect visible = outline->visibleRect();
        return outline->frame().size.height - (visible.origin.y + visible.size.height);
    }
    static bool buttonShown(KLChatSessionContentViewCtrl* list)
    {
        KLJumpToBtn* button = list->jumpToBtn();
        return button && !button->isHidden();
    }

    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists_;
    bool channelSetting_ = true;
};

TEST_F(MessageUnreadHintTest, TheLineStandsAfterTheLastReadMessageOnlyWhenSomethingUnreadFollowsIt)
{
    storeMessages(kHintPeer, 1, 40);
    struct Case {
        const char* name;
        int unread;
        int64_t readTime;
        int64_t takenTime;  // the list's read time afterwards
        const char* around; // rows around the line, or "" for none
    };
    for (const Case& c : {
             Case{"five unread after m35", 5, timeOf(35), timeOf(35), "m35 hint m36"},
             Case{"read between two messages", 5, timeOf(35) + 30000, timeOf(35) + 30000, "m35 hint m36"},
             // Nothing follows the newest message: no line.
             Case{"read time of the newest message", 1, timeOf(40), timeOf(40), ""},
             Case{"no unread count", 0, timeOf(35), 0, ""},
             Case{"no read time", 5, 0, 0, ""},
         }) {
        setUnread(kHintPeer, c.unread, c.readTime);
        KLChatSessionContentViewCtrl* list = open(kHintPeer);
        EXPECT_EQ(list->readedMsgTime(), c.takenTime) << c.name;
        const std::string shown = rows(list);
        if (*c.around) {
            EXPECT_NE(shown.find(c.around), std::string::npos) << c.name << ": " << shown;
            EXPECT_EQ(hintRows(list), 1u) << c.name;
        } else {
            EXPECT_EQ(hintRows(list), 0u) << c.name << ": " << shown;
            EXPECT_FALSE(list->unreadHintNode()) << c.name;
        }
        closeAll();
    }
}

TEST_F(MessageUnreadHintTest, TheLineIsALocalMessageOfItsReadTimeAndStaysOneThroughRepeatedPlacing)
{
    storeMessages(kHintPeer, 1, 40);
    const int64_t readTime = timeOf(35) + 1999;
    setUnread(kHintPeer, 5, readTime);
    KLChatSessionContentViewCtrl* list = open(kHintPeer);
    ns::TreeNode* node = list->unreadHintNode();
    ASSERT_TRUE(node);
    const KLChatMsgItemInfo* item = KLChatSessionContentViewCtrl::rowModelOf(node);
    ASSERT_TRUE(item && item->messageInfo());
    const KLMessageAdapter& hint = *item->messageInfo();
    EXPECT_EQ(hint.m_msgID, "temp_" + std::to_string(readTime));
    EXPECT_EQ(hint.sessionID, kHintPeer);
    EXPECT_EQ(hint.m_msgType, KLMessageAdapter::kTypeTimeSeparator);
    EXPECT_EQ(hint.svrSideTime, uint64_t(readTime));
    ASSERT_TRUE(hint.m_timeStamp);
    EXPECT_EQ(hint.m_timeStamp->timeIntervalSince1970(), double(readTime / 1000)) << "whole seconds";
    EXPECT_TRUE(hint.m_msgBody.empty());
    EXPECT_FALSE(hint.m_isUnread);

    // The unread count arriving places it again (0.2 s later); activation once more.
    list->onChatSessionUnreadCountReady();
    EXPECT_EQ(hintRows(list), 0u) << "taken away first";
    runFor(0.3);
    EXPECT_EQ(hintRows(list), 1u);
    list->onSessionActiveChanged(true);
    runFor(1.0);
    EXPECT_EQ(hintRows(list), 1u) << "at most one";
    EXPECT_NE(rows(list).find("m35 hint m36"), std::string::npos);
}

TEST_F(MessageUnreadHintTest, ALineAtTheEndOfItsDayCountsTheNextDaysMessagesAndMakesNoEmptyDay)
{
    // Three messages on one day, two more two days later.
    storeMessages(kHintPeer, 1, 3);
    const int64_t later = kHintT0 + 2 * 86400000LL;
    storeMessages(kHintPeer, 4, 5, later);
    setUnread(kHintPeer, 2, timeOf(3));
    KLChatSessionContentViewCtrl* list = open(kHintPeer);
    EXPECT_EQ(rows(list), "m1 m2 m3 hint | m4 m5");

    // Read past every message (a stale page): refused, and no date row is left for it.
    closeAll();
    setUnread(kHintPeer, 1, later + 10 * 86400000LL);
    list = open(kHintPeer);
    const size_t days = list->messagesNode()->childCount();
    EXPECT_EQ(hintRows(list), 0u);
    list->onChatSessionUnreadCountReady();
    runFor(0.3);
    EXPECT_EQ(hintRows(list), 0u);
    EXPECT_EQ(list->messagesNode()->childCount(), days) << rows(list);
}

TEST_F(MessageUnreadHintTest, TheStartModeFollowsTheKindOfSessionAndTheChannelSetting)
{
    struct Case {
        const char* name;
        std::string session;
        bool channelSetting;
        uint64_t jumpType;  // 0: to the latest (opens at the first unread), 1: to the first unread
    };
    for (const Case& c : {
             Case{"one-to-one chat", kHintPeer, false, 0},
             Case{"group chat", kHintGroup, false, 0},
             Case{"channel, setting on", kHintChannel, true, 0},
             Case{"channel, setting off", kHintChannel, false, 1},
             Case{"My Notes", KLNewCommonAPI::myJID(), true, 1},
             Case{"starred messages", kKLChatsStarMessagesSessionID, true, 1},
         }) {
        KLNotificationSettingHelper::sharedHelper()->setStartAtFirstUnreadForChannels(c.channelSetting);
        KLChatSessionContentViewCtrl* list = open(c.session);
        list->updateJumpToBtnStyle();
        ASSERT_TRUE(list->jumpToBtn()) << c.name;
        EXPECT_EQ(list->jumpToBtn()->jumpType(), c.jumpType) << c.name;
        closeAll();
    }
}

// Opening at the first unread message: the line at the top, the
// jump-to-latest button while a screenful lies below it; its click goes to
// the end. With little below the list ends at its end and shows no button.
TEST_F(MessageUnreadHintTest, AChatOpensAtItsLineWithTheJumpToLatestButtonOnlyWhenAScreenfulLiesBelow)
{
    storeMessages(kHintPeer, 1, 40);
    setUnread(kHintPeer, 20, timeOf(20));
    KLChatSessionContentViewCtrl* list = open(kHintPeer);
    EXPECT_TRUE(hintAtTop(list)) << rows(list);
    ASSERT_TRUE(buttonShown(list));
    KLJumpToBtn* button = list->jumpToBtn();
    EXPECT_EQ(button->jumpType(), 0u);
    EXPECT_EQ(button->title(), "Jump to latest message");
    button->performClick(nullptr);
    runFor(0.6);
    EXPECT_LT(leftBelow(list), 1.0) << "at the end";
    EXPECT_FALSE(buttonShown(list));

    closeAll();
    setUnread(kHintPeer, 3, timeOf(37));
    list = open(kHintPeer);
    EXPECT_TRUE(list->unreadHintNode());
    EXPECT_LT(leftBelow(list), 1.0) << "little below the line: at the end";
    EXPECT_FALSE(buttonShown(list));
}

// Opening at the end (a channel whose setting says so): the button to the
// first unread message shows once the line lies out of view above; its click
// brings the line to the top, or the list to its end when 39 points or less
// would be left below.
TEST_F(MessageUnreadHintTest, AtTheEndTheJumpToFirstUnreadButtonBringsTheLineToTheTopOrTheListToItsEnd)
{
    KLNotificationSettingHelper::sharedHelper()->setStartAtFirstUnreadForChannels(false);
    storeMessages(kHintChannel, 1, 40);
    setUnread(kHintChannel, 10, timeOf(30));
    KLChatSessionContentViewCtrl* list = open(kHintChannel);
    EXPECT_LT(leftBelow(list), 1.0) << "opened at the end";
    ASSERT_TRUE(buttonShown(list));
    KLJumpToBtn* button = list->jumpToBtn();
    EXPECT_EQ(button->jumpType(), 1u);
    EXPECT_EQ(button->title(), "Jump to first unread message");
    EXPECT_TRUE(button->isArrowUp());
    // The unread count arriving takes the line away for 0.2 s; a click
    // meanwhile puts it back without jumping, and the button stays for the
    // next click.
    list->onChatSessionUnreadCountReady();
    ASSERT_FALSE(list->unreadHintNode());
    button->performClick(nullptr);
    EXPECT_TRUE(list->unreadHintNode());
    EXPECT_LT(leftBelow(list), 1.0) << "no jump in this call";
    runFor(0.6);
    EXPECT_EQ(hintRows(list), 1u);
    ASSERT_TRUE(buttonShown(list));
    button->performClick(nullptr);
    EXPECT_TRUE(hintAtTop(list));
    EXPECT_FALSE(buttonShown(list)) << "the line is in view";

    // The list's height set by what a jump would leave below the view: 39
    // points or less bring the list to its end.
    for (const double left : {60.0, 40.0, 39.0, 20.0}) {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        // Twice: rows coming into view take their own heights.
        for (int settle = 0; settle < 2; ++settle) {
            const double below = outline->frame().size.height -
                                 outline->rectOfRow(outline->rowForItem(list->unreadHintNode())).origin.y;
            ns::Rect frame = list->view()->frame();
            frame.size.height += below - left - list->messagesClipView()->bounds().size.height;
            ASSERT_LE(frame.size.height, window_->contentView()->frame().size.height) << "within the window";
            list->view()->setFrame(frame);
            list->scrollToEndOfDocument();
            runFor(1.0);
        }
        list->onJumpToButtonClicked(nullptr);
        if (left <= KLChatSessionContentViewCtrl::kUnreadHintEndSnapDistance) {
            EXPECT_LT(leftBelow(list), 1.0) << left;
        } else {
            EXPECT_TRUE(hintAtTop(list)) << left;
            EXPECT_NEAR(leftBelow(list), left, 0.5);
        }
    }
}

TEST_F(MessageUnreadHintTest, TheJumpButtonGivesWayToTheNewMessagePill)
{
    storeMessages(kHintPeer, 1, 40);
    setUnread(kHintPeer, 20, timeOf(20));
    KLChatSessionContentViewCtrl* list = open(kHintPeer);
    ASSERT_TRUE(buttonShown(list));
    const std::string time = std::to_string(timeOf(41));
    fire("im-message", {kHintPeer, kHintPeer, "m41", "body=hi", "time=" + time, "server-time=" + time});
    list->onMessageRecieved("m41");
    runFor(0.6);
    ASSERT_TRUE(list->reminderButton());
    EXPECT_FALSE(list->reminderButton()->isHidden());
    EXPECT_FALSE(buttonShown(list)) << "never beside the new-message pill";
}

TEST_F(MessageUnreadHintTest, RevokingEveryMessageAfterTheReadTimeTakesTheLineAwayAndKeepsItsDay)
{
    storeMessages(kHintPeer, 1, 40);
    setUnread(kHintPeer, 2, timeOf(38));
    KLChatSessionContentViewCtrl* list = open(kHintPeer);
    ASSERT_EQ(hintRows(list), 1u);
    const size_t days = list->messagesNode()->childCount();
    for (const char* id : {"m40", "m39"}) {
        ASSERT_TRUE(list->sessionAdapter()->deleteMessage(id));
        list->deleteMessageWithID(id);
        const bool last = std::string(id) == "m39";
        EXPECT_EQ(hintRows(list), last ? 0u : 1u) << id;
    }
    EXPECT_EQ(list->messagesNode()->childCount(), days) << "the day stays";
    EXPECT_NE(rows(list).find("m38"), std::string::npos);
}

TEST_F(MessageUnreadHintTest, AReadOnAnotherDeviceDropsTheLineOfAListNotOnScreen)
{
    storeMessages(kHintPeer, 1, 40);
    struct Case {
        const char* name;
        bool onScreen;
        int unreadAfter;
        bool dropped;
    };
    for (const Case& c : {
             Case{"not on screen, all read", false, 0, true},
             Case{"on screen, all read", true, 0, false},
             Case{"not on screen, still unread", false, 2, false},
         }) {
        setUnread(kHintPeer, 5, timeOf(35));
        KLChatSessionContentViewCtrl* list = open(kHintPeer);
        ASSERT_EQ(hintRows(list), 1u) << c.name;
        if (!c.onScreen)
            list->view()->removeFromSuperview();
        setUnread(kHintPeer, c.unreadAfter, timeOf(35));
        list->onSessionUnreadCountResetFromOtherPlatform();
        EXPECT_EQ(hintRows(list), c.dropped ? 0u : 1u) << c.name;
        EXPECT_EQ(list->readedMsgTime(), c.dropped ? 0 : timeOf(35)) << c.name;
        closeAll();
    }
}

// The jump button, the marks' pill and the new-message pill share one row
// centred over the list's foot. A mark made elsewhere shows its pill in the
// jump button's place; a new message out of view puts its pill beside it;
// once the mark goes, the jump button, still allowed, comes back.
TEST_F(MessageUnreadHintTest, TheRemindersShareOneRowAndTheJumpButtonComesBackWhenTheMarksPillHides)
{
    storeMessages(kHintPeer, 1, 40);
    setUnread(kHintPeer, 20, timeOf(20));
    KLChatSessionContentViewCtrl* list = open(kHintPeer);
    ASSERT_TRUE(buttonShown(list));
    KLStackView* stack = list->reminderBtnStackViews();
    ASSERT_TRUE(stack);
    KLChatsNewMessageReminderButton* marks = list->markUnreadReminderBtn();
    KLChatsNewMessageReminderButton* pill = list->reminderButton();
    const std::vector<ns::View*> order{list->jumpToBtn(), marks, pill};
    std::vector<ns::View*> arranged;
    for (const auto& view : stack->arrangedSubviews())
        arranged.push_back(view.get());
    EXPECT_EQ(arranged, order) << "jump button, marks' pill, new-message pill";
    // The shown buttons, left to right, each 6 after the one before, and
    // the row centred over the list, 16 above its foot.
    auto expectRow = [&](const std::vector<ns::View*>& shown, const char* when) {
        SCOPED_TRACE(when);
        double x = 0;
        for (ns::View* view : order) {
            const bool wanted = std::find(shown.begin(), shown.end(), view) != shown.end();
            EXPECT_EQ(!view->isHidden(), wanted) << view->identifier();
            if (!wanted)
                continue;
            EXPECT_DOUBLE_EQ(view->frame().origin.x, x) << view->identifier();
            x += view->frame().size.width + 6;
        }
        EXPECT_DOUBLE_EQ(stack->frame().size.width, x - 6);
        const ns::Rect listFrame = list->messagesScrollView()->frame();
        EXPECT_NEAR(stack->frame().origin.x + stack->frame().size.width / 2,
                    listFrame.origin.x + listFrame.size.width / 2, 0.5);
        EXPECT_DOUBLE_EQ(stack->frame().origin.y, listFrame.origin.y + 16);
    };
    expectRow({list->jumpToBtn()}, "the jump button alone");

    // Marks set on another device; the core names no session, so every
    // open list looks again.
    auto markElsewhere = [&](const std::string& marked) {
        fire("im-set", {"session", kHintPeer, "marked=" + marked});
        fire("im-sessions-updated", {"unread"});
        runFor(0.6);
    };
    markElsewhere(std::to_string(timeOf(5)));
    expectRow({marks}, "a mark above: its pill in the jump button's place");
    EXPECT_EQ(marks->title(), "1 Mark as Unread");

    markElsewhere("-");
    expectRow({list->jumpToBtn()}, "the mark gone: the jump button back");

    markElsewhere(std::to_string(timeOf(5)));
    const std::string time = std::to_string(timeOf(41));
    fire("im-message", {kHintPeer, kHintPeer, "m41", "body=hi", "time=" + time, "server-time=" + time});
    list->onMessageRecieved("m41");
    runFor(0.6);
    expectRow({marks, pill}, "a new message out of view: its pill beside the marks'");
}

} // namespace
} // namespace ptuitest
