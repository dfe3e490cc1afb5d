// Leaving the meeting through the loader: asking first or leaving 0.1 s
// later, the confirmation's buttons, the main-window module's requests, the
// reopened application, closing the meeting window, a failed join, and what
// the main-window module hears when the meeting UI goes away.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "alerts/KLJoinMeetingWindowController.h"
#include "alerts/KXAlertManager.h"
#include "breakout/KLLeaveBOWindowController.h"
#include "alerts/KXConfJoinByIDController.h"
#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUILoader.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Button.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "rnx/Policy.h"
#include "simcore/SimConfUIEvents.h"

#include <string>
#include <vector>

namespace confuitest {
namespace leave {

// Drives the ways out of a meeting against the simulated core and checks which commands reach it,
// which windows show and which notifications go out. A test starts a meeting, sets the core's
// answers and the user's role, triggers a leave through the loader, a button, a notification or a
// core callback, then usually runs the loop 0.1 s so that delayed work can arrive. Table tests
// build a new meeting per row and tear it down at the end, so one row's flags and answers do not
// decide the next. Where calls are counted from a given step, clearCalls() comes just before it.
class LeaveTest : public MeetingUITest {
protected:
    KXConfUILoader* loader() const { return KXConfUILoader::sharedInstance(); }
    KXLeaveConfConfirmWindowController* confirm() const { return KXLeaveConfConfirmWindowController::sharedLeaveWindow(); }

    // The meeting commands (slot 17) that reached the core, as (command, value).
    std::vector<std::pair<int64_t, int64_t>> confCommands()
    {
        std::vector<std::pair<int64_t, int64_t>> out;
        // Reads the recorder without emptying it, so the result covers everything since the last
        // clearCalls(). Calls with another argument count are skipped rather than read out of
        // range.
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 17)) {
            if (call.arguments.size() == 2)
                out.emplace_back(call.arguments[0].toInt64(), call.arguments[1].toInt64());
        }
        return out;
    }
    // Feedback is counted by its core call, slot 124, so a test sees whether it was really sent
    // and not just whether a flag allows it.
    size_t feedbackCount() { return core().recorder().count("IRnxConfMgrAPI", 0, 124); }
    // Writes the role on the simulated user, so it is called after startMeeting() throughout these
    // tests.
    void setHost(bool host) { conf().user(kMe)->set(37, host ? 1 : 0); }
    // Off is written as 2, not 0. The value lives in the policy store and not among the core's
    // answers, so clearAnswers() does not undo it.
    void setConfirmWhenLeave(bool confirm) { Rnx::SetPolicyValue(kPolicyConfirmWhenLeave, confirm ? 1 : 2); }
    // Presses a button of the confirmation as a user would: the title must match exactly and the
    // button must be visible, so asking for one that this user is not offered fails the test. It
    // looks at direct subviews of the content view, not at nested ones. The assertion inside
    // returns from this helper alone; the calling test goes on.
    void clickConfirm(const std::string& title)
    {
        ASSERT_NE(confirm()->window(), nullptr);
        for (const auto& view : confirm()->window()->contentView()->subviews()) {
            auto* button = dynamic_cast<ns::Button*>(view.get());
            if (button && button->title() == title && !button->isHidden()) {
                button->performClick();
                // Leaves the loop straight after the click, since the handler may change the
                // window whose subviews are being walked.
                return;
            }
        }
        ADD_FAILURE() << "no button " << title;
    }
};

