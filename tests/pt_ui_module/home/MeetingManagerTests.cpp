// The meeting manager through the signed-in module and the simulated core:
// what a meeting's end shows (alert, update window, sign-in window) or
// whether the client quits, the quit sequence on the virtual clock, the
// listeners, and the "Join Video Call" question for a join from the web or
// a direct share during a meeting, with both answers.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "contacts/KXAvatarLoader.h"
#include "frame/KLPTUIEventCenter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXCVPTUIHelper.h"
#include "frame/KXLoader.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLInviteMgr.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLShareScreenMgr.h"
#include "home/KXJoinConfHelper.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXWebJoinConfirmWindowController.h"
#include "login/KLLoginMgr.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/KXHUDWindowController.h"
#include "main_window/KXHUDWindowManager.h"
#include "main_window/KXHUDWindowModel.h"
#include "updates/KLCheckUpdateManager.h"
#include "utility/KXPTUtilHelper.h"

#include "core/CVPTDirectShare.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/NotificationCenter.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// The names of the notifications posted while it lives, with the object of
// each (whether it was the meeting manager).
class PostedLog {
public:
    // Observes the given names from any sender and keeps them in posting order, so a test can
    // compare both what was posted and when. An entry reads like "name" or "name by manager".
    explicit PostedLog(std::vector<std::string> names)
    {
        for (const std::string& name : names) {
            tokens_.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const ns::Notification& notification) {
                    const bool byManager = notification.object() == KLPTMeetingManager::shareInstance();
                    posted.push_back(notification.name() + (byManager ? " by manager" : ""));
                }));
        }
    }
    ~PostedLog()
    {
        // The blocks hold a pointer to this log, so the observers have to go before its members
        // do. A log left registered would be written to after its end.
        for (const auto& token : tokens_)
            ns::NotificationCenter::defaultCenter().removeObserver(token.get());
    }
    std::vector<std::string> posted;

private:
    std::vector<ns::Ref<ns::Object>> tokens_;
};

constexpr const char* kForceLeave = "Noti_PTForceToLeaveCurConf";
using KXPTUtilKeys::kNotiPTAskConfToLeaveBeforeTerm;

// Starts each test signed in and with screen recording allowed. The accessors look their objects
// up on every call, so a manager replaced in the middle of a test is not held on to.
class MeetingManagerTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
        fire("permission", {"screen-recording", "allow"});
    }

    static KLPTMeetingManager* meetings() { return KLPTUIMgr::UIMgr()->meetManager(); }
    static KLCheckUpdateManager* updates() { return KLCheckUpdateManager::shareInstance(); }
    static KXLoader* loader() { return KXLoader::sharedInstance(); }
    static KLLoginMgr* login() { return KLPTUIMgr::UIMgr()->loginMgr(); }
    static std::string loc(const char* key) { return KXBundleHelper::localizedString(key); }

    // The meeting module reports that its meeting ended.
    static void leave(int32_t reason)
    {
        // The reason travels in the notification's user info, with no sender. It is a set of bits,
        // so one call may carry several reasons at once, such as 8 | 128.
        ns::NotificationCenter::defaultCenter().postNotificationName(
            kNoti_ConfLeavingReasonForPT, nullptr, {{kKeyKeloappMeetingLeaveReason, reason}});
    }
    // The text of the alert on screen; empty when none is.
    static std::string alertText()
    {
        KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr();
        // The alert's text is read only while its window exists, so a message that has closed
        // counts as none.
        return alerts && alerts->alertWindow() ? alerts->alert()->alertContent() : std::string();
    }
    // Changes only what the core answers when asked; it tells the module nothing. A test that
    // needs the module to notice the change also fires the call-status event or calls
    // didLeaveMeeting().
    void inMeeting(bool in) { core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{in ? 2 : 0})); }
    void webAccess(bool access) { core().setAnswer("ICVPTAppAPI", 1, 63, ns::Value(access)); }
    void joinedByWeb(bool web) { core().setAnswer("ICVPTAppAPI", 1, 70, ns::Value(int64_t{web ? 1 : 0})); }
    void loginType(int type) { core().setAnswer("ICVPTAppAPI", 1, 72, ns::Value(int64_t{type})); }
    void showFeedbackWindow()
    {
        loader()->showFeedbackWindowWithString("How was the meeting?");
        // The window comes up only after this delay, so the clock has to move before it can be
        // checked. A failed ASSERT in this helper ends the helper alone, not the test that called
        // it.
        runFor(KXLoader::kFeedbackWindowDelay);
        ASSERT_TRUE(loader()->isFeedbackWindowShowing());
    }

    static KXWebJoinConfirmWindowController* confirm() { return meetings()->webJoinController(); }
    static bool confirmShown()
    {
        // The loaded check comes before window(), because asking a window controller for its
        // window can load it, and the check itself must not create what it looks for.
        return confirm() && confirm()->isWindowLoaded() && confirm()->window()->isVisible();
    }
    // Reads the answers given to the core since the recorder was last cleared. Argument 1 is 1 for
    // a join and 0 for a refusal.
    std::vector<simcore::RecordedCall> webJoinAnswers() { return callsTo("ICVPTAppAPI", 3, 32); }
    // The direct share has opened its dialog over the main window.
    static bool shareDialogShown()
    {
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        auto* main = dynamic_cast<KLInvisiblePlainWindow*>(ui->ptMainWindowMgr()->window());
        KLShareScreenMgr* dialog = ui->directShareMgr()->shareScreenMgr();
        // The dialog counts as shown only when the main window's alert view is this very dialog's
        // view; another alert in the same place does not count, nor does an empty place.
        return main && main->alertView() && main->alertView() == dialog->view();
    }
    // Direct-share starts the core was asked for (a cancel is no start).
    size_t shareRequests()
    {
        // Starts and cancels go through the same core call and differ in their first argument. One
        // start followed by a cancel therefore gives 1, not 2 or 0.
        size_t starts = 0;
        for (const auto& call : callsTo("ICVPTAppAPI", 3, 39))
            starts += call.arguments[0].toInt64() == kCVPTDirectShareCancel ? 0 : 1;
        return starts;
    }
    static void click(ns::Button* button)
    {
        ASSERT_NE(button, nullptr);
        button->performClick();
    }
};

