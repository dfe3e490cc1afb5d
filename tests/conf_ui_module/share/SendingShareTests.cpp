// My outgoing share through the simulated sharing core: the monitor layout
// handed to the core, the capture target by kind, a refused start, the one
// retry of a refused capture target, the capture's problems, pause and
// resume, the meeting windows left out, and the stop of an older share that
// another instance of this client asks for.
#include "conf_ui_module/share/ShareFixture.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KXConfHelper.h"
#include "share/KLFitMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXSharingSendingHelper.h"

#include "KCommonUI/KXAlert.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/LocalConnection.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace confuitest {
namespace {

using Records = std::vector<std::vector<int64_t>>;

// Every test begins in a ready meeting with no share of mine running. A test then either starts a
// share and lets the loop run until the core confirms, or calls the controller or its helper
// directly and looks at the recorded core calls.
class SendingShareTest : public ShareTest {
protected:
    void SetUp() override
    {
        ShareTest::SetUp();
        startReadyMeeting();
    }
    KXConfSendingSharingController* sending() const { return registry()->sharingSendingController(); }
    // The layout the core holds: (display, index, main, left, top, right,
    // bottom) per screen, then (width, height).
    Records layout()
    {
        const RnxShareMonitorLayout& held = conf().shareSim().monitorLayout();
        Records out;
        for (const RnxShareMonitorInfo& m : held.monitors)
            out.push_back({m.displayId, m.index, m.isMain, m.left, m.top, m.right, m.bottom});
        // The size row goes last, whatever the number of screens, so a test can read it with
        // layout().back().
        out.push_back({held.width, held.height});
        return out;
    }
    std::string alertText()
    {
        KXAlert* alert = registry()->alertManager()->normalAlert();
        // No alert gives an empty text, so a missing alert fails as a plain text mismatch and not
        // as a null access.
        return alert ? alert->alertContent() : std::string();
    }
    // The desktop of display 1, started and confirmed by the core.
    void startDesktop()
    {
        sending()->startShareWithWindowID(0, 1, KXConfSendingSharingController::kSharingTypeDesktop, true);
        runFor(0.05);
        // Status 2 is what the simulated core holds once it has confirmed the start. The ASSERT
        // ends only this helper, not the calling test.
        ASSERT_EQ(conf().shareSim().myStatus(), 2);
    }
};

// Screen frames count y upwards from the main screen's bottom, the core's layout downwards from
// the top. For the screen at x -1280 with height 800 beside a main screen of height 900, the top
// is 900 - 800 = 100. Everything then moves right by 1280, so that screen spans 0 to 1280 and the
// main one 1280 to 2720. Being leftmost, display 2 gets index 1.
TEST_F(SendingShareTest, TheMonitorLayoutIsTopLeftBasedShiftedToZeroSortedAndTruncated)
{
    struct Case {
        const char* name;
        std::vector<ns::Rect> screens;  // the main screen first
        Records expected;
    };
    // A screen above the main one has top 900 - 1800 = -900, so both move down by 900. In the
    // fractional case the edges are cut, not the widths: 1440.7 gives left 1440, and 1440.7 +
    // 1280.5 = 2721.2 gives right 2721, which makes the cut screen 1281 wide. Its top is 900.9 -
    // 800.5 = 100.4, cut to 100. Screens at the same position keep their display order.
    const Case cases[] = {
        {"side by side",
         {{0, 0, 1440, 900}, {1440, 0, 1440, 900}},
         {{1, 1, 1, 0, 0, 1440, 900}, {2, 2, 0, 1440, 0, 2880, 900}, {2880, 900}}},
        {"left of the main screen",
         {{0, 0, 1440, 900}, {-1280, 0, 1280, 800}},
         {{2, 1, 0, 0, 100, 1280, 900}, {1, 2, 1, 1280, 0, 2720, 900}, {2720, 900}}},
        {"above the main screen",
         {{0, 0, 1440, 900}, {0, 900, 1440, 900}},
         {{2, 1, 0, 0, 0, 1440, 900}, {1, 2, 1, 0, 900, 1440, 1800}, {1440, 1800}}},
        {"fractional frames are cut, not rounded",
         {{0, 0, 1440.7, 900.9}, {1440.7, 0, 1280.5, 800.5}},
         {{1, 1, 1, 0, 0, 1440, 900}, {2, 2, 0, 1440, 100, 2721, 900}, {2721, 900}}},
        {"mirrored screens keep the display order",
         {{0, 0, 1440, 900}, {0, 0, 1440, 900}},
         {{1, 1, 1, 0, 0, 1440, 900}, {2, 2, 0, 0, 0, 1440, 900}, {1440, 900}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ns::ScreenDescription> screens;
        for (const ns::Rect& frame : c.screens)
            screens.push_back(screen(frame));
        ns::Screen::configure(screens);
        // No share is running here; the change of resolution alone hands the layout to the core.
        sending()->screenResolutionDidChanged();
        EXPECT_EQ(layout(), c.expected);
    }
}

TEST_F(SendingShareTest, FramesBeyondTheCoresRangeAreClampedBeforeTheyAreCut)
{
    // Converting a double beyond the range of a 32-bit integer is undefined in C++, so the clamp
    // has to come before the cast. The cast cuts towards zero: -2.7 becomes -2, where rounding
    // down would give -3.
    EXPECT_EQ(KXSharingSendingHelper::protocolCoordinate(1e12), INT32_MAX);
    EXPECT_EQ(KXSharingSendingHelper::protocolCoordinate(-1e12), INT32_MIN);
    EXPECT_EQ(KXSharingSendingHelper::protocolCoordinate(-2.7), -2);
}

TEST_F(SendingShareTest, AStartTellsOtherClientsFirstAndCapturesOnlyOnceTheCoreConfirms)
{
    ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1440, 900))});
    auto& distributed = ns::DistributedNotificationCenter::defaultCenter();
    // The notification centre is shared and may already hold posts, so the test counts from here.
    const size_t sentBefore = distributed.sentNotifications().size();
    clearCalls();
    sending()->startShareWithWindowID(0, 2, KXConfSendingSharingController::kSharingTypeDesktop, true);
    ASSERT_EQ(distributed.sentNotifications().size(), sentBefore + 1);
    const ns::DistributedNotification& sent = distributed.sentNotifications().back();
    EXPECT_EQ(sent.name, "KeloStartNewSendSharingAndStopOldOne");
    // The process id lets a client that hears this post recognise its own, which must not stop the
    // share just being started.
    EXPECT_EQ(sent.userInfo.at("ProcessID").toInt64(), ns::ProcessInfo::processInfo().processIdentifier());
    EXPECT_EQ(sending()->sharingSendStatus(), KXConfSendingSharingController::kStartRequested);
    EXPECT_TRUE(sending()->isSendingSharing());
    // Before the loop runs, the core has been asked to start (slot 23) but has been given no
    // capture target (slot 25).
    EXPECT_EQ(shareCalls(23).size(), 1u);
    EXPECT_TRUE(shareCalls(25).empty());
    EXPECT_EQ(shareCalls(28), (Records{{1}})) << "the meeting windows are left out";

    runFor(0.05);
    // The layout goes right before the desktop's target.
    std::vector<int> order;
    // Only the layout (slot 26) and the target (slot 25) are kept, so other calls in between do
    // not disturb the order check.
    for (const auto& call : core().recorder().calls())
        if (call.interface == "IRnxShareAPI" && (call.slot == 25 || call.slot == 26))
            order.push_back(call.slot);
    EXPECT_EQ(order, (std::vector<int>{26, 25}));
    // The values are the sharing type, the display id and the last argument of
    // startShareWithWindowID as 0 or 1.
    EXPECT_EQ(shareCalls(25), (Records{{2, 2, 1}}));
    EXPECT_EQ(layout().back(), (std::vector<int64_t>{2880, 900}));

    // A new target while it runs only retargets.
    clearCalls();
    sending()->startShareWithWindowID(0, 1, KXConfSendingSharingController::kSharingTypeDesktop, false);
    EXPECT_TRUE(shareCalls(23).empty());
    EXPECT_EQ(shareCalls(25), (Records{{2, 1, 0}}));
    EXPECT_EQ(sending()->sharingSendStatus(), KXConfSendingSharingController::kRetargeted);
}

