// The recording manager the registry made, over the simulated core: its
// state and rights as the toolbar reads them (NO without the recording
// interface), and what its record, pause-resume and stop-confirmation
// actions send to the core.

#include "conf_ui_module/CoreAnswers.h"
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "alerts/KXAlertManager.h"
#include "recording/KLRecordMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KLToolbarRecordButton.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace confuitest {
namespace recordmgrtest {
namespace {

constexpr const char* kRecord = "IRnxRecordAPI";
constexpr const char* kContext = "IRnxConfContext";
constexpr const char* kConf = "IRnxConfMgrAPI";
constexpr const char* kStatus = "IRnxConfStatus";
// Recording interface slots.
constexpr int kMyState = 4;
// Concerns the meeting's recording and is scripted apart from kMyState, which concerns mine.
constexpr int kMeetingRecording = 5;
// The cases use 1 for running and 2 for paused; kCMRStatus takes the same numbers.
constexpr int kLocalStatus = 12;
// Separate from the status slot. canResumeRecording needs no answer here: the rights cases script
// status 2 alone and expect yes.
constexpr int kLocalPaused = 13;
constexpr int kMayLocal = 14;
constexpr int kLocalInProgress = 16;
constexpr int kCMRStatus = 39;
constexpr int kCMRPaused = 40;
constexpr int kMayCMR = 41;
constexpr int kCMRInProgress = 43;
constexpr int kMeetingCMR = 45;
// Status object slot.
constexpr int kCMRConnecting = 40;

// Takes the recording interface away, so that whatever else is scripted for it must no longer
// count.
const CoreAnswer kNoRecordApi{kConf, 81, false};
const CoreAnswer kRecording{kRecord, kMyState, 1};
const CoreAnswer kLocalRecording{kRecord, kLocalInProgress, 1};
const CoreAnswer kCloud{kRecord, kCMRInProgress, 1};
const CoreAnswer kMayStartCMR{kRecord, kMayCMR, 1};
const CoreAnswer kNoManualCMR{kContext, 95, 1};

// Runs its tests in a started meeting and reads back what the record manager sent, both as record
// calls and as monitor log lines.
class RecordMgrTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    KLRecordMgr* record() const { return registry()->recordMgr(); }
    // The recording's monitor log lines that reached the core.
    std::vector<std::string> monitorLog()
    {
        std::vector<std::string> out;
        // Slot 37 carries a category and a text. Calls with another category or number of
        // arguments are passed over, and the order of the calls is kept, so the last entry is the
        // newest line.
        for (const auto& call : core().recorder().callsTo(kConf, 0, 37)) {
            if (call.arguments.size() == 2 && call.arguments[0].toString() == KLRecordMgr::kMonitorLogCategory)
                out.push_back(call.arguments[1].toString());
        }
        return out;
    }
    // Gives the listed slots in the order they were called, one entry per call, so a test can
    // compare both which calls were made and how often. Calls to slots not listed, such as state
    // queries, are left out.
    std::vector<int> recordCalls(std::initializer_list<int> slots)
    {
        std::vector<int> out;
        for (const auto& call : core().recorder().calls()) {
            // Slot numbers repeat between interfaces: 40 is kCMRPaused here but kCMRConnecting on
            // the status object, so the interface must match first.
            if (call.interface != kRecord)
                continue;
            for (int slot : slots) {
                if (call.slot == slot)
                    out.push_back(slot);
            }
        }
        return out;
    }
};

TEST_F(RecordMgrTest, StateQueriesAnswerFromTheCoreAndNoWithoutIt)
{
    // The expected values are filled by position and stand in the order of the checks in the loop.
    // A field added in the middle shifts the later ones in every case.
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        bool recording, local, cmr, meeting, meetingCMR, cmrStart, cmrPaused, localStart, localPaused, disabled,
            localDisabled, mayCMR, mayLocal, manualCMR, connecting;
    };
    // With nothing scripted the one yes is the right to pause or stop by hand, which a 1 in
    // context slot 95 takes away. In the last case the recording slots say yes, but without the
    // interface the answers drawn from them are no, while the by-hand right stays.
    const Case cases[] = {
        {"nothing scripted", {}, false, false, false, false, false, false, false, false, false, false, false, false,
         false, true, false},
        {"recording locally",
         {kRecording, kLocalRecording, {kRecord, kLocalStatus, 1}, {kRecord, kMeetingRecording, 1}, {kRecord, kMayLocal, 1}},
         true, true, false, true, false, false, false, true, false, false, false, false, true, true, false},
        {"a paused cloud recording",
         {kRecording, kCloud, {kRecord, kCMRStatus, 2}, {kRecord, kCMRPaused, 1}, {kRecord, kMeetingCMR, 1}, kMayStartCMR},
         true, false, true, false, true, false, true, false, false, false, false, true, false, true, false},
        {"recording disabled by the meeting", {{kContext, 94, 1}, {kContext, 97, 1}, kNoManualCMR}, false, false, false,
         false, false, false, false, false, false, true, true, false, false, false, false},
        {"a local recording paused", {{kRecord, kLocalStatus, 2}, {kRecord, kLocalPaused, 1}}, false, false, false,
         false, false, false, false, false, true, false, false, false, false, true, false},
        {"a cloud recording connecting", {{kStatus, kCMRConnecting, 1}}, false, false, false, false, false, false,
         false, false, false, false, false, false, false, true, true},
        {"connecting but no status object", {{kConf, 76, false}, {kStatus, kCMRConnecting, 1}}, false, false, false,
         false, false, false, false, false, false, false, false, false, false, true, false},
        {"no recording interface", {kNoRecordApi, kRecording, kLocalRecording, kCloud, kMayStartCMR}, false, false,
         false, false, false, false, false, false, false, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the answers of the case before; the missing status object, for one, must not carry
        // over into the last case.
        core().clearAnswers();
        applyAnswers(core(), c.answers);
        EXPECT_EQ(record()->amIRecording(), c.recording);
        EXPECT_EQ(record()->amILocalRecording(), c.local);
        EXPECT_EQ(record()->isCMRInProgress(), c.cmr);
        EXPECT_EQ(record()->isMeetingRecording(), c.meeting);
        EXPECT_EQ(record()->isMeetingCMRInProgress(), c.meetingCMR);
        EXPECT_EQ(record()->isCMRStart(), c.cmrStart);
        EXPECT_EQ(record()->isCMRPaused(), c.cmrPaused);
        EXPECT_EQ(record()->isLocalRecordStart(), c.localStart);
        EXPECT_EQ(record()->isLocalRecordPaused(), c.localPaused);
        EXPECT_EQ(record()->isRecordDisabled(), c.disabled);
        EXPECT_EQ(record()->isLocalRecordDisabled(), c.localDisabled);
        EXPECT_EQ(record()->canStartCMR(), c.mayCMR);
        EXPECT_EQ(record()->canStartLocalRecord(), c.mayLocal);
        EXPECT_EQ(record()->canManualPauseOrStopCMR(), c.manualCMR);
        EXPECT_EQ(record()->isCMRConnecting(), c.connecting);
    }
    core().setAnswer(kConf, 0, 81, false);
    // Without the interface the status is -1, which cannot be mistaken for the 1 and 2 of a
    // running or paused recording.
    EXPECT_EQ(record()->getCMRStatus(), -1);
    EXPECT_EQ(record()->getLocalRecordStatus(), -1);
    // The right was yes in the last case even without the recording interface; it becomes no once
    // slot 101 of the conference manager answers false.
    core().setAnswer(kConf, 0, 101, false);
    EXPECT_FALSE(record()->canManualPauseOrStopCMR());
}

TEST_F(RecordMgrTest, RightsToStartStopPauseAndResume)
{
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        bool start, stop, pause, resume;
    };
    const Case cases[] = {
        {"idle", {}, true, false, false, false},
        {"idle, local recording disabled", {{kContext, 97, 1}}, false, false, false, false},
        {"idle, local disabled but the cloud allowed", {{kContext, 97, 1}, kMayStartCMR}, true, false, false, false},
        {"recording locally", {kRecording, kLocalRecording, {kRecord, kLocalStatus, 1}}, false, true, true, false},
        {"local recording paused", {kRecording, kLocalRecording, {kRecord, kLocalStatus, 2}}, false, true, false, true},
        {"my cloud recording", {kRecording, kCloud, kMayStartCMR, {kRecord, kCMRStatus, 1}}, false, true, true, false},
        {"my cloud recording, not by hand", {kRecording, kCloud, kMayStartCMR, {kRecord, kCMRStatus, 1}, kNoManualCMR},
         false, false, false, false},
        {"my cloud recording paused", {kRecording, kCloud, kMayStartCMR, {kRecord, kCMRStatus, 2}}, false, true, false,
         true},
        {"no recording interface", {kNoRecordApi}, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().clearAnswers();
        applyAnswers(core(), c.answers);
        EXPECT_EQ(record()->canStartRecording(), c.start);
        EXPECT_EQ(record()->canStopRecording(), c.stop);
        EXPECT_EQ(record()->canPauseRecording(), c.pause);
        EXPECT_EQ(record()->canResumeRecording(), c.resume);
        EXPECT_EQ(record()->isRecordingPaused(), c.resume);
    }
}

TEST_F(RecordMgrTest, PauseAndResumeReachTheKindThatRecords)
{
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        std::vector<int> calls;  // record slots called: 10/11 local, 37/38 cloud
        const char* log;
    };
    // The status picks between pause and resume: status 1 leads to slot 10 or 37, status 2 to slot
    // 11 or 38. In the last case both kinds run, but the cloud one may not be paused by hand, so
    // the local one is paused through slot 10.
    const Case cases[] = {
        {"not recording", {}, {}, "onPauseResumeRecord, not recording"},
        {"local recording", {kRecording, kLocalRecording, {kRecord, kLocalStatus, 1}}, {10}, "pause local record"},
        {"local paused", {kRecording, kLocalRecording, {kRecord, kLocalStatus, 2}}, {11}, "resume local record"},
        {"cloud recording", {kRecording, kCloud, {kRecord, kCMRStatus, 1}}, {37}, "pause cloud record"},
        {"cloud paused", {kRecording, kCloud, {kRecord, kCMRStatus, 2}}, {38}, "resume cloud record"},
        {"cloud not by hand, local too",
         {kRecording, kCloud, {kRecord, kCMRStatus, 1}, kNoManualCMR, kLocalRecording, {kRecord, kLocalStatus, 1}},
         {10}, "pause local record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().clearAnswers();
        // Clearing the answers does not stand in for this: earlier calls have to go as well, or
        // the record slots and log lines of the previous case would be counted again.
        core().recorder().clear();
        applyAnswers(core(), c.answers);
        record()->onPauseResumeRecord();
        // The whole list is compared, so a repeated call or one to the other kind fails too.
        EXPECT_EQ(recordCalls({10, 11, 37, 38}), c.calls);
        const auto log = monitorLog();
        // An empty log ends the test here, since taking the last element of an empty vector is
        // undefined.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), c.log);
    }
}

TEST_F(RecordMgrTest, TheRecordButtonsStopStartOrTellWhyNot)
{
    // The inputs are the scripted answers and the button; the remaining fields are what pressing
    // it should lead to.
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        bool cloud;         // the cloud record button, else the local one
        int stopFlag;       // -1: no stop
        bool preCheck;      // the core's cloud pre-check was asked for
        const char* alert;  // the one-button alert's text, nullptr for none
        const char* log;    // the last monitor log line, nullptr for none
    };
    const Case cases[] = {
        {"local, recording", {kRecording}, false, 1, false, nullptr, "stop local record"},
        {"local, recording, not by hand", {kRecording, kNoManualCMR}, false, 0, false, nullptr, "stop local record"},
        {"local, allowed", {{kRecord, kMayLocal, 1}}, false, -1, false, nullptr, "startLocalRecording"},
        {"local, not allowed", {}, false, -1, false, nullptr, "onRecord, no privilege"},
        {"cloud, recording", {kRecording, kCloud}, true, 1, false, nullptr, "stop cloud record"},
        {"cloud, not allowed", {}, true, -1, false, KLRecordMgr::kNoCMRPrivilegeText, nullptr},
        {"cloud, allowed", {kMayStartCMR}, true, -1, false, nullptr, "start cloud record"},
        {"cloud, allowed, connecting", {kMayStartCMR, {kStatus, 40, 1}}, true, -1, false, nullptr, nullptr},
        {"cloud, allowed, pre-check first", {kMayStartCMR, {kContext, 145, 1}}, true, -1, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The alert from the refused cloud case would otherwise still be up in the next case,
        // which expects none.
        registry()->alertManager()->cleanUp();
        core().clearAnswers();
        core().recorder().clear();
        applyAnswers(core(), c.answers);
        c.cloud ? record()->onCMRRecord() : record()->onRecord();
        // Slot 3 is the stop request, and its first argument is the flag that stopFlag is compared
        // with.
        const auto stops = core().recorder().callsTo(kRecord, 0, 3);
        if (c.stopFlag < 0) {
            EXPECT_TRUE(stops.empty());
        } else {
            // Exactly one stop must have been sent; the check also guards the element access that
            // follows.
            ASSERT_EQ(stops.size(), 1u);
            EXPECT_EQ(stops[0].arguments[0].toInt64(), c.stopFlag);
        }
        EXPECT_EQ(core().recorder().count(kConf, 0, 234), c.preCheck ? 1u : 0u);
        KXAlert* alert = registry()->alertManager()->normalAlert();
        // A missing alert and an expected nullptr both turn into the empty text, so one comparison
        // serves the cases with and without an alert. The log check below works the same way.
        EXPECT_EQ(alert ? alert->alertContent() : std::string(),
                  c.alert ? KXBundleHelper::localizedString(c.alert) : std::string());
        const auto log = monitorLog();
        EXPECT_EQ(log.empty() ? std::string() : log.back(), c.log ? c.log : "");
    }
}

TEST_F(RecordMgrTest, TheStopConfirmationIsTheCloudKindOnlyWhenIMayStopItByHand)
{
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        const char* log;
    };
    const Case cases[] = {
        {"local", {kRecording}, "showStopRecordingAlert, isCMR:0"},
        {"cloud", {kRecording, kCloud}, "showStopRecordingAlert, isCMR:1"},
        {"cloud, not by hand", {kRecording, kCloud, kNoManualCMR}, "showStopRecordingAlert, isCMR:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().clearAnswers();
        core().recorder().clear();
        applyAnswers(core(), c.answers);
        record()->showStopRecordingAlert();
        // The logged line names the chosen kind, and comparing the whole log also shows that it
        // was written once.
        EXPECT_EQ(monitorLog(), std::vector<std::string>{c.log});
    }
}

TEST_F(RecordMgrTest, TheToolbarsRecordButtonFollowsMyRecording)
{
    KXConfToolbarView* view = main()->toolbarController()->toolbarView();
    ASSERT_NE(view, nullptr);
    // The cast gives null both when there is no such button and when it is of another type; the
    // check below stops the test in either case.
    auto* button = dynamic_cast<KLToolbarRecordButton*>(view->buttonWithTag(KXConfToolbarView::kTagRecord));
    ASSERT_NE(button, nullptr);
    // I record on this computer, so the recording can be stopped.
    core().setAnswer(kRecord, 0, kMyState, 1);
    // Slot 16 is kLocalInProgress: with my state it makes this a local recording.
    core().setAnswer(kRecord, 0, 16, 1);
    // Called after each change of the answers, so that the button is brought into line with them.
    record()->updateRecordUI();
    EXPECT_TRUE(button->isRecording());
    EXPECT_TRUE(view->isWanted(KXConfToolbarView::kTagRecord));
    // Both answers go back to 0, so that neither my state nor the local kind still speaks for a
    // recording.
    core().setAnswer(kRecord, 0, kMyState, 0);
    core().setAnswer(kRecord, 0, 16, 0);
    record()->updateRecordUI();
    EXPECT_FALSE(button->isRecording());
}

} // namespace
} // namespace recordmgrtest
} // namespace confuitest
