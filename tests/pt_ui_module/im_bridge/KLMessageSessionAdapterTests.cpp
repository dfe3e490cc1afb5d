// The session handle against conversations set up with the simulated
// core's "im-set session" and "im-set message" lines: every operation finds
// the core conversation again by id and reaches its slot, or gives its
// neutral result without a messenger; the page rules, drafts, edit
// records, mark-unread order, send errors and message look-ups; and the
// wrapper of the core's older session record.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KXIMMessageAdapter.h"
#include "im_bridge/KXIMSessionAdapter.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kHandleSession = "ann@x";
constexpr const char* kChatSessionInterface = simcore::SimChatSession::kInterface;

class KLMessageSessionAdapterTest : public AdapterTest {
protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        startModule();
        line({"buddy", "ann@x", "name=Ann Lee"});
        line({"session", kHandleSession, "peer=ann@x", "unread=2", "at-me=1", "read-time=77", "mentioned=m2,,m3",
              "more-at-server=500"});
        for (int i = 1; i <= 3; ++i) {
            const std::string id = "m" + std::to_string(i);
            line({"message", kHandleSession, id, "body=text " + id, "sender=ann@x", "guid=g" + std::to_string(i),
                  "server-time=" + std::to_string(i * 1000), "time=" + std::to_string(i * 1000)});
        }
        core().recorder().clear();
    }
    void TearDown() override
    {
        if (client())
            messenger()->cleanup();
        AdapterTest::TearDown();
    }
    static KLMessengerAdapter* messenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }
    static ns::Ref<KLMessageSessionAdapter> handle(const std::string& id = kHandleSession)
    {
        return KLMessageSessionAdapter::withSessionID(id);
    }
    simcore::SimChatSession& session(const std::string& id = kHandleSession) { return core().messenger().session(id); }

    void line(std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-set", words, error)) << error;
    }
    // Adds n messages m1..mn (server time i); failed ones are send errors.
    void fill(const std::string& id, int n, const std::set<int>& failed = {})
    {
        for (int i = 1; i <= n; ++i) {
            simcore::SimMessage& m = session(id).message("m" + std::to_string(i));
            m.data.serverTime = uint64_t(i);
            m.data.state = failed.count(i) ? 4 : 0;
        }
    }
    ns::Array lastArguments(int slot)
    {
        const auto calls = callsTo(kChatSessionInterface, 0, slot);
        return calls.empty() ? ns::Array{ns::Value("not called")} : calls.back().arguments;
    }
    static std::vector<std::string> ids(const std::optional<KLMessageSessionAdapter::Messages>& messages)
    {
        std::vector<std::string> out;
        for (const auto& m : messages.value_or(KLMessageSessionAdapter::Messages{}))
            out.push_back(m->m_msgID);
        return out;
    }
};

struct SessionHandleCase {
    const char* method;
    int slot;
    std::function<ns::Value(const KLMessageSessionAdapter&)> call;
    ns::Value expected;
    // Without a messenger.
    ns::Value absent;
};

ns::Value handleIdOf(const ns::Ref<KLMessageAdapter>& m)
{
    return m ? ns::Value(m->m_msgID) : ns::Value();
}

