// The share manager's life and my own share through the simulated sharing
// core: the sink's registration and removal, the start and end of my share,
// the rights that close the selection window, the window filters, the
// default and web-link shares and the support centre's requests.
#include "conf_ui_module/share/ShareFixture.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUILoader.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLFitMgr.h"
#include "share/KLShareEventSink.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXShareSelectWindowController.h"

#include "KCommonUI/KXAlert.h"
#include "core/IRnxShareEventSink.h"
#include "ns/NotificationCenter.h"
#include "ns/Permissions.h"
#include "ns/ProcessInfo.h"
#include "ns/Button.h"
#include "ns/Screen.h"
#include "ns/SimulatedPermissionsBackend.h"

#include "ns/SimulatedWindowListBackend.h"
#include "ns/WindowList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace confuitest {
namespace {

using ShareCalls = std::vector<std::vector<int64_t>>;

// Each test here begins inside a ready meeting with the share manager alive. Calls to the core are
// read back from its recorder by interface and slot number, so a test clears the recorder just
// before the step whose calls it wants to count exactly.
class ShareManagerTest : public ShareTest {
protected:
    void SetUp() override
    {
        ShareTest::SetUp();
        // A failed ASSERT in this helper returns from the helper alone, but GoogleTest then skips
        // the test body, which is why the tests can use share() without checking it again.
        startReadyMeeting();
    }
    // Unlike share(), this does not check registry() for null, so it may be called only once the
    // meeting has started.
    KXConfSendingSharingController* sending() const { return registry()->sharingSendingController(); }
    // My desktop share as the user starts it: the core starts it and
    // reports it one pass later.
    void startMyShare()
    {
        ASSERT_NE(sending(), nullptr);
        sending()->startShareWithWindowID(0, 1, 2, true);
        // The start is asynchronous: the simulated core reports it during this run of the loop.
        // Without the wait the status below would be read too early.
        runFor(0.05);
        // Status 2 is my running share and 0 is none. A failure here ends this helper but not the
        // test that called it.
        ASSERT_EQ(conf().shareSim().myStatus(), 2);
    }
};

TEST_F(ShareManagerTest, TheSinkIsRegisteredAtStartAndRemovedFromTheCoreBeforeItIsDeleted)
{
    ASSERT_NE(share()->shareEventSink(), nullptr);
    // The cast turns the sink into the interface pointer the core holds, so the comparison stays
    // right even if the base does not sit at the object's own address.
    EXPECT_EQ(conf().shareSim().eventSink(), static_cast<IRnxShareEventSink*>(share()->shareEventSink()));
    // Drops what the meeting's start recorded, so the single removal counted below must come from
    // cleanUp().
    clearCalls();
    share()->cleanUp();
    EXPECT_EQ(conf().shareSim().eventSink(), nullptr);
    EXPECT_EQ(share()->shareEventSink(), nullptr);
    const auto removals = core().recorder().callsTo("IRnxShareAPI", 0, 2);
    ASSERT_EQ(removals.size(), 1u);
    // Removal is the slot 2 call made with a nil sink.
    EXPECT_EQ(removals[0].arguments.at(0).toString(), "nil");
    // The shareable-window observer went with it, and so did the fit controls.
    EXPECT_EQ(share()->getFitMgr(), nullptr);
    // With the observer still registered, this change would make the core filter window 41, that
    // is, a slot 27 call {41, 1}. An empty list therefore proves that nobody listens any more.
    ns::NotificationCenter::defaultCenter().postNotificationName(kKLShareableWindowsDidChanged, nullptr,
                                                                 ns::Dict{{"old", int64_t(41)}});
    EXPECT_TRUE(shareCalls(27).empty());
}

TEST_F(ShareManagerTest, MyShareStartsAsTheCoreReportsItAndEndsTheSameWay)
{
    // Meeting windows are filtered from my capture only in multi-share.
    for (const int type : {0, 3}) {
        SCOPED_TRACE(type);
        // The speaker keeps its strings across passes, so without this reset the second pass would
        // also see the texts spoken in the first.
        KLSpeecher::resetForTesting();
        line("share-setting " + std::to_string(type));
        clearCalls();
        startMyShare();
        // monitorLog() keeps just the entries logged under "UI", and it is compared whole, so an
        // extra or repeated entry fails as well.
        EXPECT_EQ(monitorLog(), (std::vector<std::string>{"SAS, start"}));
        // The pill reads its text out when it first shows it.
        const std::vector<std::string> expected =
            type == 0 ? std::vector<std::string>{"ID: 000-000-000", "You have started screen share"}
                      : std::vector<std::string>{"You have started screen share"};
        EXPECT_EQ(said(), expected);
        EXPECT_TRUE(share()->getFitMgr()->isToolbarShowing());
        // The filter is looked up by the main window's number: 1 under type 3, where the window is
        // kept out of my capture, and 0 under type 0.
        EXPECT_EQ(conf().shareSim().windowFilter(uint32_t(window()->windowNumber())), type == 3 ? 1 : 0);

        clearCalls();
        sending()->stopSharing();
        // stopSharing() merely asks the core. The sending state and the toolbar change when its
        // report arrives, so this check has to come before the loop runs.
        EXPECT_TRUE(sending()->isSendingSharing()) << "until the core confirms";
        runFor(0.05);
        // My share source goes with it.
        EXPECT_EQ(monitorLog(), (std::vector<std::string>{"SAS, stop", "RAS, stopAS, 1"}));
        EXPECT_FALSE(sending()->isSendingSharing());
        EXPECT_FALSE(share()->getFitMgr()->isToolbarShowing());
    }
}

TEST_F(ShareManagerTest, ADirectShareClientLeavesAMomentAfterItsShareEnds)
{
    // Slot 160 answering 1 makes this a direct share client. It must be set before the share ends,
    // as the ending is where the behaviour differs.
    core().setAnswer("IRnxConfContext", 0, 160, 1);
    startMyShare();
    clearCalls();
    sending()->stopSharing();
    runFor(0.05);
    EXPECT_EQ(monitorLog(), (std::vector<std::string>{"RAS, stopAS, 1"})) << "no SAS, stop";
    // Counts afresh at each call, since the recorder goes on filling while the loop runs.
    auto leaves = [this] { return core().recorder().callsTo("IRnxConfMgrAPI", 0, 17).size(); };
    EXPECT_EQ(leaves(), 0u);
    // The leave is delayed: none is recorded 0.05 s after the stop, one is by 0.15 s. Both checks
    // together pin the delay between these two times.
    runFor(0.1);
    EXPECT_EQ(leaves(), 1u);
}

// The notification carries window numbers under "old" and "new". The handler turns them into slot
// 27 calls of the form {window, 1} to filter and {window, 0} to release.
TEST_F(ShareManagerTest, AShareableWindowChangeFiltersTheOldWindowThenReleasesTheNew)
{
    struct Case {
        const char* name;
        ns::Dict change;
        ShareCalls expected;
    };
    // With both keys the old window comes first: 41 is filtered, then 42 released. Signed and
    // unsigned integers are both taken. Zero, negative numbers, strings, fractions and values
    // beyond 32 bits, such as 1 << 33, lead to no call.
    const Case cases[] = {
        {"both", {{"old", int64_t(41)}, {"new", int64_t(42)}}, {{41, 1}, {42, 0}}},
        {"old only", {{"old", uint64_t(41)}}, {{41, 1}}},
        {"new only", {{"new", int64_t(42)}}, {{42, 0}}},
        {"no window", {{"old", int64_t(0)}, {"new", int64_t(-3)}}, {}},
        {"not numbers", {{"old", std::string("41")}, {"new", 4.5}}, {}},
        {"too large", {{"new", int64_t(1) << 33}}, {}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCalls();
        // Observers run inside the post, so the calls can be read at once without running the
        // loop.
        ns::NotificationCenter::defaultCenter().postNotificationName(kKLShareableWindowsDidChanged, nullptr, c.change);
        EXPECT_EQ(shareCalls(27), c.expected);
    }
}

TEST_F(ShareManagerTest, AFilterResetReleasesTheShareableWindowsTheWindowServerStillLists)
{
    // Registers a number that belongs to no window. If the reset trusted the registered list
    // alone, this number would show up as a further release below.
    KLShareWindowMonitor::sharedMonitor()->addShareableWindow(uint32_t(window()->windowNumber()) + 1000);
    startMyShare();
    clearCalls();
    share()->resetWindowFilterStatus();
    // The main window and its share bar's status window; the registered
    // number is no window at all.
    ASSERT_NE(main()->fitWindow(), nullptr);
    // The order matters as well: the main window is released first, then the status window, each
    // with 0.
    EXPECT_EQ(shareCalls(27), (ShareCalls{{int64_t(window()->windowNumber()), 0},
                                          {int64_t(main()->fitWindow()->windowNumber()), 0}}));
    // Nothing while the core does not filter.
    conf().shareSim().setWindowFilterActive(0);
    clearCalls();
    share()->resetWindowFilterStatus();
    EXPECT_TRUE(shareCalls(27).empty());
}

TEST_F(ShareManagerTest, TheSelectionWindowClosesWhenTheRightsNoLongerAllowAShare)
{
    struct Case {
        const char* name;
        int type;
        bool host;
        bool sending;
        bool someoneShares;
        bool disabled;
        bool staysOpen;
    };
    const Case cases[] = {
        {"type 0, attendee, someone shares", 0, false, false, true, false, false},
        {"type 0, host, someone shares", 0, true, false, true, false, true},
        {"type 0, attendee, nobody shares", 0, false, false, false, false, true},
        {"type 1, attendee", 1, false, false, false, false, false},
        {"type 1, host", 1, true, false, false, false, true},
        {"type 2, attendee, someone shares", 2, false, false, true, false, true},
        {"type 3, attendee, someone shares", 3, false, false, true, false, true},
        {"sending, type 1, attendee", 1, false, true, false, false, true},
        {"sending, disabled", 2, true, true, false, true, false},
        {"type 2, disabled", 2, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers set in one case would otherwise carry over into the next, so they are cleared
        // before the new ones are written.
        core().clearAnswers();
        conf().user(kMe)->set(37, c.host ? 1 : 0);
        core().setAnswer("IRnxShareAPI", 0, 4, c.type);
        // Slot 5 is my share status, faked with the same 2 that a real start reaches. Faking it
        // lets a case combine sending with any right without running a share.
        core().setAnswer("IRnxShareAPI", 0, 5, c.sending ? 2 : 0);
        core().setAnswer("IRnxShareAPI", 0, 20, c.someoneShares ? 1 : 0);
        core().setAnswer("IRnxConfContext", 0, 184, c.disabled ? 1 : 0);
        share()->selectShareMgr()->showSelections(0);
        // The window opens whatever the rights are, even with sharing disabled, so a window found
        // closed afterwards was closed by the call under test.
        ASSERT_TRUE(share()->isSelectShareWindowShowing());
        share()->closeSelectShareWindowIfNeed();
        EXPECT_EQ(share()->isSelectShareWindowShowing(), c.staysOpen);
        // Closes the window for the cases that leave it open, so that the next case opens it anew.
        share()->closeSelectShareWindow();
    }
}

TEST_F(ShareManagerTest, ANewSettingTypeClosesTheSwitchAlertUnlessMultiShareStays)
{
    for (const int type : {3, 0}) {
        SCOPED_TRACE(type);
        // The alert is put up again in each pass, so its absence after type 0 is the work of that
        // setting change and not left over from before.
        registry()->alertManager()->showMulti2SingleShareAlert(0);
        line("share-setting " + std::to_string(type));
        EXPECT_EQ(registry()->alertManager()->multi2SingleShareAlert() != nullptr, type == 3);
    }
}

TEST_F(ShareManagerTest, TheDefaultMonitorIsSharedAtOnceInSingleShareModeUnlessMultiShare)
{
    for (const int type : {0, 3}) {
        SCOPED_TRACE(type);
        line("share-setting " + std::to_string(type));
        clearCalls();
        share()->shareDefaultMonitor();
        // Slot 57 is called with 1 under type 0 and not at all under type 3, while the start
        // itself, slot 23, is requested once in both.
        EXPECT_EQ(shareCalls(57), type == 3 ? ShareCalls{} : ShareCalls{{1}});
        EXPECT_EQ(shareCalls(23).size(), 1u);
        // The capture target follows the core's confirmation.
        EXPECT_TRUE(shareCalls(25).empty());
        runFor(0.05);
        // The capture target names the first screen in the system's list, and it is sent once the
        // core has confirmed the start.
        EXPECT_EQ(shareCalls(25), (ShareCalls{{2, int64_t(ns::Screen::screens().front()->screenNumber()), 1}}));
        EXPECT_EQ(monitorLog().back(), "SAS, start");
        // The next pass must begin with no share running, so the stop is also given time to be
        // confirmed.
        sending()->stopSharing();
        runFor(0.05);
    }
}

TEST_F(ShareManagerTest, AWebLinkSharesItsCloudFileOrOpensTheSelectionOrSaysSharingIsUnavailable)
{
    // Sharing disabled: the notice, nothing else.
    core().setAnswer("IRnxConfContext", 0, 184, 1);
    share()->shareDeeplinkFromWeb();
    KXAlert* notice = registry()->alertManager()->normalAlert();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->alertContent(), "Screen sharing is not available in this meeting.");
    EXPECT_FALSE(share()->isSelectShareWindowShowing());

    // A named file goes to the selection controller and the link is
    // forgotten.
    core().setAnswer("IRnxConfContext", 0, 184, 0);
    // The first element is the file's name, which the selection manager takes over as its app
    // name.
    core().setAnswer("IRnxConfContext", 0, 225, ns::Array{"Slides", "box"});
    share()->shareDeeplinkFromWeb();
    EXPECT_EQ(share()->selectShareMgr()->deepLinkAppName(), "Slides");
    // The link is forgotten through slot 226 of the conference context. The same number on
    // IRnxConfMgrAPI is a different call, the restart used by the support requests.
    EXPECT_EQ(core().recorder().callsTo("IRnxConfContext", 0, 226).size(), 1u);
    // Shut before the last step, so that an open window there can come only from the second
    // request.
    share()->closeSelectShareWindow();

    // No file: the selection window.
    share()->shareDeeplinkFromWeb();
    EXPECT_TRUE(share()->isSelectShareWindowShowing());
}

TEST_F(ShareManagerTest, AnAcceptedSupportRequestPicksAShareOrRestartsForTheRequester)
{
    struct Case {
        int type;
        uint32_t tmpUser;
        int prepared;
        size_t restarts;
    };
    // Types 1 and 2 remember Ann and prepare a share of the same number. Type 3 restarts at once
    // and remembers nobody. Type 4 does none of this.
    const Case cases[] = {{1, kAnn, 1, 0}, {2, kAnn, 2, 0}, {3, 0, 0, 1}, {4, 0, 0, 0}};
    // Picking a share needs the screen-recording permission.
    ns::WindowList::simulated()->setScreenCaptureAccess(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        share()->setTmpRequestControlUserId(0);
        // Drops the prepared type along with the old manager. Without it, the 2 left by the second
        // case would still be there in the third, which expects 0.
        share()->setSelectShareMgr(nullptr);
        clearCalls();
        share()->prepareStartShareWithRequestUserId(kAnn, c.type);
        EXPECT_EQ(share()->tmpRequestControlUserId(), c.tmpUser);
        EXPECT_EQ(share()->selectShareMgr()->preparedRequestType(), c.prepared);
        EXPECT_EQ(core().recorder().callsTo("IRnxConfMgrAPI", 0, 226).size(), c.restarts);
        const auto answers = core().recorder().callsTo("IRnxConfMgrAPI", 0, 225);
        // An answer goes out at this point just for the restart, so the restart count doubles as
        // the expected number of answers.
        ASSERT_EQ(answers.size(), c.restarts);
        if (c.restarts) {
            // The answer holds the requester, the request type and 1 for granted; a denial sends 0
            // in the last place.
            EXPECT_EQ(answers[0].arguments, (ns::Array{kAnn, 3, 1}));
        }
    }
}

TEST_F(ShareManagerTest, TheAutomaticControllerAsksForAccessibilityTrustFirst)
{
    ns::Permissions::resetForTesting();
    // Pins the system version so the outcome does not depend on the machine that runs the test.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({14, 14, 0});
    line("share 7 on");
    ASSERT_NE(share()->getRemoteControlMgr(), nullptr);
    // Controller 0 means nobody. It needs no trust and so shows no prompt, yet it is still passed
    // on to the core, as the first slot 60 call shows.
    share()->setAutoShareControllerId(0);
    EXPECT_EQ(ns::Permissions::simulated()->promptsShown(), 0);
    share()->setAutoShareControllerId(kAnn);
    EXPECT_EQ(ns::Permissions::simulated()->promptsShown(), 1);
    EXPECT_EQ(shareCalls(60), (ShareCalls{{0}, {int64_t(kAnn)}}));
    // The version and the permissions are process-wide, so they are put back for the tests that
    // follow.
    ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
    ns::Permissions::resetForTesting();
}

// A support centre's request as the core delivers it (meeting callback
// slot 60): the alert names the requester and what he may do.
TEST_F(ShareManagerTest, ASupportRequestAsksNamingTheRequesterAndWhatGrantingLetsHimDo)
{
    struct Case {
        int type;
        int alertType;
        const char* title;
        const char* text;
        const char* grant;
    };
    const Case cases[] = {
        {1, 28, "Request to control your desktop", "Ann is asking for permission to remotely control your desktop.",
         "Grant Permission"},
        {2, 29, "Request to control your application",
         "Ann is asking for permission to remotely control your application.", "Grant Permission"},
        {3, 30, "Request to restart your computer",
         "Ann is asking for permission to restart your computer. After your computer restarted, you will be auto "
         "rejoined into this meeting again.",
         "Restart Computer"},
    };
    KXAlertManager* alerts = registry()->alertManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The words after the slot number are the requester's user id and the request type, so
        // "conf-ui 60 7 2" is Ann asking to control an application.
        line("conf-ui 60 7 " + std::to_string(c.type));
        KXAlert* alert = alerts->commonAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->type(), c.alertType);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->alertContent(), c.text);
        ASSERT_NE(alert->buttonWithTag(KXAlert::kFirstButtonTag), nullptr);
        EXPECT_EQ(alert->buttonWithTag(KXAlert::kFirstButtonTag)->title(), c.grant);
        EXPECT_EQ(alert->buttonWithTag(KXAlert::kSecondButtonTag)->title(), "Deny");
        // Denying answers the core with the request refused.
        clearCalls();
        alert->buttonWithTag(KXAlert::kSecondButtonTag)->performClick();
        const auto answers = core().recorder().callsTo("IRnxConfMgrAPI", 0, 225);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].arguments, (ns::Array{kAnn, c.type, 0}));
        // Slot 23 starts a share, so an empty list shows that a denied request shares nothing.
        EXPECT_TRUE(shareCalls(23).empty());
    }
    // A requester without a name, or a type beyond the three, asks nothing.
    for (const char* request : {"conf-ui 60 99 1", "conf-ui 60 7 5"}) {
        SCOPED_TRACE(request);
        // An alert left from the table above would hide the result, so it is closed before the
        // request that must raise none.
        alerts->closeRequestControlAlert();
        line(request);
        EXPECT_EQ(alerts->commonAlert(), nullptr);
    }
}

