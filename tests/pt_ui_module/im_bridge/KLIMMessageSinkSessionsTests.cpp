// The messenger callbacks about conversations, messages and calls, fired by
// the simulated core at the module's real sink after a sign-in: what
// reaches the chats manager and its neighbours, what is posted, what the
// core is asked to store, and the lines a conversation gets.
#include "pt_ui_module/LoaderFixture.h"

#include "chats/KLChatsMgr.h"
#include "frame/KXLoader.h"
#include "frame/PTAppSinkNotifications.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KXInvitationItemAdapter.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLCallHistoryHelper.h"

#include "ns/Application.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/Workspace.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <map>

namespace ptuitest {
namespace {

using simcore::RecordedCall;

// The account signed in by the fixture; the recall rows use it as deleter, as channel owner and as
// the session of the user's own notes.
constexpr const char* kMe = simcore::SimMessenger::kDemoJid;

// The tests watch three records: posted_, the trace lines and the core's recorder. Each has a
// helper that returns what came since it was last emptied, so a row in a table is compared without
// the rows before it. An unread refresh can arrive half a second after its cause, so tests that
// count notifications must run the loop long enough for it.
class MessageSinkSessionsTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        ns::RunLoop::main().runFor(0.1);
        // Event 7 comes before event 0 and each gets a turn of the loop, so what one leaves for
        // the loop can run before the next. The chats manager must exist after that, or the test
        // body does not run.
        fire("app-event", {"7", "0"});
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"0", "0"});
        ns::RunLoop::main().runFor(0.1);
        ASSERT_NE(ui()->chatsMgr(), nullptr);
        for (const char* name : {kIM_ChatSessionUnreadUpdate, kIM_ChatsSessionMarkUnreadUpdate,
                                 kIM_SyncHistoryMessages_back, kIM_IndicationCallActionNotification,
                                 kIM_E2EKeyBindingFailed, kIM_RecallMessage, kIM_EditMessageResult, kIM_GiphyInfoGot,
                                 kIM_GiphyDownloaded, kIM_ChatsUpdateStarredSessions, kIM_EditMsgBlockedByContact,
                                 kIM_ChatsUpdateUnreadTip, KLNewCommonAPIKeys::kIM_ChatSessionResetUnreadCount,
                                 kNoti_IMCmd_Invitation}) {
            tokens_.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const ns::Notification& n) { posted_.push_back(n); }));
        }
        core().recorder().clear();
        pttrace::clear();
    }
    void TearDown() override
    {
        tokens_.clear();
        LoaderTest::TearDown();
    }

    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    void slot(std::vector<std::string> words) { fire("im-callback", std::move(words)); }

    // What reached the chats manager and its neighbours since the last call.
    std::vector<std::string> managerCalls()
    {
        std::vector<std::string> out;
        for (const std::string& line : pttrace::lines()) {
            // A line counts when it begins with one of these owners and holds a parenthesis;
            // onConnectReturn lines are left out, so they cannot upset an exact comparison. No
            // owner is the start of another, so a line is added once at most.
            for (const char* owner : {"KLChatsMgr.", "KLChatsStarredMessageMgr.", "KLSettingAccountViewController."}) {
                if (line.rfind(owner, 0) == 0 && line.find('(') != std::string::npos &&
                    line.find("onConnectReturn") == std::string::npos)
                    out.push_back(line);
            }
        }
        pttrace::clear();
        return out;
    }
    std::vector<ns::Notification> takePosted() { return std::exchange(posted_, {}); }
    std::vector<std::string> postedNames()
    {
        std::vector<std::string> names;
        for (const ns::Notification& n : takePosted())
            names.push_back(n.name());
        return names;
    }
    // The system lines the core was asked to store, each call's arguments.
    std::vector<ns::Array> storedLines()
    {
        std::vector<ns::Array> out;
        // Arguments of a stored line as the tests index them: 0 session or group, 1 buddy, 2 text,
        // 3 time in milliseconds, 4 type, 5 read, 6 message ID, 7 server time, 8 previous time.
        for (const RecordedCall& call : core().recorder().calls()) {
            if (call.name == "InsertSystemMessage")
                out.push_back(call.arguments);
        }
        // This empties the whole recorder, so calls to other functions must be looked at before
        // storedLines() is called.
        core().recorder().clear();
        return out;
    }
    static std::vector<std::string> strings(const ns::Value& array)
    {
        std::vector<std::string> out;
        for (const ns::Value& v : array.arrayValue())
            out.push_back(v.stringValue());
        return out;
    }
    static KLChatsMgr* chats() { return ui()->chatsMgr(); }

    std::vector<ns::Ref<ns::Object>> tokens_;
    std::vector<ns::Notification> posted_;
};

