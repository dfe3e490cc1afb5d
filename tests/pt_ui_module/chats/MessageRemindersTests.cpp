// A chat's message list as the Chats tab shows it in the main window, over
// the simulated messaging core and the virtual clock: the unread count
// cleared once the end is in view in the main window, decoding of the
// encrypted rows in view and the encryption banner's course, the pill of
// new messages and mentions, the typing line, and files dropped on the list.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLIsTypingView.h"
#include "chats/message_view/KLJumpToBtn.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "chats/message_view/KLPTMessagesScrollView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "main_window/KLNotificationMgr.h"
#include "main_window/widgets/KLNotifyBanner.h"

#include "ns/ClipView.h"
#include "ns/DraggingSession.h"
#include "ns/Geometry.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kRemindAnn = "ann@xmpp.corvane.example";
constexpr const char* kRemindTeam = "team@conference.corvane.example";
constexpr int64_t kRemindT0 = 1700000000000;

using List = KLChatSessionContentViewCtrl;

class MessageRemindersTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        person(kRemindAnn);
        window_->makeKeyAndOrderFront();
        window_->makeMainWindow();
    }
    // A one-to-one chat with someone named Ann Lee.
    void person(const std::string& jid)
    {
        fire("im-set", {"buddy", jid, "name=Ann Lee"});
        fire("im-set", {"session", jid, "peer=" + jid});
    }
    // Messages first..last of Ann in `session`, a minute apart, with the fields given.
    void store(int first, int last, std::vector<std::string> fields = {}, const std::string& session = kRemindAnn)
    {
        for (int i = first; i <= last; ++i) {
            const std::string time = std::to_string(kRemindT0 + int64_t(i) * 60000);
            std::vector<std::string> words{"message", session, id(i), std::string("sender=") + kRemindAnn,
                                           "sender-name=Ann Lee", "guid=g" + std::to_string(i), "time=" + time,
                                           "server-time=" + time, "body=message " + std::to_string(i)};
            words.insert(words.end(), fields.begin(), fields.end());
            fire("im-set", words);
        }
    }
    static std::string id(int i) { return "m" + std::to_string(i); }
    // The chat chosen in the Chats tab, its list shown in the main window.
    List* open(const std::string& session = kRemindAnn)
    {
        KLChatsMainListViewController* chatList = showChatsTabWithRecent(chats_, {session.c_str()});
        if (!chatList)
            return nullptr;
        chatList->setSelectedItem(ns::protect(chatList->getNodeByID(session)));
        // Past the time the list keeps its bottom while the session's
        // views take their frames.
        runFor(1.2);
        KLChatsSessionViewCtrl* ctrl = chats_->getSessionCtrlByID(session);
        return ctrl ? ctrl->msgContentViewCtrl() : nullptr;
    }
    // Ann's chat of thirty messages, scrolled to its top.
    List* openScrolledUp()
    {
        store(1, 30);
        List* list = open();
        if (!list)
            return nullptr;
        scrollToTop(list);
        runFor(0.6);
        return list;
    }
    // A message of Ann arriving through the core, unread.
    void arrive(int i, std::vector<std::string> fields = {})
    {
        const std::string time = std::to_string(kRemindT0 + int64_t(i) * 60000);
        std::vector<std::string> words{kRemindAnn, kRemindAnn, id(i), "body=message " + std::to_string(i),
                                       "guid=g" + std::to_string(i), "time=" + time, "server-time=" + time};
        words.insert(words.end(), fields.begin(), fields.end());
        fire("im-message", words);
        runFor(0.2);
    }
    static void scrollTo(List* list, double y)
    {
        ns::ClipView* clip = list->messagesScrollView()->contentView();
        clip->scrollToPoint({0, y});
        list->messagesScrollView()->reflectScrolledClipView(clip);
    }
    static void scrollToTop(List* list) { scrollTo(list, 0); }
    static void scrollToEnd(List* list) { scrollTo(list, list->messagesOutlineView()->frame().size.height); }
    static bool rowInView(List* list, const std::string& messageId)
    {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        const long row = outline->rowForItem(list->getNodeByMessageID(messageId));
        return row >= 0 && ns::intersectsRect(outline->rectOfRow(row), outline->visibleRect());
    }
    std::vector<std::string> decodeRequests()
    {
        std::vector<std::string> ids;
        for (const auto& call : core().recorder().callsTo("IKeloMessenger", 0, 231))
            ids.push_back(call.arguments.at(1).stringValue());
        return ids;
    }
    static size_t countOf(const KLChatCallLog& log, const std::string& line)
    {
        size_t n = 0;
        for (const std::string& each : log.lines())
            n += each == line;
        return n;
    }
};