TEST_F(KLMessageSessionAdapterTest, EachOperationFindsItsConversationAgainAndGivesItsNeutralResultWithoutOne)
{
    using H = KLMessageSessionAdapter;
    const std::vector<SessionHandleCase> cases = {
        {"isGroup", 1, [](const H& h) { return ns::Value(h.isGroup()); }, false, false},
        {"getLastMessage", 4, [](const H& h) { return handleIdOf(h.getLastMessage()); }, "m3", ns::Value()},
        {"getLastTextMessage", 5, [](const H& h) { return handleIdOf(h.getLastTextMessage()); }, "m3", ns::Value()},
        {"getMessageCount", 6, [](const H& h) { return ns::Value(h.getMessageCount()); }, 3u, 0u},
        {"getUnreadMessageCount", 7, [](const H& h) { return ns::Value(h.getUnreadMessageCount()); }, 2u, 0u},
        {"getUnreadMessageCountBySetting", 8, [](const H& h) { return ns::Value(h.getUnreadMessageCountBySetting()); },
         2u, 0u},
        {"hasMoreMessagesAtServerSide:", 11,
         [](const H& h) {
             std::optional<int64_t> time = 1;
             const bool more = h.hasMoreMessagesAtServerSide(&time);
             return ns::Value(std::to_string(more) + ":" + (time ? std::to_string(*time) : "nil"));
         },
         "1:500", "0:1"},
        {"mentionedArray", 15,
         [](const H& h) {
             ns::Array out;
             for (const auto& id : h.mentionedArray())
                 out.push_back(id);
             return ns::Value(out);
         },
         ns::Array{"m2", "m3"}, ns::Array{}},
        {"hasUnreadMessageAtMe", 16, [](const H& h) { return ns::Value(h.hasUnreadMessageAtMe()); }, true, false},
        {"getReadedMessageTime", 27, [](const H& h) { return ns::Value(h.getReadedMessageTime()); }, 77, 0},
        {"getMessageByID:", 44, [](const H& h) { return handleIdOf(h.getMessageByID("m2")); }, "m2", ns::Value()},
        {"getMessageByXMPPGuid:", 45, [](const H& h) { return handleIdOf(h.getMessageByXMPPGuid("g1")); }, "m1",
         ns::Value()},
        {"getMessageByServerSideTime:", 24, [](const H& h) { return handleIdOf(h.getMessageByServerSideTime(3000)); }, "m3",
         ns::Value()},
        {"getMessageByIndex:", 43, [](const H& h) { return handleIdOf(h.getMessageByIndex(0)); }, "m1", ns::Value()},
        {"getMsgSenderJid:", 44, [](const H& h) { return ns::Value(h.getMsgSenderJid("m1")); }, "ann@x", ""},
        {"getMsgType: unknown", 44, [](const H& h) { return ns::Value(h.getMsgType("zz")); }, 100, 100},
        {"deleteLocalMessage:", 41, [](const H& h) { return ns::Value(h.deleteLocalMessage("m3")); }, true, false},
        {"revokeMessageByXMPPGuid:", 33, [](const H& h) { return ns::Value(h.revokeMessageByXMPPGuid("g2")); }, true,
         false},
        {"resendPendingMessage:", 28, [](const H& h) { return ns::Value(h.resendPendingMessage("m1")); }, true, false},
        {"downloadFileForMessage:FilePath:", 31,
         [](const H& h) { return ns::Value(h.downloadFileForMessage("m1", "/ignored")); }, true, false},
        {"sendAddonMessage:jid:", 58, [](const H& h) { return ns::Value(h.sendAddonMessage("/poll", "")); }, "addon-1",
         ""},
        {"starMessage:", 71, [](const H& h) { return ns::Value(h.starMessage(2000)); }, true, false},
        {"markMessageAsUnread:", 60, [](const H& h) { return ns::Value(h.markMessageAsUnread("m1")); }, true, false},
        {"allUnreadCount", 66, [](const H& h) { return ns::Value(h.allUnreadCount()); }, 3u, 0u},
        {"searchMarkUnreadMessageCtx:", 68,
         [](const H& h) {
             std::string request = "kept";
             const bool sent = h.searchMarkUnreadMessageCtx(&request, 9, 50);
             return ns::Value(std::to_string(sent) + ":" + request);
         },
         "1:mark-search-2", "0:kept"},
    };
    for (const SessionHandleCase& c : cases) {
        SCOPED_TRACE(c.method);
        core().recorder().clear();
        EXPECT_EQ(c.call(*handle()), c.expected);
        // Found again by id: the messenger, then its slot 114 with the id.
        const auto finds = callsTo(simcore::SimMessenger::kInterface, 0, 114);
        ASSERT_FALSE(finds.empty());
        EXPECT_EQ(ns::Value(finds.front().arguments), ns::Value(ns::Array{kHandleSession}));
        EXPECT_FALSE(callsTo(kAppAPI, 1, 20).empty());
        EXPECT_FALSE(callsTo(kChatSessionInterface, 0, c.slot).empty()) << "slot " << c.slot;
    }
    core().setAnswer(kAppAPI, 1, 20, ns::Value(false));
    core().recorder().clear();
    for (const SessionHandleCase& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(c.call(*handle()), c.absent);
    }
    EXPECT_EQ(callsOn(kChatSessionInterface), 0u);
    EXPECT_FALSE(handle()->getNewestMessagesPageWithRequestID(nullptr));
    EXPECT_FALSE(handle()->getMarkUnreadMessageArray());
    // A handle without an id asks nothing at all.
    core().clearAnswers();
    core().recorder().clear();
    EXPECT_EQ(handle("")->getUnreadMessageCount(), 0u);
    EXPECT_TRUE(core().recorder().calls().empty());
}

