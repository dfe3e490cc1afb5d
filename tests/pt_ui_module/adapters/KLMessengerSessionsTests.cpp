// The messenger adapter's conversations, totals, blocking, encryption
// state, look-ups, channel members, connectivity and policies against the
// simulated messaging core: each a row of what the core holds or answers
// and what the adapter gives, with its neutral result without a messenger.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <functional>

namespace ptuitest {
namespace {

using simcore::SimMessenger;
// Interface name for the messenger's slots. Conversations, contacts, the member reader and the
// file manager are recorded under interfaces of their own.
constexpr const char* kSessionsMessenger = SimMessenger::kInterface;

// Fixture that prepares the simulated core in two ways, by scenario lines and by direct access
// through sim(), and then compares the adapter's answers with the calls the core recorded.
class KLMessengerSessionsTest : public MessengerAdapterTest {
protected:
    SimMessenger& sim() { return core().messenger(); }
    // Feeds one "im-set" scenario line to the core, with the kind of object first, then its id
    // where it has one, then key=value settings.
    void line(std::vector<std::string> words)
    {
        std::string error;
        // A fatal failure here leaves only this helper, not the calling test. The test then runs
        // on with an incomplete set-up, so read the first reported failure first.
        ASSERT_TRUE(core().fireEvent("im-set", words, error)) << error;
    }
    // Makes the adapter find no messenger object in the core. It stays that way until
    // clearAnswers() is called, which is why it usually stands at the end of a test.
    void withoutMessenger() { core().setAnswer(kAppAPI, 1, 20, ns::Value(false)); }
};

// Follows a small set of conversations through finding, creating, listing, counting, cleaning and
// deleting. The steps build on each other: new@x made by getSessionByID is the third entry of the
// list and the one deleted later.
TEST_F(KLMessengerSessionsTest, SessionsAreFoundByIdAndListedInOneWalk)
{
    line({"session", "a@x", "unread=1"});
    line({"session", "team@conference.x", "group=1", "marked=5,6"});
    core().recorder().clear();
    // find never makes a conversation; get does.
    EXPECT_EQ(messenger()->findSessionByID("new@x"), nullptr);
    // Asks the simulator directly, since asking the adapter again could not tell a missing
    // conversation from one it failed to wrap.
    EXPECT_EQ(sim().findSession("new@x"), nullptr);
    ASSERT_NE(messenger()->getSessionByID("new@x"), nullptr);
    EXPECT_NE(sim().findSession("new@x"), nullptr);
    EXPECT_EQ(messenger()->findSessionByID(""), nullptr);
    // An empty id gives null even here, where any other unknown id would create a conversation.
    EXPECT_EQ(messenger()->getSessionByID(""), nullptr);

    // Drops the calls made by the look-ups above, so the counts below belong to a single walk over
    // the list.
    core().recorder().clear();
    std::vector<std::string> ids;
    for (const auto& s : messenger()->getChatSessions())
        ids.push_back(s->getSessionID());
    EXPECT_EQ(ids, (std::vector<std::string>{"a@x", "team@conference.x", "new@x"}));
    // One call of slot 111 for the whole walk and one of slot 112 for each of the three
    // conversations. Asking for the count again on each step would break the first check.
    EXPECT_EQ(callsTo(kSessionsMessenger, 0, 111).size(), 1u);
    EXPECT_EQ(callsTo(kSessionsMessenger, 0, 112).size(), 3u);
    EXPECT_EQ(messenger()->getMessageSessionCount(), 3u);
    EXPECT_EQ(messenger()->getSessionAt(1)->getSessionID(), "team@conference.x");
    // With three conversations the valid positions are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(messenger()->getSessionAt(3), nullptr);

    // Totals: unread plus marked unread.
    EXPECT_EQ(messenger()->getTotalUnreadMessageCount(), 3u);
    // a@x has 1 unread message and the team conversation has 2 marked ones, 5 and 6. That makes 3
    // in total and 2 marked, while the total by setting stays at 1.
    EXPECT_EQ(messenger()->getTotalMarkedUnreadMsgCount(), 2u);
    EXPECT_EQ(messenger()->getTotalUnreadMessageCountBySetting(), 1u);

    // History, folders and deletion.
    sim().session("a@x").message("m1");
    line({"session", "a@x", "folder=/data/a"});
    EXPECT_EQ(messenger()->getSessionDataFolder("a@x"), "/data/a");
    // The folder of an unknown conversation is an empty string, not an error.
    EXPECT_EQ(messenger()->getSessionDataFolder("zz@x"), "");
    EXPECT_TRUE(messenger()->cleanSessionHistory("a@x"));
    ASSERT_FALSE(callsTo("IKeloChatSession", 0, 40).empty());
    // Cleaning reaches slot 40 of the conversation object, with an empty string as its only
    // argument.
    EXPECT_EQ(ns::Value(callsTo("IKeloChatSession", 0, 40).back().arguments), ns::Value(ns::Array{""}));
    EXPECT_EQ(sim().session("a@x").messageCount(), 0u);
    EXPECT_FALSE(messenger()->cleanSessionHistory(""));
    EXPECT_TRUE(messenger()->deleteSession("new@x", false));
    // The first deletion removed new@x, so repeating it reports failure. Callers can tell a real
    // deletion from one with nothing to delete.
    EXPECT_FALSE(messenger()->deleteSession("new@x", false));
    EXPECT_EQ(messenger()->getChatSessions().size(), 2u);
    EXPECT_TRUE(messenger()->clearAllMessages());

    // a@x still exists in the simulator, so the empty results below are due to the missing
    // messenger alone.
    withoutMessenger();
    EXPECT_TRUE(messenger()->getChatSessions().empty());
    EXPECT_EQ(messenger()->getTotalUnreadMessageCount(), 0u);
    EXPECT_EQ(messenger()->getSessionByID("a@x"), nullptr);
}

// Groups answers where the core's raw value is translated by a table: blocking, session state,
// decoding and idle time. The neutral answers at the end differ from one method to the next.
TEST_F(KLMessengerSessionsTest, BlockingStateDecodeAndIdleAnswersFollowTheirTables)
{
    EXPECT_FALSE(messenger()->isBlockingAllMessageNotifications());
    EXPECT_TRUE(messenger()->blockAllMessageNotifications(true));
    ASSERT_FALSE(callsTo(kSessionsMessenger, 0, 149).empty());
    // The switch reaches the core as a number, not a bool: 2 blocks all notifications and, further
    // down, 1 allows them again.
    EXPECT_EQ(ns::Value(callsTo(kSessionsMessenger, 0, 149).back().arguments), ns::Value(ns::Array{int64_t{2}}));
    EXPECT_TRUE(messenger()->isBlockingAllMessageNotifications());
    EXPECT_TRUE(messenger()->blockAllMessageNotifications(false));
    EXPECT_EQ(ns::Value(callsTo(kSessionsMessenger, 0, 149).back().arguments), ns::Value(ns::Array{int64_t{1}}));
    EXPECT_FALSE(messenger()->isBlockingAllMessageNotifications());
    EXPECT_TRUE(messenger()->blackListSetSessionBlocked("a@x", true));
    EXPECT_TRUE(messenger()->blackListIsSessionBlocked("a@x"));
    // An empty id counts as not blocked.
    EXPECT_FALSE(messenger()->blackListIsSessionBlocked(""));

    // Session state: 4 unless the core writes one.
    line({"session", "s@x", "state=-", "decode=0"});
    EXPECT_EQ(messenger()->querySessionState("s@x"), 4);
    ASSERT_FALSE(callsTo(kSessionsMessenger, 0, 229).empty());
    // The 4 travels to the core as the second argument. When the core writes nothing over it, the
    // same 4 comes back as the answer.
    EXPECT_EQ(ns::Value(callsTo(kSessionsMessenger, 0, 229).back().arguments), ns::Value(ns::Array{"s@x", int64_t{4}}));
    line({"session", "s@x", "state=9"});
    EXPECT_EQ(messenger()->querySessionState("s@x"), 9);
    EXPECT_EQ(messenger()->querySessionState(""), 4);

    // Decode: NO only for 37, failures included as YES.
    for (const auto& [code, answer] : std::vector<std::pair<const char*, bool>>{{"0", true}, {"37", false},
                                                                                {"-1", true}, {"36", true}}) {
        SCOPED_TRACE(code);
        line({"session", "s@x", std::string("decode=") + code});
        // The codes -1 and 36 are failures too, yet they answer true like 0 does. A true answer
        // therefore does not prove that the message was decoded.
        EXPECT_EQ(messenger()->tryDecodeMessage("m1", "s@x"), answer);
    }
    ASSERT_FALSE(callsTo(kSessionsMessenger, 0, 231).empty());
    // The argument order flips on the way: the adapter takes message then session, the core gets
    // session then message.
    EXPECT_EQ(ns::Value(callsTo(kSessionsMessenger, 0, 231).back().arguments), ns::Value(ns::Array{"s@x", "m1"}));
    // A missing id also gives false, so false can mean either code 37 or a request that was never
    // valid.
    EXPECT_FALSE(messenger()->tryDecodeMessage("", "s@x"));
    EXPECT_FALSE(messenger()->tryDecodeMessage("m1", ""));

    // Idle: the core's answer as 2, OR the flag it wrote.
    struct Idle {
        const char* idle;
        const char* flag;
        int32_t answer;
    };
    // A flag other than 0 or 1 counts as set, never as the answer.
    for (const Idle& c : {Idle{"1", "1", 3}, Idle{"1", "0", 2}, Idle{"0", "1", 1}, Idle{"0", "0", 0}, Idle{"0", "6", 1}}) {
        line({"messenger", std::string("idle=") + c.idle, std::string("idle-flag=") + c.flag});
        // Idle 1 with flag 1 gives 2 | 1 = 3, and idle 0 with flag 1 gives 1. Flag 6 with idle 0
        // must also give 1: or-ing in the raw flag would give 6.
        EXPECT_EQ(messenger()->hasIdleInMinutes(15), c.answer);
    }
    ASSERT_FALSE(callsTo(kSessionsMessenger, 0, 3).empty());
    EXPECT_EQ(ns::Value(callsTo(kSessionsMessenger, 0, 3).back().arguments), ns::Value(ns::Array{int64_t{15}}));

    line({"messenger", "e2e-option=1", "e2e-state=3", "e2e-logout=30", "transferring=1"});
    EXPECT_EQ(messenger()->getMyE2EOption(), 1);
    EXPECT_EQ(messenger()->getMyE2EState(), 3);
    EXPECT_EQ(messenger()->getE2EAutoLogoutMinutes(), 30);
    EXPECT_TRUE(messenger()->HasUpOrDownloadingFileRequest());
    line({"buddy", "fte@x", "fte=1"});
    EXPECT_TRUE(messenger()->isFTEWithJID("fte@x"));
    EXPECT_FALSE(messenger()->isFTEWithJID(""));

    withoutMessenger();
    // The one answer here that turns to true without a messenger: notifications count as blocked,
    // although they were unblocked above.
    EXPECT_TRUE(messenger()->isBlockingAllMessageNotifications());
    EXPECT_EQ(messenger()->querySessionState("s@x"), 4);
    // -1 instead of 0 keeps "not known" apart from a real number of minutes.
    EXPECT_EQ(messenger()->getE2EAutoLogoutMinutes(), -1);
    EXPECT_EQ(messenger()->hasIdleInMinutes(15), 0);
    EXPECT_FALSE(messenger()->tryDecodeMessage("m1", "s@x"));
}

// Runs each yes/no policy through the values 0 to 3. The policies do not share one meaning: some
// count 1 as yes, some count 2, and some answer yes to everything except one value.
TEST_F(KLMessengerSessionsTest, PoliciesAnswerByTheirRule)
{
    using M = KLMessengerAdapter;
    // Is1 and Is2 are true for exactly that value; Not1 and Not2 are true for everything else, an
    // unset 0 included.
    enum Rule { Is1, Not1, Is2, Not2 };
    struct Policy {
        const char* name;
        int slot;
        // Pointer to the adapter's query, so a single loop can ask each policy. A new policy needs
        // only a row with its slot and rule.
        bool (M::*ask)();
        Rule rule;
    };
    const Policy policies[] = {
        {"isIMChatDisabled", 208, &M::isIMChatDisabled, Not1},
        {"isAccountChatDisable", 218, &M::isAccountChatDisable, Not1},
        {"isCopyDisable", 217, &M::isCopyDisable, Is2},
        {"isCustomContactGroupDisable", 222, &M::isCustomContactGroupDisable, Is2},
        {"isScreenCaptureEnabled", 213, &M::isScreenCaptureEnabled, Is1},
        {"isGiphyOptionEnabled", 221, &M::isGiphyOptionEnabled, Is1},
        {"isMyNotesEnabled", 216, &M::isMyNotesEnabled, Not2},
        {"isCodeSnippetOptionEnabled", 212, &M::isCodeSnippetOptionEnabled, Is1},
        {"isCanEditIMSettingOption", 211, &M::isCanEditIMSettingOption, Is1},
        {"isAddContactDisable", 215, &M::isAddContactDisable, Is2},
        {"defaultChatTabForFirstTimeUsers", 220, &M::defaultChatTabForFirstTimeUsers, Is2},
    };
    for (const Policy& p : policies) {
        // The range takes in the values on both sides of 1 and 2, so a check written as "at least"
        // instead of "equal" fails at 3.
        for (int32_t value : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(value));
            sim().setPolicy(p.slot, value);
            // At value 2, Not1 and Is2 expect true while Is1 and Not2 expect false. At 0 only the
            // two Not rules expect true.
            const bool expected = p.rule == Is1 ? value == 1 : p.rule == Not1 ? value != 1
                                  : p.rule == Is2 ? value == 2 : value != 2;
            core().recorder().clear();
            EXPECT_EQ((messenger()->*p.ask)(), expected);
            // One call to the policy's own slot shows that the answer was read from there. Two
            // policies with the same rule and swapped slots would otherwise be hard to tell apart.
            EXPECT_EQ(callsTo(kSessionsMessenger, 0, p.slot).size(), 1u);
        }
    }
    // Set through the scenario line by name.
    line({"messenger", "chat=1", "copy=2"});
    EXPECT_FALSE(messenger()->isIMChatDisabled());
    EXPECT_TRUE(messenger()->isCopyDisable());
    line({"messenger", "hide-sys=1", "file-resume=1"});
    EXPECT_TRUE(messenger()->IsSysNotificationHided());
    messenger()->setHideSysNotification(false);
    // Reads the simulator's field, so the setter has to reach the core and not just change
    // something in the adapter.
    EXPECT_FALSE(sim().hideSysNotification);
    line({"session", "f@x"});
    EXPECT_TRUE(messenger()->isFileTransferResumeEnabledWithSessionID("f@x"));
    core().recorder().clear();
    EXPECT_FALSE(messenger()->isFileTransferResumeEnabledWithSessionID(""));
    // The empty id must be turned down before slot 224 is asked, even though the setting itself is
    // on.
    EXPECT_TRUE(callsTo(kSessionsMessenger, 0, 224).empty());