TEST_F(SendingShareTest, TheCaptureTargetIsTheWindowTheDisplayOrNothingByKind)
{
    struct Case {
        int64_t type;
        int64_t id;
        bool layout;
    };
    // The window id 77 and the display id 3 are both offered each time, and the kind decides which
    // one the core gets. Types 1, 11 and 14 take the window, type 2 takes the display and is the
    // one kind here that sends the layout first, and the rest send 0.
    const Case cases[] = {{1, 77, false}, {11, 77, false}, {14, 77, false}, {2, 3, true}, {3, 0, false},
                          {4, 0, false},  {5, 0, false},   {7, 0, false},   {8, 0, false}, {10, 0, false}};
    KXSharingSendingHelper* helper = sending()->sharingHelper();
    ASSERT_NE(helper, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        clearCalls();
        helper->setCaptureWindowID(77, 3, c.type, true);
        EXPECT_EQ(shareCalls(25), (Records{{c.type, c.id, 1}}));
        EXPECT_EQ(shareCalls(26).size(), c.layout ? 1u : 0u);
    }
}

TEST_F(SendingShareTest, ARefusedStartStopsTheCoreAndShowsItsCodeAndASecondStartIsRefusedWhileMineRuns)
{
    line("share-fail start 7");
    clearCalls();
    sending()->startShareWithWindowID(0, 1, 2, true);
    EXPECT_EQ(shareCalls(24).size(), 1u);
    // The loop has not run since the start, so a refusal is handled within the call itself.
    EXPECT_EQ(alertText(), "Screen sharing has failed to start. Please try again later.\n\nError Code: 7");

    line("share-fail off");
    startDesktop();
    // The log is created after startDesktop(), so it counts only what the second start posts. That
    // start ends in the notification and does not reach the core's start in slot 23.
    NotificationLog active({"Noti_User_ActiveShare"});
    clearCalls();
    sending()->sharingHelper()->startSharing();
    EXPECT_EQ(active.size(), 1u);
    EXPECT_TRUE(shareCalls(23).empty());
}

