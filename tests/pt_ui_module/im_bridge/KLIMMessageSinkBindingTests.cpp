// The messaging sink's binding and lifetime through the real module: the six
// registrations and the sticker sink after each successful sign-in, their
// withdrawal at sign-out and at clean-up, the connection state machine, the
// user-list events, the public channel search and the system-line procedure.
#include "pt_ui_module/LoaderFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/message_view/KLIMAudioMgr.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "im_bridge/KLIMMessageSink.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLIMStickerUISink.h"
#include "im_bridge/KLIMUserListEvents.h"
#include "settings/KLNotificationSettingHelper.h"

#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimNotificationSettingMgr.h"
#include "simcore/SimMessengerServices.h"

namespace ptuitest {
namespace {

using simcore::RecordedCall;

// Drives the messaging sink through the real module by firing events at a simulated core and
// reading what comes back. Three views are compared: the calls the core recorded, the sink
// pointers its services hold now, and the trace lines of the managers. signIn() binds the sinks
// and the "signed-out" event or the helper's cleanup() withdraws them. The recorder and the trace
// are shared by a whole test, so they are cleared right before the step that is to be examined.
// The expected rows, held pointers and own pointers are listed in one common order, which lets
// them be compared as plain vectors.
class MessageSinkBindingTest : public LoaderTest {
protected:
    // The loop runs before the recorder is cleared, so that calls from work still queued by the
    // start are not counted in the test.
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        ns::RunLoop::main().runFor(0.1);
        core().recorder().clear();
    }
    // After cleanup() the helper has no wrapper, so wrapper() is null and sink() must not be used
    // until the helper is bound again.
    static KLIMMessageHelper* helper() { return loader()->imMessageHelper(); }
    static KLIMMsgSinkWrapper* wrapper() { return helper()->imSinkWrapper(); }
    static KLIMMessageSink* sink() { return wrapper()->getIMSink(); }
    // A failed ASSERT leaves only this function; the test that called it goes on.
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // The sinks are registered by the second event, which some tests fire alone. The loop runs
    // between the two so that work queued by the first is done before it.
    void signIn()
    {
        fire("app-event", {"7", "0"});
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"0", "0"});
    }
    // The registration calls of the six services and the sticker manager,
    // as "interface slot argument".
    std::vector<std::string> registrations()
    {
        // The calls keep the order in which they were recorded, so comparing the result also
        // checks the order of the rows. A withdrawn sink is the same call with a null argument and
        // shows as "(null)".
        std::vector<std::string> out;
        for (const RecordedCall& call : core().recorder().calls()) {
            if (call.name == "RegisterUISink" || call.name == "SetUISink")
                out.push_back(call.interface + " " + std::to_string(call.slot) + " " +
                              call.arguments[0].description());
        }
        return out;
    }
    // The pointers the six services and the sticker manager hold now.
    std::vector<const void*> heldSinks()
    {
        // Keep this order in step with ownSinks() and registeredRows(): the messenger first, the
        // sticker manager last.
        auto& m = core().messenger();
        return {m.uiSink(),
                m.linkCrawler().uiSink(),
                m.memberReader().uiSink(),
                m.unsupportService().uiSink(),
                m.commonAppService().uiSink(),
                m.searchMgr().uiSink(),
                m.stickerMgr().uiSink()};
    }
    // Goes through sink(), so it can only be called while the helper has a wrapper.
    std::vector<const void*> ownSinks()
    {
        KLIMMessageSink* s = sink();
        return {s->messengerUI(),
                s->crawlerCallback(),
                s->groupMemberCallback(),
                s->unsupportMessageCallback(),
                s->commonAppCallback(),
                s->searchMgrCallback(),
                helper()->imStickerUISink()};
    }
    static const std::vector<std::string>& registeredRows()
    {
        static const std::vector<std::string> rows = {
            "IKeloMessenger 0 <IKeloMessengerUI>",
            "LinkCrawler 2 <CrawlerUICallback>",
            "IKeloGroupMemberReader 2 <AsynReadGroupMemberUICallback>",
            "IKeloUnsupportMessageService 3 <UnsupportMessageUICallBack>",
            "ICommonAppService 10 <CommonAppUICallback>",
            "ISearchMgr 11 <SearchMgrUICallBack>",
            "IPrivateStickerMgr 2 <PrivateStickerUICallBack>",
        };
        return rows;
    }
    // Cuts a row at its last space and puts the null in place of the sink, so "LinkCrawler 2
    // <CrawlerUICallback>" becomes "LinkCrawler 2 (null)". The count may not exceed the seven
    // rows.
    static std::vector<std::string> withdrawnRows(size_t count = 7)
    {
        std::vector<std::string> rows;
        for (size_t i = 0; i < count; ++i) {
            const std::string& row = registeredRows()[i];
            rows.push_back(row.substr(0, row.rfind(' ')) + " (null)");
        }
        return rows;
    }
};