TEST_F(ShareManagerTest, AGrantedDesktopRequestGetsControlOnlyOnceMyShareRunsAndStopShareRevokesIt)
{
    ns::Permissions::resetForTesting();
    ns::WindowList::simulated()->setScreenCaptureAccess(true);
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({14, 14, 0});
    line("conf-ui 60 7 1");
    KXAlert* alert = registry()->alertManager()->commonAlert();
    ASSERT_NE(alert, nullptr);
    clearCalls();
    alert->buttonWithTag(KXAlert::kFirstButtonTag)->performClick();
    // The first screen is shared at once, the selection window stays shut,
    // and nobody controls a share that is only starting.
    EXPECT_EQ(shareCalls(23).size(), 1u);
    EXPECT_FALSE(share()->isSelectShareWindowShowing());
    EXPECT_TRUE(shareCalls(60).empty());
    EXPECT_EQ(ns::Permissions::simulated()->promptsShown(), 0);

    runFor(0.05);
    ASSERT_EQ(conf().shareSim().myStatus(), 2);
    // Once the core reports my share as running, Ann is named as controller, and the trust prompt
    // appears with it.
    EXPECT_EQ(shareCalls(60), (ShareCalls{{int64_t(kAnn)}}));
    EXPECT_EQ(conf().shareSim().autoShareControllerId(), kAnn);
    EXPECT_EQ(ns::Permissions::simulated()->promptsShown(), 1);

    // Stop Share stays on the status window while he controls my screen.
    KLFitStatusWindow* status = share()->getFitMgr()->statusWindow();
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->stopShareButton(), nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_FALSE(status->stopShareButton()->isHidden());
    EXPECT_EQ(status->stopShareButton()->title(), "Stop Share");
    // Ten seconds without any input show that the status window does not go away with time while
    // Ann has control.
    runFor(10);
    EXPECT_TRUE(status->isVisible());
    status->stopShareButton()->performClick();
    runFor(0.05);
    EXPECT_EQ(conf().shareSim().myStatus(), 0);
    // The recorder has not been cleared since the grant, so the list shows the whole sequence:
    // control given to 7, then taken back with 0.
    EXPECT_EQ(shareCalls(60), (ShareCalls{{int64_t(kAnn)}, {0}}));
    EXPECT_EQ(share()->tmpRequestControlUserId(), 0u);
    EXPECT_FALSE(status->isVisible());

    // A share of my own later hands control to nobody.
    clearCalls();
    startMyShare();
    EXPECT_TRUE(shareCalls(60).empty());
    ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
    ns::Permissions::resetForTesting();
}