// --- Unread count --------------------------------------------------------------------------------

TEST_F(MessageRemindersTest, TheEndInViewInTheMainWindowClearsTheUnreadCountEverywhere)
{
    store(1, 30);
    List* list = open();
    ASSERT_TRUE(list);
    scrollToTop(list);
    runFor(0.6);
    ASSERT_FALSE(list->messagesOutlineView()->shouldAutoScroll());
    arrive(31);
    arrive(32);
    ASSERT_EQ(list->unreadCount(), 2);
    ASSERT_EQ(list->sessionAdapter()->getUnreadMessageCount(), 2u);
    KLNotificationMgr::sharedInstance()->showMsgNotificationWithMsgId(id(32), kRemindAnn, kRemindAnn, false, false);
    ASSERT_TRUE(KLNotificationMgr::sharedInstance()->hasDeliveredNotificationWithSessionID(kRemindAnn));

    struct Case {
        const char* name;
        bool mainWindow;
        bool toEnd;
        bool cleared;
    };
    const Case cases[] = {
        {"scrolled but not to the end", true, false, false},
        {"the end, while another window is main", false, true, false},
        {"the end in the main window", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto other = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
        if (!c.mainWindow) {
            other->makeKeyAndOrderFront();
            other->makeMainWindow();
        }
        int posted = 0;
        const ns::Ref<ns::Object> observer = ns::NotificationCenter::defaultCenter().addObserverForName(
            "kIM_ChatsUpdateUnreadTip", nullptr, [&posted](const ns::Notification&) { ++posted; });
        scrollTo(list, c.toEnd ? list->messagesOutlineView()->frame().size.height : 40);
        runFor(0.2);
        EXPECT_EQ(list->unreadCount() == 0, c.cleared);
        EXPECT_EQ(list->sessionAdapter()->getUnreadMessageCount() == 0, c.cleared);
        EXPECT_EQ(posted, c.cleared ? 1 : 0);
        EXPECT_EQ(KLNotificationMgr::sharedInstance()->hasDeliveredNotificationWithSessionID(kRemindAnn) == nullptr,
                  c.cleared)
            << "the session's system notification is withdrawn";
        if (!c.cleared) {
            // Rows that came into view at the end keep it there a moment.
            runFor(0.6);
            scrollTo(list, 40);
        }
        other->orderOut();
        window_->makeMainWindow();
    }
    // The new-message pill went with the count.
    runFor(0.2);
    EXPECT_TRUE(list->reminderButton()->isHidden());
}

TEST_F(MessageRemindersTest, TheWindowBecomingMainAtTheEndReadsWhatCameMeanwhile)
{
    store(1, 10);
    List* list = open();
    ASSERT_TRUE(list);
    auto other = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();
    other->makeMainWindow();
    arrive(11);
    EXPECT_EQ(list->sessionAdapter()->getUnreadMessageCount(), 1u) << "nobody reads the list meanwhile";
    // Another window becoming main does not count.
    other->makeMainWindow();
    EXPECT_EQ(list->sessionAdapter()->getUnreadMessageCount(), 1u);
    window_->makeMainWindow();
    runFor(0.2);
    EXPECT_EQ(list->sessionAdapter()->getUnreadMessageCount(), 0u);
    EXPECT_TRUE(list->messagesOutlineView()->shouldAutoScroll());
    other->orderOut();
}

// --- Decoding and the encryption banner -------------------------------------------------------------

TEST_F(MessageRemindersTest, TheBannerShowsOnceForWhatIsInViewAndClosesForGood)
{
    struct Case {
        const char* name;
        const char* session;
        const char* states;  // state of m1, m2, m3 (the lowest row last)
        unsigned long banner;
        const char* param;
        uint64_t e2e;
    };
    const Case cases[] = {
        {"one-to-one, the peer must be online", "e2e-a@xmpp.corvane.example", "7 7 13", 13, "Ann Lee",
         List::kE2EBannerNeedsPeer},
        {"can be tried again", "e2e-b@xmpp.corvane.example", "13 7 11", 12, "Ann Lee",
         List::kE2EBannerCannotDecrypt},
        {"the lowest row decides", "e2e-c@xmpp.corvane.example", "11 7 13", 13, "Ann Lee", List::kE2EBannerNeedsPeer},
        {"a group names nobody", kRemindTeam, "7 13 7", 13, "", List::kE2EBannerNeedsPeer},
    };
    fire("im-set", {"group", kRemindTeam, "name=Team", "in-group=yes", std::string("members=") + kRemindAnn});
    fire("im-set", {"session", kRemindTeam, "group=yes"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.session) != kRemindTeam)
            person(c.session);
        fire("im-set", {"session", c.session, "decode=37"});
        std::vector<std::string> states;
        for (const char* at = c.states; *at;) {
            const char* end = at;
            while (*end && *end != ' ')
                ++end;
            states.emplace_back(at, end);
            at = *end ? end + 1 : end;
        }
        for (int i = 1; i <= 3; ++i)
            store(i, i, {"e2e=1", "state=" + states[size_t(i - 1)]}, c.session);
        List* list = open(c.session);
        ASSERT_TRUE(list);
        runFor(0.6);
        EXPECT_EQ(list->e2eNotiType(), c.e2e);
        EXPECT_EQ(list->notifyBanner()->notifyType(), c.banner);
        EXPECT_EQ(list->notifyBanner()->fileName(), c.param);
        EXPECT_TRUE(list->shoudDecodeWhenSomeoneOnline());
        // The user closes it: it never shows again for this list.
        const size_t shown = countOf(list->calls(), "showNotifyViewWithType(12, NO, 0)") +
                             countOf(list->calls(), "showNotifyViewWithType(13, NO, 0)");
        EXPECT_EQ(shown, 1u);
        list->notifyBanner()->onCloseBtnClicked(nullptr);
        EXPECT_EQ(list->e2eNotiType(), List::kE2EBannerClosed);
        store(4, 4, {"e2e=1", "state=11"}, c.session);
        list->onMessageRecieved(id(4));
        scrollToEnd(list);
        runFor(1);
        EXPECT_EQ(countOf(list->calls(), "showNotifyViewWithType(12, NO, 0)") +
                      countOf(list->calls(), "showNotifyViewWithType(13, NO, 0)"),
                  1u);
    }
}

