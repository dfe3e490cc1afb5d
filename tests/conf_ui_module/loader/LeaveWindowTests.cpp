// The leave confirmation's forms and options: what the host and the others
// see, keeping the telephone connected, the feedback box and what typed
// feedback reaches, and what a leave stops first (my share, my recording).
// Also the leave requests that arrive as notifications.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/loader/KLConfStyleHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "share/KXConfSendingSharingController.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Cell.h"
#include "ns/NotificationCenter.h"
#include "ns/TextView.h"
#include "ns/Window.h"

namespace confuitest {
namespace leavewindow {

// Overrides stopSharing() so that a request to stop my share is only counted and the real
// controller's work does not run. A test registers it as the sending controller and reads stops
// after the leave's delay has passed.
class StopHeard : public KXConfSendingSharingController {
public:
    void stopSharing() override { ++stops; }
    int stops = 0;
};

// Takes the place of the headset helper on the bridge and keeps the states in the order they
// arrive. They are stored as int, so a test can compare the whole history with a plain list such
// as {2}.
class HeadsetHeard : public ns::Object, public KLExternalDeviceHelperProtocol {
public:
    void setDeviceCallState(uint8_t state) override { states.push_back(state); }
    std::vector<int> states;
};

class LeaveWindowTest : public MeetingUITest {
protected:
    // Asks for the shared window on each call instead of keeping a pointer, because some tests
    // reset the whole module between rows and a kept pointer would outlive its window.
    KXLeaveConfConfirmWindowController* confirm() const { return KXLeaveConfConfirmWindowController::sharedLeaveWindow(); }
    void setHost(bool host) { conf().user(kMe)->set(37, host ? 1 : 0); }
    // The status answer is 1 in both cases; what differs is the first element of my user's slot 15
    // and the audio answer. For true they are {1, 0, 0, 0} and 1, for false {0, 0, 0, 0} and 0.
    // Both have to agree, so change them together.
    void setTelephone(bool telephone)
    {
        core().setAnswer("IRnxConfStatus", 0, 9, 1);
        conf().user(kMe)->set(15, ns::Array{telephone ? 1 : 0, 0, 0, 0});
        core().setAnswer("IRnxAudioAPI", 0, 8, telephone ? 1 : 0);
    }
    void setBreakout(bool breakout) { core().setAnswer("IRnxBOMgrAPI", 0, 8, breakout ? 1 : 0); }
    // Clicks any button, not just checkboxes. The ASSERT needs a void function and, on a null
    // button, returns from tick() alone: the failure is recorded but the calling test goes on with
    // its next line.
    static void tick(ns::Button* button)
    {
        ASSERT_NE(button, nullptr);
        button->performClick();
    }
    // A missing view counts as not shown, so a false result does not tell a hidden view from one
    // that was never made.
    static bool shown(ns::View* view) { return view && !view->isHidden(); }
    // Gathers the first argument of each recorded call to slot 17, in call order. A call without
    // arguments becomes -1 rather than being skipped, so an unexpected call still makes the
    // comparison fail. Tests call clearCalls() just before the action, which keeps commands from
    // the start of the meeting out of the list.
    std::vector<int64_t> confCommands()
    {
        std::vector<int64_t> out;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 17))
            out.push_back(call.arguments.empty() ? -1 : call.arguments[0].toInt64());
        return out;
    }
    void meeting()
    {
        startMeeting();
        meetingReady();
    }
};