TEST_F(MessageSinkBindingTest, EachSignInRegistersTheSixSubObjectsInRowOrderThenTheStickerSink)
{
    EXPECT_EQ(registrations(), std::vector<std::string>{}) << "nothing is registered before a sign-in";
    // The second round signs in again with no sign-out between, and must give the same rows and
    // the same pointers.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        core().recorder().clear();
        // The emoji manager is shared and may have been prepared before, so only the difference is
        // checked.
        const int prepared = KLCustomEmojiMgr::sharedInstance()->prepareCount();
        fire("app-event", {"0", "0"});
        EXPECT_EQ(registrations(), registeredRows());
        // Each row asked the app interface afresh, in row order.
        std::vector<int> accessors;
        for (const RecordedCall& call : core().recorder().calls()) {
            if (call.interface == "ICVPTAppAPI" && call.base == 1 &&
                (call.slot == 20 || call.slot == 23 || (call.slot >= 27 && call.slot <= 31)))
                accessors.push_back(call.slot);
        }
        // 30 comes before 29 because the accessors follow the rows, where the unsupported-message
        // service stands before the common app service. The last one, 23, fetches the sticker
        // manager.
        EXPECT_EQ(accessors, (std::vector<int>{20, 27, 28, 30, 29, 31, 23}));
        // The same sub-object pointers every time.
        EXPECT_EQ(heldSinks(), ownSinks());
        EXPECT_EQ(KLCustomEmojiMgr::sharedInstance()->prepareCount(), prepared + 1);
        EXPECT_TRUE(KLCustomEmojiMgr::sharedInstance()->isRegistered());
    }
    // Seven distinct sub-objects, in the order of the sink's bases.
    KLIMMessageSink* s = sink();
    // The public room search sink is one of the seven bases but is missing from the registered
    // rows, as it is bound only when a search is made.
    const std::vector<const void*> bases = {s->messengerUI(),         s->publicRoomSearchSink(),
                                            s->crawlerCallback(),     s->groupMemberCallback(),
                                            s->unsupportMessageCallback(), s->searchMgrCallback(),
                                            s->commonAppCallback()};
    // The messenger interface is the first base, so its pointer is that of the sink itself. The
    // others follow at rising addresses, which fails if two are the same or the bases are
    // reordered.
    EXPECT_EQ(bases[0], static_cast<const void*>(s));
    for (size_t i = 1; i < bases.size(); ++i)
        EXPECT_LT(bases[i - 1], bases[i]) << "base " << i + 1;
}