TEST_F(MessageRemindersTest, RowsInViewDecodeHalfASecondAfterTheListRests)
{
    fire("im-set", {"session", kRemindAnn, "decode=37"});
    store(1, 40, {"e2e=1", "state=13"});
    List* list = open();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->e2eNotiType(), List::kE2EBannerNeedsPeer);
    const size_t before = decodeRequests().size();
    for (int step = 0; step < 5; ++step) {
        scrollTo(list, 200.0 * step);
        runFor(0.3);
    }
    EXPECT_EQ(decodeRequests().size(), before) << "the list never rested half a second";
    runFor(0.25);
    const std::vector<std::string> rested = decodeRequests();
    ASSERT_GT(rested.size(), before);
    for (size_t i = before; i < rested.size(); ++i)
        EXPECT_TRUE(rowInView(list, rested[i])) << rested[i];
    // That decision was the banner's: a buddy coming online retries nothing.
    EXPECT_FALSE(list->shoudDecodeWhenSomeoneOnline());
    list->decodeWhenSomeoneOnline();
    EXPECT_EQ(decodeRequests().size(), rested.size());
}

TEST_F(MessageRemindersTest, ThePeerComingOnlineRetriesOnceAndTheDecodedRowsCloseTheBanner)
{
    fire("im-set", {"session", kRemindAnn, "decode=37"});
    store(1, 3, {"e2e=1", "state=13", "decoded-state=7"});
    List* list = open();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->e2eNotiType(), List::kE2EBannerNeedsPeer);
    ASSERT_TRUE(list->shoudDecodeWhenSomeoneOnline());
    const size_t before = decodeRequests().size();
    // The peer comes online with a key.
    fire("im-set", {"session", kRemindAnn, "decode=0"});
    fire("im-presence", {kRemindAnn, "3"});
    runFor(0.1);
    EXPECT_EQ(decodeRequests().size(), before + 3);
    EXPECT_FALSE(list->shoudDecodeWhenSomeoneOnline()) << "one retry per banner decision";
    const ns::Ref<KLMessageAdapter> decoded =
        KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID(id(2)))->messageInfo();
    EXPECT_TRUE(decoded->isE2EMessageDecoded()) << "the row reads its message again";
    runFor(0.6);
    EXPECT_EQ(list->e2eNotiType(), List::kE2EBannerClosed);
    EXPECT_TRUE(list->calls().contains("closeNotifyView()"));
    // For good: a new undecoded message in view shows nothing.
    fire("im-set", {"session", kRemindAnn, "decode=37"});
    store(4, 4, {"e2e=1", "state=13"});
    list->onMessageRecieved(id(4));
    runFor(1);
    EXPECT_EQ(list->e2eNotiType(), List::kE2EBannerClosed);
    EXPECT_EQ(countOf(list->calls(), "showNotifyViewWithType(13, NO, 0)"), 1u);
}

