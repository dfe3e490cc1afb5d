// Chat auto logout on the virtual clock, through the real sign-in and the
// simulated core: the end-to-end time E (minutes, from the messenger) and
// the single-sign-on time S (seconds, from the user profile) read once at
// sign-in; the first check after the sooner of them, then one a second;
// the core's idle answers; a meeting, a phone call or a file transfer
// deferring a due sign-out that is then owed; and what the user finds on
// the sign-in window afterwards.
#include "pt_ui_module/LoaderFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "login/KLLoginMgr.h"
#include "login/KLLoginMutilLineTextField.h"
#include "phone/KLSIPCallHelper.h"
#include "settings/KLNotificationSettingHelper.h"

#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "sc/NetworkMonitor.h"
#include "simcore/SimMessenger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Each value but None is a reason that puts a due sign-out off, and setBusy() sets each through a
// different source: the core's app answer, the phone helper or the simulated messenger.
enum class Busy { None, Meeting, PhoneCall, Transfer };
// Nothing and Owed both leave the user signed in; they differ only in what needAutoLogout() says
// afterwards.
enum class Outcome { Nothing, EndToEnd, SingleSignOn, Owed };

// A test signs in with the two times, sets idle and busy as the core would report them, then moves
// the virtual clock on with run(). Results are read from three places: the recorder for calls made
// to the core, the chat manager for a debt, and the sign-in window for the note.
class ChatAutoLogoutTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // These two are reached through their classes and not through the loader, so they are
        // reset both here and in TearDown, and one test's settings do not reach the next.
        KLNewCommonAPI::resetForTesting();
        KLNotificationSettingHelper::resetForTesting();
        startSignedOut();
        run(0.1);
    }
    void TearDown() override
    {
        // A test may end in the middle of a call or without a loader, so each step is checked for
        // null. This comes before the base TearDown, while the loader can still be asked.
        if (KLSIPCallHelper* phone = loader() ? loader()->sipCallHelper() : nullptr)
            phone->setInSIPCall(false);
        if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
            messenger->cleanup();
        LoaderTest::TearDown();
        KLNewCommonAPI::resetForTesting();
        KLNotificationSettingHelper::resetForTesting();
        sc::NetworkMonitor::shared().resetForTesting();
    }
    static void run(double seconds) { ns::RunLoop::main().runFor(seconds); }
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        // A fatal assertion leaves only this helper, not its caller: a refused event fails the
        // test, with the core's own error text, but the calling code goes on.
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // The account's two times, then the sign-in that reads them.
    void signIn(uint32_t e2eMinutes, int64_t ssoSeconds)
    {
        // Both times must be in place before the events below. They are read once at sign-in, so
        // changing them later has no effect on that session.
        core().messenger().e2eLogoutMinutes = e2eMinutes;
        core().setAnswer("ISCVPTUserProfile", 0, 89, ns::Value(ssoSeconds));
        fire("app-event", {"7", "0"});
        run(0.1);
        fire("app-event", {"0", "0"});
        // The clock is not run after the second event, so the run() calls of a test count from the
        // sign-in itself.
        ASSERT_TRUE(chats());
        // Drops the calls the sign-in made, so that logouts() and idleQueries() count only what
        // comes after it.
        core().recorder().clear();
    }
    // Null while signed out, which is how the tests tell the two states apart.
    static KLChatsMgr* chats() { return ui() ? ui()->chatMgr() : nullptr; }
    // The flag matters only while a sign-out is put off: 1 withdraws one already owed, or keeps it
    // from becoming owed. When the user is free and idle, a flag of 1 does not stop the sign-out.
    void setIdle(bool idle, int32_t flag = 0)
    {
        core().messenger().idle = idle;
        core().messenger().idleFlag = flag;
    }
    // All three sources are written every time, so at most one reason holds at once and Busy::None
    // clears whatever was set before.
    void setBusy(Busy busy)
    {
        core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{busy == Busy::Meeting ? 2 : 0}));
        loader()->sipCallHelper()->setInSIPCall(busy == Busy::PhoneCall);
        core().messenger().transferring = busy == Busy::Transfer;
    }
    // The minutes each idle query asked, since the last look.
    std::vector<int64_t> idleQueries()
    {
        std::vector<int64_t> minutes;
        for (const auto& call : core().recorder().calls())
            if (call.name == "HasIdleInMinutes")
                minutes.push_back(call.arguments.at(0).toInt64());
        // The clear drops every recorded call, logouts too. A test that wants both counts for the
        // same stretch must call logouts() first.
        core().recorder().clear();
        return minutes;
    }
    size_t logouts() { return core().recorder().count("ICVPTAppAPI", 1, 64); }
    static std::string signInNote()
    {
        KLLoginMutilLineTextField* note = login() ? login()->loginErrorMessage() : nullptr;
        // No sign-in window, no note and a hidden note all give an empty string, so a match with a
        // text also proves that the note is visible.
        return note && !note->isHidden() ? note->stringValue() : std::string();
    }
    // The number goes in as it is: 5 gives "after 5 minutes of inactivity", and 0 gives "after 0
    // minutes", which the owed sign-out test relies on.
    static std::string e2eNote(int64_t minutes)
    {
        return "You were signed out after " + std::to_string(minutes) +
               " minutes of inactivity, as your security policy requires.";
    }
    static constexpr const char* kSSONote = "You were signed out. Please sign in again with SSO.";
};