TEST_F(MessageSinkBindingTest, AFailedSignInOrAMissingServiceRegistersNothingForIt)
{
    // The same event with a result other than 0 must not bind anything.
    fire("app-event", {"0", "1019"});
    EXPECT_EQ(registrations(), std::vector<std::string>{});
    // A missing service skips its row only.
    core().setAnswer("ICVPTAppAPI", 1, 27, ns::Value(false));
    core().setAnswer("ICVPTAppAPI", 1, 23, ns::Value(false));
    const int prepared = KLCustomEmojiMgr::sharedInstance()->prepareCount();
    fire("app-event", {"0", "0"});
    std::vector<std::string> expected = registeredRows();
    // The higher index goes first; erasing row 1 before it would move the sticker row from 6 to 5.
    expected.erase(expected.begin() + 6);
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(registrations(), expected);
    EXPECT_EQ(KLCustomEmojiMgr::sharedInstance()->prepareCount(), prepared) << "no sticker manager: not prepared";
    // No app interface at all: nothing, and nothing breaks.
    core().recorder().clear();
    // The answers for 27 and 23 set above still hold, so with these five all seven accessors come
    // back empty.
    core().setAnswer("ICVPTAppAPI", 1, 20, ns::Value(false));
    core().setAnswer("ICVPTAppAPI", 1, 28, ns::Value(false));
    core().setAnswer("ICVPTAppAPI", 1, 29, ns::Value(false));
    core().setAnswer("ICVPTAppAPI", 1, 30, ns::Value(false));
    core().setAnswer("ICVPTAppAPI", 1, 31, ns::Value(false));
    fire("app-event", {"0", "0"});
    EXPECT_EQ(registrations(), std::vector<std::string>{});
}

TEST_F(MessageSinkBindingTest, SignOutWithdrawsEverySinkAndTheNextSignInRegistersAgain)
{
    signIn();
    // Makes sure that sinks are held at first, or the nulls found after the sign-out would prove
    // nothing.
    ASSERT_EQ(heldSinks(), ownSinks());
    core().recorder().clear();
    fire("signed-out", {});
    ns::RunLoop::main().runFor(0.1);
    EXPECT_EQ(registrations(), withdrawnRows());
    // The recorded rows show that the withdrawal was sent, and this shows that the services took
    // it.
    EXPECT_EQ(heldSinks(), std::vector<const void*>(7, nullptr));
    EXPECT_FALSE(KLCustomEmojiMgr::sharedInstance()->isRegistered());
    // A callback of the old account can no longer reach a manager.
    pttrace::clear();
    std::string refused;
    // Fired directly and not through fire(), since this event is expected to be refused: the
    // messenger has no sink to pass it to.
    EXPECT_FALSE(core().fireEvent("im-callback", {"2", "0"}, refused));
    // This event is accepted even now, but it must not reach the chats or user managers.
    fire("im-connect", {"0"});
    EXPECT_EQ(trace("KLChatsMgr.onConnect"), std::vector<std::string>{});
    EXPECT_EQ(trace("KLUserModule."), std::vector<std::string>{});

    core().recorder().clear();
    signIn();
    EXPECT_EQ(registrations(), registeredRows());
    EXPECT_EQ(heldSinks(), ownSinks());
}

TEST_F(MessageSinkBindingTest, CleanupBeforeAnySignInStillWithdrawsAllSixThenTheStickerSink)
{
    // The withdrawal does not ask whether anything was registered, so seven null rows appear
    // although nobody has signed in.
    helper()->cleanup();
    EXPECT_EQ(registrations(), withdrawnRows());
    EXPECT_EQ(helper()->imSinkWrapper(), nullptr);
    EXPECT_EQ(helper()->imStickerUISink(), nullptr);
    helper()->cleanup();
    // The recorder was not cleared between the two clean-ups, so seven rows here and not fourteen
    // mean that the second made no call.
    EXPECT_EQ(registrations(), withdrawnRows()) << "a second clean-up has nothing left to withdraw";
    // Bound again on demand.
    helper()->resetIMSink();
    ASSERT_NE(helper()->imSinkWrapper(), nullptr);
    // Both sides become plain pointers for the comparison, which then checks the address alone.
    EXPECT_EQ(core().messenger().uiSink(), static_cast<void*>(sink()->messengerUI()));
}