// One meeting serves all three rows, so each row sets both the host and the co-host flag;
// otherwise the host flag of the first row would still hold in the second. The co-host row expects
// the same form as the attendee: being co-host does not bring the End button's role.
TEST_F(LeaveWindowTest, TheHostIsOfferedTheEndOthersTheLeave)
{
    struct Case {
        const char* name;
        bool host;
        bool coHost;
        const char* title;
        const char* message;
        bool end;
    };
    const Case cases[] = {
        {"host", true, false, "End Meeting",
         "If you want to keep this meeting open, please assign another Host before you click Leave Meeting.", true},
        {"co-host", false, true, "Leave Meeting", "Do you want to leave this meeting?", false},
        {"attendee", false, false, "Leave Meeting", "Do you want to leave this meeting?", false},
    };
    meeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setHost(c.host);
        conf().user(kMe)->set(38, c.coHost ? 1 : 0);
        confirm()->showLeaveConfirm();
        ASSERT_TRUE(confirm()->isWindowVisible());
        EXPECT_EQ(confirm()->title(), c.title);
        EXPECT_EQ(confirm()->window()->title(), c.title);
        EXPECT_EQ(confirm()->message(), c.message);
        EXPECT_EQ(confirm()->offersEndMeeting(), c.end);
        // Return ends for the host, leaves for everyone else.
        EXPECT_EQ(confirm()->endButton()->keyEquivalent(), c.end ? "\r" : "");
        EXPECT_EQ(confirm()->leaveButton()->keyEquivalent(), c.end ? "" : "\r");
        // The visible buttons sit right against each other from the right
        // edge, End first.
        const double right = confirm()->window()->contentView()->frame().size.width - 10;
        const ns::Rect leave = confirm()->leaveButton()->frame();
        const ns::Rect cancel = confirm()->cancelButton()->frame();
        // The frames are checked as a chain from right to left. With a content width of 400, right
        // is 390: for the host a 100 wide End starts at 290, Leave must end at 290, and Cancel
        // must end where Leave starts. Without End, Leave itself must end at 390.
        EXPECT_DOUBLE_EQ(cancel.origin.x + cancel.size.width, leave.origin.x);
        if (c.end) {
            const ns::Rect end = confirm()->endButton()->frame();
            EXPECT_DOUBLE_EQ(end.origin.x + end.size.width, right);
            EXPECT_DOUBLE_EQ(leave.origin.x + leave.size.width, end.origin.x);
        } else {
            EXPECT_DOUBLE_EQ(leave.origin.x + leave.size.width, right);
        }
        EXPECT_DOUBLE_EQ(leave.origin.y, 12);
        EXPECT_GE(cancel.size.width, KXLeaveConfConfirmWindowController::kMinButtonWidth);
        // The same shared window is shown again by the next row, so this one is closed through its
        // cancel path first.
        confirm()->onCancel();
    }
}

TEST_F(LeaveWindowTest, KeepingTheTelephoneConnected)
{
    struct Case {
        const char* name;
        bool telephone;
        bool breakout;
        bool offered;
    };
    const Case cases[] = {
        {"computer audio", false, false, false},
        {"telephone audio", true, false, true},
        {"telephone audio in a breakout room", true, true, false},
    };
    meeting();
    setHost(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTelephone(c.telephone);
        setBreakout(c.breakout);
        confirm()->showLeaveConfirm();
        EXPECT_EQ(shown(confirm()->keepTeleRunningCheckBox()), c.offered);
        // The row before left the box On, so from the second row on this also proves that showing
        // the window resets it to Off.
        EXPECT_EQ(confirm()->keepTeleRunningCheckBox()->state(), ns::ControlStateValue::Off);
        // The box is turned On even in rows where it is hidden. The getter must still answer false
        // there: with computer audio the state is On, yet nothing was offered, so the telephone is
        // not kept.
        confirm()->keepTeleRunningCheckBox()->setState(ns::ControlStateValue::On);
        EXPECT_EQ(confirm()->shouldKeepTeleRunningWhenLeaveMeeting(), c.offered);
        confirm()->onCancel();
    }

    // Ticked in the end form, Return moves to Leave, and back.
    setBreakout(false);
    // The last row left telephone audio on, so clearing the breakout answer is enough to have the
    // checkbox offered again.
    confirm()->showLeaveConfirm();
    tick(confirm()->keepTeleRunningCheckBox());
    EXPECT_EQ(confirm()->leaveButton()->keyEquivalent(), "\r");
    EXPECT_EQ(confirm()->endButton()->keyEquivalent(), "");
    tick(confirm()->keepTeleRunningCheckBox());
    EXPECT_EQ(confirm()->endButton()->keyEquivalent(), "\r");

    // Leaving with it ticked keeps the telephone: the core hears command 53.
    tick(confirm()->keepTeleRunningCheckBox());
    // Only commands caused by the click below should be counted. The leave reaches the core after
    // a delay, which is why 0.1 s is run before looking; a plain leave in the other tests sends 0
    // instead of 53.
    clearCalls();
    tick(confirm()->leaveButton());
    runFor(0.1);
    EXPECT_EQ(confCommands(), std::vector<int64_t>{53});
}

