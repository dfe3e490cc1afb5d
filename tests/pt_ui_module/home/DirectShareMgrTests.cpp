// The direct-share manager as the Share Screen button, the core and the
// other client processes drive it: the delayed start and what a second
// click does, each step of a start in its order, stopping by leaving or
// cancelling, when the end of a share quits a web launch, another copy of
// this application starting a share (and anyone else pretending to), and
// the meeting-ID field's formatting and action.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLShareScreenMeettingIdTextField.h"
#include "home/KLShareScreenMgr.h"
#include "home/KXDirectShareControlPanel.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipWarningDlgMgr.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLAlertPanel.h"
#include "KCommonUI/KLFormatterFilter.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/LocalConnection.h"
#include "ns/NotificationCenter.h"
#include "ns/TextView.h"
#include "ns/Window.h"
#include "support/TempFolder.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ptuitest {
namespace {

// The meeting module's data object: keeps the pairs it is sent and, at the
// start event, what had already happened of the rest of the start.
class DirectShareMeetingModule : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    // The pair is stored before the hook runs, and the hook runs inside the delivery, so it sees
    // the state exactly as it is while the sender is still waiting.
    void eventChangedWithType(int type, int subType, const ns::Value&) override
    {
        events.emplace_back(type, subType);
        if (onEvent)
            onEvent();
    }
    ns::Value getEventValueForType(int, int) override { return {}; }
    std::vector<std::pair<int, int>> events;
    std::function<void()> onEvent;
};

using DirectShareEvents = std::vector<std::pair<int, int>>;

// The host application's delegate, opened by a direct-share link.
class DirectShareLaunchDelegate : public ns::Object, public ns::ApplicationDelegate {
public:
    // The link handed over as the one that opened the application; whether the core treats it as a
    // share link is set separately by each case.
    std::optional<std::string> handleEventURL() override { return std::string("corvane://share?key=AB12CD"); }
};

class DirectShareMgrTest : public MeetingTest {
protected:
    // Every test begins signed in, with the module listening and screen recording allowed. Without
    // that permission a start ends at an alert before the module or the core hears of it.
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
        meeting_ = ns::make<DirectShareMeetingModule>();
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(meeting_);
        fire("permission", {"screen-recording", "allow"});
    }
    void TearDown() override
    {
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(nullptr);
        meeting_.reset();
        MeetingTest::TearDown();
    }

    KLDirectShareMgr* share() { return KLPTUIMgr::UIMgr()->directShareMgr(); }
    KLShareScreenMgr* dialog() { return share()->shareScreenMgr(); }
    // The cast gives access to the alert view, the slot of the main window in which the share
    // dialog appears.
    KLInvisiblePlainWindow* mainWindow()
    {
        return dynamic_cast<KLInvisiblePlainWindow*>(KLPTUIMgr::UIMgr()->ptMainWindowMgr()->window());
    }
    bool dialogShown() { return mainWindow()->alertView() == dialog()->view(); }
    // A page is current when it is attached to the dialog's view. The dialog must be up as well,
    // because an attached page alone does not prove that it can be seen.
    bool loadingShown() { return dialogShown() && dialog()->loadingView()->superview() == dialog()->view(); }
    bool keyPageShown() { return dialogShown() && dialog()->loginView()->superview() == dialog()->view(); }
    void status(int value) { fire("direct-share-status", {std::to_string(value)}); }
    std::vector<simcore::RecordedCall> shareRequests() { return callsTo(kAppAPI, 3, 39); }
    // The first argument of each share request, in order: 1 starts with ultrasonic detection, 2
    // starts without it and 10 cancels.
    std::vector<int64_t> requestKinds()
    {
        std::vector<int64_t> kinds;
        for (const auto& call : shareRequests())
            kinds.push_back(call.arguments[0].toInt64());
        return kinds;
    }
    // Counts over the whole test: clearing the core's recorder does not touch this list, so a test
    // with two starts expects two.
    size_t startNotices()
    {
        size_t count = 0;
        for (const auto& sent : ns::DistributedNotificationCenter::defaultCenter().sentNotifications())
            count += sent.name == kKeloStartNewSendSharingAndStopOldOne ? 1 : 0;
        return count;
    }
    // The click merely schedules the start; running the loop for the delay is what carries it out.
    void clickShareScreen()
    {
        KLPTUIApi::screenShare();
        runFor(KLDirectShareMgr::kStartDelay);
    }
    // A share the core reports presented (and not joined to a meeting).
    void presenting()
    {
        // Call this with no share presented, since the same click would otherwise stop the running
        // one. The records are cleared at the end, so a test sees just what follows; sent notices
        // stay counted.
        clickShareScreen();
        status(16);
        ASSERT_TRUE(share()->getShareControlPanel()->isVisible());
        core().recorder().clear();
        meeting_->events.clear();
    }
    // Characters go in one by one, as from a keyboard, so the field formats after each. It has an
    // editor only while it holds the focus, hence the first responder step.
    void type(const std::string& text)
    {
        KLShareScreenMeettingIdTextField* field = dialog()->txtInput();
        if (!field->currentEditor())
            field->window()->makeFirstResponder(field);
        ASSERT_NE(field->currentEditor(), nullptr);
        for (char c : text)
            field->currentEditor()->insertText(std::string(1, c));
    }

    ns::Ref<DirectShareMeetingModule> meeting_;
};