TEST_F(MessageSinkBindingTest, EmptySlotsDoNothing)
{
    signIn();
    core().recorder().clear();
    pttrace::clear();
    // The slots are called through the interface, the way the core reaches them.
    ns_kelo_messager::IKeloMessengerUI* ui = sink();
    size_t called = 0;
// The method name is pasted together from the number, so the numbers must be written out and can't
// come from a loop over the table. A slot is called only if it is the next one in kEmptySlots, so
// both lists need the same order. If 28 were left out below, the count would stay at 1, no later
// number would match, and the final size check would fail.
#define KL_CALL_EMPTY(n) \
    if (n == KLIMMessageSink::kEmptySlots[called]) { \
        EXPECT_EQ(ui->reserved##n(), 0); \
        ++called; \
    }
    KL_CALL_EMPTY(5) KL_CALL_EMPTY(28) KL_CALL_EMPTY(29) KL_CALL_EMPTY(30) KL_CALL_EMPTY(34) KL_CALL_EMPTY(49)
    KL_CALL_EMPTY(50) KL_CALL_EMPTY(57) KL_CALL_EMPTY(64) KL_CALL_EMPTY(74) KL_CALL_EMPTY(75) KL_CALL_EMPTY(78)
    KL_CALL_EMPTY(83) KL_CALL_EMPTY(86) KL_CALL_EMPTY(88) KL_CALL_EMPTY(93) KL_CALL_EMPTY(94) KL_CALL_EMPTY(106)
    KL_CALL_EMPTY(114) KL_CALL_EMPTY(115) KL_CALL_EMPTY(116) KL_CALL_EMPTY(117) KL_CALL_EMPTY(119)
    KL_CALL_EMPTY(121) KL_CALL_EMPTY(122) KL_CALL_EMPTY(123) KL_CALL_EMPTY(126) KL_CALL_EMPTY(132)
    KL_CALL_EMPTY(140) KL_CALL_EMPTY(142) KL_CALL_EMPTY(143) KL_CALL_EMPTY(144) KL_CALL_EMPTY(146)
    KL_CALL_EMPTY(149) KL_CALL_EMPTY(162) KL_CALL_EMPTY(163) KL_CALL_EMPTY(176) KL_CALL_EMPTY(177)
    KL_CALL_EMPTY(181)
#undef KL_CALL_EMPTY
    EXPECT_EQ(called, std::size(KLIMMessageSink::kEmptySlots));
    // An empty slot may neither call back into the core nor reach a manager.
    EXPECT_EQ(core().recorder().calls().size(), 0u);
    EXPECT_EQ(pttrace::lines(), std::vector<std::string>{});
}

TEST_F(MessageSinkBindingTest, ManagersHearOnlyOfConnectionChanges)
{
    signIn();
    // A success is also told to the call helper, which hears nothing of a failure.
    const std::vector<std::string> connected = {"KLLoginMgr.onConnectRetrurn(0)", "KLChatsMgr.onConnectReturn(0)",
                                                "KLUserModule.didConnectChange(0)", "KLSIPCallHelper.onIMXmppConnect"};
    const std::vector<std::string> failed = {"KLLoginMgr.onConnectRetrurn(5)", "KLChatsMgr.onConnectReturn(5)",
                                             "KLUserModule.didConnectChange(5)"};
    const std::vector<std::string> none;
    struct Step {
        const char* line;  // "begin" or a connect result
        uint64_t state;
        const std::vector<std::string>* told;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // A failure counts only after an attempt or a success: with nothing begun, 5 leaves the state
    // at 0. A success needs no begin before it. The same result twice is told once, but a begin in
    // between moves the state to 1, so the next 0 is told again. The begin itself is never told to
    // the managers.
    const std::vector<Case> cases = {
        {"failure before any attempt", {{"5", 0, &none}, {"begin", 1, &none}, {"5", 3, &failed}}},
        {"0, 0", {{"0", 2, &connected}, {"0", 2, &none}}},
        {"0, 5, 0", {{"0", 2, &connected}, {"5", 3, &failed}, {"0", 2, &connected}}},
        {"begin keeps the last outcome", {{"begin", 1, &none}, {"0", 2, &connected}, {"begin", 1, &none},
                                          {"0", 2, &connected}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh wrapper, as after the module starts.
        helper()->cleanup();
        // init() makes the wrapper anew, and the sign-in then registers its sink so that the
        // callbacks below have somewhere to go.
        helper()->init();
        fire("app-event", {"0", "0"});
        ASSERT_EQ(wrapper()->connectType(), KLIMMsgSinkWrapper::kConnectNone);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.line);
            pttrace::clear();
            int begun = 0;
            // The notification belongs to the begin callback: it is posted once there and not at
            // all for a connect result.
            auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
                kIM_ChatBeginConnecting, nullptr, [&](const ns::Notification&) { ++begun; });
            if (std::string(step.line) == "begin")
                fire("im-callback", {"1"});
            else
                fire("im-callback", {"2", step.line});
            EXPECT_EQ(begun, std::string(step.line) == "begin" ? 1 : 0);
            EXPECT_EQ(wrapper()->connectType(), step.state);
            std::vector<std::string> told;
            // The trace holds other lines as well, so only the connection calls are picked out.
            // "onConnect" matches both manager spellings; the call helper's method needs a test of
            // its own.
            for (const auto& line : pttrace::lines()) {
                if (line.find("onConnect") != std::string::npos || line.find("didConnectChange") != std::string::npos ||
                    line.find("onIMXmppConnect") != std::string::npos)
                    told.push_back(line);
            }
            EXPECT_EQ(told, *step.told);
        }
    }
}

TEST_F(MessageSinkBindingTest, UserStatusChangesSetPresenceAndEndSnoozeOnlyForAvailableAndAway)
{
    signIn();
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    struct Case {
        int status;
        bool endsSnooze;
    } cases[] = {{3, true}, {1, true}, {4, false}, {2, false}};
    // Statuses 3 and 1 end a running snooze, while 4 and 2 leave it alone. The presence itself is
    // set for all four.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // A snooze the core holds, running.
        ASSERT_TRUE(settings->settingDoNotDisturbTime(60));
        ASSERT_TRUE(settings->isDndStatusInCurrentTime());
        // Starting the snooze makes calls to the core too, so they are cleared before the status
        // changes.
        core().recorder().clear();
        ns::NotificationCenter::defaultCenter().postNotificationName(kIMUserStatusChanged, nullptr,
                                                                     ns::Dict{{kIMUserStatusKey, c.status}});
        const auto presence = core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 11);
        ASSERT_EQ(presence.size(), 1u);
        EXPECT_EQ(presence[0].arguments[0], ns::Value(c.status));
        // The end of the snooze has to show in three places: the core's duration falls from 60 to
        // 0, one call is made to the settings manager, and the helper no longer reports the snooze
        // as running.
        EXPECT_EQ(core().notificationSettingMgr().snooze.duration, c.endsSnooze ? 0 : 60);
        EXPECT_EQ(core().recorder().callsTo(simcore::SimNotificationSettingMgr::kInterface, 0, 3).size(),
                  c.endsSnooze ? 1u : 0u);
        EXPECT_EQ(settings->isDndStatusInCurrentTime(), !c.endsSnooze);
    }
    // Once the events object is gone, the status is no longer heard.
    helper()->cleanup();
    // The clean-up withdraws the sinks and so makes calls itself; they must not be mixed with
    // those of the status change.
    core().recorder().clear();
    ns::NotificationCenter::defaultCenter().postNotificationName(kIMUserStatusChanged, nullptr,
                                                                 ns::Dict{{kIMUserStatusKey, 3}});
    EXPECT_EQ(core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 11).size(), 0u);
}