    // Without a messenger every policy answers NO, even the "!= 1" ones.
    withoutMessenger();
    // isMyNotesEnabled was last set to 3, which its Not2 rule would answer with true. Its false
    // here therefore comes from the missing messenger and not from the stored value.
    for (const Policy& p : policies)
        EXPECT_FALSE((messenger()->*p.ask)()) << p.name;
}

// File transfer and the marketplace come from the app interface, the
// contents option from the file manager, not from the messenger.
TEST_F(KLMessengerSessionsTest, FilePoliciesAndTheMarketplaceAnswerFromTheirCoreObjects)
{
    // One combination of the transfer switch and the receiver option, with the answers expected
    // from the two queries.
    struct Transfer {
        const char* off;
        const char* receiver;
        bool disabled, receiverToo;
    };
    // The combined answer is true only for switch 1 with receiver 2. Receiver 2 alone is not
    // enough, as the row "0", "2" shows, and receiver 3 does not count as a higher 2.
    const Transfer transfers[] = {
        {"0", "0", false, false}, {"1", "0", true, false}, {"1", "1", true, false},
        {"1", "2", true, true},   {"0", "2", false, false}, {"1", "3", true, false},
    };
    for (const Transfer& c : transfers) {
        SCOPED_TRACE(std::string("off=") + c.off + " receiver=" + c.receiver);
        line({"messenger", std::string("file-transfer-off=") + c.off, std::string("file-receiver=") + c.receiver});
        core().recorder().clear();
        EXPECT_EQ(messenger()->isFileTransferDisabled(), c.disabled);
        EXPECT_EQ(callsTo(kAppAPI, 1, 186).size(), 1u);
        EXPECT_EQ(messenger()->fileTransferAndReceiverOptionDisabled(), c.receiverToo);
        // Slot 223 is expected once in each row, also where the transfer switch is 0. The receiver
        // option is read even when the switch alone would settle the answer.
        EXPECT_EQ(callsTo(kSessionsMessenger, 0, 223).size(), 1u);
    }

    // The contents option counts only as 1.
    for (int32_t option : {1, 0, 2}) {
        line({"messenger", "contents=" + std::to_string(option)});
        core().recorder().clear();
        EXPECT_EQ(messenger()->isShowContentsOption(), option == 1) << option;
        // The option is asked anew for each query, so a change in the core shows at once.
        EXPECT_EQ(callsTo(simcore::SimFileContentMgr::kInterface, 0, 2).size(), 1u);
    }
    line({"messenger", "contents=1"});
    // Slot 21 of the app interface provides the file manager. With false there is none, and the
    // answer must be no although the option is set to 1.
    core().setAnswer(kAppAPI, 1, 21, ns::Value(false));
    EXPECT_FALSE(messenger()->isShowContentsOption());
    // Gives the file manager back; isShowContentsOption is expected to work again further down.
    core().clearAnswers();

    // The address only when the core's call succeeded with one.
    EXPECT_EQ(messenger()->getMarketplaceURL(), "");
    line({"messenger", "marketplace=https://apps.corvane.example/store"});
    EXPECT_EQ(messenger()->getMarketplaceURL(), "https://apps.corvane.example/store");
    // Two calls for two questions: the first one that found no address and the one that found it.
    EXPECT_EQ(callsTo(kAppAPI, 1, 202).size(), 2u);
    // The address is still set in the simulator, but an answer of 0 marks the call as failed, and
    // then the address must not be used.
    core().setAnswer(kAppAPI, 1, 202, ns::Value(int64_t{0}));
    EXPECT_EQ(messenger()->getMarketplaceURL(), "");
    core().clearAnswers();

    // Without a messenger only the receiver rule, which asks it, gives way.
    line({"messenger", "file-transfer-off=1", "file-receiver=2"});
    withoutMessenger();
    EXPECT_TRUE(messenger()->isFileTransferDisabled());
    EXPECT_FALSE(messenger()->fileTransferAndReceiverOptionDisabled());
    EXPECT_TRUE(messenger()->isShowContentsOption());
    EXPECT_EQ(messenger()->getMarketplaceURL(), "https://apps.corvane.example/store");

    // Without the module's core every answer is neutral and nothing is asked.
    core().clearAnswers();
    // The scripted answers are cleared first, so what follows shows the effect of the ended module
    // and not of the missing messenger above.
    terminate();
    auto unbound = ns::make<KLMessengerAdapter>();
    // Cleared after the shutdown and the new adapter, so that calls made by either of them do not
    // count in the final check.
    core().recorder().clear();
    EXPECT_FALSE(unbound->isFileTransferDisabled());
    EXPECT_FALSE(unbound->fileTransferAndReceiverOptionDisabled());
    EXPECT_FALSE(unbound->isShowContentsOption());
    EXPECT_EQ(unbound->getMarketplaceURL(), "");
    // Looks at the calls on all interfaces, so a query answering false after touching the core
    // would still fail.
    EXPECT_TRUE(core().recorder().calls().empty());
}

// Feeds retention policies through slot 210 and checks the single line of text made from them.
// Only one part of the policy is shown; the smaller ones are left out, not added up.
TEST_F(KLMessengerSessionsTest, RetentionTextShowsTheFirstNonZeroPartYearsFirst)
{
    // Expected texts come from the same localisation table the adapter is meant to use, so the
    // test checks the choice of key and number, not the wording of one language.
    auto loc = [](const char* key) { return KXBundleHelper::localizedString(key); };
    struct Case {
        ns::Value policy;
        std::string text;
    };
    // Years 1 with months 3 shows only the year, in the singular text without a number. Years 2
    // puts the 2 into the plural pattern. One day is a case of its own, worded as 24 hours.
    const Case cases[] = {
        {ns::Dict{{"years", 1}, {"months", 3}}, loc("LN_1_Year_33477")},
        {ns::Dict{{"years", 2}, {"months", 3}}, ns::str::formatv(loc("LN_%ld_Years_33477"), int64_t{2})},
        {ns::Dict{{"months", 1}, {"days", 4}}, loc("LN_1_Month_33477")},
        {ns::Dict{{"months", 6}}, ns::str::formatv(loc("LN_%ld_Months_33477"), int64_t{6})},
        {ns::Dict{{"days", 1}}, loc("LN_24_Hours_33477")},
        {ns::Dict{{"days", 30}}, ns::str::formatv(loc("LN_%ld_Days_33477"), int64_t{30})},
        {ns::Dict{}, ""},
        {ns::Value(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy.description());
        core().setAnswer(kSessionsMessenger, 0, 210, c.policy);
        EXPECT_EQ(messenger()->localStorageTimeString(), c.text);
        // Enabled depends on a policy being there, not on its content: the empty dictionary counts
        // as enabled although its text is empty.
        EXPECT_EQ(messenger()->isLocalStorageEnabled(), c.policy.isDict());
    }
    core().setAnswer(kSessionsMessenger, 0, 210, ns::Dict{{"erase", 1234}});
    EXPECT_EQ(messenger()->localStorageEraseTimeStamp(), 1234);
    core().setAnswer(kSessionsMessenger, 0, 210, ns::Value());
    // Without a policy dictionary the time stamp falls back to 0.
    EXPECT_EQ(messenger()->localStorageEraseTimeStamp(), 0);
}

// Each step is reached only when the ones before it have not decided, so the rows differ in just
// the value that settles them.
TEST_F(KLMessengerSessionsTest, EncryptionOfAConversationFollowsItsFourSteps)
{
    line({"buddy", "ann@x", "e2e-ability=2"});
    // The bot has the same ability 2 as ann@x, so only its robot mark can explain a different
    // answer.
    line({"buddy", "bot@x", "robot=1", "e2e-ability=2"});
    line({"session", "ann@x", "peer=ann@x"});
    line({"session", "bot@x", "peer=bot@x"});
    // The two groups differ in their flag value, 1 against 16, which separates the forced group
    // from the ordinary one.
    line({"group", "sec@conference.x", "name=Sec", "flag=1"});
    line({"session", "sec@conference.x", "group=1"});
    line({"group", "open@conference.x", "name=Open", "flag=16"});
    line({"session", "open@conference.x", "group=1"});
    struct Case {
        const char* session;
        int32_t option;
        bool encrypted;
    };
    // bot@x appears twice on purpose: option 2 encrypts it in step 1, while option 0 lets it fall
    // through to step 3, which says no.
    const Case cases[] = {
        {"bot@x", 2, true},                // step 1: option 2 always
        {"sec@conference.x", 0, true},     // step 2: the group's forced flag
        {"open@conference.x", 0, false},
        {"bot@x", 0, false},               // step 3: never a bot
        {"ann@x", 0, true},                // step 4: the contact is able
        {"unknown@x", 0, false},           // no peer: asks the id, unknown contact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.session) + " option " + std::to_string(c.option));
        sim().e2eOption = c.option;
        EXPECT_EQ(messenger()->isEnableE2EWithSessionID(c.session), c.encrypted);
    }
    core().recorder().clear();
    // The 1 is passed on to slot 24 of the contact, and the 2 that comes back is the ability set
    // for ann@x above.
    EXPECT_EQ(messenger()->checkE2EAbility(1, "ann@x"), 2u);
    ASSERT_FALSE(callsTo("IKeloBuddy", 0, 24).empty());
    EXPECT_EQ(ns::Value(callsTo("IKeloBuddy", 0, 24).back().arguments), ns::Value(ns::Array{int64_t{1}}));
    // An empty address answers 0 instead of failing.
    EXPECT_EQ(messenger()->checkE2EAbility(1, ""), 0u);
}

// Covers look-ups of a single message by id or by server time, and the fallback each gives when
// nothing is found.
TEST_F(KLMessengerSessionsTest, LookUpsTurnServerTimesIntoDatesAndFindMessagesByKey)
{
    // Message a has both times, and the server's 1500 milliseconds wins over the local 7000. The
    // date is 1.0 and not 1.5, as the part below a second is dropped.
    line({"message", "s@x", "a", "server-time=1500", "time=7000", "type=3"});
    // A server time of 0 means there is none, so the local time of 9000 is used and gives 9.0.
    line({"message", "s@x", "b", "server-time=0", "time=9000"});
    struct Case {
        const char* id;
        std::optional<double> date;
    };
    for (const Case& c : {Case{"a", 1.0}, Case{"b", 9.0}, Case{"missing", std::nullopt}, Case{"", std::nullopt}}) {
        SCOPED_TRACE(c.id);
        const auto date = messenger()->msgTimeStampWithId(c.id, "s@x");
        // Both sides are optionals, so a missing date is compared as such and not as some special
        // number.
        EXPECT_EQ(date ? std::optional(date->timeIntervalSince1970()) : std::nullopt, c.date);
    }
    EXPECT_EQ(messenger()->msgTypeWithId("a", "s@x"), 3);
    // 100 stands for "not found", both for an unknown message and, in the next check, for an
    // unknown conversation.
    EXPECT_EQ(messenger()->msgTypeWithId("zz", "s@x"), 100);
    EXPECT_EQ(messenger()->msgTypeWithId("a", "none@x"), 100);
    EXPECT_EQ(messenger()->msgServerTimeWithSessionID("s@x", "zz"), -1);
    // The overload decides the kind of look-up: a 64-bit number is matched against the server
    // time, a string further down against the message id. The explicit types keep the two apart.
    EXPECT_EQ(messenger()->getMessageInSessoin("s@x", int64_t{1500})->m_msgID, "a");
    ASSERT_FALSE(callsTo("IKeloChatSession", 0, 46).empty());
    EXPECT_EQ(ns::Value(callsTo("IKeloChatSession", 0, 46).back().arguments),
              ns::Value(ns::Array{int64_t{1500}, int64_t{1}}));
    EXPECT_EQ(messenger()->getMessageInSessoin("s@x", std::string("b"))->m_msgID, "b");
    EXPECT_EQ(messenger()->getMessageInSessoin("s@x", std::string()), nullptr);
    // Here the server time is passed as text: "1500" matches message a, while "42" matches nothing
    // and gives an empty string.
    EXPECT_EQ(messenger()->searchUnSupportMessageWithSessionID("s@x", "1500"), "unsupported-1");
    EXPECT_EQ(messenger()->searchUnSupportMessageWithSessionID("s@x", "42"), "");
    EXPECT_EQ(messenger()->searchUnSupportMessageWithSessionID("", "1500"), "");
}

// Compares two callers of the member reader. refreshGroupMemberList acts when either need is set,
// whereas checkIfNeedSyncGroupInfo acts only when a sync is needed and no read is.
TEST_F(KLMessengerSessionsTest, MemberListsAreReadOrSyncedAsTheReaderSays)
{
    constexpr const char* kReader = simcore::SimGroupMemberReader::kInterface;
    // slotCalled is the reader slot the refresh must use, 5 to sync or 3 to read, with 0 for
    // neither. checked is the answer of checkIfNeedSyncGroupInfo for the same state.
    struct Case {
        int32_t needRead, needSync;
        bool refreshed;
        int slotCalled;
        bool checked;
    };
    // With both needs set the refresh syncs through slot 5 and does not read as well, yet the
    // check answers no. Only 0/1 makes both methods act.
    const Case cases[] = {{0, 1, true, 5, true}, {1, 0, true, 3, false}, {1, 1, true, 5, false}, {0, 0, false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.needRead) + "/" + std::to_string(c.needSync));
        line({"group", "g@conference.x", "need-read=" + std::to_string(c.needRead),
              "need-sync=" + std::to_string(c.needSync)});
        core().recorder().clear();
        EXPECT_EQ(messenger()->refreshGroupMemberList("g@conference.x"), c.refreshed);
        // Adding up both slots catches a refresh that reads and syncs in one go; the check after
        // it then says which of the two it was.
        EXPECT_EQ(callsTo(kReader, 0, 5).size() + callsTo(kReader, 0, 3).size(), c.slotCalled ? 1u : 0u);
        if (c.slotCalled) {
            EXPECT_EQ(callsTo(kReader, 0, c.slotCalled).size(), 1u);
        }
        auto group = messenger()->getGroupByID("g@conference.x");
        // The group is fetched before this, so calls made while looking it up are not mistaken for
        // calls of the check itself.
        core().recorder().clear();
        EXPECT_EQ(messenger()->checkIfNeedSyncGroupInfo(group.get()), c.checked);
        EXPECT_EQ(callsTo(kReader, 0, 5).size(), c.checked ? 1u : 0u);
    }
    EXPECT_FALSE(messenger()->refreshGroupMemberList(""));
    EXPECT_FALSE(messenger()->checkIfNeedSyncGroupInfo(nullptr));
    EXPECT_TRUE(messenger()->refreshGroupInfo("g@conference.x"));
    EXPECT_FALSE(messenger()->refreshGroupInfo(""));
    core().setAnswer(kAppAPI, 1, 28, ns::Value(false));
    EXPECT_FALSE(messenger()->refreshGroupMemberList("g@conference.x"));
}

// Covers actions that pass a state on to the core. The scenario set on the way matters: chat is
// switched to 0 in the middle and stays so to the end.
TEST_F(KLMessengerSessionsTest, GroupMeetingsOfflineAndTheNetworkStateReachTheCore)
{
    line({"group", "g@conference.x", "name=G"});
    line({"messenger", "group-meeting=81234"});
    // The number set as group-meeting comes back unchanged as the answer for the started meeting.
    EXPECT_EQ(messenger()->startGroupMeeting("g@conference.x", true), 81234);
    ASSERT_FALSE(callsTo(kSessionsMessenger, 0, 183).empty());
    EXPECT_EQ(ns::Value(callsTo(kSessionsMessenger, 0, 183).back().arguments),
              ns::Value(ns::Array{"g@conference.x", "g@conference.x", int64_t{0}, int64_t{1}}));
    // An unknown group is not refused: its first argument becomes empty while the id still goes
    // through as the second. Only an empty id is stopped, with the answer 0.
    messenger()->startGroupMeeting("unknown@conference.x", false);
    EXPECT_EQ(ns::Value(callsTo(kSessionsMessenger, 0, 183).back().arguments),
              ns::Value(ns::Array{"", "unknown@conference.x", int64_t{0}, int64_t{4}}));
    EXPECT_EQ(messenger()->startGroupMeeting("", true), 0);

    EXPECT_TRUE(messenger()->goToOffline());
    EXPECT_TRUE(sim().offline);
    EXPECT_TRUE(messenger()->resumeFromOffline());
    // The value 0 is one that isIMChatDisabled counts as disabled. Both offline calls must then
    // refuse, and slot 252 must not be reached.
    line({"messenger", "chat=0"});
    core().recorder().clear();
    EXPECT_FALSE(messenger()->goToOffline());
    EXPECT_FALSE(messenger()->resumeFromOffline());
    EXPECT_TRUE(callsTo(kSessionsMessenger, 0, 252).empty());

    messenger()->notifyNetworkState(false);
    messenger()->notifyNetworkState(true);
    const auto states = callsTo(kAppAPI, 1, 155);
    ASSERT_EQ(states.size(), 2u);
    // The value is turned round on its way: no network arrives as 1 and an available network as 0.
    EXPECT_EQ(ns::Value(states[0].arguments), ns::Value(ns::Array{int64_t{1}, int64_t{0}}));
    EXPECT_EQ(ns::Value(states[1].arguments), ns::Value(ns::Array{int64_t{0}, int64_t{0}}));
    EXPECT_TRUE(messenger()->notifyLeaveMeeting(555));
    ASSERT_FALSE(callsTo(kSessionsMessenger, 0, 181).empty());
    EXPECT_EQ(ns::Value(callsTo(kSessionsMessenger, 0, 181).back().arguments), ns::Value(ns::Array{int64_t{555}}));
    EXPECT_FALSE(messenger()->isConnectionSendErrorLocalDatabaseSuccess());
    line({"session", "s@x", "send-errors=m1"});
    // One failed message in a single conversation is enough to change the answer from false to
    // true.
    EXPECT_TRUE(messenger()->isConnectionSendErrorLocalDatabaseSuccess());

    withoutMessenger();
    EXPECT_FALSE(messenger()->notifyLeaveMeeting(555));
    EXPECT_FALSE(messenger()->goToOffline());
}

} // namespace
} // namespace ptuitest