TEST_F(MeetingManagerTest, AMeetingsEndShowsItsReasonOrQuits)
{
    const std::string endedByHost = loc("This meeting has been ended by host");
    // The first flags set the scene (a feedback window, an available update, a waiting reminder);
    // the last three fields are the expected alert, the note in the update window and whether the
    // client quits.
    struct Case {
        const char* name;
        int32_t reason;
        bool feedback;
        bool newVersion;
        bool remind;
        std::string alert;
        std::string updateNote;
        bool quits;
    };
    // Bit 1 goes before everything: 1 | 4 | 256 quits without a message. Otherwise the lowest
    // message bit decides alone. 12 is 4 | 8, so it acts as 4: the feedback window swallows its
    // message, and the text for 8 does not step in.
    const Case cases[] = {
        {"1 quits without a message", 1 | 4 | 256, false, false, false, "", "", true},
        {"3 quits too", 3, false, false, false, "", "", true},
        {"4", 4, false, false, false, endedByHost, "", false},
        {"8", 8, false, false, false, loc("LN_Expel_By_Host_44293"), "", false},
        {"16", 16, false, false, false, loc("The meeting has ended because the host doesn't show up."), "", false},
        {"64", 64, false, false, false,
         loc("This meeting has ended as someone has started a new meeting with this account"), "", false},
        {"128", 128, false, false, false, loc("The meeting has ended after 40 minutes idle time."), "", false},
        {"256 with the core's error code", 256, false, false, false,
         "Can't connect to our service, please check your network connection and try again. Error code 1006", "",
         false},
        {"the lowest message bit wins", 8 | 128, false, false, false, loc("LN_Expel_By_Host_44293"), "", false},
        {"4 under the feedback window", 4, true, false, false, "", "", false},
        {"8 under the feedback window", 8, true, false, false, loc("LN_Expel_By_Host_44293"), "", false},
        {"12 under the feedback window", 12, true, false, false, "", "", false},
        {"12 alone", 12, false, false, false, endedByHost, "", false},
        {"a new version takes the message", 4, false, true, false, "", endedByHost, false},
        {"unless a reminder waits", 4, false, true, true, endedByHost, "", false},
        {"no known bit", 32, false, false, false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new update manager for each case, so that the note of an earlier case cannot be taken
        // for one of this case.
        KLPTUIMgr::UIMgr()->setCheckUpdateManager(ns::make<KLCheckUpdateManager>());
        // This number must come back at the end of the message for reason 256.
        core().setAnswer("IRnxConfMgrAPI", 0, 123, ns::Value(int64_t{1006}));
        if (c.feedback)
            showFeedbackWindow();
        updates()->setNewVersionAvailable(c.newVersion);
        ns::UserDefaults::standardUserDefaults()->setBool(c.remind, kExitMeetingRemindKey);
        // Opened in every case, including those without a message, because closing the invite
        // window must not depend on the reason.
        KLPTUIMgr::UIMgr()->showInvite();
        ASSERT_TRUE(KLPTUIMgr::UIMgr()->inviteMgr()->window()->isVisible());

        // Created after the set-up, so it hears only what the reported reason causes.
        PostedLog log({kNoti_StopPreLoadingConference});
        leave(c.reason);
        EXPECT_EQ(alertText(), c.alert);
        // No update window and one with an empty note both read as "" here, so the cases without a
        // note do not tell the two apart.
        EXPECT_EQ(updates()->newVersionInfo().value_or(""), c.updateNote);
        EXPECT_EQ(loader()->isPTStartQuiting(), c.quits);
        EXPECT_EQ(log.posted.size(), c.quits ? 1u : 0u);
        // Whatever the reason, the invite window goes.
        EXPECT_FALSE(KLPTUIMgr::UIMgr()->inviteMgr()->window()->isVisible());

        // The message closes itself after 5 s.
        runFor(KLPTMeetingManager::kLeaveMessageSeconds + KLPTMeetingManager::kQuitDelay);
        // The wait above adds the quit delay to the message's time, so a quit begun by this case
        // has also finished before the next one starts.
        EXPECT_EQ(alertText(), "");
        loader()->closeFeedbackWindow();
        // The loader is shared by all cases, and its quitting flag stays set until it is cleared
        // here.
        loader()->setIsPTStartQuiting(false);
    }
    // User defaults outlive the loop, so the reminder key is removed and not left at the last
    // case's value.
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kExitMeetingRemindKey);
}