TEST_F(LeaveTest, AskingFirstOrLeavingAtOnce)
{
    struct Case {
        const char* name;
        bool confirmSetting;
        bool host;
        bool breakout;
        bool asks;
        // Compared when the window is expected to show; for a row that leaves at once it has no
        // effect.
        bool endOffered;
    };
    const Case cases[] = {
        {"participant, not asked", false, false, false, false, false},
        {"participant who asks to be asked", true, false, false, true, false},
        {"host", false, true, false, true, true},
        // (Inside a breakout room the room's own window asks: its tests.)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMeeting();
        meetingReady();
        setConfirmWhenLeave(c.confirmSetting);
        setHost(c.host);
        core().setAnswer("IRnxBOMgrAPI", 0, 8, c.breakout ? 1 : 0);
        clearCalls();

        // Enters through the registry, as the leave button does, so the choice between asking and
        // leaving is made by the code under test.
        registry()->onLeaveConference(true);
        EXPECT_EQ(confirm()->isWindowVisible(), c.asks);
        if (c.asks) {
            EXPECT_EQ(confirm()->offersEndMeeting(), c.endOffered);
        }
        // Leaving at once still waits 0.1 s before the core hears of it.
        EXPECT_TRUE(confCommands().empty());
        runFor(0.1);
        // When asked, the same 0.1 s passes with nothing sent: showing the window must not queue a
        // leave behind it. When not asked, the wait lets exactly one (0, 0) through and the loader
        // then allows closing.
        if (c.asks) {
            EXPECT_TRUE(confCommands().empty());
            EXPECT_FALSE(loader()->canLeaveConferencNow());
        } else {
            EXPECT_EQ(confCommands(), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
            EXPECT_TRUE(loader()->canLeaveConferencNow());
            EXPECT_TRUE(loader()->isLeavedManullay());
            EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 37), 2u) << "leave directly, then through dialog";
        }
        terminate();
        ResetConfUIModuleForTesting();
        // Needed besides clearAnswers(), because the confirm setting of this row is a policy and
        // would otherwise still hold in later checks.
        Rnx::ResetPoliciesForTesting();
        core().clearAnswers();
    }
}