// --- Forwards -------------------------------------------------------------------------------

TEST_F(MessageSinkSessionsTest, SlotsThatForwardReachTheirManagerOnlyWithTheirIdsPresent)
{
    struct Row {
        std::vector<std::string> line;
        std::vector<std::string> calls;
    };
    // A dash is an empty word. Blank IDs are dropped from lists and the rest arrives in order, so
    // s2, a blank and s1 give [s1,s2]. An empty list is still passed on by slot 141. Slot 125
    // takes session then message, but the manager is told the message first. Slot 60 reaches none
    // of the watched owners.
    const Row rows[] = {
        {{"76", "s1", "ann@x", "m1"}, {"KLChatsMgr.onMessageRecieved(s1, ann@x, m1)"}},
        {{"76", "s1", "-", "m1"}, {}},
        {{"76", "-", "ann@x", "m1"}, {}},
        {{"76", "s1", "ann@x", "-"}, {}},
        {{"70", "s1", "m1", "3"}, {"KLChatsMgr.onMessageSentConfirm(s1, m1, 3)"}},
        {{"70", "s1", "-", "0"}, {}},
        {{"77", "s1", "2"}, {"KLChatsMgr.inputStatusChangedWithSessionId(s1, 2)"}},
        {{"77", "-", "2"}, {}},
        {{"61"}, {"KLChatsMgr.onGroupListReady()"}},
        {{"62"}, {"KLChatsMgr.onRecentChatReady()"}},
        {{"60"}, {}},
        {{"63", "s2", "-", "s1"}, {"KLChatsMgr.onChatSessionUnreadCountReady([s1,s2])"}},
        {{"124", "s1", "5"}, {"KLChatsMgr.onE2ESessionStateUpdate(s1, 5)"}},
        {{"124", "-", "5"}, {}},
        {{"125", "s1", "m1", "2"}, {"KLChatsMgr.onE2EMessageStateUpdate(m1, s1, 2)"}},
        {{"125", "s1", "-", "2"}, {}},
        // The routing then has the starred messages reloaded.
        {{"141", "s1", "-", "s2"},
         {"KLChatsMgr.onOutdatedHistoryRemoved([s1,s2])", "KLChatsStarredMessageMgr.onStarMessageDataUpdate()"}},
        {{"141"}, {"KLChatsMgr.onOutdatedHistoryRemoved([])", "KLChatsStarredMessageMgr.onStarMessageDataUpdate()"}},
        {{"65"}, {"KLChatsMgr.resetRobotCommand()"}},
        {{"55"}, {"KLChatsStarredMessageMgr.onStarMessageDataUpdate()"}},
        {{"58", "-", "0", "s1=m1"}, {}},
        {{"66"}, {"KLSettingAccountViewController.reloadListWithRefresh(NO)"}},
        {{"67"}, {"KLSettingAccountViewController.reloadListWithRefresh(NO)"}},
        {{"68"}, {"KLSettingAccountViewController.reloadListWithRefresh(NO)"}},
        {{"69"}, {"KLSettingAccountViewController.reloadListWithRefresh(NO)"}},
        {{"156", "-", "name=a.pdf"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line[0] + (row.line.size() > 1 ? " " + row.line[1] : std::string()));
        slot(row.line);
        EXPECT_EQ(managerCalls(), row.calls);
    }
}

TEST_F(MessageSinkSessionsTest, ListLoadedAsksForTheLastMessagesThenTellsTheGroupListIsReady)
{
    // The session is created first and the recorder cleared after it, so the one call counted
    // below is caused by slot 59.
    core().messenger().session("s1@x");
    core().recorder().clear();
    slot({"59"});
    EXPECT_EQ(core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 120).size(), 1u);
    EXPECT_EQ(managerCalls(), std::vector<std::string>{"KLChatsMgr.onGroupListReady()"});
}