TEST_F(MessageSinkBindingTest, LastMessagesAreAskedForTheFirstFifteenSessionsWithAnId)
{
    // 20 sessions, the third without an id: 14 ids from positions 0 to 14.
    std::vector<std::string> expected;
    // The limit counts positions and not IDs. Sessions 0 to 14 are looked at and number 2 has no
    // ID, which leaves 14; s15 does not move up to fill the gap.
    for (int i = 0; i < 20; ++i) {
        const std::string id = i == 2 ? std::string() : "s" + std::to_string(i) + "@x";
        core().messenger().session(id);
        if (i < 15 && !id.empty())
            expected.push_back(id);
    }
    core().recorder().clear();
    wrapper()->updateChatsListLastMessage();
    const auto asked = core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 120);
    // One request carries the whole list; the sessions are not asked about one by one.
    ASSERT_EQ(asked.size(), 1u);
    ns::Array ids;
    for (const auto& id : expected)
        ids.emplace_back(id);
    EXPECT_EQ(asked[0].arguments, (ns::Array{ids, 2}));
}

TEST_F(MessageSinkBindingTest, PublicChannelSearchBindsTheSinkThenAsksForPagesOfFifty)
{
    auto& search = core().messenger().publicRoomSearch();
    EXPECT_TRUE(wrapper()->searchPublicRoom(&search, "design"));
    // The sink and the search are reached through different types, so the addresses are compared
    // as plain pointers.
    EXPECT_EQ(static_cast<void*>(search.searchSink()), static_cast<void*>(sink()->publicRoomSearchSink()));
    EXPECT_TRUE(wrapper()->getNextPageOfPublicRooms(&search));
    // From here on the core refuses a search, and the wrapper has to pass that result on.
    core().setAnswer(simcore::SimPublicRoomSearch::kInterface, 0, 1, ns::Value(false));
    EXPECT_FALSE(wrapper()->searchPublicRoom(&search, "x"));
    EXPECT_FALSE(wrapper()->searchPublicRoom(&search, std::nullopt));
    EXPECT_FALSE(wrapper()->searchPublicRoom(nullptr, "x"));
    EXPECT_FALSE(wrapper()->getNextPageOfPublicRooms(nullptr));
    const auto calls = core().recorder().calls();
    std::vector<std::string> seen;
    for (const auto& call : calls) {
        if (call.interface == simcore::SimPublicRoomSearch::kInterface)
            seen.push_back(call.description());
    }
    // Three requests reach the search object, and each makes two calls: one binds the sink, the
    // next asks. So the asking calls are at 1, 3 and 5. A missing text or a null search object is
    // turned down before either call, which is why those three attempts add nothing.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_NE(seen[1].find("Search(\"design\", 50)"), std::string::npos) << seen[1];
    EXPECT_NE(seen[3].find("GetNextPage()"), std::string::npos) << seen[3];
    // Without a sink nothing is asked.
    helper()->cleanup();
    // A wrapper made directly, not by the helper's own binding, has no sink yet. It must return
    // false before it touches the search object.
    helper()->setImSinkWrapper(ns::make<KLIMMsgSinkWrapper>());
    core().recorder().clear();
    EXPECT_FALSE(wrapper()->searchPublicRoom(&search, "x"));
    EXPECT_FALSE(wrapper()->getNextPageOfPublicRooms(&search));
    EXPECT_EQ(core().recorder().calls().size(), 0u);
}