TEST_F(LeaveWindowTest, TheFeedbackBox)
{
    meeting();
    // Hidden when the meeting turns feedback off or hides it.
    for (auto [slot, hidden] : {std::pair{121, true}, std::pair{87, true}, std::pair{0, false}}) {
        SCOPED_TRACE(slot);
        // Drops the answer of the row before. Without this, slot 121 would still hide the box in
        // the last row, where slot 0 means that no answer is set and the box must be offered.
        core().clearAnswers();
        if (slot)
            core().setAnswer("IRnxConfContext", 0, slot, 1);
        confirm()->showLeaveConfirm();
        EXPECT_EQ(shown(confirm()->feedbackCheckBox()), !hidden);
        confirm()->onCancel();
    }

    // Ticking opens the box and grows the window downwards, the top edge
    // staying; unticking closes it again.
    confirm()->showLeaveConfirm();
    // The loop ended with no answers set, so the checkbox is available here. This frame is the
    // baseline for the growth and for the return to the old size.
    const ns::Rect closed = confirm()->window()->frame();
    EXPECT_FALSE(shown(confirm()->feedbackBox()));
    tick(confirm()->feedbackCheckBox());
    EXPECT_TRUE(shown(confirm()->feedbackBox()));
    const ns::Rect open = confirm()->window()->frame();
    EXPECT_DOUBLE_EQ(open.size.height, closed.size.height + KXLeaveConfConfirmWindowController::kFeedbackBoxHeight);
    // The origin is the lower left corner, so the top edge is y plus height. If the box were 100
    // high, a window at y 300 with height 150 would become y 200 with height 250, and the top
    // stays at 450 both times.
    EXPECT_DOUBLE_EQ(open.origin.y + open.size.height, closed.origin.y + closed.size.height);
    tick(confirm()->feedbackCheckBox());
    EXPECT_FALSE(shown(confirm()->feedbackBox()));
    EXPECT_EQ(confirm()->window()->frame(), closed);

    // Ticked but empty: nothing is sent and the box stays.
    NotificationLog feedback({KXLeaveConfConfirmWindowController::kNotiConfNotifyPTSendFeedback});
    tick(confirm()->feedbackCheckBox());
    tick(confirm()->leaveButton());
    EXPECT_EQ(feedback.size(), 0u);
    EXPECT_TRUE(shown(confirm()->feedbackBox()));

    // Typed: the text goes to the main-window module and the box closes.
    confirm()->showLeaveConfirm();
    // The checkbox is not clicked again before this text; its last click was the one before the
    // empty attempt.
    confirm()->feedbackField()->setString("The audio dropped twice");
    tick(confirm()->leaveButton());
    // The log also covers the empty attempt, which added nothing, so one entry means this click
    // sent the text once. The ASSERT protects the access to entries()[0] below.
    ASSERT_EQ(feedback.size(), 1u);
    EXPECT_EQ(feedback.entries()[0].userInfo.at(KXLeaveConfConfirmWindowController::kParamConfNotifyPTSendFeedback),
              ns::Value("The audio dropped twice"));
    EXPECT_FALSE(shown(confirm()->feedbackBox()));
    // After sending, the form must be back in its starting state: unticked, empty and at the
    // closed height, so old text cannot be sent a second time.
    EXPECT_EQ(confirm()->feedbackCheckBox()->state(), ns::ControlStateValue::Off);
    EXPECT_EQ(confirm()->feedbackField()->string(), "");
    EXPECT_EQ(confirm()->window()->frame().size.height, closed.size.height);
}

TEST_F(LeaveWindowTest, LeavingStopsMyShareAndMyRecordingFirst)
{
    struct Case {
        const char* name;
        bool end;
        bool sending;
        bool recording;
        int stops;
        std::vector<int64_t> recordStops;
        std::vector<int64_t> commands;
    };
    // The first row expects one stop of the share, a recording stop with 0 and leave command 0.
    // Ending for all passes 1 to the recording stop and sends 54; as no share is being sent there,
    // the sharing controller must not be called. With nothing running only the leave command
    // remains.
    const Case cases[] = {
        {"leave while sharing and recording", false, true, true, 1, {0}, {0}},
        {"end for all while recording", true, false, true, 0, {1}, {54}},
        {"leave, nothing running", false, false, false, 0, {}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        meeting();
        setHost(true);
        auto sending = ns::make<StopHeard>();
        registry()->setSharingSendingController(sending);
        core().setAnswer("IRnxShareAPI", 0, 5, c.sending ? 2 : 0);
        core().setAnswer("IRnxRecordAPI", 0, 4, c.recording ? 1 : 0);
        confirm()->showLeaveConfirm();
        clearCalls();
        tick(c.end ? confirm()->endButton() : confirm()->leaveButton());
        // Read directly after the click: the stop belongs to the delayed part of the leave, so it
        // must not have happened yet.
        EXPECT_EQ(sending->stops, 0) << "0.1 s later";
        runFor(0.1);
        EXPECT_EQ(sending->stops, c.stops);
        std::vector<int64_t> recordStops;
        for (const auto& call : core().recorder().callsTo("IRnxRecordAPI", 0, 3))
            recordStops.push_back(call.arguments.empty() ? -1 : call.arguments[0].toInt64());
        EXPECT_EQ(recordStops, c.recordStops);
        EXPECT_EQ(confCommands(), c.commands);
        // Each row starts its own meeting, so the module is taken down and the prepared answers
        // are dropped before the loop calls meeting() again.
        terminate();
        ResetConfUIModuleForTesting();
        core().clearAnswers();
    }
}

TEST_F(LeaveWindowTest, LeaveRequestsThatArriveAsNotifications)
{
    meeting();
    auto headset = ns::make<HeadsetHeard>();
    KLUIInterfaceBridge::sharedBridge()->setKlPExternalDeviceHelper(headset);
    NotificationLog ended({KXConfUILoader::kNotiConfEnd});
    clearCalls();
    ns::Notification request("Noti_Conf_End_Request", nullptr, ns::Dict{{"param", int64_t(4)}});
    KXConfUILoader::sharedInstance()->onLeave(request);
    // No time has run since onLeave(), so the end notification and the headset's state 2 must come
    // out at once, while the core's command is still waiting for its 0.1 s. The request's param 4
    // has to arrive unchanged as Noti_Conf_Param.
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended.entries()[0].userInfo.at("Noti_Conf_Param"), ns::Value(4));
    EXPECT_EQ(headset->states, std::vector<int>{2});
    EXPECT_TRUE(confCommands().empty());
    runFor(0.1);
    EXPECT_EQ(confCommands(), std::vector<int64_t>{0});

    KXConfUILoader::sharedInstance()->onNotificationhandleExitMeeting();
    EXPECT_TRUE(ns::Application::shared().hasTerminated());
}