TEST_F(MessageSinkSessionsTest, StarredSyncAndSharedFileCarryTheirDictionaries)
{
    // The words after the result 4 are pairs of a session and its IDs. Only parts of the trace
    // line are compared, so the test does not depend on how the dictionary is printed.
    slot({"58", "r1", "4", "s1=m1,-,m2", "s2=-", "-=m3"});
    std::vector<std::string> calls = managerCalls();
    ASSERT_EQ(calls.size(), 1u);
    // Only s1: s2 has no ids left and the third has no session.
    EXPECT_EQ(calls[0].rfind("KLChatsStarredMessageMgr.onStarMessagesDataSyncBackWithResult(4, ", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find("s1"), std::string::npos);
    EXPECT_NE(calls[0].find("m2"), std::string::npos);
    EXPECT_EQ(calls[0].find("s2"), std::string::npos);
    EXPECT_EQ(calls[0].find("m3"), std::string::npos);
    // The request ID comes last in the call although it is first in the event; the text compared
    // is five characters long.
    EXPECT_EQ(calls[0].substr(calls[0].size() - 5), ", r1)");

    // The size is above 4294967295, so passing it through 32 bits anywhere on the way would change
    // the digits looked for.
    slot({"156", "s1", "type=2", "file=f1", "name=a.pdf", "size=5000000000"});
    calls = managerCalls();
    ASSERT_EQ(calls.size(), 1u);
    for (const char* part : {"onFileIntegrationShareSelected(s1, ", "_type", "_integration_file_ID", "_preview_url",
                             "_download_url", "_thumbnail_url", "a.pdf", "5000000000"})
        EXPECT_NE(calls[0].find(part), std::string::npos) << part << " in " << calls[0];
}

// --- Session list and unread counts ---------------------------------------------------------

TEST_F(MessageSinkSessionsTest, TenListUpdatesWithinHalfASecondGiveOneUnreadRefreshHalfASecondAfterTheLast)
{
    // The last update is fired 0.36 s after the first and the loop ends 0.04 s later. Running 0.45
    // s more stops 0.49 s after that update, still before the refresh, and another 0.02 s passes
    // the half second. A timer that did not restart with each update would have posted by the
    // second check.
    for (int i = 0; i < 10; ++i) {
        fire("im-sessions-updated", {});
        ns::RunLoop::main().runFor(0.04);
    }
    EXPECT_TRUE(takePosted().empty());
    ns::RunLoop::main().runFor(0.5 - 0.04 - 0.01);
    EXPECT_TRUE(takePosted().empty()) << "not before 0.5 s after the last";
    ns::RunLoop::main().runFor(0.02);
    const std::vector<ns::Notification> posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name(), kIM_ChatsUpdateUnreadTip);
    EXPECT_TRUE(posted[0].userInfo().empty());
    ns::RunLoop::main().runFor(2);
    EXPECT_TRUE(takePosted().empty());

    // Clean-up cancels a pending refresh.
    fire("im-sessions-updated", {});
    // The refresh is waiting when cleanup() is called, and a full second, twice its delay, passes
    // without it.
    loader()->imMessageHelper()->imSinkWrapper()->cleanup();
    ns::RunLoop::main().runFor(1);
    EXPECT_TRUE(takePosted().empty());
}

TEST_F(MessageSinkSessionsTest, MarkedUnreadUpdatesPostAtOnceOrQueueTheMarkUpdate)
{
    // With sessions: the ids at once, and the list refresh.
    fire("im-sessions-updated", {"unread", "s3", "s1", "-", "s2"});
    // Read without a turn of the loop, which proves the post is immediate. The refresh this update
    // also asks for comes only later, so one notification is expected here.
    std::vector<ns::Notification> posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name(), kIM_ChatSessionUnreadUpdate);
    EXPECT_EQ(strings(posted[0].userInfo().at("sessionIDList")), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(posted[0].object(), nullptr);

    // With none: queued, each one (no coalescing), delivered on the next
    // pass, also while a modal panel runs the loop.
    fire("im-sessions-updated", {"unread"});
    fire("im-sessions-updated", {"unread"});
    EXPECT_TRUE(takePosted().empty());
    // Two entries show that equal notifications are kept apart in the queue and that nothing else
    // is waiting there.
    EXPECT_EQ(ns::NotificationQueue::defaultQueue().queuedCount(), 2u);
    // A turn of 0.01 s is enough for the queue but far too short for the refresh, so only the two
    // mark updates appear.
    ns::RunLoop::main().runInMode(ns::RunLoopMode::ModalPanel, 0.01);
    EXPECT_EQ(postedNames(),
              (std::vector<std::string>{kIM_ChatsSessionMarkUnreadUpdate, kIM_ChatsSessionMarkUnreadUpdate}));
    // All three asked for one unread refresh.
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(postedNames(), std::vector<std::string>{kIM_ChatsUpdateUnreadTip});

    // Slot 56 passes its single ID on as a list of one under sessionIDList, while slot 53 sends a
    // plain string under sessionID. Both stay silent for an empty ID.
    slot({"56", "s9"});
    posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(strings(posted[0].userInfo().at("sessionIDList")), std::vector<std::string>{"s9"});
    slot({"56", "-"});
    slot({"53", "-"});
    EXPECT_TRUE(takePosted().empty());
    slot({"53", "s9"});
    posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name(), KLNewCommonAPIKeys::kIM_ChatSessionResetUnreadCount);
    EXPECT_EQ(posted[0].userInfo().at("sessionID").stringValue(), "s9");
    slot({"147"});
    EXPECT_EQ(postedNames(), std::vector<std::string>{kIM_ChatsUpdateStarredSessions});
}