// --- Start or stop ---------------------------------------------------------------------------

TEST_F(DirectShareMgrTest, AClickStartsAfterTheDelayAndASecondClickWithinItRestartsTheWait)
{
    KLPTUIApi::screenShare();
    // The second click comes 0.15 seconds into the wait and moves the start to 0.15 plus the
    // delay. The check 0.01 before that is 0.14 later than the first click alone would have
    // started, so nothing yet proves the restart.
    runFor(0.15);
    KLPTUIApi::screenShare();
    runFor(KLDirectShareMgr::kStartDelay - 0.01);
    EXPECT_TRUE(shareRequests().empty());
    EXPECT_TRUE(meeting_->events.empty());
    runFor(0.02);
    EXPECT_EQ(requestKinds(), std::vector<int64_t>{1});
    EXPECT_EQ(startNotices(), 1u);
    // The extra second shows that the first click left no start of its own behind.
    runFor(1);
    EXPECT_EQ(shareRequests().size(), 1u);
}

TEST_F(DirectShareMgrTest, EachStepOfTheStartHappensInItsOrder)
{
    // Asking for the view first makes sure the dialog's field exists and can be given a text to
    // lose.
    dialog()->view();
    dialog()->txtInput()->setStringValue("845");
    // The value 99 differs from the expected 0, so the checks fail if the hook is not called at
    // all.
    size_t noticesAtBridge = 99;
    std::string fieldAtBridge;
    size_t requestsAtBridge = 99;
    meeting_->onEvent = [&] {
        noticesAtBridge = startNotices();
        fieldAtBridge = dialog()->txtInput()->stringValue();
        requestsAtBridge = shareRequests().size();
    };
    clickShareScreen();
    // The meeting module hears first, before anything else of the start.
    EXPECT_EQ(meeting_->events, (DirectShareEvents{{4, 13}}));
    EXPECT_EQ(noticesAtBridge, 0u);
    EXPECT_EQ(fieldAtBridge, "845");
    EXPECT_EQ(requestsAtBridge, 0u);
    // Then the other clients are told, the field is emptied and the core asked.
    const auto& sent = ns::DistributedNotificationCenter::defaultCenter().sentNotifications();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().name, kKeloStartNewSendSharingAndStopOldOne);
    // The notice names the sending process, which is how a receiver recognises its own notice and
    // leaves its share alone.
    EXPECT_EQ(ns::valueFor(sent.back().userInfo, kKeloStartNewSendSharingProcessIDKey).toInt64(), int64_t{::getpid()});
    EXPECT_EQ(dialog()->txtInput()->stringValue(), "");
    EXPECT_EQ(requestKinds(), std::vector<int64_t>{1});
    EXPECT_TRUE(loadingShown());
    // Our own notice does not stop what we started.
    status(16);
    // Gives our own notice time to be delivered back to us while the share is presented; the bar
    // must survive it.
    runFor(0.01);
    EXPECT_TRUE(share()->getShareControlPanel()->isVisible());
}