// --- The pill: new messages and mentions -------------------------------------------------------------

TEST_F(MessageRemindersTest, MentionsOutOfViewShowThePillAndEachClickBringsTheOldestToTheMiddle)
{
    struct Case {
        const char* name;
        const char* session;
        std::vector<std::vector<std::string>> mentions;  // fields of m10, m25, m40
        // The pill's kind and title at first, after one click, after two.
        uint64_t atType[3];
        const char* title[3];
    };
    const Case cases[] = {
        {"one of them mentions me",
         "at-a@xmpp.corvane.example",
         {{"at-everyone=1"}, {"at-me=1"}, {"at-everyone=1"}},
         {1, 1, 2},
         {"3 @me", "2 @me", "@all"}},
        {"everyone only",
         "at-b@xmpp.corvane.example",
         {{"at-everyone=1"}, {"at-everyone=1"}, {"at-everyone=1"}},
         {2, 2, 2},
         {"3 @all", "2 @all", "@all"}},
    };
    const int mentioned[] = {10, 25, 40};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        person(c.session);
        // Thirty unread: the first page holds all sixty.
        fire("im-set", {"session", c.session, "unread=30"});
        store(1, 60, {}, c.session);
        for (int k = 0; k < 3; ++k) {
            std::vector<std::string> fields{"unread=1"};
            fields.insert(fields.end(), c.mentions[size_t(k)].begin(), c.mentions[size_t(k)].end());
            store(mentioned[k], mentioned[k], fields, c.session);
        }
        List* list = open(c.session);
        ASSERT_TRUE(list);
        KLChatsNewMessageReminderButton* pill = list->reminderButton();
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        ASSERT_TRUE(outline->shouldAutoScroll());
        ASSERT_FALSE(rowInView(list, id(40)));
        EXPECT_FALSE(pill->isHidden());
        EXPECT_EQ(pill->atType(), c.atType[0]);
        EXPECT_TRUE(pill->isUpArrow()) << "all of them lie above";
        EXPECT_EQ(pill->title(), c.title[0]);
        EXPECT_EQ(list->atMessageArray().ids(), (std::vector<std::string>{id(10), id(25), id(40)}));
        // The jump button gives way to the pill.
        EXPECT_TRUE(list->jumpToBtn()->isHidden());

        for (int click = 1; click <= 2; ++click) {
            SCOPED_TRACE(click);
            const std::string oldest = id(mentioned[click - 1]);
            pill->performClick(nullptr);
            runFor(0.2);
            const ns::Rect row = outline->rectOfRow(outline->rowForItem(list->getNodeByMessageID(oldest)));
            EXPECT_NEAR(ns::midY(row), ns::midY(outline->visibleRect()), row.size.height) << "brought to the middle";
            EXPECT_FALSE(list->atMessageArray().contains(oldest));
            EXPECT_EQ(list->atMessageArray().size(), size_t(3 - click));
            EXPECT_FALSE(pill->isHidden());
            EXPECT_EQ(pill->atType(), c.atType[click]);
            EXPECT_EQ(pill->title(), c.title[click]);
            EXPECT_FALSE(pill->isUpArrow()) << "the newest one left lies below";
        }
        // The last one scrolled into view counts as seen; the pill goes.
        scrollTo(list, outline->rectOfRow(outline->rowForItem(list->getNodeByMessageID(id(40)))).origin.y - 100);
        runFor(0.2);
        EXPECT_TRUE(list->atMessageArray().empty());
        EXPECT_TRUE(pill->isHidden());
    }
}