// Calls the loader's confirmation directly, which shows the ordinary leave window. The policy is
// off and the user is not the meeting's host, so the room host's flag is the one thing left that
// could cause a question. It counts together with being in a room: with slot 10 at 1 but slot 8 at
// 0, the meeting is left without asking.
TEST_F(LeaveTest, InABreakoutRoomOnlyTheRoomsHostIsAskedBeforeLeaving)
{
    struct Case {
        const char* name;
        bool room, roomHost;
        bool asks;
    };
    const Case cases[] = {
        {"in a room", true, false, false},
        {"the room's host", true, true, true},
        {"a room host's flag outside any room", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMeeting();
        meetingReady();
        setConfirmWhenLeave(false);
        setHost(false);
        core().setAnswer("IRnxBOMgrAPI", 0, 8, c.room ? 1 : 0);
        core().setAnswer("IRnxBOMgrAPI", 0, 10, c.roomHost ? 1 : 0);
        loader()->showLeaveConfConfirmWindow();
        EXPECT_EQ(confirm()->isWindowVisible(), c.asks);
        runFor(0.1);
        // Read after the delay on purpose: in the rows that do not ask, the leave has to run
        // before the loader reports that it can leave.
        EXPECT_EQ(loader()->canLeaveConferencNow(), !c.asks);
        terminate();
        ResetConfUIModuleForTesting();
        core().clearAnswers();
    }
}

// Follows each button from click to core. Leave sends (0, 0) and End sends (54, 0), both with one
// feedback and the by-hand flag set; Cancel closes the window and leaves no trace of either.
TEST_F(LeaveTest, TheConfirmationsButtons)
{
    struct Case {
        const char* button;
        std::vector<std::pair<int64_t, int64_t>> commands;
        size_t feedback;
        bool manually;
    };
    const Case cases[] = {
        {"Leave Meeting", {{0, 0}}, 1, true},
        {"End Meeting for All", {{54, 0}}, 1, true},
        {"Cancel", {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        startMeeting();
        meetingReady();
        // The host role makes the end button visible; without it clickConfirm() would find no such
        // button for the second row.
        setHost(true);
        loader()->showLeaveConfConfirmWindow();
        ASSERT_TRUE(confirm()->isWindowVisible());
        // Placed after the window is shown, so that the commands and feedback counted below come
        // from the click.
        clearCalls();
        clickConfirm(c.button);
        EXPECT_FALSE(confirm()->isWindowVisible());
        runFor(0.1);
        EXPECT_EQ(confCommands(), c.commands);
        EXPECT_EQ(feedbackCount(), c.feedback);
        EXPECT_EQ(loader()->isLeavedManullay(), c.manually);
        terminate();
        ResetConfUIModuleForTesting();
        core().clearAnswers();
    }
}

// The meeting window refuses its first close and puts up the confirmation instead. Once the leave
// has been confirmed and has run, the same close request goes through.
TEST_F(LeaveTest, ClosingTheMeetingWindowAsksUntilTheLeaveRuns)
{
    startMeeting();
    meetingReady();
    setHost(true);
    ASSERT_TRUE(window()->isVisible());
    window()->performClose();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(confirm()->isWindowVisible());

    clickConfirm("Leave Meeting");
    // The click merely schedules the leave; this wait lets it run before the second close is
    // tried.
    runFor(0.1);
    window()->performClose();
    EXPECT_FALSE(window()->isVisible());
}

// Covers three requests in turn: leave with a question, leave without one, and a forced leave. The
// first two share one meeting, which also shows that a cancelled request does not stop a later one
// from being carried out.
TEST_F(LeaveTest, RequestsOfTheMainWindowModule)
{
    startMeeting();
    meetingReady();
    setHost(true);
    auto post = [](const char* name, ns::Dict info = {}) {
        ns::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(info));
    };

    // Asked with confirmation, then the user cancels: neither bit remains.
    post("Noti_PTAskConfToLeaveBeforeTerm", {{"Param_PTAskConfForLeaveNeedConfirm", true}});
    EXPECT_TRUE(confirm()->isWindowVisible());
    // The forced flag is set while the question is still open, so Cancel has to take it back. Were
    // it to stay, the next leave would be reported as asked for by the main-window module.
    EXPECT_TRUE(loader()->isForcedLeaveByPT());
    clickConfirm("Cancel");
    EXPECT_FALSE(loader()->isForcedLeaveByPT());
    EXPECT_FALSE(loader()->isLeavedManullay());

    // Asked without confirmation: the meeting is left, without feedback.
    clearCalls();
    post("Noti_PTAskConfToLeaveBeforeTerm", {{"Param_PTAskConfForLeaveNeedConfirm", false}});
    EXPECT_FALSE(confirm()->isWindowVisible());
    runFor(0.1);
    EXPECT_EQ(confCommands(), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
    // Asks for feedback outright after such a leave. The count must stay 0, although a leave
    // confirmed by button sends one.
    loader()->sendMarloFeedback();
    EXPECT_EQ(feedbackCount(), 0u);

    terminate();
    ResetConfUIModuleForTesting();

    // Forced to leave.
    startMeeting();
    clearCalls();
    post("Noti_PTForceToLeaveCurConf");
    runFor(0.1);
    EXPECT_EQ(confCommands(), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
}

// The user is a host, who would normally be asked, so the missing window is due to the reopen
// notification alone.
TEST_F(LeaveTest, AReopenedApplicationLeavesWithoutAsking)
{
    startMeeting();
    meetingReady();
    setHost(true);
    // Starts listening before destroyUI(), which is what posts the reason.
    NotificationLog reasons({"Noti_ConfLeavingReasonForPT"});
    ns::NotificationCenter::defaultCenter().postNotificationName("KeloWillReopenTheApplication");
    loader()->showLeaveConfConfirmWindow();
    EXPECT_FALSE(confirm()->isWindowVisible());
    runFor(0.1);
    EXPECT_EQ(confCommands(), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
    loader()->destroyUI();
    ASSERT_EQ(reasons.size(), 1u);
    // 2 is the by-hand bit on its own: no request from the main-window module (1) and no reason
    // from the core are mixed in.
    EXPECT_EQ(reasons.entries()[0].userInfo.at("keyKeloappMeetingLeaveReason"), ns::Value(2));
}

// The reported number is a set of bits: 1 for a request by the main-window module, 2 for leaving
// by hand, and the core's reason on top. In the second row 1 + 2 + 8 gives 11. When the meeting
// withholds reasons, 4 and 32 are dropped, so 1 + 2 + 4 becomes 3, while 8 still passes and 2 + 8
// gives 10.
TEST_F(LeaveTest, WhatTheMainWindowModuleHearsWhenTheMeetingUIGoes)
{
    struct Case {
        const char* name;
        bool askedByPT;
        bool manually;
        int hideReason;
        // Already in bit form, as it is handed to the loader; the core's own numbering from 1 to 7
        // is translated elsewhere, on its status report.
        int32_t reason;
        int64_t reported;
    };
    const Case cases[] = {
        {"nothing", false, false, 0, 0, 0},
        {"asked and by hand, with the core's reason", true, true, 0, 8, 11},
        {"removed, reason withheld", true, true, 1, 4, 3},
        {"network, reason withheld", false, true, 1, 32, 2},
        {"other reasons are not withheld", false, true, 1, 8, 10},
        {"withheld only when the meeting says so", false, false, 0, 32, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMeeting();
        core().setAnswer("IRnxConfContext", 0, 87, c.hideReason);
        core().setAnswer("IRnxConfContext", 0, 40, "845123456");
        // Comes after the answers it depends on. The last part of this test sets no number and
        // fires no such event, and its report carries none.
        confUI({"9", "6"});
        if (c.askedByPT)
            ns::NotificationCenter::defaultCenter().postNotificationName("Noti_PTAskConfToLeaveBeforeTerm");
        if (c.manually)
            loader()->setLeaveManuallyFlag(true);
        loader()->setMeetingLeaveReason(c.reason);
        // Created after the setup, so the two entries expected below are those of the teardown, in
        // the order in which they were posted.
        NotificationLog log({"Noti_ConfWindowHandleChanged", "Noti_ConfLeavingReasonForPT"});
        loader()->destroyUI();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log.entries()[0].name, "Noti_ConfWindowHandleChanged");
        EXPECT_TRUE(log.entries()[0].userInfo.count("Param_ConfWindowHandleChanged"));
        // The key is present but holds nil, which tells the listener that the window is gone; a
        // missing key would not be the same message.
        EXPECT_TRUE(log.entries()[0].userInfo.at("Param_ConfWindowHandleChanged").isNil());
        EXPECT_EQ(log.entries()[1].userInfo.at("keyKeloappMeetingLeaveReason"), ns::Value(c.reported));
        EXPECT_EQ(log.entries()[1].userInfo.at("param"), ns::Value("845123456"));
        // The remembered number goes into the report first and is cleared by the same teardown, so
        // it cannot turn up in the next meeting's report.
        EXPECT_EQ(loader()->meetingId(), "");
        terminate();
        ResetConfUIModuleForTesting();
        core().clearAnswers();
    }

    // Without a remembered number the report has no "param".
    startMeeting();
    NotificationLog log({"Noti_ConfLeavingReasonForPT"});
    loader()->destroyUI();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log.entries()[0].userInfo.count("param"));
}

// A failure closes the join window and posts one notification with the code, the participant limit
// and the core's error number. The join link and the leaving are decided separately: code 23 still
// gets a link but stays, while a webinar leaves without one.
TEST_F(LeaveTest, AFailedJoinIsReportedAndLeft)
{
    struct Case {
        const char* name;
        int code;
        int webinar;
        int directShare;
        const char* number;
        // True for an ordinary meeting with a number; a webinar, direct sharing or an empty number
        // each rule the link out.
        bool link;
        bool leaves;
    };
    const Case cases[] = {
        {"a meeting", 10, 0, 0, "845123456", true, true},
        {"code 23 keeps the meeting", 23, 0, 0, "845123456", true, false},
        {"a webinar", 10, 1, 0, "845123456", false, true},
        {"sharing directly to a room", 1, 0, 1, "845123456", false, true},
        {"no meeting number", 10, 0, 0, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMeeting();
        core().setAnswer("IRnxConfContext", 0, 40, c.number);
        core().setAnswer("IRnxConfContext", 0, 5, 300);
        core().setAnswer("IRnxConfContext", 0, 63, c.webinar);
        core().setAnswer("IRnxConfContext", 0, 160, c.directShare);
        core().setAnswer("IRnxConfMgrAPI", 0, 123, 5003);
        confUI({"9", "6"});
        // Makes sure the join window was up, since the check that the failure hides it would
        // otherwise pass for nothing.
        ASSERT_TRUE(loader()->joinMeetingController()->window()->isVisible());
        NotificationLog failures({"Noti_Conf_Fail"});
        clearCalls();
        KXConfEventHandler::notify(kNotiConfFail, ns::Value(c.code));
        EXPECT_FALSE(loader()->joinMeetingController()->window()->isVisible());
        ASSERT_EQ(failures.size(), 1u);
        const ns::Dict& info = failures.entries()[0].userInfo;
        EXPECT_EQ(info.at("Noti_Conf_Param"), ns::Value(c.code));
        EXPECT_EQ(info.at("Param_MaxParticipantCount"), ns::Value(300));
        EXPECT_EQ(info.at("Noti_Conf_ErrorNumber"), ns::Value(5003));
        EXPECT_EQ(info.count("Param_Meeting_URL") == 1, c.link);
        if (c.link) {
            EXPECT_EQ(info.at("Param_Meeting_URL"),
                      ns::Value(std::string(kDefaultProductDomain) + "/wc/join/845123456"));
        }
        runFor(0.1);
        EXPECT_EQ(confCommands().size(), c.leaves ? 1u : 0u);
        terminate();
        ResetConfUIModuleForTesting();
        core().clearAnswers();
    }
}

// Declining from the headset can lead three ways: the ordinary confirmation, the room's own
// window, or leaving at once. Being host does not count inside a breakout room: the last row has
// host set and moderator clear, and the meeting is left without a question.
TEST_F(LeaveTest, AHeadsetThatDeclinesTheCall)
{
    struct Case {
        const char* name;
        bool host;
        bool breakout;
        bool moderator;
        bool asks;
        bool asksAboutTheRoom;
    };
    const Case cases[] = {
        {"participant", false, false, false, false, false},
        {"host", true, false, false, true, false},
        {"breakout moderator", false, true, true, false, true},
        {"host inside a breakout room", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMeeting();
        meetingReady();
        setHost(c.host);
        core().setAnswer("IRnxBOMgrAPI", 0, 8, c.breakout ? 1 : 0);
        core().setAnswer("IRnxBOMgrAPI", 0, 15, c.moderator ? 1 : 0);
        clearCalls();
        loader()->leaveConfByHardware();
        EXPECT_EQ(confirm()->isWindowVisible(), c.asks);
        KLLeaveBOWindowController* room = registry()->alertManager()->leaveBOAlert();
        // The room's window is created on demand, so the pointer may be null; the check for it has
        // to come before window().
        EXPECT_EQ(room && room->window()->isVisible(), c.asksAboutTheRoom);
        runFor(0.1);
        // Either window holds the leave back, so one command is expected just when neither shows.
        EXPECT_EQ(confCommands().size(), c.asks || c.asksAboutTheRoom ? 0u : 1u);
        terminate();
        ResetConfUIModuleForTesting();
        core().clearAnswers();
    }
}

// Whether the window may come forward depends on the meeting being ready and not in minimal video.
// Being minimized to the Dock does not prevent it.
TEST_F(LeaveTest, BringingTheMeetingWindowForward)
{
    startMeeting();
    // Hidden before the meeting is ready.
    EXPECT_FALSE(loader()->isAble2BringMainWindowFront());
    meetingReady();
    EXPECT_TRUE(loader()->isAble2BringMainWindowFront());
    window()->miniaturize();
    EXPECT_TRUE(loader()->isAble2BringMainWindowFront());
    window()->deminiaturize();
    // Another window in front: the meeting window comes forward and key.
    auto other = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();
    // The other window must really have taken key status, or the check after the notification
    // would prove nothing.
    ASSERT_FALSE(window()->isKeyWindow());
    loader()->onNotificationFrontConfWindow();
    EXPECT_TRUE(window()->isKeyWindow());
    other->orderOut();
    // Not in minimal video.
    main()->setIsMinimalVideoMode(true);
    EXPECT_FALSE(loader()->isAble2BringMainWindowFront());
    main()->setIsMinimalVideoMode(false);
    EXPECT_TRUE(loader()->isAble2BringMainWindowFront());
}

// The UI is destroyed while a leave is still waiting out its 0.1 s, and that leave must not fire
// afterwards. The second half calls the confirmation's leave and end actions with no meeting UI
// left; the shared window still exists then, so they must do nothing towards the core.
TEST_F(LeaveTest, NoLeaveReachesTheCoreOutsideAMeetingUI)
{
    startMeeting();
    loader()->leaveConfWithoutConfirm();
    loader()->destroyUI();
    // Drops whatever the teardown itself sent, leaving the pending leave as the thing being
    // watched for.
    clearCalls();
    runFor(0.1);
    EXPECT_TRUE(confCommands().empty());
    confirm()->onLeave();
    confirm()->endConfWithoutConfirm();
    runFor(0.1);
    EXPECT_TRUE(confCommands().empty());
}

TEST_F(LeaveTest, JoinByIDWindow)
{
    startMeeting();
    // Holds its own reference, because the loader lets go of the controller in destroyUI() and the
    // window is still examined after that.
    auto byID = ns::protect(loader()->joinByIDController());
    ASSERT_NE(byID, nullptr);
    byID->setMeetingNumber("123");
    loader()->showJoinByIDWindow();
    EXPECT_TRUE(byID->window()->isVisible());
    // Showing the window clears the number typed earlier: "123" set above reads back empty.
    EXPECT_EQ(byID->meetingNumber(), "");
    loader()->destroyUI();
    EXPECT_EQ(loader()->joinByIDController(), nullptr);
    EXPECT_FALSE(byID->window()->isVisible());
}

// What the headset helper on the bridge is told.
class LeaveHeadsetRecorder : public ns::Object, public KLExternalDeviceHelperProtocol {
public:
    // Stored as int, so the states compare directly with a vector of ints and print as numbers
    // instead of characters.
    void setDeviceCallState(uint8_t state) override { states.push_back(state); }
    std::vector<int> states;
};

// Runs a leave from the click to the end of the module. The core reports twice on slot 8: first
// "0" with a result, which hides the windows and closes the helpers, then "1" with a reason, which
// tears the UI down 0.1 s later.
TEST_F(LeaveTest, TheCoreReportsLeavingStartedThenTheMeetingLeft)
{
    startMeeting();
    core().setAnswer("IRnxConfContext", 0, 40, "845123456");
    confUI({"9", "6"});
    meetingReady();
    setHost(true);
    loader()->showLeaveConfConfirmWindow();
    clickConfirm("Leave Meeting");
    runFor(0.1);
    // The command has gone out, yet the window is still there: hiding it waits for the core's
    // report and not for the user's click.
    ASSERT_TRUE(window()->isVisible());
    auto headset = ns::make<LeaveHeadsetRecorder>();
    auto bridge = ns::make<BridgeRecorder>();
    KLUIInterfaceBridge::sharedBridge()->setKlPExternalDeviceHelper(headset);
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridge);
    NotificationLog posted(
        {"Noti_ConfWindowHandleChanged", "Noti_ConfLeavingReasonForPT", "Noti_ConferenceEndedEvent"});
    // The click on Leave Meeting has already sent feedback of its own. Clearing here means the one
    // counted below was sent because of result 2.
    clearCalls();

    // Leaving started, with a result that sends the edition's feedback.
    confUI({"8", "0", "2"});
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(confirm()->isWindowVisible());
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentNone);
    // Compares the whole list, so an added, missing or reordered step fails the test as well.
    EXPECT_EQ(steps("keloMeetingWillLeave"),
              (std::vector<std::string>{"audioMgr closeAudioInfoWindow",
                                        "shareMgr closeSelectShareWindow", "shareMgr closeShareSettingWindow",
                                        "alertManager cleanUp", "closedCaptionMgr closeAllWindow",
                                        "closeAllPollWindow", "BOMgr hideAllDlg", "closeQAWindow", "chatMgr closeChat",
                                        "mainUIMgr keloMeetingWillLeave", "notificationCenter keloMeetingWillLeave",
                                        "statusBarMenuMgr cleanUp"}));
    EXPECT_EQ(feedbackCount(), 1u);
    EXPECT_EQ(headset->states, std::vector<int>{2});
    ASSERT_EQ(bridge->events.size(), 1u);
    EXPECT_EQ(bridge->events[0].type, 2);
    EXPECT_EQ(bridge->events[0].subType, 2);
    // The meeting UI stays until the core reports the meeting left.
    EXPECT_NE(registry(), nullptr);
    EXPECT_EQ(posted.size(), 0u);

    // Left with the core's reason 3: the teardown runs 0.1 s later, and the
    // core's further callbacks are ignored meanwhile.
    confUI({"8", "1", "3"});
    // The left state is set at once, before the delayed teardown, which is how later callbacks can
    // be turned away while the loader still exists.
    EXPECT_EQ(module()->IsConfLeft(), 1);
    EXPECT_NE(loader(), nullptr);
    // Two halves of the 0.1 s delay: after the first the UI must still stand, after the second it
    // must be gone.
    runFor(0.05);
    EXPECT_NE(registry(), nullptr);
    runFor(0.05);
    EXPECT_EQ(registry(), nullptr);
    EXPECT_EQ(loader(), nullptr);
    // The window goes, why, and (at the end of that pass of the loop) that
    // the meeting ended.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted.entries()[0].name, "Noti_ConfWindowHandleChanged");
    EXPECT_EQ(posted.entries()[1].name, "Noti_ConfLeavingReasonForPT");
    // Left by hand (2) with the reason's bit (16).
    EXPECT_EQ(posted.entries()[1].userInfo.at("keyKeloappMeetingLeaveReason"), ns::Value(18));
    EXPECT_EQ(posted.entries()[1].userInfo.at("param"), ns::Value("845123456"));
    EXPECT_EQ(posted.entries()[2].name, "Noti_ConferenceEndedEvent");
    EXPECT_FALSE(posted.entries()[2].hasObject);
    ASSERT_EQ(bridge->events.size(), 2u);
    EXPECT_EQ(bridge->events[1].type, 5);
    EXPECT_EQ(bridge->events[1].subType, 21);
    // A further second of the loop shows that the teardown does not run or report twice.
    runFor(1);
    EXPECT_EQ(posted.size(), 3u);
    // Further status reports find the meeting left.
    int64_t result = -1;
    std::string error;
    // Fires the slot directly in order to read its return value. The result starts at -1, so the 0
    // checked next must have been written by the call.
    ASSERT_TRUE(simcore::fireConfUISlot(core(), 8, {"8", "0"}, result, error)) << error;
    EXPECT_EQ(result, 0);
}

// No button is pressed here, so feedback can come from the report alone; results 2 and 4 send it
// and the other four do not.
TEST_F(LeaveTest, TheFeedbackFollowsTheResultOfAStartedLeave)
{
    for (int result : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(result);
        startMeeting();
        meetingReady();
        clearCalls();
        confUI({"8", "0", std::to_string(result)});
        EXPECT_EQ(feedbackCount(), result == 2 || result == 4 ? 1u : 0u);
        terminate();
        ResetConfUIModuleForTesting();
    }
}

TEST_F(LeaveTest, TheReasonBitsOfTheCoresReport)
{
    // The core's reasons 1 to 7 become one bit each; others none.
    const std::pair<int, int64_t> cases[] = {{0, 0}, {1, 8}, {2, 4}, {3, 16}, {4, 32},
                                             {5, 128}, {6, 64}, {7, 256}, {8, 0}};
    // The mapping is a table and not a shift: reasons 1 and 2 give 8 and 4, and 5 and 6 give 128
    // and 64. Nobody asked or left by hand here, so the report holds the reason's bit alone; the
    // same reason 3 gives 16 here and 18 after a leave by hand.
    for (const auto& [reason, bits] : cases) {
        SCOPED_TRACE(reason);
        startMeeting();
        NotificationLog reasons({"Noti_ConfLeavingReasonForPT"});
        confUI({"8", "1", std::to_string(reason)});
        // The reason is posted by the delayed teardown, not by the status report itself.
        runFor(0.1);
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_EQ(reasons.entries()[0].userInfo.at("keyKeloappMeetingLeaveReason"), ns::Value(bits));
        terminate();
        ResetConfUIModuleForTesting();
    }
}

// The link is opened when leaving starts, provided the user left by hand and it is a valid https
// address. A plugin parameter is added, 1 with the mail client installed and 0 without. It joins
// an existing query with an ampersand, or starts one with a question mark, and goes before a
// fragment: "done#top" becomes "done?plugin=1#top".
TEST_F(LeaveTest, ThePluginIntegrationLinkWhenLeaving)
{
    struct Case {
        const char* name;
        const char* link;
        bool manually;
        bool mailClient;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"left by hand, mail client installed", "https://cal.example/done?id=4", true, true,
         {"https://cal.example/done?id=4&plugin=1"}},
        {"left by hand, no mail client", "https://cal.example/done?id=4", true, false,
         {"https://cal.example/done?id=4&plugin=0"}},
        {"no query yet, a fragment", "https://cal.example/done#top", true, true,
         {"https://cal.example/done?plugin=1#top"}},
        {"the meeting just ended", "https://cal.example/done?id=4", false, true, {}},
        {"no link", "", true, true, {}},
        {"not a link", "cal example", true, true, {}},
        {"not a secure address", "http://cal.example/done?id=4", true, true, {}},
        {"another scheme", "file:///etc/passwd?x=1", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The workspace is shared by all rows, so opened links and installed applications are
        // wiped first; doing this after the registration below would remove the mail client again.
        ns::Workspace::shared().resetForTesting();
        if (c.mailClient)
            ns::Workspace::shared().registerApplication({"com.microsoft.Outlook", "/opt/mail/bin/mail", "Mail"});
        startMeeting();
        meetingReady();
        core().setAnswer("ICVMeetingItem", 0, 259, c.link);
        // Sets the flag directly, so the row tests the link rule without going through the
        // confirmation.
        loader()->setLeaveManuallyFlag(c.manually);
        confUI({"8", "0", "0"});
        auto* opened = dynamic_cast<ns::RecordingWorkspaceBackend*>(ns::Workspace::shared().backend().get());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->openedURLs(), c.opened);
        terminate();
        ResetConfUIModuleForTesting();
        core().clearAnswers();
    }
    // Takes the last row's mail client and opened links out of the shared workspace before other
    // tests use it.
    ns::Workspace::shared().resetForTesting();
}

} // namespace leave
} // namespace confuitest