TEST_F(MeetingManagerTest, AfterTheUserLeftTheUpdateTheSignInWindowOrQuittingFollow)
{
    // The first five flags are the state when the user leaves (reason 2); the last three say what
    // must follow. An offered update and the sign-in page may come together, but either one keeps
    // the client from quitting.
    struct Case {
        const char* name;
        bool forced;
        bool newVersion;
        bool webAccess;
        bool joinedByWeb;
        bool loginShown;
        bool updateOffered;
        bool loginFront;
        bool quits;
    };
    // The forced case has the same account and web state as the one that quits, and a new version
    // too, yet nothing follows. The forced update is thus looked at before the other conditions.
    const Case cases[] = {
        {"a forced update waits for nothing", true, true, false, true, false, false, false, false},
        {"an update, signed in", false, true, true, false, false, true, false, false},
        {"signed in: nothing more", false, false, true, true, false, false, false, false},
        {"joined from the web without an account quits", false, false, false, true, false, false, false, true},
        {"unless an update is offered", false, true, false, true, false, true, false, false},
        {"with the sign-in window up, its sign-in page", false, false, false, true, true, false, true, false},
        {"no account, not from the web: the sign-in page", false, false, false, false, false, false, true, false},
        {"an update and the sign-in page", false, true, false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLPTUIMgr::UIMgr()->setCheckUpdateManager(ns::make<KLCheckUpdateManager>());
        updates()->setUpdateForced(c.forced);
        updates()->setNewVersionAvailable(c.newVersion);
        webAccess(c.webAccess);
        joinedByWeb(c.joinedByWeb);
        // Closed first in every case, so a sign-in window brought up by an earlier case cannot
        // pass for this one's.
        login()->close();
        if (c.loginShown)
            login()->showWindow();
        // The main window takes the key status last. If the sign-in window is key afterwards, the
        // leave has brought it to the front, even where it was already open.
        KLPTUIMgr::UIMgr()->ptMainWindowMgr()->window()->makeKeyAndOrderFront();
        // The set-up may ask for the login type as well; clearing here leaves only the questions
        // that the leave causes.
        core().recorder().clear();

        leave(2);
        EXPECT_EQ(updates()->newVersionInfo().has_value(), c.updateOffered);
        if (c.updateOffered) {
            EXPECT_EQ(*updates()->newVersionInfo(), loc("You have left this meeting."));
        }
        // Loaded, visible and key are all required, and the loaded check comes first so that the
        // test does not load the window itself.
        const bool front = login()->isWindowLoaded() && login()->window()->isVisible() &&
                           ns::Application::shared().keyWindow() == login()->window();
        EXPECT_EQ(front, c.loginFront);
        // The sign-in page runs its sign-in: the saved login type is asked
        // (quitting asks it too).
        if (!c.quits) {
            // Both sides are "no sign-in": the list of calls is empty exactly when the sign-in
            // page is not expected in front.
            EXPECT_EQ(callsTo("ICVPTAppAPI", 1, 72).empty(), !c.loginFront);
        }
        EXPECT_EQ(loader()->isPTStartQuiting(), c.quits);
        // Lets a quit begun by this case run to its end, so its delayed part does not fall into
        // the next case.
        runFor(KLPTMeetingManager::kQuitDelay);
        loader()->setIsPTStartQuiting(false);
    }
}

TEST_F(MeetingManagerTest, TheQuitSequenceAnswersTheHostAfterATenthOfASecond)
{
    struct Case {
        int loginType;
        bool logsOut;
    };
    // Types 2 and 0 are logged out on quitting, 100 and 101 are not. The rest of the sequence has
    // to be the same for all four.
    const Case cases[] = {{2, true}, {0, true}, {100, false}, {101, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loginType);
        loginType(c.loginType);
        KXHUDWindowManager::sharedInstance()->resetManager();
        // One notice is put up first, since an empty HUD list after the quit would otherwise prove
        // nothing.
        meetings()->showHUDWindowWithFriendId("", "Recording", "Recording started", 1);
        ASSERT_EQ(KXHUDWindowManager::sharedInstance()->controllers().size(), 1u);
        auto listener = ns::make<ns::Object>();
        std::vector<int64_t> heard;
        // The block writes into a local vector, so its listener is removed at the end of the pass,
        // before that vector is gone.
        meetings()->addListenMeetingStateChangeByTarget(
            listener.get(), [&](const std::string&, const ns::Value& status, const ns::Error*) {
                heard.push_back(status.toInt64());
            });
        core().recorder().clear();

        PostedLog log({kNoti_StopPreLoadingConference, kNoti_ConfirmPTProcessShouldTerminate});
        meetings()->startQuittingPT();
        EXPECT_TRUE(loader()->isPTStartQuiting());
        EXPECT_TRUE(meetings()->inTerminateProcess());
        // Stopping the preloading happens within the call itself; the confirmation to the host
        // must not be there yet, as it waits for the quit delay.
        EXPECT_EQ(log.posted, (std::vector<std::string>{kNoti_StopPreLoadingConference}));
        // The HUD notices are gone and none takes their place.
        EXPECT_TRUE(KXHUDWindowManager::sharedInstance()->controllers().empty());
        EXPECT_FALSE(KXHUDWindowManager::sharedInstance()->hasList());
        const auto logouts = callsTo("ICVPTAppAPI", 1, 64);
        ASSERT_EQ(logouts.size(), c.logsOut ? 1u : 0u);
        if (c.logsOut) {
            EXPECT_EQ(logouts[0].arguments[0].toInt64(), 1);
        }

        // A call-status change meanwhile reaches nobody.
        fire("app-event", {"22", "0"});
        // Stops a hundredth of a second before the delay is over, and the next step completes it.
        // The pair catches a confirmation that comes early as well as one that comes late.
        runFor(KLPTMeetingManager::kQuitDelay - 0.01);
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(log.posted.size(), 1u);
        runFor(0.01);
        EXPECT_EQ(log.posted, (std::vector<std::string>{kNoti_StopPreLoadingConference,
                                                        std::string(kNoti_ConfirmPTProcessShouldTerminate) +
                                                            " by manager"}));
        EXPECT_FALSE(meetings()->inTerminateProcess());
        fire("app-event", {"22", "2"});
        runUntilIdle();
        // Only the status sent after the sequence is heard. The 0 fired during it was dropped, not
        // kept for later, or the list would read 0, 2.
        EXPECT_EQ(heard, (std::vector<int64_t>{2}));
        meetings()->removeAllListenByTarget(listener.get());
        loader()->setIsPTStartQuiting(false);
    }
}

TEST_F(MeetingManagerTest, TheHostsTerminateRequestIsAnsweredOnceTheMeetingLeftForIt)
{
    PostedLog log({kNotiPTAskConfToLeaveBeforeTerm, kNoti_ConfirmPTProcessShouldTerminate});
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_PTProcessShouldTerminate);
    // With the request alone the manager only asks the meeting to leave. No confirmation may
    // follow until the leave is reported with the reason meant for quitting.
    EXPECT_EQ(log.posted, (std::vector<std::string>{kNotiPTAskConfToLeaveBeforeTerm}));
    // The meeting module leaves for it and says why.
    leave(KLPTMeetingManager::kLeaveForQuit);
    runFor(KLPTMeetingManager::kQuitDelay);
    EXPECT_EQ(log.posted, (std::vector<std::string>{kNotiPTAskConfToLeaveBeforeTerm,
                                                    std::string(kNoti_ConfirmPTProcessShouldTerminate) +
                                                        " by manager"}));
}