TEST_F(ShareManagerTest, TheEndOfRemoteSupportStopsMyShareAndTheAnswerToMyRequestIsATip)
{
    startMyShare();
    // Type 4 asks nothing: it marks the end of the support session, which stops my running share
    // without an alert.
    line("conf-ui 60 7 4");
    EXPECT_EQ(conf().shareSim().myStatus(), 0);
    EXPECT_EQ(registry()->alertManager()->commonAlert(), nullptr);

    struct Case {
        const char* line;
        const char* tip;  // null: none
    };
    // After slot 61 come the user, the request type and the answer, 1 for approved and 0 for
    // denied. Type 4 and the unknown user 99 give no tip.
    const Case cases[] = {
        {"conf-ui 61 7 1 1", "Ann approved your request for desktop control."},
        {"conf-ui 61 7 2 0", "Ann denied your request for application control."},
        {"conf-ui 61 7 3 1", "Ann approved your request for computer restart."},
        {"conf-ui 61 7 4 1", nullptr},
        {"conf-ui 61 99 1 1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new log for each case, created before the line is delivered, holds that case's tips
        // and no earlier ones.
        NotificationLog tips({"Noti_ConfPoppingUpTipRequest"});
        line(c.line);
        if (!c.tip) {
            EXPECT_EQ(tips.size(), 0u);
            // Without a tip there is no entry to index and no text to compare.
            continue;
        }
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_EQ(tips.entries()[0].userInfo.at("Param_ConfPoppingUpTipMessage").toString(), c.tip);
        EXPECT_EQ(tips.entries()[0].userInfo.at("Param_ConfPoppingUpTipType").toInt64(), 2);
    }
}

TEST_F(ShareManagerTest, TheHostsStopEndsMyShareWithATip)
{
    startMyShare();
    // Created after my share has started, so a tip shown during the start would not be counted.
    NotificationLog tips({"Noti_ConfPoppingUpTipRequest"});
    line("share-event OnStopShareRequestReceived");
    EXPECT_EQ(conf().shareSim().myStatus(), 0);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips.entries()[0].userInfo.at("Param_ConfPoppingUpTipMessage").toString(),
              "The host has stopped your screen share.");
}

TEST_F(ShareManagerTest, TheSharedWindowFollowsTheCoresReplacementOnlyWhileAWindowIsShared)
{
    for (const uint32_t shared : {12u, 0u}) {
        SCOPED_TRACE(shared);
        // The id is set directly, without a running share. The event then replaces window 12 by
        // 14: a shared 12 becomes 14, while 0, no shared window, stays 0.
        sending()->setSharedWindowId(shared);
        line("share-event OnCaptureWindowChanged 12 14");
        EXPECT_EQ(sending()->sharedWindowId(), shared == 0 ? 0u : 14u);
    }
}

} // namespace
} // namespace confuitest