// --- Calls ----------------------------------------------------------------------------------

TEST_F(MessageSinkSessionsTest, CallLinesAreStoredReadForRoomSystemsAndAnsweredTypes)
{
    // The core must know room@x as a room contact before the call comes: its type 50 line is then
    // stored as read and not announced, while Ann's type 50 line is unread and announced.
    fire("im-set", {"buddy", "room@x", "room-contact=1"});
    fire("im-set", {"buddy", "ann@x", "name=Ann"});
    struct Row {
        const char* peer;
        int type;
        bool read;
        bool announced;
    };
    const Row rows[] = {
        {"ann@x", 50, false, true}, {"ann@x", 51, true, true},  {"ann@x", 52, true, true},
        {"ann@x", 53, true, true},  {"ann@x", 55, false, true}, {"room@x", 50, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.peer) + " " + std::to_string(row.type));
        fire("im-call", {"79", row.peer, "c1", "session=s1", "second-session=s2", "type=" + std::to_string(row.type),
                         "time=1700000000000", "server-time=11", "prev-time=10", "meeting=845123456", "flag=0"});
        const std::vector<ns::Array> lines = storedLines();
        ASSERT_EQ(lines.size(), 1u);
        // Comparing the descriptions checks all nine arguments at once. The call ID c1 serves both
        // as the line's text and as its message ID, and the line belongs to the first session, s1.
        EXPECT_EQ(ns::Value(lines[0]).description(),
                  ns::Value(ns::Array{ns::Value("s1"), ns::Value(std::string(row.peer)), ns::Value("c1"),
                                      ns::Value(int64_t(1700000000000)), ns::Value(int64_t(row.type)),
                                      ns::Value(row.read), ns::Value("c1"), ns::Value(uint64_t(11)),
                                      ns::Value(uint64_t(10))})
                      .description());
        // The announcement names the second session, s2, where the stored line has s1.
        EXPECT_EQ(managerCalls(), row.announced ? std::vector<std::string>{"KLChatsMgr.onMessageRecieved(s2, " +
                                                                           std::string(row.peer) + ", c1)"}
                                                : std::vector<std::string>{});
        ASSERT_FALSE(loader()->callHistoryHelper()->meetingCalls().empty());
        const KLCallHistoryHelper::MeetingCall& entry = loader()->callHistoryHelper()->meetingCalls().back();
        EXPECT_EQ(entry.peer, row.peer);
        EXPECT_EQ(entry.meetingId, "845123456");
        EXPECT_TRUE(entry.isIncoming);
        EXPECT_EQ(entry.status, 55) << "a call with a first session is written as 55";
        EXPECT_TRUE(entry.isOnlyAudio);
        EXPECT_EQ(entry.callId, "c1");
    }
    // Without a first session the history keeps the record's type; video.
    fire("im-call", {"79", "ann@x", "c2", "type=52", "meeting=845123456", "flag=1"});
    EXPECT_EQ(loader()->callHistoryHelper()->meetingCalls().back().status, 52);
    EXPECT_FALSE(loader()->callHistoryHelper()->meetingCalls().back().isOnlyAudio);
    // No peer or no call id: nothing.
    const size_t entries = loader()->callHistoryHelper()->meetingCalls().size();
    storedLines();
    fire("im-call", {"79", "-", "c3", "type=50", "meeting=1"});
    fire("im-call", {"79", "ann@x", "-", "type=50", "meeting=1"});
    EXPECT_TRUE(storedLines().empty());
    EXPECT_EQ(loader()->callHistoryHelper()->meetingCalls().size(), entries);
    // Nothing has taken the notifications until now, so this covers each call above: types 50 to
    // 53 and 55 post none of the watched names.
    EXPECT_TRUE(takePosted().empty());
}