// Every way out that does not ask: the core hears one leave, 0.1 s later,
// and once the core reports the meeting left the main-window module hears
// who wanted it.
TEST_F(LeaveWindowTest, EveryWayOutWithoutAskingLeavesOnceAndSaysWhy)
{
    auto post = [](const char* name, ns::Dict info = {}) {
        ns::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(info));
    };
    // The event is skipped when the bridge has no meeting data object. The row then fails later,
    // because no leave command is recorded, instead of crashing here. The type is 3 in each use
    // and only the subtype differs.
    auto bridge = [](int subType) {
        if (auto meeting = KLUIInterfaceBridge::sharedBridge()->klpMTData())
            meeting->eventChangedWithType(3, subType, {});
    };
    struct Case {
        const char* name;
        std::function<void()> request;
        int64_t reported;
    };
    const Case cases[] = {
        {"leave button without asking", [&] { registry()->onLeaveConference(false); }, 0},
        {"the join window of the main-window module closed", [&] { bridge(11); }, 0},
        {"a headset declined the call", [&] { bridge(10); }, 2},
        {"the main-window module quits", [&] { post("Noti_PTAskConfToLeaveBeforeTerm"); }, 1},
        {"the main-window module takes over", [&] { post("Noti_PTForceToLeaveCurConf"); }, 0},
        {"the application reopens", [&] { post("KeloWillReopenTheApplication"); }, 2},
        {"the join failed", [&] { KXConfEventHandler::notify(kNotiConfFail, ns::Value(10)); }, 0},
        {"the share of a share-only meeting stopped",
         [&] {
             // The style has to be set before the share stops, since it is what turns the end of a
             // share into a leave in this row.
             registry()->confStyleHelper()->setConfStyle(KLConfStyleHelper::kStyleShareOnly);
             registry()->onStopSharing(false, false);
         },
         0},
        {"the meeting was ended",
         [&] {
             KXConfUILoader::sharedInstance()->onLeave(ns::Notification("", nullptr, ns::Dict{{"param", int64_t(1)}}));
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        meeting();
        NotificationLog reasons({"Noti_ConfLeavingReasonForPT"});
        clearCalls();
        c.request();
        EXPECT_TRUE(confCommands().empty());
        runFor(0.1);
        EXPECT_EQ(confCommands(), std::vector<int64_t>{0});
        // Another second is run so that a repeated or late second leave would be caught; the check
        // above alone would miss it.
        runFor(1);
        EXPECT_EQ(confCommands().size(), 1u) << "left once";
        // The core reports leaving started, then the meeting left (reason 0).
        confUI({"8", "0", "0"});
        // The reason is expected only after this second status. The pause that follows lets the
        // teardown finish, after which sharedInstance() is null and must not be dereferenced.
        confUI({"8", "1", "0"});
        runFor(0.1);
        EXPECT_EQ(KXConfUILoader::sharedInstance(), nullptr);
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_EQ(reasons.entries()[0].userInfo.at("keyKeloappMeetingLeaveReason"), ns::Value(c.reported));
        terminate();
        ResetConfUIModuleForTesting();
        // Some rows go through the bridge, which is shared and outlives the module, so it is reset
        // separately before the next row.
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
        core().clearAnswers();
    }
}

} // namespace leavewindow
} // namespace confuitest