TEST_F(KLMessageSessionAdapterTest, HandlesOutliveTheirConversationAndSeeItsChanges)
{
    // Two handles of one id reach the same conversation; nothing is cached.
    auto first = messenger()->findSessionByID(kHandleSession);
    auto second = messenger()->getSessionByID(kHandleSession);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getSessionID(), kHandleSession);
    EXPECT_EQ(first->getSessionType(), 0);
    session().data.unread = 9;
    EXPECT_EQ(second->allUnreadCount(), 9u);
    // Deleted, the id makes a fresh conversation through slot 114.
    ASSERT_TRUE(messenger()->deleteSession(kHandleSession, true));
    EXPECT_EQ(first->getMessageCount(), 0u);
    EXPECT_EQ(first->getMessageByID("m1"), nullptr);
}

TEST_F(KLMessageSessionAdapterTest, TheNewestPageAsksForDoubleWhenUnreadHeldTo20To80AndLeavesSendErrorsOut)
{
    struct Case {
        int64_t requested;
        uint32_t unread;
        uint64_t asked;
    };
    const Case cases[] = {{5, 0, 20},  {5, 3, 20},  {20, 0, 20}, {20, 3, 40},
                          {60, 0, 60}, {60, 3, 80}, {100, 0, 80}, {-4, 0, 20}};
    fill("p@x", 100, {99});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.requested) + " unread " + std::to_string(c.unread));
        session("p@x").data.unread = c.unread;
        core().recorder().clear();
        std::string request = "old";
        const auto page = handle("p@x")->getNewestMessagesPageWithRequestID(&request, c.requested);
        ASSERT_TRUE(page);
        EXPECT_EQ(ns::Value(lastArguments(35)), ns::Value(ns::Array{int64_t{1}, c.asked}));
        // The newest first id is 100 - asked + 1, oldest first; 99 failed.
        const std::vector<std::string> got = ids(page);
        ASSERT_EQ(got.size(), c.asked - 1);
        EXPECT_EQ(got.front(), "m" + std::to_string(100 - c.asked + 1));
        EXPECT_EQ(got.back(), "m100");
        EXPECT_EQ(std::count(got.begin(), got.end(), "m99"), 0);
        // No request id from the core: the caller's stays.
        EXPECT_EQ(request, "old");
    }
    session("p@x").data.pageRequest = "req-7";
    std::string request;
    ASSERT_TRUE(handle("p@x")->getNewestMessagesPageWithRequestID(&request));
    EXPECT_EQ(ns::Value(lastArguments(35)), ns::Value(ns::Array{int64_t{1}, uint64_t{20}}));
    EXPECT_EQ(request, "req-7");
}