TEST_F(DirectShareMgrTest, TheCorePageFollowsUltrasonicDetectionAndTheCoresAnswer)
{
    struct Case {
        const char* name;
        bool ultrasonicDisabled;
        int64_t coreAnswer;
        int64_t kind;
        bool loading;
    };
    // The loading page needs detection on and an accepting core. A refusal falls back to the key
    // page, and with detection off the key page comes up whatever the core answers.
    const Case cases[] = {
        {"detection on, accepted", false, 1, 1, true},
        {"detection on, refused", false, 0, 1, false},
        {"detection off", true, 1, 2, false},
        {"detection off, refused", true, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile's answer is a set of flags; this bit turns detection off, and 0 leaves it
        // on.
        core().setAnswer("ISCVPTUserProfile", 0, 60, ns::Value(int64_t{c.ultrasonicDisabled ? 0x2000 : 0}));
        core().setAnswer(kAppAPI, 3, 39, ns::Value(c.coreAnswer));
        core().recorder().clear();
        clickShareScreen();
        EXPECT_EQ(requestKinds(), std::vector<int64_t>{c.kind});
        EXPECT_EQ(loadingShown(), c.loading);
        EXPECT_EQ(keyPageShown(), !c.loading);
        // Both sides are truth values: the key field holds the typing focus exactly when its page
        // is the one shown.
        EXPECT_EQ(mainWindow()->firstResponder() == dialog()->txtInput()->currentEditor(), !c.loading);
        core().setAnswer(kAppAPI, 3, 39, ns::Value(int64_t{1}));
        // Ends the case, so that the next click counts as a start and not as a stop.
        status(0);
    }
}

TEST_F(DirectShareMgrTest, WithoutScreenRecordingOnlyTheAlertShows)
{
    fire("permission", {"screen-recording", "deny"});
    clickShareScreen();
    KLPTAlertMgr* alerts = KLPTUIMgr::UIMgr()->alertMgr();
    ASSERT_NE(alerts->screenRecordingPanel(), nullptr);
    EXPECT_TRUE(alerts->screenRecordingPanel()->isVisible());
    // The permission is checked ahead of the whole start: the module, the other clients and the
    // core all hear nothing.
    EXPECT_TRUE(meeting_->events.empty());
    EXPECT_EQ(startNotices(), 0u);
    EXPECT_TRUE(shareRequests().empty());
    EXPECT_FALSE(dialogShown());
    // Closes the alert so that it does not stay open after the test.
    alerts->screenRecordingPanel()->buttonWithTitle(KXBundleHelper::localizedString("Cancel"))->performClick(nullptr);
}

TEST_F(DirectShareMgrTest, APhoneCallAsksFirstAndContinuingStartsTheShare)
{
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    sip->setInSIPCall(true);
    clickShareScreen();
    KLSipWarningDlgMgr* warning = sip->sipWarningDlgMgr();
    ASSERT_TRUE(warning->isShowing());
    EXPECT_TRUE(meeting_->events.empty());
    EXPECT_EQ(startNotices(), 0u);
    EXPECT_TRUE(shareRequests().empty());
    // Cancel: nothing starts.
    warning->buttonDidClickedWithAlertType(0, KXAlert::kSecondButtonTag);
    // Runs whatever the cancelled warning may have queued, so the empty list is not just a matter
    // of checking too early.
    runUntilIdle();
    EXPECT_TRUE(shareRequests().empty());

    // A cancelled warning is not remembered: the next click asks again.
    clickShareScreen();
    ASSERT_TRUE(warning->isShowing());
    // Continuing ends the call and starts at once. No time is run before the checks, so the
    // click's delay is not waited for a second time.
    warning->buttonDidClickedWithAlertType(0, KXAlert::kFirstButtonTag);
    EXPECT_FALSE(sip->isInSIPCall());
    EXPECT_EQ(meeting_->events, (DirectShareEvents{{4, 13}}));
    EXPECT_EQ(startNotices(), 1u);
    EXPECT_EQ(requestKinds(), std::vector<int64_t>{1});
    EXPECT_TRUE(loadingShown());
}

TEST_F(DirectShareMgrTest, ClickingWhilePresentingLeavesTheMeetingOrCancelsTheShareAtOnce)
{
    std::vector<std::string> leaves;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        KXPTUtilKeys::kNotiPTForceToLeaveCurConf, nullptr,
        [&leaves](const ns::Notification& n) { leaves.push_back(n.name()); });

    presenting();
    // A stop is immediate, unlike a start: the request is there before any time has run.
    KLPTUIApi::screenShare();
    EXPECT_EQ(requestKinds(), std::vector<int64_t>{10});
    EXPECT_TRUE(leaves.empty());
    EXPECT_FALSE(dialogShown());
    runFor(1);
    EXPECT_EQ(shareRequests().size(), 1u) << "a stop starts nothing";

    // Presented to a room that joined a meeting: the meeting is left.
    presenting();
    // Status 20 follows 16 and marks the share as part of a meeting, which turns the next stop
    // from a cancel request into a leave notification.
    status(20);
    core().recorder().clear();
    KLPTUIApi::screenShare();
    EXPECT_EQ(leaves.size(), 1u);
    runFor(1);
    // One notice for each of the two starts above; neither stop sent another.
    EXPECT_EQ(startNotices(), 2u);

    // Not presenting: stopping directly does nothing.
    status(0);
    core().recorder().clear();
    // Called directly, without the click, which would begin a new share in this state.
    share()->stopDirectShare();
    EXPECT_TRUE(shareRequests().empty());
    EXPECT_EQ(leaves.size(), 1u);
}