TEST_F(SendingShareTest, ARefusedCaptureTargetIsRetriedOnceHalfASecondLater)
{
    // The retry succeeds.
    line("share-fail capture");
    clearCalls();
    sending()->startShareWithWindowID(0, 1, 2, true);
    runFor(0.05);
    EXPECT_EQ(shareCalls(24).size(), 1u) << "the core is told to stop";
    // The first start was accepted and only its target refused, so the core has to be told to stop
    // before a retry can start afresh. The count of 1 marks the retry as used.
    EXPECT_EQ(sending()->retrycount(), 1);
    line("share-fail off");
    // The two waits bracket the delay: about 0.35 seconds after the start there is still one
    // start, at about 0.65 there are two.
    runFor(0.3);
    EXPECT_EQ(shareCalls(23).size(), 1u);
    runFor(0.3);
    EXPECT_EQ(shareCalls(23).size(), 2u);
    EXPECT_EQ(conf().shareSim().myStatus(), 2);
    EXPECT_TRUE(sending()->isSendingSharing());
    // Success resets the count, so a later share has its own retry, which the second half of the
    // test relies on.
    EXPECT_EQ(sending()->retrycount(), 0);
    sending()->stopSharing();
    runFor(0.05);

    // The retry fails too: the user is told and nothing is sent.
    line("share-fail capture");
    clearCalls();
    sending()->startShareWithWindowID(0, 1, 2, true);
    runFor(0.6);
    EXPECT_EQ(shareCalls(23).size(), 2u);
    // This text carries no error code, unlike the alert for a refused start.
    EXPECT_EQ(alertText(), "Screen sharing has failed to start. Please try again later.");
    EXPECT_EQ(sending()->sharingSendStatus(), KXConfSendingSharingController::kStopped);
    EXPECT_EQ(sending()->retrycount(), 0);
    runFor(1);
    EXPECT_EQ(shareCalls(23).size(), 2u) << "no third start";
}