TEST_F(KLMessageSessionAdapterTest, TheOlderPageKeepsSendErrorsAndTakesTheRequestOnlyWithStatusZero)
{
    fill("p@x", 30, {5});
    session("p@x").data.pageRequest = "req-9";
    std::string request;
    const auto page = handle("p@x")->getPrePageWithMessageID("m26", &request);
    EXPECT_EQ(ns::Value(lastArguments(37)), ns::Value(ns::Array{"m26", uint64_t{20}}));
    const std::vector<std::string> got = ids(page);
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(got.front(), "m6");
    EXPECT_EQ(got.back(), "m25");
    const std::vector<std::string> oldest = ids(handle("p@x")->getPrePageWithMessageID("m6", nullptr));
    ASSERT_FALSE(oldest.empty());
    EXPECT_EQ(oldest.front(), "m1");
    EXPECT_EQ(std::count(got.begin(), got.end(), "m5"), 0);
    EXPECT_EQ(ids(handle("p@x")->getPrePageWithMessageID("m7", nullptr)), (std::vector<std::string>{"m1", "m2", "m3", "m4", "m5", "m6"}));
    EXPECT_EQ(request, "req-9");
    session("p@x").data.prePageStatus = 1;
    request.clear();
    handle("p@x")->getPrePageWithMessageID("m26", &request);
    EXPECT_EQ(request, "");
    EXPECT_FALSE(handle("p@x")->getPrePageWithMessageID("", &request));
}