TEST_F(MessageSinkBindingTest, ASystemLineIsStoredThenShownInTheChatList)
{
    signIn();
    KLChatsMgr* chats = ui()->chatsMgr();
    ASSERT_NE(chats, nullptr);
    // Filled in by hand and passed as one value; the stored line's ID is what
    // insertSystemMessage() returns.
    KLIMMsgSinkWrapper::SystemLine line;
    line.groupSessionId = "team@conference.x";
    line.body = "Ann joined";
    line.messageType = 9;
    line.isRead = true;
    line.time = ns::Date::dateWithTimeIntervalSince1970(1700000000);
    line.serverSideTime = 123;
    line.scrollToBottom = true;
    const std::string stored = wrapper()->insertSystemMessage(line);
    EXPECT_EQ(stored, "sim-sys-1");
    // The chat list is told once, and with the ID the core gave, so the line must be stored before
    // it can be shown.
    ASSERT_EQ(chats->systemMessagesReceived().size(), 1u);
    EXPECT_EQ(chats->systemMessagesReceived()[0], std::make_pair(stored, true));
    // A line the core refuses is not shown.
    core().setAnswer(simcore::SimMessenger::kInterface, 0, 180, false);
    // A refusal comes back as an empty ID, and the count of lines shown stays at one.
    EXPECT_EQ(wrapper()->insertSystemMessage(line), "");
    EXPECT_EQ(chats->systemMessagesReceived().size(), 1u);
}