TEST_F(MeetingManagerTest, ListenersHearTheCallStatusAndTheEndOfTheMeeting)
{
    auto view = ns::make<ns::Object>();
    std::vector<std::string> heard;
    // Makes a block that notes its label and, if there is one, the number it was given: "state 2",
    // but plain "leave" for a nil value. It keeps the label as a bare pointer, so pass string
    // literals.
    auto record = [&heard](const char* what) {
        return [&heard, what](const std::string&, const ns::Value& param, const ns::Error*) {
            heard.push_back(what + (param.isNil() ? std::string() : " " + std::to_string(param.toInt64())));
        };
    };
    meetings()->addListenMeetingStateChangeByTarget(view.get(), record("first"));
    // A second block of the same target replaces the first.
    meetings()->addListenMeetingStateChangeByTarget(view.get(), record("state"));
    meetings()->addListenMeetingLeaveByTarget(view.get(), record("leave"));
    // A missing target or a missing block is ignored. The empty block must not replace the one
    // registered for the same target just before, so "leave" is still heard below.
    meetings()->addListenMeetingLeaveByTarget(nullptr, record("none"));
    meetings()->addListenMeetingLeaveByTarget(view.get(), nullptr);

    KLPTUIMgr::UIMgr()->showInvite();
    fire("app-event", {"22", "2"});
    runUntilIdle();
    // Status 2 leaves the invite window open, which shows that its closing below comes from status
    // 0 and not from any change of status.
    EXPECT_TRUE(KLPTUIMgr::UIMgr()->inviteMgr()->window()->isVisible());
    // No call any more: the invite window closes.
    fire("app-event", {"22", "0"});
    runUntilIdle();
    EXPECT_FALSE(KLPTUIMgr::UIMgr()->inviteMgr()->window()->isVisible());
    meetings()->didLeaveMeeting();
    // "first" is missing because its block was replaced, and "none" because it had no target.
    EXPECT_EQ(heard, (std::vector<std::string>{"state 2", "state 0", "leave"}));

    meetings()->removeAllListenByTarget(view.get());
    fire("app-event", {"22", "2"});
    runUntilIdle();
    meetings()->didLeaveMeeting();
    // After the removal neither a status nor the end of a meeting adds anything, so one call
    // covers both kinds of listeners.
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(MeetingManagerTest, AWebJoinDuringAMeetingAsksAndEachAnswerReachesTheCore)
{
    // Set before the web join arrives, so that the core already reports a running meeting when the
    // question is decided on.
    inMeeting(true);
    fire("ipc-event", {"7", "0", "meeting:845123456"});
    ASSERT_TRUE(confirmShown());
    ns::Window* window = confirm()->window();
    EXPECT_EQ(window->title(), loc(KXWebJoinConfirmWindowController::kTitleKey));
    EXPECT_EQ(confirm()->infoTitle()->stringValue(), loc(KXWebJoinConfirmWindowController::kTitleKey));
    EXPECT_EQ(confirm()->info()->stringValue(), loc(KXWebJoinConfirmWindowController::kInfoKey));
    EXPECT_EQ(confirm()->okButton()->title(), loc("Yes"));
    EXPECT_EQ(confirm()->cancelButton()->title(), loc("No"));
    // Centred on the main screen.
    const ns::Rect screen = ns::Screen::mainScreen()->frame();
    EXPECT_DOUBLE_EQ(window->frame().origin.x, (screen.size.width - window->frame().size.width) / 2);
    // The item outlives the core's callback: the window holds a copy.
    ASSERT_NE(confirm()->meetingItem(), nullptr);
    EXPECT_EQ(confirm()->meetingItem()->getMeetingNumber(), 845123456);

    // No: the core hears it at once and the meeting stays.
    PostedLog log({kForceLeave});
    click(confirm()->cancelButton());
    EXPECT_FALSE(confirmShown());
    auto answers = webJoinAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].arguments[1].toInt64(), 0);
    // A refusal passes 0 in this argument too.
    EXPECT_EQ(answers[0].arguments[2].toInt64(), 0);
    EXPECT_TRUE(log.posted.empty());

    // Yes: the same window again; the meeting leaves first, the join follows
    // when no call is left.
    core().recorder().clear();
    fire("ipc-event", {"7", "0", "meeting:845123456"});
    ASSERT_TRUE(confirmShown());
    click(confirm()->okButton());
    EXPECT_FALSE(confirmShown());
    EXPECT_EQ(log.posted, (std::vector<std::string>{kForceLeave}));
    // The core must hear nothing yet: the join is only stored, and the call still running has to
    // end first.
    EXPECT_TRUE(webJoinAnswers().empty());
    EXPECT_TRUE(loader()->joinConfHelper()->hasPendingWebJoin());
    // The core's answer changes before the event goes out, so whoever asks while handling the
    // event already finds no call.
    inMeeting(false);
    fire("app-event", {"22", "0"});
    runFor(1);
    EXPECT_TRUE(webJoinAnswers().empty()) << "the join waits for the next meeting window";
    // The stored join is released by this notification, not by the end of the call; the short run
    // after it gives the answer time to reach the core.
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_ConferenceUIDidCreate");
    runFor(0.2);
    answers = webJoinAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].arguments[1].toInt64(), 1);
    EXPECT_FALSE(loader()->joinConfHelper()->hasPendingWebJoin());

    // Yes with no meeting left to leave joins at once.
    core().recorder().clear();
    fire("ipc-event", {"7", "0", "meeting:845123456"});
    click(confirm()->okButton());
    EXPECT_EQ(webJoinAnswers().size(), 1u);
    // Still the one request to leave from the earlier Yes. With no meeting running, a second one
    // would have nobody to answer it and the join would wait for nothing.
    EXPECT_EQ(log.posted.size(), 1u);
}