TEST_F(KLMessageSessionAdapterTest, DraftsKeepTheirTimeUnlessEmptiedOrGivenANewOne)
{
    struct Case {
        const char* name;
        std::string text;
        double time;
        int64_t timeAfter;
    };
    const Case cases[] = {
        {"text with a time", "hello", 1700000000.5, 1700000000500},
        {"text without a time keeps it", "hello again", 0, 1700000000500},
        {"empty with a time clears it", "", 1800000000, 0},
        {"text with a time again", "x", 1600000000, 1600000000000},
        {"blank text clears it", "  \n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handle()->saveMessageDraft(c.text, c.time);
        EXPECT_EQ(session().data.draft, c.text);
        EXPECT_EQ(session().data.draftTime, c.timeAfter);
        EXPECT_EQ(handle()->getmessageDraft(), c.text);
        const auto date = handle()->getmessageDraftTime();
        EXPECT_EQ(date.has_value(), c.timeAfter != 0);
        if (date) {
            EXPECT_EQ(date->timeIntervalSince1970(), double(c.timeAfter / 1000));
        }
    }
}

TEST_F(KLMessageSessionAdapterTest, AnEditNamingEveryoneSendsTheJIDsThenTheAtAllEntry)
{
    ns::Dict edit{{"guid", "g2"}, {"body", "fixed"}, {"atList", ns::Array{"##@EVERYONE##", "bo@x", "", "cy@x"}}};
    EXPECT_TRUE(handle()->editMessage(edit));
    EXPECT_EQ(ns::Value(lastArguments(34)),
              ns::Value(ns::Array{"g2", "fixed", false, ns::Array{"bo@x", "cy@x", "ann@x.atall"}, int64_t{1}, kHandleSession,
                                  "", int64_t{0}}));
    EXPECT_EQ(session().findMessage("m2")->data.body, "fixed");
    // Without everyone: flag 0, no .atall; an unknown guid answers the core's NO.
    EXPECT_FALSE(handle()->editMessage({{"guid", "zz"}, {"atList", ns::Array{"bo@x"}}}));
    EXPECT_EQ(ns::Value(lastArguments(34)),
              ns::Value(ns::Array{"zz", "", false, ns::Array{"bo@x"}, int64_t{0}, kHandleSession, "", int64_t{0}}));
    // No guid: nothing reaches the core.
    core().recorder().clear();
    EXPECT_FALSE(handle()->editMessage({{"body", "x"}}));
    EXPECT_TRUE(callsTo(kChatSessionInterface, 0, 34).empty());
}

TEST_F(KLMessageSessionAdapterTest, MarkedUnreadTimesComeNewestFirstAndEqualTimesKeepTheirOrder)
{
    line({"session", kHandleSession, "marked=300,100,500,100,200"});
    const auto times = handle()->getMarkUnreadMessageArray();
    ASSERT_TRUE(times);
    EXPECT_EQ(*times, (std::vector<int64_t>{500, 300, 200, 100, 100}));
    EXPECT_EQ(handle()->getMarkedUnreadMsgCount(), 5u);
    EXPECT_EQ(handle()->allUnreadCount(), 7u);
    // Marked and unmarked by id and by time.
    EXPECT_TRUE(handle()->markMessageAsUnread("m1"));
    EXPECT_FALSE(handle()->markMessageAsUnread("m1"));
    EXPECT_TRUE(handle()->isMessageMarkUnread("m1"));
    EXPECT_FALSE(handle()->isMessageMarkUnread(""));
    EXPECT_TRUE(handle()->unmarkUnreadMessage("m1"));
    EXPECT_TRUE(handle()->unmarkUnreadMessageBySvrTime(500));
    EXPECT_EQ(ns::Value(lastArguments(63)), ns::Value(ns::Array{int64_t{500}}));
    EXPECT_TRUE(handle()->clearAllMarkedUnreadMessage());
    // Nothing marked: the core read an empty list, nil.
    EXPECT_FALSE(handle()->getMarkUnreadMessageArray());
}

TEST_F(KLMessageSessionAdapterTest, TheMarkedUnreadListKeepsWhatTheCoreHandedOverWhateverItAnswered)
{
    using Times = std::vector<int64_t>;
    struct Case {
        const char* marked;
        const char* result;
        std::optional<Times> times;
        uint32_t count;
    };
    const Case cases[] = {
        {"300,100,500", "1", Times{500, 300, 100}, 3},
        {"300,100,500", "0", Times{500, 300, 100}, 0},
        {"-", "1", std::nullopt, 0},
        {"-", "0", Times{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.marked) + " answered " + c.result);
        line({"session", kHandleSession, std::string("marked=") + c.marked, std::string("marked-result=") + c.result});
        EXPECT_EQ(handle()->getMarkUnreadMessageArray(), c.times);
        EXPECT_EQ(handle()->getMarkedUnreadMsgCount(), c.count);
    }
}

TEST_F(KLMessageSessionAdapterTest, CacheLoadsMarkReadAndDistancesCountPositionsAmongTheNewest200)
{
    fill("p@x", 250);
    session("p@x").data.unread = 4;
    session("p@x").data.dirtyTime = 42;
    std::optional<int64_t> dirty;
    const auto newest = handle("p@x")->getMessages(3, &dirty);
    EXPECT_EQ(ids(newest), (std::vector<std::string>{"m250", "m249", "m248"}));
    EXPECT_EQ(dirty, 42);
    EXPECT_EQ(session("p@x").data.unread, 4u);
    const auto from = handle("p@x")->getMessagesFrom(2, 2, &dirty);
    EXPECT_EQ(ids(from), (std::vector<std::string>{"m248", "m247"}));
    EXPECT_EQ(session("p@x").data.unread, 0u);
    ASSERT_FALSE(callsTo("IKeloMessage", 0, 12).empty());
    EXPECT_EQ(ns::Value(callsTo("IKeloMessage", 0, 12).back().arguments), ns::Value(ns::Array{int64_t{1}}));

    auto at = [&](uint64_t time) {
        auto m = KLMessageAdapter::init();
        m->svrSideTime = time;
        return m;
    };
    EXPECT_EQ(handle("p@x")->distanceOldMessage(at(240).get(), at(250).get()), 10u);
    EXPECT_EQ(handle("p@x")->distanceOldMessage(at(250).get(), at(240).get()), 10u);
    EXPECT_EQ(ns::Value(lastArguments(25)), ns::Value(ns::Array{uint64_t{0}, uint64_t{200}, int64_t{0}}));
    // Beyond the newest 200, or a failed load: 0.
    EXPECT_EQ(handle("p@x")->distanceOldMessage(at(10).get(), at(250).get()), 0u);
    session("p@x").data.cacheFails = true;
    EXPECT_EQ(handle("p@x")->distanceOldMessage(at(240).get(), at(250).get()), 0u);
    dirty = 5;
    EXPECT_FALSE(handle("p@x")->getMessagesFrom(0, 2, &dirty));
    EXPECT_FALSE(dirty);
}

TEST_F(KLMessageSessionAdapterTest, SendErrorsAreSelectedByTheArgumentNotTheHandle)
{
    line({"session", "other@x", "send-errors=m9,m1"});
    session("other@x").message("m1");
    line({"session", kHandleSession, "send-errors=m2"});
    // The entry of other@x, read through this handle: m9 is not held here.
    EXPECT_EQ(ids(handle()->getSendErrorMessagesWithJid("other@x")), (std::vector<std::string>{"m1"}));
    EXPECT_EQ(ids(handle("other@x")->getSendErrorMessagesWithJid(kHandleSession)), (std::vector<std::string>{}));
    EXPECT_EQ(ids(handle()->getSendErrorMessagesWithJid(kHandleSession)), (std::vector<std::string>{"m2"}));
    EXPECT_FALSE(handle()->getSendErrorMessagesWithJid("nobody@x"));
    EXPECT_FALSE(handle()->getSendErrorMessagesWithJid(" "));
}

TEST_F(KLMessageSessionAdapterTest, MessagesGetTheirSendersNameAndUnknownKeysGiveNil)
{
    // The core gave no sender name: the contact's.
    EXPECT_EQ(handle()->getMessageByID("m1")->m_senderName, "Ann Lee");
    session().findMessage("m1")->data.senderName = "Annie";
    EXPECT_EQ(handle()->getMessageByID("m1")->m_senderName, "Annie");
    EXPECT_EQ(handle()->getMessageByIndex(3), nullptr);
    EXPECT_EQ(handle()->getMessageByIndex(-1), nullptr);
    EXPECT_EQ(handle()->getMessageByXMPPGuid(""), nullptr);
    EXPECT_EQ(handle()->getMessageByID(""), nullptr);
    EXPECT_EQ(handle()->getSenderNameByJID("nobody@x"), std::nullopt);
    EXPECT_EQ(handle()->getMessageTimeStampByID("m2")->timeIntervalSince1970(), 2.0);
    EXPECT_EQ(handle()->getSessionTitle(), "Ann Lee");
    handle()->setMsgAsPlayed("m2");
    EXPECT_TRUE(session().findMessage("m2")->data.played);
    handle()->setMessage("m2", false);
    EXPECT_TRUE(session().findMessage("m2")->data.unread);
}

TEST_F(KLMessageSessionAdapterTest, NotificationsOfTheConversationGoThroughTheBlockList)
{
    EXPECT_TRUE(handle()->receiveNotificationOn());
    EXPECT_TRUE(handle()->setReceiveNotification(false));
    EXPECT_TRUE(session().data.blocked);
    EXPECT_FALSE(handle()->receiveNotificationOn());
    EXPECT_TRUE(handle()->ableToSetNotification());
    line({"messenger", "connected=0"});
    EXPECT_FALSE(handle()->ableToSetNotification());
}

TEST_F(KLMessageSessionAdapterTest, EncryptedPicturesAreSentAgainWithThePreviewKindOfTheirType)
{
    const std::vector<uint8_t> preview{1, 2, 3};
    struct Case {
        int32_t type;
        const std::vector<uint8_t>* data;
        uint64_t kind;
    };
    for (const Case& c : {Case{6, &preview, 5}, Case{1, &preview, 1}, Case{3, nullptr, 4}, Case{0, &preview, 4}}) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(handle()->resendPendingE2EImageMessage("m1", c.type, c.data));
        EXPECT_EQ(ns::Value(lastArguments(30)),
                  ns::Value(ns::Array{"m1", KLMessageSessionAdapter::kEncryptedPlaceholder, c.data != nullptr,
                                      uint64_t(c.data ? c.data->size() : 0), c.kind}));
    }
    core().recorder().clear();
    EXPECT_FALSE(handle()->resendPendingE2EImageMessage("", 6, &preview));
    EXPECT_TRUE(callsTo(kChatSessionInterface, 0, 30).empty());
}