TEST_F(MessageSinkBindingTest, AFinishedSoundEndsOnlyTheVoiceMessageOfItsHandle)
{
    const std::string clip = ns::FileManager::dataDirectory() + "/binding-clip.amr";
    // Playing needs a real file, so a tiny one is written first and removed at the end of the
    // test.
    ASSERT_TRUE(ns::FileManager::defaultManager().createFile(clip, ns::Data{0x61, 0x6D, 0x72}));
    KLIMAudioMgr* audio = KLIMAudioMgr::sharedInstance();
    ASSERT_TRUE(audio->playAudioWithAudioFile(clip, "s@x", "v1"));
    // The handle is taken while the clip plays, because it is gone once the sound has ended.
    const uint64_t handle = audio->audioHandle();
    // Another sound's end, another status, and a report without a handle
    // leave the clip playing.
    EXPECT_FALSE(helper()->onDeviceStatusChanged(0, 1, handle + 1));
    // Each call here differs in one value from the report that ends the clip, which is 0, 1 and
    // the clip's own handle.
    EXPECT_FALSE(helper()->onDeviceStatusChanged(1, 1, handle));
    EXPECT_FALSE(helper()->onDeviceStatusChanged(0, 2, handle));
    // A zero handle must not pass for the held one, whatever is playing.
    EXPECT_FALSE(helper()->onDeviceStatusChanged(0, 1, 0));
    EXPECT_TRUE(audio->isPlayingWithSessionID("s@x", "v1"));
    EXPECT_TRUE(helper()->onDeviceStatusChanged(0, 1, handle));
    // The handle is given up when the sound ends, so the same report sent again finds no match and
    // returns false.
    EXPECT_EQ(audio->audioHandle(), KLIMAudioMgr::kNoAudioHandle);
    // Nothing plays now: no handle is the held one.
    EXPECT_FALSE(helper()->onDeviceStatusChanged(0, 1, handle));
    ns::FileManager::defaultManager().removeItem(clip);
}

// The 1,000-cycle form of this check is bench/MessengerSignInCyclesBench.cpp.
TEST_F(MessageSinkBindingTest, SignInAndSignOutCyclesLeaveOneRegistrationAndNoObserverBehind)
{
    const ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    size_t observersAfterFirst = 0;
    // A sink left behind by one cycle would show in the held pointers of that same cycle, and an
    // observer left behind would add up over the twenty.
    for (int i = 0; i < 20; ++i) {
        signIn();
        ASSERT_EQ(heldSinks(), ownSinks()) << "cycle " << i;
        fire("signed-out", {});
        ns::RunLoop::main().runFor(0.05);
        ASSERT_EQ(heldSinks(), std::vector<const void*>(7, nullptr)) << "cycle " << i;
        // Cleared at the end of each cycle, so the sign-in after the loop is judged by its own
        // calls alone.
        core().recorder().clear();
        // The base count is taken after the first full cycle and not before it, so observers that
        // are added once and then stay are not taken for a leak.
        if (i == 0)
            observersAfterFirst = center.observerCount();
    }
    EXPECT_EQ(center.observerCount(), observersAfterFirst) << "each cycle removed what it added";
    signIn();
    // One registration per service: the latest, of the one sink.
    EXPECT_EQ(registrations(), registeredRows());
    // After twenty cycles the services again hold the pointers of the present sink, not of one
    // from an earlier cycle.
    EXPECT_EQ(heldSinks(), ownSinks());
}

} // namespace
} // namespace ptuitest
