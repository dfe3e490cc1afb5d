// The Chats tab controller's routing of message and session events through
// the signed-in module and the simulated core: each event's whole road
// (banner, list, session controller, starred views) in order, what the
// list then shows, the docked-out and controller-less cases, the local
// notices' ids, the new chat's group and its failure, the notice strip's
// time and the outdated-history flags.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
namespace ids = KLChatsSessionIDs;

// The fixture joins the first group and not the second (in-group=yes against in-group=no). The
// type 22 cases depend on that difference: the same line is routed for one group and dropped for
// the other.
constexpr const char* kRouteGroup = "team@conference.x";
constexpr const char* kRouteLeftGroup = "gone@conference.x";

// Seeds the simulated core, takes the chat controller built over it and fills the recent group by
// hand. The tests share one pattern: take mark(), cause an event, then compare roadSince() with
// the expected calls. Sessions opened before the mark leave nothing in the compared part.
class ChatRoutingTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // Older first: ann wrote last.
        for (const char* jid : {"ann@x", "bob@x", "cat@x"})
            line({"buddy", jid, std::string("name=") + char(std::toupper(jid[0])) + "x"});
        // The last messages are one second apart in milliseconds: cat at 1000, bob at 2000 and ann
        // at 3000 past the same base. Newest first therefore gives ann, bob, cat. Messages fired
        // by the tests carry later times, so they count as newer than these.
        line({"session", "cat@x", "peer=cat@x"});
        line({"message", "cat@x", "c1", "time=1700000001000"});
        line({"session", "bob@x", "peer=bob@x"});
        line({"message", "bob@x", "b1", "time=1700000002000"});
        line({"session", "ann@x", "peer=ann@x"});
        line({"message", "ann@x", "a1", "time=1700000003000"});
        // Both groups are known to the core as sessions, but the loop below adds rows for the
        // three buddies alone. Tests can thus tell whether a system line creates a group's row.
        line({"group", kRouteGroup, "name=Team", "in-group=yes", "members=ann@x,bob@x"});
        line({"session", kRouteGroup, "group=yes"});
        line({"group", kRouteLeftGroup, "name=Gone", "in-group=no", "members=ann@x"});
        line({"session", kRouteLeftGroup, "group=yes"});
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        // The returned view is dropped. The call is there for what asking for the view sets up,
        // and it comes before the list controller is fetched.
        chats_->view();
        list_ = chats_->listViewCtrl();
        ASSERT_TRUE(list_);
        recent_ = list_->addGroupCellWithType(List::kGroupRecent, false);
        for (const char* jid : {"ann@x", "bob@x", "cat@x"})
            list_->addCellWithSessionID(jid, recent_, false);
        list_->sortChatsList(false);
    }
    // Puts one record into the simulated core: its kind, its id, then its fields. It sets stored
    // state and does not act as an arriving message; a test that wants the arrival fires
    // "im-message" instead.
    void line(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    // Session ids of the recent group's direct children, top to bottom. A row under another group
    // would not show here.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (ns::TreeNode* row : recent_->childNodes())
            out.push_back(List::infoOf(row)->sessionID);
        return out;
    }
    // The road from the mark on.
    size_t mark() const { return chats_->road().lines().size(); }
    // Returns a copy, so events that come later do not alter a result already taken. With 10 lines
    // logged and a mark of 8, the last two come back. A mark beyond the end is cut to the size and
    // gives an empty road instead of an invalid range.
    std::vector<std::string> roadSince(size_t from) const
    {
        const auto& lines = chats_->road().lines();
        return {lines.begin() + long(std::min(from, lines.size())), lines.end()};
    }
    // Builds the line directly instead of sending it through the core, with just a session, an id
    // and a type; no time or body is set. Callers pass get() of the returned temporary, which
    // holds its reference until the end of that statement, so the pointer is good for the length
    // of the call.
    ns::Ref<KLMessageAdapter> systemLine(const std::string& session, const std::string& id, int32_t type)
    {
        auto message = ns::make<KLMessageAdapter>();
        message->sessionID = session;
        message->m_msgID = id;
        message->m_msgType = type;
        return message;
    }
    // Posts with no sender, so the controller has to go by the name and the dictionary. Most tests
    // compare the road right after this call without running the loop, which means they count on
    // delivery within the post.
    void post(const char* name, ns::Dict info)
    {
        ns::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(info));
    }

    // Plain pointers that the fixture does not own. SetUp fetches them anew for every test, since
    // each test gets its own fixture object.
    KLChatsMgr* chats_ = nullptr;
    List* list_ = nullptr;
    ns::TreeNode* recent_ = nullptr;
};