TEST_F(KLMessageSessionAdapterTest, AGroupIsTitledByItsNameElseItsMembersAndFindsMembersByPhone)
{
    const std::string group = "crew@conference.x";
    line({"buddy", "amy@x", "name=Amy", "phone=+1 555"});
    line({"buddy", "bo@x", "name=Bo"});
    line({"group", group, "members=amy@x,bo@x"});
    line({"session", group, "group=1"});
    EXPECT_TRUE(handle(group)->isGroup());
    EXPECT_EQ(handle(group)->getSessionTitle(), "Amy, Bo");
    EXPECT_EQ(handle(group)->membersCount(), 2u);
    ASSERT_NE(handle(group)->getBuddyByPhoneNumber("+1 555"), nullptr);
    EXPECT_EQ(handle(group)->getBuddyByPhoneNumber("+1 555")->m_jID, "amy@x");
    EXPECT_EQ(handle(group)->getBuddyByPhoneNumber("+9"), nullptr);
    EXPECT_FALSE(handle(group)->isForceE2EGroup());
    // One to one: the peer's number only.
    line({"buddy", "cy@x", "name=Cy", "phone=+2 666"});
    line({"session", "cy@x", "peer=cy@x"});
    EXPECT_EQ(handle("cy@x")->getBuddyByPhoneNumber("+1 555"), nullptr);
    ASSERT_NE(handle("cy@x")->getBuddyByPhoneNumber("+2 666"), nullptr);
    EXPECT_EQ(handle("cy@x")->getBuddyByPhoneNumber("+2 666")->m_jID, "cy@x");
}