TEST_F(MeetingManagerTest, AWebJoinStillWaitingThirtySecondsAfterTheLeaveIsDropped)
{
    inMeeting(true);
    fire("ipc-event", {"7", "0", "meeting:845123456"});
    ASSERT_TRUE(confirmShown());
    click(confirm()->okButton());
    EXPECT_TRUE(loader()->joinConfHelper()->hasPendingWebJoin());
    // Stops a tenth of a second before the time-out, and the next run ends a tenth after it, so
    // the join must be kept for the full time and no longer.
    runFor(KXJoinConfHelper::kStoredCallTimeout - 0.1);
    EXPECT_TRUE(loader()->joinConfHelper()->hasPendingWebJoin());
    runFor(0.2);
    EXPECT_FALSE(loader()->joinConfHelper()->hasPendingWebJoin());
    EXPECT_EQ(alertText(), "The call could not be joined.");
    // A meeting window that comes up after the time-out must not bring the dropped join back; the
    // user has already been told that it failed.
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_ConferenceUIDidCreate");
    runFor(0.2);
    EXPECT_TRUE(webJoinAnswers().empty());
}

TEST_F(MeetingManagerTest, ADirectShareDuringAMeetingStartsTwoSecondsAfterTheMeetingEndedOnYes)
{
    inMeeting(true);
    // Lives through the whole test, so after Yes the single entry also shows that No added none.
    PostedLog log({kForceLeave});
    // No: nothing leaves and nothing is shared.
    fire("app-event", {"71", "1"});
    ASSERT_TRUE(confirmShown());
    // The same window asks both questions. A web join leaves its meeting item there and a direct
    // share leaves none, which tells the two apart.
    EXPECT_EQ(confirm()->meetingItem(), nullptr);
    click(confirm()->cancelButton());
    EXPECT_FALSE(confirmShown());
    // Waits out both delays before looking, since a share started by mistake would reach the core
    // only after them.
    runFor(KLPTMeetingManager::kDirectShareDelay + KLDirectShareMgr::kStartDelay);
    EXPECT_TRUE(log.posted.empty());
    EXPECT_EQ(shareRequests(), 0u);
    EXPECT_TRUE(webJoinAnswers().empty());

    // Yes: the meeting is asked to leave; the share starts 2 s after it has.
    fire("app-event", {"71", "1"});
    click(confirm()->okButton());
    EXPECT_EQ(log.posted, (std::vector<std::string>{kForceLeave}));
    // Five seconds are longer than the share's delay. Nothing starts, because the delay counts
    // from the end of the meeting and not from the click.
    runFor(5);
    EXPECT_EQ(shareRequests(), 0u);
    inMeeting(false);
    meetings()->didLeaveMeeting();
    runFor(KXWebJoinConfirmWindowController::kScreenShareDelay - 0.01);
    EXPECT_EQ(shareRequests(), 0u);
    // The first hundredth completes the two seconds, then the share manager's own start delay
    // runs, and the last hundredth is a margin.
    runFor(0.01 + KLDirectShareMgr::kStartDelay + 0.01);
    EXPECT_TRUE(shareDialogShown());
    EXPECT_EQ(shareRequests(), 1u);
    // Once: a second end of a meeting starts nothing.
    meetings()->didLeaveMeeting();
    // The wish to share is used up by the first end of a meeting. If it stayed stored, this second
    // end would raise the count to 2.
    runFor(KXWebJoinConfirmWindowController::kScreenShareDelay + KLDirectShareMgr::kStartDelay);
    EXPECT_EQ(shareRequests(), 1u);
}