TEST_F(MessageSinkSessionsTest, ACallOfType54PostsTheWholeMeetingNumber)
{
    // The number does not fit in 32 bits, so a shortened one would fail the comparison below.
    fire("im-call", {"79", "ann@x", "c1", "type=54", "meeting=9876543210123"});
    const std::vector<ns::Notification> posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name(), kIM_IndicationCallActionNotification);
    EXPECT_EQ(posted[0].userInfo().at("meetingNumber").toInt64(), 9876543210123);
}

TEST_F(MessageSinkSessionsTest, Slot80WritesOnlyType55LinesAndTellsNobody)
{
    fire("im-call", {"80", "ann@x", "c1", "type=54", "meeting=1"});
    EXPECT_TRUE(storedLines().empty());
    // The same slot with type 54 stored nothing. With type 55 the line is stored as read, unlike
    // the type 55 line from slot 79, and the chats manager is not told.
    fire("im-call", {"80", "ann@x", "c1", "session=s1", "type=55", "time=2000", "meeting=77", "flag=1"});
    const std::vector<ns::Array> lines = storedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][0].stringValue(), "s1");
    EXPECT_EQ(lines[0][1].stringValue(), "s1") << "the first session string is the buddy too";
    EXPECT_EQ(lines[0][4].toInt64(), 55);
    EXPECT_TRUE(lines[0][5].toBool());
    EXPECT_EQ(managerCalls(), std::vector<std::string>{});
    ASSERT_FALSE(loader()->callHistoryHelper()->meetingCalls().empty());
    const KLCallHistoryHelper::MeetingCall& entry = loader()->callHistoryHelper()->meetingCalls().back();
    // The history still gets the caller from the event, though the stored line has s1 in the
    // buddy's place.
    EXPECT_EQ(entry.peer, "ann@x");
    EXPECT_EQ(entry.status, 55);
    EXPECT_EQ(entry.meetingId, "77");
}

TEST_F(MessageSinkSessionsTest, AChatInvitationGoesOutAsTheInvitationEventWithItsOwnCopy)
{
    slot({"82", "s1", "ann@x", "meeting=845123456", "name=Ann"});
    const std::vector<ns::Notification> posted = takePosted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0].name(), kNoti_IMCmd_Invitation);
    slot({"82", "s1", "-", "meeting=1"});
    EXPECT_TRUE(takePosted().empty());
}

// --- History --------------------------------------------------------------------------------

TEST_F(MessageSinkSessionsTest, BothHistoryAnswersSayTheirShape)
{
    fire("im-history", {"count", "s1", "r1", "20", "3"});
    std::vector<ns::Notification> posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name(), kIM_SyncHistoryMessages_back);
    // The count answer is sent in the wrapper's name and the page answer below without a sender,
    // so an observer that filters by the wrapper would get only the first.
    EXPECT_EQ(posted[0].object(), static_cast<ns::Object*>(loader()->imMessageHelper()->imSinkWrapper()));
    const ns::Dict& count = posted[0].userInfo();
    EXPECT_EQ(count.at("shape").stringValue(), "count");
    EXPECT_EQ(count.at("requestID").stringValue(), "r1");
    EXPECT_EQ(count.at("sessionID").stringValue(), "s1");
    EXPECT_EQ(count.at("count").toInt64(), 20);
    EXPECT_EQ(count.at("errorCode").toInt64(), 3);
    fire("im-history", {"count", "s1", "-", "20"});
    EXPECT_TRUE(takePosted().empty());

    // The page carries message objects instead of IDs, so the messages have to be known to the
    // core first.
    fire("im-set", {"message", "s1", "m1", "body=one"});
    fire("im-set", {"message", "s1", "m2", "body=two"});
    fire("im-history", {"page", "s1", "r2", "first=1", "result=0", "ids=m2,-,m9,m1"});
    posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].object(), nullptr);
    const ns::Dict& page = posted[0].userInfo();
    EXPECT_EQ(page.at("shape").stringValue(), "page");
    EXPECT_TRUE(page.at("isFirst").toBool());
    EXPECT_EQ(page.at("result").toInt64(), 0);
    std::vector<std::string> ids;
    for (const ns::Value& v : page.at("array").arrayValue())
        ids.push_back(v.objectAs<KLMessageAdapter>()->m_msgID);
    // The blank and the unknown m9 drop out and the order of the event is kept: m2, blank, m9, m1
    // gives m2, m1, with no sorting.
    EXPECT_EQ(ids, (std::vector<std::string>{"m2", "m1"})) << "unknown ids are left out";
    fire("im-history", {"page", "s1", "-", "ids=m1"});
    EXPECT_TRUE(takePosted().empty());
}