// --- Status --------------------------------------------------------------------------------------

// Status 50 quits only a client that a direct-share link launched for a web
// join, without web-service access, and not joining a meeting; 0 never.
TEST_F(DirectShareMgrTest, TheEndOfAShareQuitsOnlyAWebOnlyDirectShareLaunch)
{
    struct Case {
        const char* name;
        int status;
        bool web;
        bool shareLink;
        bool webAccess;
        bool joinMeeting;
        bool quits;
    };
    // The first row meets every condition and quits; each later row changes a single one, so a
    // wrong result points at the condition that was ignored.
    const Case cases[] = {
        {"all four", 50, true, true, false, false, true},
        {"status 0", 0, true, true, false, false, false},
        {"not a web join", 50, false, true, false, false, false},
        {"not a share link", 50, true, false, false, false, false},
        {"web access", 50, true, true, true, false, false},
        {"joining a meeting", 50, true, true, false, true, false},
    };
    ns::ApplicationDelegate* previous = ns::Application::shared().delegate();
    auto launch = ns::make<DirectShareLaunchDelegate>();
    // The application is given a plain pointer, so the local reference has to live until the
    // previous delegate is back.
    ns::Application::shared().setDelegate(launch.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row sets this flag; without the reset the later rows would read its result as
        // their own.
        KXLoader::sharedInstance()->setIsPTStartQuiting(false);
        core().setAnswer(kAppAPI, 1, 70, ns::Value(int64_t{c.web ? 1 : 0}));
        core().setAnswer(kAppAPI, 1, 112, ns::Value(c.shareLink));
        core().setAnswer(kAppAPI, 1, 63, ns::Value(c.webAccess));
        clickShareScreen();
        status(2);
        // Typing a number and pressing Join is what marks the dialog as joining a meeting; the
        // number is typed before status 16 presents the share.
        if (c.joinMeeting) {
            type("845123456");
            dialog()->joinButton()->performClick();
            ASSERT_TRUE(dialog()->isJoinMeeting());
        }
        status(16);
        // Drops the events of the start, so the single pair expected below can come only from the
        // ending status.
        meeting_->events.clear();
        status(c.status);
        // Both ending statuses tell the module, hide the bar and close the dialog in every row;
        // only quitting depends on the conditions.
        EXPECT_EQ(meeting_->events, (DirectShareEvents{{4, 15}}));
        EXPECT_FALSE(share()->getShareControlPanel()->isVisible());
        EXPECT_FALSE(dialogShown());
        EXPECT_EQ(KXLoader::sharedInstance()->isPTStartQuiting(), c.quits);
        // Keeps the number typed in the last row from outliving the loop, and with it the joining
        // state.
        dialog()->clearMeetingNumber();
    }
    KXLoader::sharedInstance()->setIsPTStartQuiting(false);
    // Lets delayed work left by the rows run out while the delegate they used is still installed.
    runFor(5);
    ns::Application::shared().setDelegate(previous);
}

// --- Another process starting a share --------------------------------------------------------------