// The cases run in table order on one controller, so what an early case leaves behind, such as
// unread messages, is still there for later ones. Moving or adding a case can change the road that
// another one expects.
TEST_F(ChatRoutingTest, EachEventTakesItsWholeRoadInOrder)
{
    // Opening the three sessions first gives each a session controller. Without one the session
    // steps would be missing from the roads, as the cat@x part of
    // ADockedOutSessionGetsItsMessageButNoRow shows.
    ASSERT_TRUE(chats_->openSessionCtrl("ann@x"));
    ASSERT_TRUE(chats_->openSessionCtrl(kRouteGroup));
    ASSERT_TRUE(chats_->openSessionCtrl(kRouteLeftGroup));
    // The road holds the complete expected log of one event, not a selection. An empty road
    // therefore demands that the event log nothing.
    struct Case {
        const char* name;
        std::function<void()> fire;
        std::vector<std::string> road;
    };
    const std::string me = KLNewCommonAPI::myJID();
    const Case cases[] = {
        {"incoming: banner first, then the row, then the session",
         [this] { fire("im-message", {"ann@x", "ann@x", "m1", "time=1700000009000"}); },
         {"banner.showMsgNotificationWithMsgId(m1, ann@x, ann@x)", "list.openChatSessionWithID(ann@x, NO, YES)",
          "session.onMessageRecieved(m1)"}},
        {"confirmed: no banner", [this] { fire("im-sent", {"ann@x", "m2"}); },
         {"list.openChatSessionWithID(ann@x, NO, YES)", "session.onMessageRecieved(m2)"}},
        {"a member change opens the row where it stands",
         [this] { chats_->onSystemMessageReceived(systemLine(kRouteGroup, "s21", 21).get()); },
         {std::string("list.openChatSessionWithID(") + kRouteGroup + ", NO, NO, NO)", "session.receiveMessage(s21)"}},
        {"type 24 too", [this] { chats_->onSystemMessageReceived(systemLine(kRouteGroup, "s24", 24).get()); },
         {std::string("list.openChatSessionWithID(") + kRouteGroup + ", NO, NO, NO)", "session.receiveMessage(s24)"}},
        {"type 22 in my group", [this] { chats_->onSystemMessageReceived(systemLine(kRouteGroup, "s22", 22).get()); },
         {std::string("list.openChatSessionWithID(") + kRouteGroup + ", NO, NO, NO)", "session.receiveMessage(s22)"}},
        {"type 22 of a group I left is dropped",
         [this] { chats_->onSystemMessageReceived(systemLine(kRouteLeftGroup, "x22", 22).get()); },
         {std::string("chats.dropSystemMessage(") + kRouteLeftGroup + ", x22)"}},
        {"another system line moves the row, and scrolls when asked",
         [this] { chats_->onSystemMessageReceived(systemLine(kRouteGroup, "s20", 20).get(), true); },
         {std::string("list.openChatSessionWithID(") + kRouteGroup + ", NO, YES)", "session.receiveMessage(s20)",
          "content.jumpToMessageID(s20)"}},
        {"revoked",
         [this] { post("kIM_RecallMessage", {{"sessionID", ns::Value("ann@x")}, {"xmppGuid", ns::Value("g1")}}); },
         {"session.onMessageRevoked(ann@x)", "starred.updateStarredMessage(g1, ann@x, 0, nil)",
          "list.sessionUnreadCountReset(ann@x)"}},
        {"edited in a wide window: no row refresh",
         [this] { post("kIM_EditMessageResult", {{"sessionID", ns::Value("ann@x")}, {"xmppGuid", ns::Value("g2")}}); },
         {"session.onMessageEditedBack(ann@x)", "starred.updateStarredMessage(g2, ann@x, 3, nil)"}},
        {"marked unread",
         [this] { post("kIM_ChatSessionUnreadUpdate", {{"sessionIDList", ns::Value(ns::Array{ns::Value("ann@x")})}}); },
         {"session.onSessionMarkUnreadUpdate(ann@x)", "list.updateOrCreateTabWithSessionID(ann@x)"}},
        {"unread reset elsewhere",
         [this] { post("kIM_ChatSessionResetUnreadCount", {{"sessionID", ns::Value("ann@x")}}); },
         {"list.sessionUnreadCountReset(ann@x)", "session.sessionUnreadCountReset(ann@x)"}},
        {"history page", [this] { post("kIM_SyncHistoryMessages_back", {{"sessionID", ns::Value("ann@x")}, {"requestID", ns::Value("r")}}); },
         {"session.onSyncMessagesBack(ann@x)"}},
        {"history page without a request", [this] { post("kIM_SyncHistoryMessages_back", {{"sessionID", ns::Value("ann@x")}}); },
         {}},
        {"typing state and end-to-end message",
         [this] { chats_->onE2EMessageStateUpdate("m1", "ann@x", 7); },
         {"content.updateE2EMessageWithID(m1, NO)", "starred.updateStarredMessage(m1, ann@x, 3, nil)"}},
        {"notice strip that hides", [this] {
             // The notification carries no duration, so the controller derives it from autoHide:
             // true gives YES with 10.0, and false, in the next case, gives NO with 0.0. The param
             // value does not appear in the road.
             post("kIM_ChatSessionNotification", {{"sessionID", ns::Value("ann@x")}, {"notifyType", ns::Value(int64_t{3})},
                                                  {"autoHide", ns::Value(true)}, {"param", ns::Value("p")}});
         },
         {"content.showNotifyViewWithType(3, YES, 10.0)"}},
        {"notice strip that stays", [this] {
             post("kIM_ChatSessionNotification", {{"sessionID", ns::Value("ann@x")}, {"notifyType", ns::Value(int64_t{3})},
                                                  {"autoHide", ns::Value(false)}});
         },
         {"content.showNotifyViewWithType(3, NO, 0.0)"}},
        {"send error 2 is ignored", [this] { chats_->onSendErrorMessageStatusChangedWithJid("ann@x", 2); }, {}},
        {"send error 1", [this] { chats_->onSendErrorMessageStatusChangedWithJid("ann@x", 1); },
         {"list.updateTabWithSessionID(ann@x)", "list.updateGroupSendErrorStatusWithSessionID(ann@x)"}},
        {"the information panel", [this] { post("kIM_OpenChatSessionInfo", {{"sessionID", ns::Value("ann@x")}}); },
         // The list moved at its end with messages unread: they are read now.
         {"session.setSessionInfoPageHide(NO)", "list.updateAllSessionTab()", "session.showInfoPageProfile()"}},
        {"editing refused", [this] { post("kIM_EditMsgBlockedByContact", {{"buddyJid", ns::Value("ann@x")}}); },
         {"content.endEditMessage(ann@x)"}},
        {"notification settings", [this] {
             // Here the session ids are the dictionary's keys. One tab update per key is expected,
             // ann before bob, so the expectation also rests on the order in which the dictionary
             // is walked.
             post("kIM_NotificationTypeChange", {{"ann@x", ns::Value(1)}, {"bob@x", ns::Value(2)}});
         },
         {"list.updateTabWithSessionID(ann@x)", "list.updateTabWithSessionID(bob@x)"}},
        {"empty ids do nothing", [this] {
             // Five kinds of empty input share one expectation: an empty id, missing keys, an
             // empty id list, an empty dictionary and a local notice without a session. If this
             // case fails, the logged road has to tell which of them got through.
             post("kIM_RecallMessage", {{"sessionID", ns::Value("")}});
             post("kIM_EditMessageResult", {});
             post("kIM_ChatSessionUnreadUpdate", {{"sessionIDList", ns::Value(ns::Array{})}});
             post("kIM_NotificationTypeChange", {});
             chats_->addTempMessageWithContent("x", "");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t from = mark();
        c.fire();
        // Lets work queued on the main loop finish inside its own case. Otherwise a late step
        // would be logged after the next mark and be blamed on the wrong event.
        ns::RunLoop::main().runFor(0.05);
        EXPECT_EQ(roadSince(from), c.road);
    }
    // What the session's list received, in order.
    const auto& content = chats_->getSessionCtrlByID("ann@x")->msgContentViewCtrl()->calls();
    // This reads the receiving controller's own record, not the road, and the two write the number
    // differently: 10 here, 10.0 in the table above. Strings cannot be copied from one to the
    // other.
    EXPECT_TRUE(content.contains("showNotifyViewWithType(3, YES, 10)")) << "the strip's display time reaches the list";
    EXPECT_TRUE(content.contains("showNotifyViewWithType(3, NO, 0)"));
}

// Each step starts from the order the previous one left: ann, bob, cat becomes cat, ann, bob, and
// then bob, cat, ann. The row that got the message goes to the top while the other two keep their
// relative order.
TEST_F(ChatRoutingTest, IncomingMessagesMoveRowsUpAndSystemLinesOfGroupsDoNot)
{
    EXPECT_EQ(rows(), (std::vector<std::string>{"ann@x", "bob@x", "cat@x"}));
    fire("im-message", {"cat@x", "cat@x", "c2", "time=1700000010000"});
    EXPECT_EQ(rows(), (std::vector<std::string>{"cat@x", "ann@x", "bob@x"}));
    fire("im-message", {"bob@x", "bob@x", "b2", "time=1700000011000"});
    EXPECT_EQ(rows(), (std::vector<std::string>{"bob@x", "cat@x", "ann@x"}));
    // No row is selected by a message.
    EXPECT_EQ(list_->selectedItem(), nullptr);

    // A group's member change adds a missing row in its order (its last
    // line is older than every other), not on top, and leaves it there.
    line({"message", kRouteGroup, "t0", "time=1600000000000"});
    chats_->onSystemMessageReceived(systemLine(kRouteGroup, "s21", 21).get());
    EXPECT_EQ(rows(), (std::vector<std::string>{"bob@x", "cat@x", "ann@x", kRouteGroup}));
    // Makes the group's last message newer than bob's (20000 against 11000 past the base). Sorting
    // by time would now lift the row from the bottom to the top, so finding it still last after
    // type 24 shows that this path does not reorder.
    line({"message", kRouteGroup, "t1", "time=1700000020000"});
    chats_->onSystemMessageReceived(systemLine(kRouteGroup, "s24", 24).get());
    // back() and front() on an empty vector are undefined, so the fatal check stops the test
    // before they are reached.
    ASSERT_FALSE(rows().empty());
    EXPECT_EQ(rows().back(), kRouteGroup) << "an existing row keeps its place";
    // Any other line (type 20) moves it to the top.
    chats_->onSystemMessageReceived(systemLine(kRouteGroup, "s20", 20).get());
    EXPECT_EQ(rows().front(), kRouteGroup);

    // A type 22 line of a group I left: no row, nothing kept.
    const size_t kept = chats_->systemMessageObjects().size();
    // The group is a known session in the core, so the missing row comes from the dropped line and
    // not from an unknown id. The unchanged count shows that the line was not stored either.
    chats_->onSystemMessageReceived(systemLine(kRouteLeftGroup, "x22", 22).get());
    EXPECT_EQ(list_->getNodeByID(kRouteLeftGroup), nullptr);
    EXPECT_EQ(chats_->systemMessageObjects().size(), kept);
}

TEST_F(ChatRoutingTest, ADockedOutSessionGetsItsMessageButNoRow)
{
    chats_->openSessionCtrl("bob@x");
    // bob has a row from SetUp, so the missing node checked further down shows two things: docking
    // out took the row away, and the new message did not bring it back.
    chats_->startSingleChatWindowWithSessionID("bob@x");
    KLChatsSessionViewCtrl* ctrl = chats_->getSessionCtrlByID("bob@x");
    ASSERT_TRUE(ctrl);
    const size_t from = mark();
    fire("im-message", {"bob@x", "bob@x", "b9", "time=1700000030000"});
    // Its window is main and its list at its end: the message is read at once.
    EXPECT_EQ(roadSince(from), (std::vector<std::string>{"banner.showMsgNotificationWithMsgId(b9, bob@x, bob@x)",
                                                         "session.onMessageRecieved(b9)", "list.updateAllSessionTab()"}));
    EXPECT_EQ(list_->getNodeByID("bob@x"), nullptr);
    EXPECT_TRUE(ctrl->msgContentViewCtrl()->calls().contains("onMessageRecieved(b9)"));
    // A session without any controller: the row still moves.
    const size_t next = mark();
    // cat has a row, but nothing has opened a session controller for it. The road therefore ends
    // at the list and has no session step.
    fire("im-message", {"cat@x", "cat@x", "c9", "time=1700000031000"});
    EXPECT_EQ(roadSince(next), (std::vector<std::string>{"banner.showMsgNotificationWithMsgId(c9, cat@x, cat@x)",
                                                         "list.openChatSessionWithID(cat@x, NO, YES)"}));
    ASSERT_FALSE(rows().empty());
    EXPECT_EQ(rows().front(), "cat@x");
}

TEST_F(ChatRoutingTest, LocalNoticesCountOnAcrossSessionsAndMoveTheirRow)
{
    const size_t from = mark();
    chats_->addTempMessageWithContent("History cleared", "cat@x");
    chats_->addTempMessageWithContent("Not sent", "bob@x");
    const auto& kept = chats_->systemMessageObjects();
    ASSERT_GE(kept.size(), 2u);
    // New notices are appended, so the last two entries are the ones just added. The size check
    // above is fatal because size() - 2 would wrap around on a shorter list.
    const KLMessageAdapter& first = *kept[kept.size() - 2];
    const KLMessageAdapter& second = *kept.back();
    EXPECT_EQ(first.m_msgType, KLChatsMgr::kTempMessageType);
    EXPECT_EQ(first.m_msgBody, "History cleared");
    EXPECT_EQ(first.sessionID, "cat@x");
    // rfind with position 0 can match at the very start alone, which makes it a prefix test. It is
    // fatal because substr and stol below throw when the id is too short or has no number after
    // the prefix.
    ASSERT_EQ(first.m_msgID.rfind("temp_", 0), 0u);
    ASSERT_EQ(second.m_msgID.rfind("temp_", 0), 0u);
    // The five characters of the prefix are cut off and the rest is read as a number, so temp_7
    // must be followed by temp_8. The notices belong to different sessions, which shows that the
    // counter is shared. The starting number is left open.
    EXPECT_EQ(std::stol(second.m_msgID.substr(5)), std::stol(first.m_msgID.substr(5)) + 1);
    ASSERT_TRUE(second.m_timeStamp);
    const double seconds = second.m_timeStamp->timeIntervalSince1970();
    // The cast drops any fraction, so equality holds just for whole values: 1700000000.25 would be
    // compared with 1700000000 and fail.
    EXPECT_EQ(seconds, double(int64_t(seconds))) << "whole seconds";
    // Type 100 asks for the row's move, like any ordered line (the notice
    // itself dates nothing, so the row stays in its order).
    EXPECT_EQ(roadSince(from), (std::vector<std::string>{"list.openChatSessionWithID(cat@x, NO, YES)",
                                                         "list.openChatSessionWithID(bob@x, NO, YES)"}));
}

TEST_F(ChatRoutingTest, EditedMessagesRefreshTheRowOnlyInANarrowWindow)
{
    KLMasterWindow* window = KLPTMainWindowMgr::sharedMgr()->masterWindow();
    ASSERT_TRUE(window);
    // Narrow layout is what adds the row refresh: the same notification in the wide window of
    // EachEventTakesItsWholeRoadInOrder ends at the starred update. No controller is open for ann
    // yet, so this road has no session step.
    window->setCompressed(true);
    size_t from = mark();
    post("kIM_EditMessageResult", {{"sessionID", ns::Value("ann@x")}, {"xmppGuid", ns::Value("g")}});
    EXPECT_EQ(roadSince(from), (std::vector<std::string>{"starred.updateStarredMessage(g, ann@x, 3, nil)",
                                                         "list.updateTabWithSessionID(ann@x)"}));
    // The starred page's controller hears of it too.
    ASSERT_TRUE(chats_->openSessionCtrl(ids::kStarMessages));
    // The mark is taken again after the starred page is opened, so that whatever the opening logs
    // is not mistaken for part of the edit's road.
    from = mark();
    post("kIM_EditMessageResult", {{"sessionID", ns::Value("ann@x")}, {"xmppGuid", ns::Value("g")}});
    ASSERT_FALSE(roadSince(from).empty());
    EXPECT_EQ(roadSince(from).front(), "starredPage.onMessageEditedBack(ann@x)");
    // Narrow but docked out: no row to refresh.
    chats_->openSessionCtrl("ann@x");
    chats_->startSingleChatWindowWithSessionID("ann@x");
    from = mark();
    post("kIM_EditMessageResult", {{"sessionID", ns::Value("ann@x")}, {"xmppGuid", ns::Value("g")}});
    ASSERT_FALSE(roadSince(from).empty());
    // In the first part of this test the row refresh came right after the starred update and ended
    // the road. With the starred update now last, no refresh followed it.
    EXPECT_EQ(roadSince(from).back(), "starred.updateStarredMessage(g, ann@x, 3, nil)");
    // The window belongs to the shared main window manager, so the wide layout is put back before
    // the test ends.
    window->setCompressed(false);
}

TEST_F(ChatRoutingTest, OutdatedHistoryFlagsEverySessionAndRefreshesOnlyTheCurrent)
{
    // Selecting the row makes ann the current session and also creates her controller, which the
    // next line looks up without opening it. bob's is opened directly and does not become current.
    list_->setSelectedItem(ns::protect(list_->getNodeByID("ann@x")));
    KLChatsSessionViewCtrl* ann = chats_->getSessionCtrlByID("ann@x");
    KLChatsSessionViewCtrl* bob = chats_->openSessionCtrl("bob@x");
    ASSERT_TRUE(ann && bob);
    // A flag set beforehand shows that new flags are added to the old ones and do not replace
    // them. bob goes from 8 to 8 | 1 | 4 = 13, while ann starts at 0 and gets 1 | 4 = 5.
    bob->msgContentViewCtrl()->setIChatViewFlag(0x8);
    const size_t from = mark();
    // Sessions are handled in the order given, bob before ann. nobody@x has no controller and is
    // passed over without a trace in the road. The starred and file views are updated once, after
    // the sessions.
    chats_->onOutdatedHistoryRemoved({"bob@x", "ann@x", "nobody@x"});
    EXPECT_EQ(roadSince(from),
              (std::vector<std::string>{"content.setIChatViewFlag(bob@x, 13)", "content.setIChatViewFlag(ann@x, 5)",
                                        "content.updateUIByChatViewFlag(ann@x)", "starred.onStarMessageDataUpdate()",
                                        "files.updateAllFileView()"}));
    // The current session applied its flags; bob keeps them for later.
    EXPECT_EQ(ann->msgContentViewCtrl()->iChatViewFlag(), 0);
    EXPECT_EQ(bob->msgContentViewCtrl()->iChatViewFlag(), 0x8 | 0x1 | 0x4);

    // Unread counts ready: only the current session's list hears of it.
    const size_t next = mark();
    // This call does not name the current session and must log nothing. The next one names both
    // and yields a single line for ann, so the two calls together are checked against one entry.
    chats_->onChatSessionUnreadCountReady({"bob@x"});
    chats_->onChatSessionUnreadCountReady({"bob@x", "ann@x"});
    EXPECT_EQ(roadSince(next), std::vector<std::string>{"content.onChatSessionUnreadCountReady(ann@x)"});
}

TEST_F(ChatRoutingTest, ANamedNewChatOfTwoMakesAGroupWithMeAndSendsItsContent)
{
    const std::string me = KLNewCommonAPI::myJID();
    // An empty id would be found in any text, and the membership check below would then prove
    // nothing.
    ASSERT_FALSE(me.empty());
    list_->newChatAndShouldSelect(true);
    ASSERT_TRUE(list_->getNodeByID(ids::kNewChat));
    // Drops the core calls recorded so far, so the count below covers this new chat alone.
    core().recorder().clear();
    const size_t from = mark();
    post("kIM_ChatsCreateNewChat",
         {{"chatInfo", ns::Value(ns::Dict{{"name", ns::Value("Team Two")},
                                          {"jids", ns::Value(ns::Array{ns::Value("ann@x"), ns::Value("bob@x")})}})},
          {"data", ns::Value("kick-off at ten")}});
    // Gives steps that arrive through the main loop time to land before the core calls and the
    // road are read.
    ns::RunLoop::main().runFor(0.1);
    // This is the core call that makes the group. AFailedGroupIsToldAndTheComposerOpensAgain has
    // the same call answer false, and OneJidOrNoNameOpensTheFirstJid requires that it is not made.
    const auto made = core().recorder().callsTo("IKeloMessenger", 0, 94);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(made[0].arguments.at(0).description().find(me), std::string::npos) << "I am one of the members";
    const std::vector<std::string> road = roadSince(from);
    // Then the core's line that the group was made arrives on its own road.
    ASSERT_GE(road.size(), 4u) << ::testing::PrintToString(road);
    // The chosen jids keep their posted order and my own id is added at the end, so two jids make
    // a group of three.
    EXPECT_EQ(road[0], "channels.createMUC(Team Two, [ann@x,bob@x," + me + "])");
    // The simulated core picks the new group's id, so the checks match its prefix and leave the
    // rest open. The order matters: the group is opened, then the content is handed to its input,
    // and the new-chat row goes last.
    EXPECT_EQ(road[1].rfind("list.openChatSessionWithID(sim-channel-", 0), 0u);
    EXPECT_EQ(road[2].rfind("input.sendDataForNewChat(sim-channel-", 0), 0u);
    EXPECT_EQ(road[3], "list.removeSession(##new_chat##, 1)");
    // The new group is selected in place of the new-chat row.
    const KLChatsSessionHeadInfo* selected = List::infoOf(list_->selectedItem());
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->sessionID.rfind("sim-channel-", 0), 0u);
    EXPECT_EQ(list_->getNodeByID(ids::kNewChat), nullptr);
}

TEST_F(ChatRoutingTest, AFailedGroupIsToldAndTheComposerOpensAgain)
{
    list_->newChatAndShouldSelect(true);
    KLChatsSessionViewCtrl* composer = chats_->openSessionCtrl(ids::kNewChat);
    ASSERT_TRUE(composer && composer->inputViewCtrl());
    // Puts the composer in the locked state by hand, so finding it editable at the end can only
    // come from the failure path.
    composer->inputViewCtrl()->inputTextView()->setEditable(false);
    core().setAnswer("IKeloMessenger", 0, 94, ns::Value(false));
    KLToastCoordinator* toasts = KLPTMainWindowMgr::sharedMgr()->toastCoordinator();
    ASSERT_TRUE(toasts);
    // Toasts may already be there, so the test compares with the earlier count. The loop is not
    // run before the check: the failure has to be told within the post itself.
    const size_t before = toasts->toasts().size();
    post("kIM_ChatsCreateNewChat",
         {{"chatInfo", ns::Value(ns::Dict{{"name", ns::Value("Team")},
                                          {"jids", ns::Value(ns::Array{ns::Value("ann@x"), ns::Value("bob@x")})}})},
          {"data", ns::Value("hi")}});
    ASSERT_EQ(toasts->toasts().size(), before + 1);
    EXPECT_EQ(toasts->toasts().back()->information(), KXBundleHelper::localizedString(KLChatsMgr::kFailedEditGroupKey));
    EXPECT_EQ(toasts->toasts().back()->type(), KLToast::Error);
    EXPECT_TRUE(composer->inputViewCtrl()->inputTextView()->isEditable());
    EXPECT_TRUE(list_->getNodeByID(ids::kNewChat)) << "the new-chat row stays";
}

TEST_F(ChatRoutingTest, OneJidOrNoNameOpensTheFirstJid)
{
    struct Case {
        const char* name;
        ns::Dict chatInfo;
        const char* opened;
    };
    // A group needs both a name and at least two jids. The first case has a name but one jid, the
    // second has three jids but an empty name. In the second, bob is expected although ann stands
    // higher in the list, so the choice follows the posted order.
    const Case cases[] = {
        {"one jid", {{"name", ns::Value("Team")}, {"jids", ns::Value(ns::Array{ns::Value("cat@x")})}}, "cat@x"},
        {"three jids, no name",
         {{"name", ns::Value("")},
          {"jids", ns::Value(ns::Array{ns::Value("bob@x"), ns::Value("ann@x"), ns::Value("cat@x")})}},
         "bob@x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round removed the new-chat row, so every round has to create its own before
        // posting.
        list_->newChatAndShouldSelect(true);
        core().recorder().clear();
        post("kIM_ChatsCreateNewChat", {{"chatInfo", ns::Value(c.chatInfo)}, {"data", ns::Value("hello")}});
        EXPECT_TRUE(core().recorder().callsTo("IKeloMessenger", 0, 94).empty()) << "no group is made";
        const KLChatsSessionHeadInfo* selected = List::infoOf(list_->selectedItem());
        ASSERT_TRUE(selected);
        EXPECT_EQ(selected->sessionID, c.opened);
        EXPECT_EQ(list_->getNodeByID(ids::kNewChat), nullptr);
        KLChatsSessionViewCtrl* ctrl = chats_->getSessionCtrlByID(c.opened);
        ASSERT_TRUE(ctrl && ctrl->inputViewCtrl());
        EXPECT_TRUE(ctrl->inputViewCtrl()->calls().contains("sendDataForNewChat(hello)"));
    }
    // Missing parts stop it.
    const size_t from = mark();
    // The three posts leave out one part each: the list of jids is empty, the data is missing, or
    // the chat information is missing. None of them may open a session or make a group.
    post("kIM_ChatsCreateNewChat", {{"chatInfo", ns::Value(ns::Dict{{"jids", ns::Value(ns::Array{})}})}, {"data", ns::Value("x")}});
    post("kIM_ChatsCreateNewChat", {{"chatInfo", ns::Value(ns::Dict{{"jids", ns::Value(ns::Array{ns::Value("ann@x")})}})}});
    post("kIM_ChatsCreateNewChat", {{"data", ns::Value("x")}});
    EXPECT_TRUE(roadSince(from).empty());
}

TEST_F(ChatRoutingTest, AJumpToASearchHitOpensSearchModeInItsSession)
{
    KLChatsSessionViewCtrl* ann = chats_->openSessionCtrl("ann@x");
    ASSERT_TRUE(ann);
    ann->view(); // its list is built as the page is shown
    // The item is left unfilled, so the jump has to go by the msgID in the notification. The last
    // part of the test shows that the item's type still matters.
    auto hit = ns::make<KLChatMessageItemInfo>();
    size_t from = mark();
    post("kIM_JumpToSearchModeSession", {{"sessionID", ns::Value("ann@x")}, {"msgID", ns::Value("a1")},
                                         {"searchedItemInfo", ns::Value(hit)}});
    ASSERT_FALSE(roadSince(from).empty());
    // The road logs the request for search mode, not its outcome. It reads YES even when the
    // message is found in the list and the mode stays off, so the state is checked separately.
    EXPECT_EQ(roadSince(from).front(), "session.updateToSearchMode(YES, a1)");
    // a1 is in the list: the list jumps to it and search mode stays off.
    EXPECT_FALSE(ann->isSearchMode());
    EXPECT_TRUE(ann->msgContentViewCtrl()->calls().contains("jumpToMessageID(a1)"));
    // A hit the list does not hold opens the search view.
    post("kIM_JumpToSearchModeSession", {{"sessionID", ns::Value("ann@x")}, {"msgID", ns::Value("gone")},
                                         {"searchedItemInfo", ns::Value(hit)}});
    EXPECT_TRUE(ann->isSearchMode());
    EXPECT_EQ(ann->searchedMsgID(), "gone");
    // Not an item of a search: nothing.
    from = mark();
    // A string stands where the search item should be. Session and message are the valid pair from
    // the first jump, so the wrong type is the one reason for the empty road.
    post("kIM_JumpToSearchModeSession", {{"sessionID", ns::Value("ann@x")}, {"msgID", ns::Value("a1")},
                                         {"searchedItemInfo", ns::Value("a1")}});
    EXPECT_TRUE(roadSince(from).empty());
}

} // namespace
} // namespace ptuitest