// --- Recalled messages ----------------------------------------------------------------------

TEST_F(MessageSinkSessionsTest, RecallLinesOnlyForMyDeletionsMyMessagesOrChannelAdminsNeverInMyNotes)
{
    fire("im-set", {"buddy", "bo@x", "name=Bo"});
    // The two groups differ in owner and flag: the signed-in account owns chan, Bo owns team.
    // Those differences decide whether Bo's deletion of his own message leaves a line.
    fire("im-set", {"group", "chan@conference.x", "name=Chan", "owner=" + std::string(kMe), "flag=8"});
    fire("im-set", {"group", "team@conference.x", "name=Team", "owner=bo@x", "flag=16"});
    fire("im-set", {"session", "chan@conference.x", "group=1"});
    fire("im-set", {"session", "team@conference.x", "group=1"});
    fire("im-set", {"session", "bo@x", "peer=bo@x"});
    struct Row {
        const char* name;
        std::string session, deleter, sender;
        int kind;
        const char* body;  // empty: no line
        bool refresh;
    };
    const std::string me = kMe;
    const Row rows[] = {
        {"mine, deleted by me", "bo@x", me, me, 1, "You deleted a message.", false},
        {"another's, deleted by me", "bo@x", me, "bo@x", 0, "You deleted a message.", false},
        {"mine, deleted by Bo", "bo@x", "bo@x", me, 1, "Bo deleted a message.", false},
        {"Bo's own, kind 0", "bo@x", "bo@x", "bo@x", 0, "", true},
        {"Bo's own, kind 2", "team@conference.x", "bo@x", "bo@x", 2, "", true},
        {"Bo's own in a group chat", "team@conference.x", "bo@x", "bo@x", 1, "", true},
        {"Bo's own in my channel", "chan@conference.x", "bo@x", "bo@x", 1, "Bo deleted a message.", false},
        {"my notes", me, me, me, 1, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The time ends in 999 ms and is stored as 1700000000000, cut down to the second and not
        // rounded up. The word msg= gives the stored line its message ID, while the guid g1 is
        // what the notification carries.
        fire("im-recall", {row.session, "g1", row.deleter, "sender=" + row.sender, "kind=" + std::to_string(row.kind),
                           "time=1700000000999", "msg=r1", "server-time=12", "prev-time=11"});
        std::vector<ns::Notification> posted = takePosted();
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted[0].name(), kIM_RecallMessage);
        EXPECT_EQ(posted[0].userInfo().at("owner").stringValue(), row.deleter);
        EXPECT_EQ(posted[0].userInfo().at("xmppGuid").stringValue(), "g1");
        EXPECT_EQ(posted[0].userInfo().at("result").toInt64(), 1);
        const std::vector<ns::Array> lines = storedLines();
        const size_t shown = chats()->systemMessagesReceived().size();
        if (*row.body) {
            ASSERT_EQ(lines.size(), 1u);
            // A group is recognised by its address here. Its ID goes into argument 0 and a single
            // buddy's into argument 1, with the other one left empty.
            const bool group = row.session.find("@conference") != std::string::npos;
            EXPECT_EQ(lines[0][0].stringValue(), group ? row.session : "");
            EXPECT_EQ(lines[0][1].stringValue(), group ? "" : row.session);
            EXPECT_EQ(lines[0][2].stringValue(), row.body);
            EXPECT_EQ(lines[0][3].toInt64(), 1700000000000) << "whole seconds";
            EXPECT_EQ(lines[0][4].toInt64(), 80);
            EXPECT_TRUE(lines[0][5].toBool());
            EXPECT_EQ(lines[0][6].stringValue(), "r1");
            EXPECT_EQ(lines[0][7].toUInt64(), 12u);
            EXPECT_GE(shown, 1u);
        } else {
            EXPECT_TRUE(lines.empty());
        }
        // The refresh comes half a second after the recall. Waiting 0.6 s lets it show in the row
        // that caused it and keeps it out of the next one.
        ns::RunLoop::main().runFor(0.6);
        EXPECT_EQ(postedNames(), row.refresh ? std::vector<std::string>{kIM_ChatsUpdateUnreadTip}
                                             : std::vector<std::string>{});
    }
    // A failed recall only announces itself; an empty guid not even that.
    fire("im-recall", {"bo@x", "g2", kMe, "flag=0"});
    EXPECT_EQ(postedNames(), std::vector<std::string>{kIM_RecallMessage});
    EXPECT_TRUE(storedLines().empty());
    fire("im-recall", {"bo@x", "-", kMe});
    EXPECT_TRUE(takePosted().empty());
}