TEST_F(DirectShareMgrTest, OnlyAnotherCopyOfThisApplicationRunByThisUserStopsOurShare)
{
    const std::string self = ns::LocalConnectionServer::selfExecutable();
    const uid_t user = ::getuid();
    const pid_t other = ::getpid() + 100000;
    // The sender holds what the connection reports about the other process, and the process id is
    // what the notice says about itself. A stop needs both to agree.
    struct Case {
        const char* name;
        std::optional<ns::PeerCredentials> sender;
        ns::Value processId;
        bool presented;
        bool stops;
    };
    // In the first row, process, user and program all fit and the claimed id equals the sender's.
    // Later rows break one point each: for instance, the claim is one higher than the real id, or
    // the right id comes as text and not as a number.
    const Case cases[] = {
        {"this application, this user", ns::PeerCredentials{other, user, self}, ns::Value(int64_t{other}), true, true},
        {"not presenting", ns::PeerCredentials{other, user, self}, ns::Value(int64_t{other}), false, false},
        {"another user", ns::PeerCredentials{other, user + 1, self}, ns::Value(int64_t{other}), true, false},
        {"another program", ns::PeerCredentials{other, user, "/usr/bin/other"}, ns::Value(int64_t{other}), true, false},
        {"unknown program", ns::PeerCredentials{other, user, ""}, ns::Value(int64_t{other}), true, false},
        {"no sender", std::nullopt, ns::Value(int64_t{other}), true, false},
        {"claims another process", ns::PeerCredentials{other, user, self}, ns::Value(int64_t{other + 1}), true, false},
        {"claims ours", ns::PeerCredentials{other, user, self}, ns::Value(int64_t{::getpid()}), true, false},
        {"our own", ns::PeerCredentials{::getpid(), user, self}, ns::Value(int64_t{::getpid()}), true, false},
        {"no process", ns::PeerCredentials{other, user, self}, ns::Value(), true, false},
        {"process as text", ns::PeerCredentials{other, user, self}, ns::Value(std::to_string(other)), true, false},
    };
    auto& center = ns::DistributedNotificationCenter::defaultCenter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second row skips this, so a fully valid notice arrives with no share to stop and
        // must send no request.
        if (c.presented)
            presenting();
        core().recorder().clear();
        ns::Dict info;
        // A missing id is left out of the dictionary altogether, not stored as an empty value.
        if (!c.processId.isNil())
            info[kKeloStartNewSendSharingProcessIDKey] = c.processId;
        // Delivered also while this application is inactive.
        center.setSuspended(true);
        center.postFromOtherProcess(kKeloStartNewSendSharingAndStopOldOne, std::nullopt, info, c.sender);
        // The loop runs while delivery is still suspended; lifting the suspension first would
        // prove nothing about an inactive application.
        runFor(0.01);
        center.setSuspended(false);
        EXPECT_EQ(requestKinds(), c.stops ? std::vector<int64_t>{10} : std::vector<int64_t>{});
        // A refused notice leaves the share running. Ending it here makes the next row's click a
        // start again.
        status(0);
    }
}

// A real second process of this application, over the per-user socket.
TEST_F(DirectShareMgrTest, ASecondProcessStartingASharePresentedHereStopsIt)
{
    // Both processes are given this folder for their socket, which keeps the test apart from
    // clients running on the same machine. The mode 0700 limits it to the current user.
    testsupport::TempFolder folder;
    ::chmod(folder.path().c_str(), 0700);
    auto& center = ns::DistributedNotificationCenter::defaultCenter();
    ns::Error error;
    ASSERT_TRUE(center.connectToOtherProcesses(&error, folder.path())) << error.description();
    presenting();
    // Taken before the fork, because in the child the same call would give the child's own id and
    // so the wrong connection name.
    const std::string server = ns::DistributedNotificationCenter::connectionName(::getpid());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child is a copy of this program under the same user and puts its own id in the notice,
    // so it meets all the conditions tested above. It leaves through _exit, which skips the test
    // framework's and the parent's clean-up in the copy.
    if (child == 0) {
        const bool ok = ns::LocalConnection::postNotification(
            server, kKeloStartNewSendSharingAndStopOldOne, std::nullopt,
            ns::Dict{{kKeloStartNewSendSharingProcessIDKey, ns::Value(int64_t{::getpid()})}}, nullptr, folder.path(),
            true, 2);
        ::_exit(ok ? 0 : 1);
    }
    // The value -1 does not read as a normal exit, so a child still running when the wait is over
    // takes the branch that kills and reaps it.
    int childStatus = -1;
    // Polls without blocking, 5000 turns of a millisecond, so a stuck child costs about five
    // seconds and does not hang the run.
    for (int turns = 0; turns < 5000 && ::waitpid(child, &childStatus, WNOHANG) == 0; ++turns)
        ::usleep(1000);
    if (!WIFEXITED(childStatus)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &childStatus, 0);
        FAIL() << "the second process did not finish";
    }
    EXPECT_EQ(WEXITSTATUS(childStatus), 0);
    // The child's exit does not mean that the notice has been handled here. The loop is turned
    // until the cancel request shows up, for about two seconds at most.
    for (int turns = 0; shareRequests().empty() && turns < 2000; ++turns) {
        runFor(0);
        ::usleep(1000);
    }
    EXPECT_EQ(requestKinds(), std::vector<int64_t>{10});
    EXPECT_FALSE(dialogShown());
    // Disconnected while the folder still exists; it goes away at the end of the test.
    center.disconnectFromOtherProcesses();
}