TEST_F(MeetingManagerTest, ADirectShareOutsideAMeetingStartsAtOnceOrAfterTwoSecondsForAWebLaunch)
{
    inMeeting(false);
    fire("app-event", {"71", "1"});
    EXPECT_FALSE(confirmShown());
    // No question and no wait for a meeting here: only the share manager's own start delay passes
    // before the request.
    runFor(KLDirectShareMgr::kStartDelay + 0.01);
    EXPECT_EQ(shareRequests(), 1u);
    fire("direct-share-status", {"0"});

    // Launched from the web without an account: 2 s later, and a second
    // request replaces the first.
    joinedByWeb(true);
    // The longer wait needs both: a launch from the web and no account.
    webAccess(false);
    core().recorder().clear();
    fire("app-event", {"71", "1"});
    runFor(1);
    fire("app-event", {"71", "1"});
    // The first request came at 0 s and the second at 1 s. The clock is now at 2.99 s plus the
    // start delay, so the first would have started a second ago; a count of 0 shows that it was
    // replaced and that the wait began anew.
    runFor(KLPTMeetingManager::kDirectShareDelay - 0.01 + KLDirectShareMgr::kStartDelay);
    EXPECT_EQ(shareRequests(), 0u);
    runFor(0.02);
    EXPECT_EQ(shareRequests(), 1u);
    // Leaves time for a leftover first request, which would make the count 2.
    runFor(5);
    EXPECT_EQ(shareRequests(), 1u);
}