TEST_F(SendingShareTest, EachCaptureProblemStopsMyShareWithItsOwnAlert)
{
    struct Case {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"capture window-closed", "Screen sharing has stopped as the shared window is closed."},
        {"capture screen-disconnected", "Screen sharing has stopped because the shared screen was disconnected."},
        {"capture process-quit", "Screen sharing has stopped because the screen capture ended unexpectedly."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each problem stops the share, so every round needs a new one.
        startDesktop();
        clearCalls();
        line(c.line);
        EXPECT_EQ(shareCalls(24).size(), 1u);
        EXPECT_EQ(alertText(), c.text);
        EXPECT_EQ(conf().shareSim().myStatus(), 0);
    }
    // The last round has left no share running, and the simulator refuses capture events in that
    // state.
    EXPECT_EQ(refusal("capture", {"window-closed"}), "my share is not running");
    EXPECT_NE(refusal("capture", {"paused"}), "");
}

TEST_F(SendingShareTest, PauseAndResumeReachTheCoreAndTheFloatingControls)
{
    startDesktop();
    KLFitMgr* fit = share()->getFitMgr();
    ASSERT_NE(fit, nullptr);
    // The capture pausing by itself.
    line("capture paused 3");
    // The reason 3 is the number from the capture command; a pause by the user reports 1 further
    // down.
    EXPECT_TRUE(fit->sendingSharePaused());
    EXPECT_EQ(fit->sendingSharePausedReason(), 3);
    line("capture resumed");
    EXPECT_FALSE(fit->sendingSharePaused());

    // The user's pause: the capture resuming does not end it.
    clearCalls();
    sending()->pauseShare();
    EXPECT_EQ(shareCalls(54).size(), 1u);
    EXPECT_TRUE(sending()->isSharingPaused());
    EXPECT_EQ(fit->sendingSharePausedReason(), 1);
    EXPECT_TRUE(fit->isSendingSharePaused());
    // The same event ended the capture's own pause above. Here it must not, because the user's
    // pause ends only with resumeShare().
    line("capture resumed");
    EXPECT_TRUE(fit->sendingSharePaused());

    clearCalls();
    sending()->resumeShare();
    EXPECT_EQ(shareCalls(55).size(), 1u);
    // The target is type 2 on display 1, as at the start, but with the last value 0.
    EXPECT_EQ(shareCalls(25), (Records{{2, 1, 0}})) << "resuming retargets";
    EXPECT_FALSE(sending()->isSharingPaused());
    EXPECT_FALSE(fit->sendingSharePaused());
}

