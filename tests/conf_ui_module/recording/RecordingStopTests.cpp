// Stopping my recording through the real registry and the simulated core:
// what reaches the core, the cloud tip closed, and the tip that says what
// follows (who gets it, and when none shows).

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "recording/KLCMRTipWindowController.h"
#include "recording/KLRecordMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "ns/Window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace confuitest {
namespace {

// One row of the stop table. apply() turns the flags and kind into answers of the simulated core
// and hands cloudError to the record manager; tip is the text the stop must announce.
struct StopCase {
    const char* name;
    bool cloud;
    bool host;
    bool originalHost;
    bool connecting;
    bool reminder;
    int32_t kind;
    bool cloudError;
    const char* tip;  // nullptr: none
};

class RecordingStopTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        tips = main()->toolbarController()->tipsMgr();
    }
    KLRecordMgr* record() const { return registry()->recordMgr(); }
    void apply(const StopCase& c)
    {
        core().setAnswer("IRnxRecordAPI", 0, 4, 1);
        core().setAnswer("IRnxRecordAPI", 0, 43, c.cloud ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 2, c.host ? 1 : 0);
        core().setAnswer("IRnxConfContext", 0, 32, c.originalHost ? 1 : 0);
        core().setAnswer("IRnxConfStatus", 0, 40, c.connecting ? 1 : 0);
        core().setAnswer("IRnxConfContext", 0, 235, c.reminder ? 1 : 0);
        core().setAnswer("ICVMeetingItem", 0, 105, c.kind);
        record()->setIsCMRError(c.cloudError);
    }
    // Collects the first argument of each stop call that reached the core, in call order. A call
    // without arguments counts as -1, so it cannot pass for a real flag of 0 or 1.
    std::vector<int64_t> stops()
    {
        std::vector<int64_t> out;
        for (const auto& call : core().recorder().callsTo("IRnxRecordAPI", 0, 3))
            out.push_back(call.arguments.empty() ? -1 : call.arguments[0].toInt64());
        return out;
    }

    // The cloud-recording tip shows "connecting" until the stop closes it.
    void showConnectingTip() { tips->showCMRTip("Connecting to cloud recording...", {}, nullptr, true); }
    // Also false when no tip controller or window exists, so a test must first see true before a
    // later false proves that something closed.
    bool cloudTipShown() const
    {
        KLCMRTipWindowController* cmr = tips->cmrTipWindowController();
        return cmr && cmr->window() && cmr->window()->isVisible();
    }

    // Borrowed from the toolbar controller once the meeting has started.
    KXConfToolbarTipsMgr* tips = nullptr;
};

constexpr const char* kCloud = KLRecordMgr::kCloudStoppedTip;
constexpr const char* kLocal = KLRecordMgr::kLocalStoppedTip;

TEST_F(RecordingStopTest, TheTipSaysWhatFollowsTheStop)
{
    // The cloud rows vary the one that shows its tip: reminder off, still connecting, not original
    // host, not host or kind 3 each silence it. An earlier cloud failure silences the local tip
    // but not the cloud one.
    const StopCase cases[] = {
        {"local", false, false, false, false, false, 0, false, kLocal},
        {"local after a cloud failure", false, false, false, false, false, 0, true, nullptr},
        {"local in a kind-3 meeting", false, false, false, false, false, 3, false, nullptr},
        {"cloud, original host, reminded", true, true, true, false, true, 0, false, kCloud},
        {"cloud, reminder off", true, true, true, false, false, 0, false, nullptr},
        {"cloud, still connecting", true, true, true, true, true, 0, false, nullptr},
        {"cloud, not the original host", true, true, false, false, true, 0, false, nullptr},
        {"cloud, not host", true, false, true, false, true, 0, false, nullptr},
        {"cloud, a failure before does not matter", true, true, true, false, true, 0, true, kCloud},
        {"cloud in a kind-3 meeting", true, true, true, false, true, 3, false, nullptr},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one meeting, so without this the second row would find two stop calls
        // instead of one.
        clearCalls();
        apply(c);
        showConnectingTip();
        // Without this check a tip that never appeared would look like one the stop had closed.
        ASSERT_TRUE(cloudTipShown());
        // Made anew for each row just before the stop, so the count below covers this stop alone.
        NotificationLog requests({kNotiConfPoppingUpTipRequest});
        record()->stopRecording(true);
        EXPECT_FALSE(cloudTipShown());
        EXPECT_EQ(stops(), (std::vector<int64_t>{1}));
        // Every stop clears the cloud failure.
        EXPECT_FALSE(record()->isCMRError());
        if (!c.tip) {
            EXPECT_EQ(requests.size(), 0u);
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        // The whole dictionary is compared, so an extra or missing key fails as well as a wrong
        // text.
        EXPECT_EQ(requests.entries()[0].userInfo,
                  (ns::Dict{{"Param_ConfPoppingUpTipMessage", std::string(c.tip)}, {"Param_ConfPoppingUpTipType", 0}}));
    }
}

TEST_F(RecordingStopTest, NothingStopsWhileIDoNotRecord)
{
    apply({"", false, false, false, false, false, 0, true, nullptr});
    // Has to follow apply(), which has just answered 1 here.
    core().setAnswer("IRnxRecordAPI", 0, 4, 0);
    showConnectingTip();
    NotificationLog requests({kNotiConfPoppingUpTipRequest});
    record()->stopRecording(false);
    EXPECT_TRUE(stops().empty());
    EXPECT_TRUE(cloudTipShown());
    EXPECT_EQ(requests.size(), 0u);
    // The failure is kept for the stop that comes.
    EXPECT_TRUE(record()->isCMRError());
}

TEST_F(RecordingStopTest, TheLocalFlagReachesTheCore)
{
    apply({"", false, false, false, false, false, 0, false, nullptr});
    record()->stopRecording(false);
    // The counterpart of the table, where true arrives as 1: here false must arrive as 0, and
    // exactly once.
    EXPECT_EQ(stops(), (std::vector<int64_t>{0}));
}

} // namespace
} // namespace confuitest