TEST_F(MessageRemindersTest, AMentionCountsAsSeenOnlyInTheMainWindowAndOneBelowPointsDown)
{
    List* list = openScrolledUp();
    ASSERT_TRUE(list);
    KLChatsNewMessageReminderButton* pill = list->reminderButton();
    arrive(31, {"at-me=1"});
    runFor(0.2);
    EXPECT_FALSE(pill->isHidden());
    EXPECT_EQ(pill->atType(), KLChatsNewMessageReminderButton::kAtTypeMe);
    EXPECT_FALSE(pill->isUpArrow()) << "the mention lies below the rows in view";
    EXPECT_EQ(pill->title(), "@me");

    // Shown while another window is main: still pending.
    auto other = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();
    other->makeMainWindow();
    scrollToEnd(list);
    runFor(0.2);
    list->checkRemindInfoViewVisible();
    EXPECT_TRUE(list->atMessageArray().contains(id(31)));
    EXPECT_FALSE(pill->isHidden());
    window_->makeMainWindow();
    runFor(0.2);
    list->checkRemindInfoViewVisible();
    EXPECT_FALSE(list->atMessageArray().contains(id(31)));
    EXPECT_TRUE(pill->isHidden());
    other->orderOut();

    // A mention whose message left the list is dropped.
    runFor(0.6);
    scrollToTop(list);
    runFor(0.6);
    ASSERT_FALSE(list->messagesOutlineView()->shouldAutoScroll());
    arrive(32, {"at-everyone=1"});
    ASSERT_TRUE(list->atMessageArray().contains(id(32)));
    list->deleteMessageWithID(id(32));
    list->checkRemindInfoViewVisible();
    EXPECT_FALSE(list->atMessageArray().contains(id(32)));
}

TEST_F(MessageRemindersTest, NewMessagesBelowShowTheCountAndAClickGoesToTheEndAndReadsThem)
{
    List* list = openScrolledUp();
    ASSERT_TRUE(list);
    KLChatsNewMessageReminderButton* pill = list->reminderButton();
    arrive(31);
    arrive(32);
    arrive(33);
    EXPECT_FALSE(pill->isHidden());
    EXPECT_EQ(pill->atType(), KLChatsNewMessageReminderButton::kAtTypeNewMessages);
    EXPECT_EQ(pill->title(), "3 new messages");
    EXPECT_TRUE(list->jumpToBtn()->isHidden());
    pill->performClick(nullptr);
    runFor(0.2);
    EXPECT_TRUE(rowInView(list, id(33)));
    EXPECT_EQ(list->unreadCount(), 0);
    EXPECT_EQ(list->sessionAdapter()->getUnreadMessageCount(), 0u);
    EXPECT_TRUE(pill->isHidden());
}

// --- Typing line --------------------------------------------------------------------------------------