TEST_F(SendingShareTest, OnlyThisUsersOwnClientInAnotherProcessStopsMyShare)
{
    const int own = ns::ProcessInfo::processInfo().processIdentifier();
    const std::string self = ns::LocalConnectionServer::selfExecutable();
    auto credentials = [](int pid, uid_t uid, std::string executable) {
        return ns::PeerCredentials{pid_t(pid), uid, std::move(executable)};
    };
    struct Case {
        const char* name;
        ns::Value processId;
        std::optional<ns::PeerCredentials> sender;
        bool stops;
    };
    // Each refused row breaks one condition and keeps the others, so a failing row names the check
    // that is wrong: the process id must be a number and not my own, credentials must be present,
    // and their user and executable must match mine.
    const Case cases[] = {
        {"my own post", ns::Value(int64_t(own)), credentials(own, ::getuid(), self), false},
        {"no credentials", ns::Value(int64_t(4242)), std::nullopt, false},
        {"another executable", ns::Value(int64_t(4242)), credentials(4242, ::getuid(), "/usr/bin/other"), false},
        {"another user", ns::Value(int64_t(4242)), credentials(4242, ::getuid() + 1, self), false},
        {"a process id that is text", ns::Value("4242"), credentials(4242, ::getuid(), self), false},
        {"a process id that is a list", ns::Value(ns::Array{4242}), credentials(4242, ::getuid(), self), false},
        {"my client in another process", ns::Value(int64_t(4242)), credentials(4242, ::getuid(), self), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startDesktop();
        // startDesktop() posts the same notification itself, with my own process id. Clearing
        // afterwards leaves only the calls caused by the post below.
        clearCalls();
        ns::DistributedNotificationCenter::defaultCenter().postFromOtherProcess(
            "KeloStartNewSendSharingAndStopOldOne", std::nullopt, ns::Dict{{"ProcessID", c.processId}}, c.sender, true);
        runFor(0.05);
        EXPECT_EQ(shareCalls(24).size(), c.stops ? 1u : 0u);
        // A share that was rightly left running is stopped here, because the next startDesktop()
        // would otherwise only retarget it.
        if (!c.stops) {
            sending()->stopSharing();
            runFor(0.05);
        }
    }
    // Not sending: nothing to stop.
    clearCalls();
    line("other-client start-share 4242");
    runFor(0.05);
    EXPECT_TRUE(shareCalls(24).empty());
}

TEST_F(SendingShareTest, TheMeetingWindowsAreSharedOnlyForADesktopOrWhiteboardWithTheSettingOn)
{
    struct Case {
        bool allowed;
        bool setting;
        int64_t type;
        int64_t exclude;
    };
    // An exclude value of 1 leaves the meeting windows out. They are shared only when the
    // permission and the setting are both on and the type is 2 or 3; type 1 and type 5 stay at 1
    // even then.
    const Case cases[] = {{true, true, 1, 1},  {true, true, 2, 0},  {true, true, 3, 0},
                          {true, false, 2, 1}, {false, true, 2, 1}, {true, true, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.allowed ? " allowed" : "") + (c.setting ? " on" : ""));
        core().setAnswer("IRnxConfContext", 0, 210, c.allowed ? 1 : 0);
        KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloEnableShareKeloWindows, c.setting);
        // Setting the type without starting a share is enough, as resetShareKeloWindowStatus()
        // sends the result to the core by itself.
        sending()->setSharingType(c.type);
        clearCalls();
        sending()->resetShareKeloWindowStatus();
        EXPECT_EQ(shareCalls(28), (Records{{c.exclude}}));
    }
}

TEST_F(SendingShareTest, TheSharedScreenIsTheSharedWindowsThenTheDisplaysThenTheFirst)
{
    ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1440, 900))});
    const auto screens = ns::Screen::screens();
    // With window id 0 the display decides.
    sending()->setSharedWindowId(0);
    sending()->setSharedDisplayId(2);
    sending()->setSharingType(2);
    EXPECT_EQ(sending()->getSharedScreen(), screens[1]);
    EXPECT_EQ(sending()->getSharedScreenFrame(), ns::Rect(1440, 0, 1440, 900));
    // An id that no screen has falls back to the first screen, whereas display id 0 further down
    // gives an empty frame.
    sending()->setSharedDisplayId(9);
    EXPECT_EQ(sending()->getSharedScreen(), screens[0]);
    sending()->setSharedDisplayId(0);
    EXPECT_EQ(sending()->getSharedScreenFrame(), ns::Rect());
}

} // namespace
} // namespace confuitest