TEST_F(DirectShareMgrTest, CleanUpStopsListeningDropsAPendingStartAndCancelsAPresentedShare)
{
    auto& center = ns::DistributedNotificationCenter::defaultCenter();
    // Taken while the manager is listening, so that the drop by one after the clean-up is its own
    // observer.
    const size_t observers = center.observerCount();
    presenting();
    share()->cleanUp();
    EXPECT_EQ(center.observerCount(), observers - 1);
    EXPECT_EQ(requestKinds(), std::vector<int64_t>{10});
    EXPECT_FALSE(KLPTUIMgr::UIMgr()->directShareMgr()->getShareControlPanel()->isVisible());

    // Without this the click below could count as a stop, and no start would be pending for the
    // clean-up to drop.
    status(0);
    core().recorder().clear();
    meeting_->events.clear();
    KLPTUIApi::screenShare();
    // Comes within the start delay, and is the second clean-up of the same manager, so repeating
    // the call has to be harmless.
    share()->cleanUp();
    runFor(1);
    EXPECT_TRUE(shareRequests().empty()) << "the pending start was dropped";
    EXPECT_TRUE(meeting_->events.empty());
}

// --- The meeting-ID field -------------------------------------------------------------------------

TEST_F(DirectShareMgrTest, TheIdFieldShowsTextInItsFormatAndActsOnEveryChange)
{
    // The field stands in a window of its own because it needs one to take the focus and get an
    // editor.
    auto field = ns::make<KLShareScreenMeettingIdTextField>(ns::Rect(0, 0, 200, 24));
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 300, 100), ns::WindowStyleMask::Titled);
    window->contentView()->addSubview(field);
    std::vector<std::string> actions;
    // Stores the text as it is when the action fires, which shows that formatting is finished
    // before the action runs.
    field->setActionHandler([&actions, &field](ns::Object*) { actions.push_back(field->stringValue()); });
    field->setFormatString("###-###-###", "0123456789");
    field->setString("845-12");
    EXPECT_EQ(field->stringValue(), "845-12");
    // The letter is not among the allowed characters and is dropped; the remaining 845123 is
    // grouped by three into 845-123.
    field->setString("84512a3");
    EXPECT_EQ(field->stringValue(), "845-123");
    // A new pattern reformats what does not fit it.
    field->setFormatString("####-####", "0123456789");
    // The old separator is removed before regrouping: 845123 splits after four digits into
    // 8451-23. Setting the same pattern again changes nothing.
    EXPECT_EQ(field->stringValue(), "8451-23");
    field->setFormatString("####-####", "0123456789");
    EXPECT_EQ(field->stringValue(), "8451-23");
    // Texts and patterns set by code do not fire the action; typing below does.
    EXPECT_TRUE(actions.empty());

    field->setString("");
    window->makeFirstResponder(field.get());
    ASSERT_NE(field->currentEditor(), nullptr);
    for (const char* typed : {"1", "2", "3", "4", "5", "x"})
        field->currentEditor()->insertText(typed);
    // The dash comes with the fifth digit, not right after the fourth. The rejected x leaves the
    // text as it was but still fires the action, hence the repeated last entry.
    EXPECT_EQ(actions, (std::vector<std::string>{"1", "12", "123", "1234", "1234-5", "1234-5"}));
    window->close();
}

} // namespace
} // namespace ptuitest