// --- Chat tips ------------------------------------------------------------------------------

TEST_F(MessageSinkSessionsTest, ChatTipsBecomeType88LinesByKind)
{
    fire("im-set", {"buddy", "ann@x", "name=Ann"});
    struct Row {
        int kind;
        const char* body;
        bool scroll;
    };
    // Kinds 1 and 3 share one text, and kind 2 speaks of the user's own organization and names no
    // contact. Only the two kinds about being blocked, 9 and 10, have the scroll flag set.
    const Row rows[] = {
        {1, "You cannot chat with Ann: their organization restricts messages from other domains.", false},
        {2, "You cannot chat with this contact: your organization restricts messages to other domains.", false},
        {3, "You cannot chat with Ann: their organization restricts messages from other domains.", false},
        {4, "You cannot send messages to Ann at this time.", false},
        {5, "You can only chat with your contacts.", false},
        {9, "You cannot delete this message because Ann has blocked you.", true},
        {10, "You cannot edit this message because Ann has blocked you.", true},
        {11, "Chat has been disabled by your administrator.", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const size_t shown = chats()->systemMessagesReceived().size();
        slot({"145", "ann@x", std::to_string(row.kind)});
        const std::vector<ns::Array> lines = storedLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0][0].stringValue(), "");
        EXPECT_EQ(lines[0][1].stringValue(), "ann@x");
        EXPECT_EQ(lines[0][2].stringValue(), row.body);
        EXPECT_EQ(lines[0][4].toInt64(), 88);
        EXPECT_TRUE(lines[0][5].toBool());
        EXPECT_EQ(lines[0][6].stringValue(), "");
        ASSERT_EQ(chats()->systemMessagesReceived().size(), shown + 1);
        EXPECT_EQ(chats()->systemMessagesReceived().back().second, row.scroll);
        EXPECT_TRUE(takePosted().empty()) << "the edit tip's notification is queued, not posted";
        // One short turn of the loop delivers the queue. Doing so for each kind shows that only
        // kind 10 queues the notification about a blocked edit, and leaves none of it for the next
        // row.
        ns::RunLoop::main().runFor(0.01);
        const std::vector<ns::Notification> queued = takePosted();
        if (row.kind == 10) {
            ASSERT_EQ(queued.size(), 1u);
            EXPECT_EQ(queued[0].name(), kIM_EditMsgBlockedByContact);
            EXPECT_EQ(queued[0].userInfo().at("buddyJid").stringValue(), "ann@x");
        } else {
            EXPECT_TRUE(queued.empty());
        }
    }
    // An unknown contact is named by its JID; kind 7 and an empty id: nothing.
    slot({"145", "zed@x", "4"});
    const std::vector<ns::Array> unknown = storedLines();
    ASSERT_FALSE(unknown.empty());
    EXPECT_EQ(unknown[0][2].stringValue(), "You cannot send messages to zed@x at this time.");
    slot({"145", "ann@x", "7"});
    slot({"145", "-", "4"});
    EXPECT_TRUE(storedLines().empty());
}

// --- Notifications of the other slots -------------------------------------------------------