// --- When the first check comes, and what it asks ----------------------------------------------

TEST_F(ChatAutoLogoutTest, TheFirstCheckComesAfterTheSoonerTimeAndAsksInWholeMinutes)
{
    // The asked list holds the queries of a single check in order: the end-to-end minutes first,
    // then the single-sign-on time turned into minutes. A time that is unset adds no query.
    struct Case {
        const char* name;
        uint32_t e2e;
        int64_t sso;
        double firstCheck; // seconds after sign-in; 0: never
        std::vector<int64_t> asked;
    };
    // The first delay is the smaller of E times 60 and S, leaving out unset ones: 15 and 600 give
    // min(900, 600) = 600. For the query S is rounded up to whole minutes, so 90 seconds asks 2
    // and 600 asks 10. When both are set, each check asks both, whichever time came first.
    const std::vector<Case> cases = {
        {"both unset", 0, 0, 0, {}},
        {"S below 0 counts as unset", 0, -30, 0, {}},
        {"E only", 10, 0, 600, {10}},
        {"S only, in seconds", 0, 90, 90, {2}},
        {"S of whole minutes", 0, 120, 120, {2}},
        {"both: E sooner", 1, 600, 60, {1, 10}},
        {"both: S sooner", 15, 600, 600, {15, 10}},
        {"both, E with a negative S", 2, -5, 120, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.e2e, c.sso);
        KLChatsMgr* mgr = chats();
        EXPECT_EQ(mgr->autoLogoutFirstDelay(), c.firstCheck);
        if (c.firstCheck == 0) {
            EXPECT_EQ(ns::pendingPerformCount(mgr), 0u) << "nothing is scheduled";
            run(3600);
            EXPECT_TRUE(idleQueries().empty());
        } else {
            // Stops half a second short and then steps onto the exact moment: with E of 1 nothing
            // is asked at 59.5 seconds and the check runs at 60.
            run(c.firstCheck - 0.5);
            EXPECT_TRUE(idleQueries().empty()) << "no check before the time";
            run(0.5);
            EXPECT_EQ(idleQueries(), c.asked);
            // Not idle: one check a second from then on.
            run(3.0);
            // Three more seconds mean three checks, each with its full set of queries: 3 for a
            // single time, 6 when both are set.
            EXPECT_EQ(idleQueries().size(), 3 * c.asked.size());
        }
        EXPECT_EQ(logouts(), 0u);
        ASSERT_EQ(chats(), mgr);
        // The next case signs in afresh.
        login()->signOutWithSwichAccount(false);
        ASSERT_FALSE(chats());
        // The pointer was kept from before the sign-out, since chats() is null by now.
        EXPECT_EQ(ns::pendingPerformCount(mgr), 0u) << "signing out ends the checks";
    }
}

// --- (E, S, busy, idle, flag) -----------------------------------------------------------------------