TEST_F(KLMessageSessionAdapterTest, TheOlderSessionRecordIsReadThroughItsFourSlots)
{
    simcore::SimIMSession record(core());
    record.name = "Old chat";
    for (const char* text : {"one", "two"}) {
        record.messages.push_back(std::make_unique<simcore::SimIMRecord>());
        record.messages.back()->text = text;
    }
    record.messages.back()->unread = true;
    auto session = KXIMSessionAdapter::initWithIMSession(&record);
    EXPECT_EQ(session->getIMSesion(), &record);
    EXPECT_EQ(session->getSessionName(), "Old chat");
    EXPECT_EQ(session->getIMMessageAccount(), 2);
    EXPECT_EQ(session->getUnreadMessageAccount(), 1);
    ASSERT_NE(session->getIMMessageByIndex(1), nullptr);
    EXPECT_EQ(session->getIMMessageByIndex(1)->getMessage(), "two");
    EXPECT_EQ(session->getIMMessageByIndex(5)->getMessage(), std::nullopt);
    ASSERT_FALSE(callsTo(simcore::SimIMSession::kInterface, 0, 2).empty());
    EXPECT_EQ(ns::Value(callsTo(simcore::SimIMSession::kInterface, 0, 2).back().arguments),
              ns::Value(ns::Array{uint64_t{5}}));
    record.name = "";
    EXPECT_EQ(session->getSessionName(), std::nullopt);
    // Without a record: nil and 0.
    auto empty = KXIMSessionAdapter::initWithIMSession(nullptr);
    EXPECT_EQ(empty->getSessionName(), std::nullopt);
    EXPECT_EQ(empty->getIMMessageAccount(), 0);
    EXPECT_EQ(empty->getUnreadMessageAccount(), 0);
    EXPECT_EQ(empty->getIMMessageByIndex(0), nullptr);
}

} // namespace
} // namespace ptuitest