TEST_F(MeetingManagerTest, HUDNoticesOfTheMeetingShowTheSenderOrTheirTypesIcon)
{
    struct Case {
        const char* friendId;
        int32_t type;
        bool avatar;
        std::string photo;
    };
    // A friend id decides first: the notice then shows an avatar, whatever its type is. Without
    // one the type picks the icon: 0 the blue, 2 the yellow and 9 the red one.
    const Case cases[] = {
        {"ann@x", 3, true, KXAvatarLoader::defaultAvatarPath()},
        {"", 0, false, KXBundleHelper::resBundlePathForResource("icon_blue_infomation", "png")},
        {"", 2, false, KXBundleHelper::resBundlePathForResource("icon_yellow_warning", "png")},
        {"", 9, false, KXBundleHelper::resBundlePathForResource("icon_red_error", "png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Emptied for each case, so the last controller below can only be the one this case has
        // made.
        KXHUDWindowManager::sharedInstance()->resetManager();
        meetings()->showHUDWindowWithFriendId(c.friendId, "Ann", "Ann raised her hand", c.type);
        KXHUDWindowController* hud = KXHUDWindowManager::sharedInstance()->lastObjectInControllers();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->model()->photoIsAvatar, c.avatar);
        EXPECT_EQ(hud->model()->photoUrl, c.photo);
        EXPECT_EQ(hud->model()->desc, "Ann raised her hand");
    }
}

} // namespace
} // namespace ptuitest