TEST_F(ChatAutoLogoutTest, TheCheckSignsOutOrOwesBySettingsBusinessAndTheCoresAnswer)
{
    struct Case {
        const char* name;
        uint32_t e2e;
        int64_t sso;
        Busy busy;
        bool idle;
        int32_t flag;
        Outcome outcome;
    };
    // E of 5 minutes and S of 300 seconds fall due at the same moment. The row with both therefore
    // shows which one wins when a single check finds both due.
    const std::vector<Case> cases = {
        {"E, idle", 5, 0, Busy::None, true, 0, Outcome::EndToEnd},
        {"E, idle, flag set (no debt to withdraw)", 5, 0, Busy::None, true, 1, Outcome::EndToEnd},
        {"S, idle", 0, 300, Busy::None, true, 0, Outcome::SingleSignOn},
        {"E and S, idle: end-to-end first", 5, 300, Busy::None, true, 0, Outcome::EndToEnd},
        {"E, not idle", 5, 0, Busy::None, false, 0, Outcome::Nothing},
        {"E, not idle, a stray flag value from the core", 5, 0, Busy::None, false, 6, Outcome::Nothing},
        {"E, idle in a meeting", 5, 0, Busy::Meeting, true, 0, Outcome::Owed},
        {"S, idle in a phone call", 0, 300, Busy::PhoneCall, true, 0, Outcome::Owed},
        {"E, idle during a file transfer", 5, 0, Busy::Transfer, true, 0, Outcome::Owed},
        {"E, idle in a meeting, flag set", 5, 0, Busy::Meeting, true, 1, Outcome::Nothing},
        {"E, not idle in a meeting", 5, 0, Busy::Meeting, false, 0, Outcome::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Busy and idle live in the simulated core and the phone helper, so they outlast the
        // previous row's session. They are put back before signing in and set for the row only
        // afterwards.
        setBusy(Busy::None);
        setIdle(false);
        signIn(c.e2e, c.sso);
        KLChatsMgr* mgr = chats();
        setBusy(c.busy);
        setIdle(c.idle, c.flag);
        // Runs exactly to the first check, so the counts below are the result of one check.
        run(mgr->autoLogoutFirstDelay());
        switch (c.outcome) {
        case Outcome::EndToEnd:
            EXPECT_FALSE(chats()) << "signed out";
            EXPECT_EQ(logouts(), 1u);
            EXPECT_EQ(signInNote(), e2eNote(c.e2e));
            EXPECT_FALSE(login()->showE2EInfo()) << "the note's flag is used up";
            break;
        case Outcome::SingleSignOn:
            EXPECT_FALSE(chats());
            EXPECT_EQ(logouts(), 1u);
            EXPECT_EQ(signInNote(), kSSONote);
            EXPECT_FALSE(login()->showSSOInfo());
            break;
        case Outcome::Owed:
        case Outcome::Nothing:
            ASSERT_EQ(chats(), mgr) << "still signed in";
            EXPECT_EQ(logouts(), 0u);
            EXPECT_EQ(mgr->needAutoLogout(), c.outcome == Outcome::Owed);
            // Checks are scheduled one at a time, so exactly one is waiting after a check that did
            // not sign out.
            EXPECT_EQ(ns::pendingPerformCount(mgr), 1u) << "the next check is on";
            // This outcome leaves the session open, so it is closed by hand before the next row
            // signs in.
            login()->signOutWithSwichAccount(false);
            break;
        }
    }
}

// --- An owed sign-out ----------------------------------------------------------------------------------

TEST_F(ChatAutoLogoutTest, AnOwedSignOutIsDoneEndToEndOnceFreeEvenWhenNoLongerIdle)
{
    // Made due by S alone, in a meeting.
    signIn(0, 120);
    // Set before the 120 seconds are up, so the first check already finds the meeting on and turns
    // the due sign-out into a debt.
    setBusy(Busy::Meeting);
    setIdle(true);
    run(120);
    ASSERT_TRUE(chats());
    EXPECT_TRUE(chats()->needAutoLogout());
    // The meeting goes on: still owed, nothing done.
    run(5);
    ASSERT_TRUE(chats());
    EXPECT_TRUE(chats()->needAutoLogout());
    // The meeting ends and the user is back: the next check signs out.
    setBusy(Busy::None);
    // With idle false and the flag 0 the core neither asks for a sign-out nor withdraws one, so
    // only the debt can cause what follows.
    setIdle(false);
    run(1.0);
    EXPECT_FALSE(chats());
    EXPECT_EQ(logouts(), 1u);
    // An owed sign-out shows the end-to-end note even though S made it due. E is unset here, so
    // the note says 0 minutes.
    EXPECT_EQ(signInNote(), e2eNote(0));
}

// The flag arrives while the transfer is still going on, so the debt is gone before the user
// becomes free.
TEST_F(ChatAutoLogoutTest, TheCoresOutFlagWithdrawsAnOwedSignOut)
{
    signIn(3, 0);
    setBusy(Busy::Transfer);
    setIdle(true);
    run(180);
    ASSERT_TRUE(chats());
    EXPECT_TRUE(chats()->needAutoLogout());
    setIdle(false, 1);
    run(1.0);
    ASSERT_TRUE(chats());
    EXPECT_FALSE(chats()->needAutoLogout());
    // Freed only after the withdrawal was seen. The ten checks that follow find nobody busy,
    // nobody idle and no debt, so the session must last.
    setBusy(Busy::None);
    setIdle(false, 0);
    run(10.0);
    EXPECT_TRUE(chats()) << "nothing is owed any more";
    EXPECT_EQ(logouts(), 0u);
}

TEST_F(ChatAutoLogoutTest, OnceSignedOutNoFurtherCheckRuns)
{
    signIn(1, 0);
    setIdle(true);
    run(60);
    ASSERT_FALSE(chats());
    // Read before idleQueries(), which clears the recorder. The zero at the end then counts only
    // the second minute.
    EXPECT_EQ(logouts(), 1u);
    EXPECT_EQ(idleQueries(), (std::vector<int64_t>{1}));
    run(60);
    EXPECT_TRUE(idleQueries().empty());
    EXPECT_EQ(logouts(), 0u);
}

} // namespace
} // namespace ptuitest