TEST_F(MessageSinkSessionsTest, EncryptionEditAndAnimatedImageSlotsPostTheirUserInformation)
{
    // Only the first of the three events posts: the second has no message IDs and the third no
    // session.
    slot({"127", "s1", "m1", "-", "m2"});
    slot({"127", "s1"});
    slot({"127", "-", "m1"});
    std::vector<ns::Notification> posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name(), kIM_E2EKeyBindingFailed);
    EXPECT_EQ(strings(posted[0].userInfo().at("array")), (std::vector<std::string>{"m1", "m2"}));

    slot({"131", "me@x", "s1", "g1", "no"});
    // This event has no session and posts nothing, so the one notification below, with result
    // false, comes from the event before.
    slot({"131", "me@x", "-", "g1", "yes"});
    posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FALSE(posted[0].userInfo().at("result").toBool());
    EXPECT_EQ(posted[0].userInfo().at("xmppGuid").stringValue(), "g1");

    struct Giphy {
        std::vector<std::string> line;
        std::vector<std::string> keys;
    };
    // The list form needs result 0, a request ID and at least one image ID. When one of these is
    // absent, the other form is posted, with the list's size and the result. The whole set of keys
    // is compared, so a key too many fails as well.
    const Giphy giphies[] = {
        {{"137", "0", "r1", "g1", "-", "g2"}, {"_giphy_id_list", "_req_id"}},
        {{"138", "0", "r1", "g1"}, {"_giphy_id_list", "_req_id"}},
        {{"137", "0", "-", "g1"}, {"_giphy_id_list_size", "_req_id", "_result"}},
        {{"137", "3", "r1", "g1"}, {"_giphy_id_list_size", "_req_id", "_result"}},
        {{"137", "0", "r1"}, {"_giphy_id_list_size", "_req_id", "_result"}},
    };
    for (const Giphy& g : giphies) {
        slot(g.line);
        posted = takePosted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].name(), kIM_GiphyInfoGot);
        std::vector<std::string> keys;
        for (const auto& [key, value] : posted[0].userInfo())
            keys.push_back(key);
        EXPECT_EQ(keys, g.keys);
    }
    slot({"137", "0", "r1", "g1", "-", "g2"});
    posted = takePosted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(strings(posted[0].userInfo().at("_giphy_id_list")), (std::vector<std::string>{"g1", "g2"}));
    // An observer has to tell the two forms apart by their keys, since the failure form can carry
    // result 0 when only the request ID is empty.
    slot({"137", "0", "-", "g1", "g2"});
    posted = takePosted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0].userInfo().at("_result").toInt64(), 0) << "the failure form with result 0";

    // Empty path and session are sent as empty strings under their keys and do not stop the
    // notification.
    slot({"139", "2", "r1", "-", "-", "g1"});
    posted = takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].userInfo().at("_result").toInt64(), 2);
    EXPECT_EQ(posted[0].userInfo().at("_local_path").stringValue(), "");
    EXPECT_EQ(posted[0].userInfo().at("_session_id").stringValue(), "");
    EXPECT_EQ(posted[0].userInfo().at("_giphy_id").stringValue(), "g1");
}

// --- Requests to the application ------------------------------------------------------------

TEST_F(MessageSinkSessionsTest, OnlyHttpsLinksOpen)
{
    auto* workspace = dynamic_cast<ns::RecordingWorkspaceBackend*>(ns::Workspace::shared().backend().get());
    ASSERT_NE(workspace, nullptr);
    // Besides other schemes the list has an https address with no host and one with a space in the
    // host, so the scheme alone is not enough.
    const std::vector<std::string> refused = {"http://x.example/a", "file:///etc/passwd", "corvane://join?x=1",
                                              "mailto:a@x.example", "tel:5551234", "sip:a@x.example",
                                              "javascript:alert(1)", "https://", "https://exa mple.com"};
    for (const std::string& address : refused)
        slot({"158", "a", address, "0"});
    // These two use an address that opens further down, so what stops them is the last word 1 and
    // the empty first word.
    slot({"158", "a", "https://x.example/page?q=1", "1"});
    slot({"158", "-", "https://x.example/page?q=1", "0"});
    EXPECT_EQ(workspace->openedURLs(), std::vector<std::string>{});
    slot({"158", "a", "https://x.example/page?q=1", "0"});
    EXPECT_EQ(workspace->openedURLs(), std::vector<std::string>{"https://x.example/page?q=1"});
}

TEST_F(MessageSinkSessionsTest, BringToFrontActivatesOnlyAnInactiveApplicationWithoutAKeyWindow)
{
    ns::Application& app = ns::Application::shared();
    app.deactivate();
    ASSERT_FALSE(app.isActive());
    // Read before the slot is called, because activation may change the key window. The test then
    // holds in both cases: with a key window the application must stay inactive, without one it
    // must become active.
    const bool hadKeyWindow = app.keyWindow() != nullptr;
    slot({"157", "x"});
    EXPECT_EQ(app.isActive(), !hadKeyWindow);
}

} // namespace
} // namespace ptuitest