TEST_F(MessageRemindersTest, TheTypingLineLastsTenSecondsAfterTheLastTypingEvent)
{
    store(1, 3);
    List* list = open();
    ASSERT_TRUE(list);
    auto line = [&] { return list->typingView(); };
    struct Step {
        const char* event;  // a status, or "" for time alone
        double wait;
        bool shown;
    };
    const Step steps[] = {
        {"3", 0, true},
        {"", 9.9, true},
        {"3", 0, true},      // again: ten more seconds from here
        {"", 9.9, true},
        {"", 0.2, false},
        {"3", 0, true},
        {"0", 0, false},     // any other status hides it at once
        {"", 11, false},
        {"3", 0, true},
        {"1", 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.event) + " then " + std::to_string(s.wait));
        if (*s.event)
            fire("im-typing", {kRemindAnn, s.event});
        runFor(s.wait);
        EXPECT_EQ(!line()->isHidden(), s.shown);
    }
    fire("im-typing", {kRemindAnn, "3"});
    EXPECT_EQ(line()->textField()->stringValue(), "Ann Lee is typing...");
    EXPECT_EQ(line()->superview(), list->view());

    // Nobody to name: nothing shows.
    fire("im-buddy", {kRemindAnn, "name="});
    fire("im-typing", {kRemindAnn, "0"});
    fire("im-typing", {kRemindAnn, "3"});
    EXPECT_TRUE(line()->isHidden());
}

// --- Dropped files ------------------------------------------------------------------------------------

TEST_F(MessageRemindersTest, OneToFiveDroppedFilesGoToTheSessionAndMoreOrNoneSendNothing)
{
    store(1, 3);
    List* list = open();
    ASSERT_TRUE(list);
    KLChatsInputContainerViewCtrl* composer = chats_->getSessionCtrlByID(kRemindAnn)->inputViewCtrl();
    ASSERT_TRUE(composer);
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back((std::filesystem::temp_directory_path() / ("reminders-drop-" + std::to_string(i) + ".txt")).string());
        std::ofstream(files.back()) << i;
    }
    auto drop = [&](const std::vector<std::string>& paths, bool urls) {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        const ns::Rect visible = outline->visibleRect();
        const ns::Point screen =
            window_->convertPointToScreen(outline->convertPointToView({ns::midX(visible), ns::midY(visible)}, nullptr));
        auto board = ns::make<ns::Pasteboard>("reminders drop");
        if (urls)
            board->writeURLs({"https://corvane.example/a"});
        else
            board->writeFilePaths(paths);
        auto session = ns::DraggingSession::beginExternal(board->items(), screen);
        if (!session)
            return ns::DragOperationNone;
        session->moveTo(ns::Point{screen.x + 1, screen.y});
        return session->dropAt(screen);
    };
    auto sends = [&] {
        std::vector<std::string> out;
        for (const std::string& line : composer->calls().lines())
            if (line.rfind("sendFiles(", 0) == 0)
                out.push_back(line);
        return out;
    };
    struct Case {
        const char* name;
        size_t count;
        bool urls;
        bool transferOff;
        bool taken;
    };
    const Case cases[] = {
        {"one", 1, false, false, true},          {"two", 2, false, false, true},
        {"five", 5, false, false, true},         {"six", 6, false, false, false},
        {"no file URLs", 0, true, false, false}, {"transfer disabled", 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fire("im-set", {"messenger", c.transferOff ? "file-transfer-off=1" : "file-transfer-off=0"});
        const std::vector<std::string> paths(files.begin(), files.begin() + long(c.count));
        const size_t before = sends().size();
        EXPECT_EQ(drop(paths, c.urls) != ns::DragOperationNone, c.taken);
        const std::vector<std::string> now = sends();
        ASSERT_EQ(now.size(), before + (c.taken ? 1 : 0));
        if (c.taken) {
            std::string joined;
            for (const std::string& path : paths)
                joined += (joined.empty() ? "" : " ") + path;
            EXPECT_EQ(now.back(), "sendFiles([" + joined + "])") << "all of them in one request";
        }
    }
    fire("im-set", {"messenger", "file-transfer-off=0"});
    for (const std::string& file : files)
        std::filesystem::remove(file);
}

} // namespace
} // namespace ptuitest
