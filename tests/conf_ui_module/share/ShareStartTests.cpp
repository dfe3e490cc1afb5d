// Starting the chosen share through the selection window and the simulated
// core: the rights check and its alerts by setting type, role and what is
// sent and received; each kind's start; the option boxes; the wait for the
// virtual audio device; the cloud-file page and the browser hand-over.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioShareMgr.h"
#include "alerts/KXAlertManager.h"
#include "frame/entry/KLTimerMgr.h"
#include "share/KLShareCameraWindowController.h"
#include "share/KLShareFileStorageMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXShareSelectCollectionView.h"
#include "share/KXShareSelectWindowController.h"
#include "share/KXShareSelectWindowModel.h"

#include "KCommonUI/KLAlertPanel.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLSegmentedControl.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Bundle.h"
#include "ns/Button.h"
#include "ns/IndexSet.h"
#include "ns/ProcessInfo.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/Workspace.h"
#include "ns/WindowList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace confuitest {
namespace {

// Opens the share selection window in a scripted meeting, picks an item, presses Share and reads
// from the recorder which operations reached the core and with what arguments. The small setters
// script role, setting type and what is sent or received; showTab and shareFromWindow work the
// window; shareCalls reads the outcome. A typical pass stops the last share, shows the window,
// clears the calls and then starts, so that only the start is counted. runFor lets the time pass
// that delayed work needs. SetUp fixes the system version before the meeting starts, and TearDown
// puts it back after the meeting is gone, because the version belongs to the whole process.
class ShareStartTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        savedVersion_ = ns::ProcessInfo::processInfo().operatingSystemVersion();
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 14, 0});
        startMeeting();
        // Recording is allowed from the start, since a denied permission would stop the Share
        // button at its panel before any of the paths tested here.
        shareEvent("screen-recording", {"allow"});
    }
    void TearDown() override
    {
        MeetingUITest::TearDown();
        ns::ProcessInfo::processInfo().setOperatingSystemVersion(savedVersion_);
    }
    ns::OperatingSystemVersion savedVersion_;

    // A fatal check in a helper leaves only the helper, so a test goes on after a rejected event,
    // though it is marked as failed.
    void shareEvent(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    KLShareMgr* share() const { return registry()->shareMgr(); }
    KXShareSelectWindowController* select() const { return share()->selectShareMgr(); }
    KXAlertManager* alerts() const { return registry()->alertManager(); }
    // The share interface's calls of one operation, as argument lists.
    std::vector<ns::Array> shareCalls(const char* name)
    {
        std::vector<ns::Array> out;
        // Matches by operation name instead of slot number and keeps the call order, so a test can
        // compare whole argument lists.
        for (const auto& call : core().recorder().calls())
            if (call.interface == "IRnxShareAPI" && call.name == name)
                out.push_back(call.arguments);
        return out;
    }
    size_t callCount(const char* interface, const char* name)
    {
        size_t count = 0;
        for (const auto& call : core().recorder().calls())
            count += call.interface == interface && call.name == name ? 1 : 0;
        return count;
    }
    void clearCalls() { core().recorder().clear(); }
    // Who I am and what the meeting shares.
    void privileged(bool on) { core().setAnswer("IRnxBOMgrAPI", 0, 15, on ? 1 : 0); }
    void settingType(int type) { core().setAnswer("IRnxShareAPI", 0, 4, type); }
    // Slot 20 stands for screens shared by others and slot 123 for their computer sound; the
    // rights check weighs them separately.
    void receivingScreen(bool on) { core().setAnswer("IRnxShareAPI", 0, 20, on ? 1 : 0); }
    void receivingSound(bool on) { core().setAnswer("IRnxShareAPI", 0, 123, on ? 1 : 0); }
    void sending(bool on) { core().setAnswer("IRnxShareAPI", 0, 5, on ? 2 : 0); }
    // My share stops as the core confirms it.
    void stopMyShare()
    {
        if (auto* controller = registry()->sharingSendingController())
            controller->stopSharing();
        // Gives the stop time to complete, so that the next start does not meet a share still
        // ending.
        runFor(0.2);
    }
    ns::RecordingWorkspaceBackend* workspace() const
    {
        // Null when the workspace runs on another kind of backend, so the tests assert the pointer
        // before they use it.
        return dynamic_cast<ns::RecordingWorkspaceBackend*>(ns::Workspace::shared().backend().get());
    }
    // The item of that kind in the list shown (the first of it).
    ns::Ref<KXShareSelectWindowModel> item(int64_t type) const
    {
        // Searches the list of the current tab only. An item of another tab gives null until
        // showTab has switched to it.
        for (const auto& model : select()->models())
            if (model->sharingType == type)
                return model;
        return nullptr;
    }
    long indexOf(int64_t type) const
    {
        const auto& models = select()->models();
        for (size_t i = 0; i < models.size(); ++i)
            if (models[i]->sharingType == type)
                return static_cast<long>(i);
        // The position found doubles as the selection index in the view; -1 tells that the list
        // has no such item.
        return -1;
    }
    // Picks the item in the window and presses Share.
    void shareFromWindow(int64_t type)
    {
        const long index = indexOf(type);
        // Must come before the cast below, which would turn -1 into a huge index.
        ASSERT_GE(index, 0) << "no item of type " << type;
        select()->shareSelectionView()->setSelectionIndexes(ns::IndexSet(static_cast<size_t>(index)));
        KLButton* button = select()->shareButton();
        button->performClick(button);
        runFor(0.1);
    }
    void showTab(int tab)
    {
        // Showing comes first, because it is the open window's tab control that is worked next.
        select()->showSelections(kShareSelectModeNormal);
        auto* tabs = select()->selectTypeButton();
        for (size_t segment = 0; segment < tabs->segmentCount(); ++segment) {
            // Files is also taken to be the last segment, so it is found even when the control has
            // fewer segments than the tab's constant would need.
            if (static_cast<int>(segment) == tab || (tab == kShareSelectTabFiles && segment + 1 == tabs->segmentCount())) {
                tabs->setSelectedSegment(static_cast<int64_t>(segment));
                // Selecting a segment in code does not stand in for the user's click, so the
                // handler is called by hand to load the tab's list.
                select()->selectTypeButtonClick();
                return;
            }
        }
    }
    bool alertShowing(KXAlert* alert) const { return alert && alert->isVisible(); }
};

// --- The rights check ---------------------------------------------------------------------------------

TEST_F(ShareStartTest, TheCheckFollowsTheSettingTypeRoleAndWhatIsSentAndReceived)
{
    // Compares two checks on the same state. checkCanSendShare stops to ask before another share
    // would be ended, while canStartShare lets the start go ahead in those rows. Where the answer
    // is InProgress or Locked, both refuse with the same alert.
    enum Alert { None, InProgress, Locked, StopOther };
    struct Case {
        const char* name;
        int type;
        bool privileged;
        bool screenIn;
        bool soundIn;
        bool sendingNow;
        bool check;        // checkCanSendShare
        Alert alert;       // what the check shows
        bool start;        // canStartShare
        Alert startAlert;  // what the start check shows
    };
    const Case cases[] = {
        {"0, attendee, nothing received", 0, false, false, false, false, true, None, true, None},
        {"0, attendee, a screen received", 0, false, true, false, false, false, InProgress, false, InProgress},
        {"0, attendee, sound received", 0, false, false, true, false, false, InProgress, false, InProgress},
        {"0, host, a screen received", 0, true, true, false, false, false, StopOther, true, None},
        {"1, attendee not sending", 1, false, false, false, false, false, Locked, false, Locked},
        {"1, attendee sending", 1, false, true, false, true, true, None, true, None},
        {"1, host, nothing received", 1, true, false, false, false, true, None, true, None},
        {"1, host, a screen received", 1, true, true, false, false, false, StopOther, true, None},
        {"2, attendee, nothing received", 2, false, false, false, false, true, None, true, None},
        {"2, attendee, a screen received", 2, false, true, false, false, false, StopOther, true, None},
        {"3, a screen received", 3, false, true, false, false, true, None, true, None},
        {"3, sound received", 3, false, false, true, false, false, StopOther, true, None},
        {"4, anything", 4, false, true, true, false, true, None, true, None},
    };
    // The check is given an item, because the question it may raise has to know what to start on
    // Continue.
    auto desk = ns::make<KXShareSelectWindowModel>("Desk", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settingType(c.type);
        privileged(c.privileged);
        receivingScreen(c.screenIn);
        receivingSound(c.soundIn);
        sending(c.sendingNow);
        // Alerts left from the row before would be read as this row's. The same clean-up runs
        // again between the two checks to keep their alerts apart.
        alerts()->cleanUp();
        EXPECT_EQ(select()->checkCanSendShare(desk.get()), c.check);
        EXPECT_EQ(alerts()->isShareInProgressAlert4AttendeeShowing(), c.alert == InProgress);
        EXPECT_EQ(alerts()->isShareLockedAlertShowing(), c.alert == Locked);
        EXPECT_EQ(alertShowing(alerts()->stopOtherShareAlert()), c.alert == StopOther);
        alerts()->cleanUp();
        EXPECT_EQ(select()->canStartShare(), c.start);
        EXPECT_EQ(alerts()->isShareInProgressAlert4AttendeeShowing(), c.startAlert == InProgress);
        EXPECT_EQ(alerts()->isShareLockedAlertShowing(), c.startAlert == Locked);
        // The start check never raises the stop-other question, in any row.
        EXPECT_FALSE(alertShowing(alerts()->stopOtherShareAlert()));
    }
    alerts()->cleanUp();

    // Sharing disabled: no start, and nothing is said.
    settingType(4);
    // Type 4 let everything through in the table, so the refusal here can only come from slot 184.
    // It comes without an alert, unlike the refusals above.
    core().setAnswer("IRnxConfContext", 0, 184, 1);
    EXPECT_FALSE(select()->canStartShare());
    EXPECT_EQ(alerts()->normalAlert(), nullptr);
}

// The stop-other alert carries the item it was raised for. Continue starts that item, or opens the
// selection window when there is none.
TEST_F(ShareStartTest, TheAlertsWordingAndTheStopOtherAlertStartsItsItemOrOpensTheWindow)
{
    settingType(0);
    receivingScreen(true);
    alerts()->showShareInProgressAlert4Attendee();
    EXPECT_EQ(alerts()->normalAlert()->alertContent(),
              "You cannot start screen share while the other participant is sharing.");
    alerts()->showShareLockedAlert();
    EXPECT_EQ(alerts()->shareLockedAlert()->alertContent(), "Host disabled attendee screen sharing.");

    // Computer sound received: the other wording.
    receivingSound(true);
    alerts()->showStopOtherShareAlert(nullptr);
    EXPECT_EQ(alerts()->stopOtherShareAlert()->title(), "Start Share");
    EXPECT_EQ(alerts()->stopOtherShareAlert()->alertContent(),
              "Someone is sharing computer sound. Starting your share will stop it. Do you want to continue?");
    receivingSound(false);

    // Continue without an item: the window opens.
    privileged(true);
    // False does not mean a final refusal: with type 0 and a privileged role the check hands the
    // decision to the alert, whose Continue button goes on from here.
    EXPECT_FALSE(select()->checkCanSendShare(nullptr));
    ns::Button* proceed = alerts()->stopOtherShareAlert()->buttonWithTag(KXAlert::kFirstButtonTag);
    ASSERT_NE(proceed, nullptr);
    EXPECT_EQ(proceed->title(), "Continue");
    proceed->performClick(proceed);
    EXPECT_TRUE(select()->isWindowShowing());
    // Closed again, so the next part starts without the window that Continue opened.
    select()->hideSelections();

    // Continue with an item: that screen's share starts; Cancel starts nothing.
    clearCalls();
    auto desk = ns::make<KXShareSelectWindowModel>("Desk", 1);
    EXPECT_FALSE(select()->checkCanSendShare(desk.get()));
    alerts()->stopOtherShareAlert()->buttonWithTag(KXAlert::kSecondButtonTag)->performClick(nullptr);
    EXPECT_TRUE(shareCalls("SetCaptureSource").empty());
    // Cancel has used up the first question, so the check is run again to raise a new one for the
    // same item.
    EXPECT_FALSE(select()->checkCanSendShare(desk.get()));
    alerts()->stopOtherShareAlert()->buttonWithTag(KXAlert::kFirstButtonTag)->performClick(nullptr);
    runFor(0.1);
    // One call: source type 2 for a screen, 1 for the item's own number and 1 for the restart
    // flag.
    EXPECT_EQ(shareCalls("SetCaptureSource"), (std::vector<ns::Array>{{2, 1, 1}}));
}

TEST_F(ShareStartTest, TheShareButtonWithoutScreenRecordingShowsThePanelAndStartsNothing)
{
    select()->showSelections(kShareSelectModeNormal);
    // Denied only after the window is open, so it is the Share button that meets the missing
    // permission.
    shareEvent("screen-recording", {"deny"});
    clearCalls();
    select()->shareButton()->performClick(nullptr);
    KLAlertPanel* panel = alerts()->unableScreenRecordingAlert();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->messageText(), "Screen Recording Permission Needed");
    EXPECT_TRUE(shareCalls("StartShare").empty());

    // Open Settings closes the selection window and opens the privacy pane.
    ns::Button* open = panel->buttonWithTitle("Open Settings");
    ASSERT_NE(open, nullptr);
    open->performClick(open);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(select()->isWindowShowing());
    ASSERT_NE(workspace(), nullptr);
    // The last opened address is compared, because the recording backend keeps a growing list.
    EXPECT_EQ(workspace()->openedURLs().back(), KXAlertManager::kScreenRecordingSettingsURL);
}

// --- Refusals while preparing -------------------------------------------------------------------------

TEST_F(ShareStartTest, AVanishedWindowAndSoundDuringAReceivedShareAreRefusedWithTheirAlerts)
{
    // With type 4 the rights check passes whatever is received, so the refusals below come from
    // the preparing step.
    settingType(4);
    // A window that closed after the list was made, with no display.
    auto gone = ns::make<KXShareSelectWindowModel>();
    gone->sharingType = kShareSelectTypeWindow;
    // A number that no simulated window is given here, standing for a window that was in the list
    // and is gone at the moment of sharing.
    gone->windowID = 987654;
    clearCalls();
    select()->prepareScreenShareWithModel(gone);
    ASSERT_NE(alerts()->normalAlert(), nullptr);
    EXPECT_EQ(alerts()->normalAlert()->alertContent(), "Screen sharing has failed to start. Please try again later.");
    EXPECT_TRUE(shareCalls("StartShare").empty());

    // Computer sound alone while someone's screen is received.
    select()->showSelections(kShareSelectModeNormal);
    // The received screen is what makes the sound refused. The refusal also closes the selection
    // window, so the error is not hidden behind it.
    receivingScreen(true);
    auto sound = ns::make<KXShareSelectWindowModel>();
    sound->sharingType = kShareSelectTypeComputerAudio;
    select()->prepareScreenShareWithModel(sound);
    EXPECT_TRUE(alerts()->isSharingErrorAlertShowing());
    EXPECT_EQ(alerts()->commonAlert()->alertContent(),
              "You cannot share computer sound while you are viewing someone else's screen share.");
    EXPECT_FALSE(select()->isWindowShowing());
    EXPECT_TRUE(shareCalls("StartComputerAudioShare").empty());
    // Showing the selections again takes the error away.
    select()->showSelections(kShareSelectModeNormal);
    EXPECT_FALSE(alerts()->isSharingErrorAlertShowing());
    // Error number 2 brings up no alert, so a caller cannot count on one for each number.
    alerts()->showSharingErrorAlert(2);
    EXPECT_FALSE(alerts()->isSharingErrorAlertShowing());
}

// --- Each kind's start ------------------------------------------------------------------------------------

TEST_F(ShareStartTest, EachKindStartsItsShareFromTheWindow)
{
    settingType(0);
    // Opened before any list is made, so that Basic has a window item to offer for the last part.
    shareEvent("other-window", {"open", "Deck", "Slides", "10", "20", "300", "200"});
    struct Case {
        const char* name;
        int tab;
        int64_t type;
        std::vector<ns::Array> capture;  // SetCaptureSource (type, id, restart)
        size_t soundOnly;                // StartComputerAudioShare
    };
    const Case cases[] = {
        {"screen", kShareSelectTabBasic, kShareSelectTypeDesktop, {{2, 1, 1}}, 0},
        {"whiteboard", kShareSelectTabBasic, kShareSelectTypeWhiteboard, {{3, 0, 1}}, 0},
        {"cable", kShareSelectTabBasic, kShareSelectTypeCable, {{7, 0, 1}}, 0},
        {"portion", kShareSelectTabAdvanced, kShareSelectTypeFrame, {{8, 0, 1}}, 0},
        {"sound only", kShareSelectTabAdvanced, kShareSelectTypeComputerAudio, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the share of the row before, so each start is made from the same idle state.
        stopMyShare();
        showTab(c.tab);
        // Cleared after the tab is shown, so calls made by the stop or by opening the window are
        // left out of the counts.
        clearCalls();
        shareFromWindow(c.type);
        EXPECT_FALSE(select()->isWindowShowing());
        std::vector<ns::Array> capture;
        for (const auto& call : shareCalls("SetCaptureSource"))
            capture.push_back(call);
        EXPECT_EQ(capture, c.capture);
        EXPECT_EQ(shareCalls("StartComputerAudioShare").size(), c.soundOnly);
        // The options reach the core with a screen's share, not with sound alone.
        EXPECT_EQ(shareCalls("EnableVideoAudioShare").size(), c.soundOnly ? 0u : 1u);
    }

    // A window: its number.
    stopMyShare();
    showTab(kShareSelectTabBasic);
    clearCalls();
    // The item is kept before sharing, since the expected number is read from it afterwards. Both
    // item() and indexOf() take the first of a kind, so it is the same window that gets shared.
    const auto deck = item(kShareSelectTypeWindow);
    ASSERT_NE(deck, nullptr);
    shareFromWindow(kShareSelectTypeWindow);
    EXPECT_EQ(shareCalls("SetCaptureSource"), (std::vector<ns::Array>{{1, int64_t(deck->windowID), 1}}));
}

// The pair sent is video first, then audio, so sound alone reads {0, 1}. Setting type 3 overrides
// the boxes: both are on in the last row and {0, 0} is still sent.
TEST_F(ShareStartTest, TheOptionBoxesApplyUnlessSeveralShareAtOnce)
{
    struct Case {
        const char* name;
        int type;
        bool sound;
        bool video;
        ns::Array expected;  // EnableVideoAudioShare (video, audio)
    };
    const Case cases[] = {
        {"no boxes", 0, false, false, {0, 0}},
        {"video box ticks sound too", 0, false, true, {1, 1}},
        {"sound box", 2, true, false, {0, 1}},
        {"multi-share: both off whatever the boxes", 3, true, true, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settingType(c.type);
        stopMyShare();
        select()->showSelections(kShareSelectModeNormal);
        // Set before the video box is clicked, because that click ticks sound as well. Setting
        // sound afterwards would untick it in the second row and give {1, 0} in place of {1, 1}.
        select()->audioShareCheckBox()->setState(c.sound ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
        // A real click is needed here, since it is the click's action that ticks the sound box;
        // setting the state leaves the other box alone.
        if (c.video)
            select()->videoShareCheckBox()->performClick(nullptr);
        else
            select()->videoShareCheckBox()->setState(ns::ControlStateValue::Off);
        clearCalls();
        shareFromWindow(kShareSelectTypeDesktop);
        EXPECT_EQ(shareCalls("EnableVideoAudioShare"), (std::vector<ns::Array>{c.expected}));
    }
}

// The administrator's tools granting every step, so that the virtual audio
// device's install succeeds; counts the copies made.
class ShareStartGrantingTools : public KLAudioShareAdminTools {
public:
    void setDelegate(KLAuthenticationDelegate*) override {}
    // 0 is the success result, so the install passes its authentication step without asking
    // anybody.
    int authenticate(const std::string&) override { return 0; }
    // Runs nothing. Each command is reported as done, and those whose tool is exactly /bin/cp are
    // counted as copies.
    int executeCommandSynced(const std::string& toolPath, const std::vector<std::string>&) override
    {
        copies += toolPath == "/bin/cp" ? 1 : 0;
        return 0;
    }
    int copies = 0;
};

// The device shipped with the application, in a folder of the test's own.
class ShareStartShippedDevice {
public:
    // The process number in the folder name keeps test programs running side by side out of each
    // other's files.
    ShareStartShippedDevice()
        : root_(std::filesystem::temp_directory_path() /
                ("share-start-" + std::to_string(ns::ProcessInfo::processInfo().processIdentifier())))
    {
        // An empty folder with the plug-in's name is enough to count as the shipped device,
        // because the tools above never copy for real.
        std::filesystem::create_directories(root_ / "PlugIns" / KLAudioShareMgr::kPluginName);
        ns::Bundle::setInstallRoot(root_.string());
    }
    ~ShareStartShippedDevice()
    {
        // The install root goes first, so that the bundle never points at a folder already
        // deleted.
        ns::Bundle::setInstallRoot(std::nullopt);
        std::filesystem::remove_all(root_);
    }

private:
    std::filesystem::path root_;
};

// The first pass lets the device appear during the wait and the second never does. The time is
// split so that the same 3.5 seconds without a device come first in both, and neither may start
// sound in them.
TEST_F(ShareStartTest, SoundWaitsForTheVirtualDeviceAtMostFifteenSeconds)
{
    settingType(0);
    ShareStartShippedDevice shipped;
    auto tools = std::make_shared<ShareStartGrantingTools>();
    // The tools live outside the loop, so their copy count covers both passes.
    registry()->audioMgr()->audioShareMgr()->setAdminTools(tools);
    for (bool arrives : {true, false}) {
        SCOPED_TRACE(arrives ? "the device arrives" : "it never does");
        // Slot 24 says whether the device is there. It is set back to 0 because the first pass
        // ends with it at 1.
        core().setAnswer("IRnxAudioAPI", 0, 24, 0);
        clearCalls();
        select()->startAudioShareWithComputerOnly(true);
        // A second request while waiting adds no second wait.
        select()->startAudioShareWithComputerOnly(true);
        EXPECT_TRUE(KLTimerMgr::shareTimer_1_0()->isExistTimer(select(), KXShareSelectWindowController::kCheckCoreAudioTimerName));
        runFor(3.5);
        EXPECT_TRUE(shareCalls("StartComputerAudioShare").empty());
        if (arrives) {
            core().setAnswer("IRnxAudioAPI", 0, 24, 1);
            // One more second is enough for the repeated check to notice the device.
            runFor(1.0);
            // Two requests were made, but one start goes out, so the second request must not have
            // added its own wait.
            EXPECT_EQ(shareCalls("StartComputerAudioShare").size(), 1u);
        } else {
            // 3.5 and 13.0 seconds make 16.5, which is past the limit of fifteen.
            runFor(13.0);
            EXPECT_TRUE(shareCalls("StartComputerAudioShare").empty());
        }
        // The timer must be gone after success and after giving up alike; if it kept running, it
        // could start sound later on its own.
        EXPECT_FALSE(KLTimerMgr::shareTimer_1_0()->isExistTimer(select(), KXShareSelectWindowController::kCheckCoreAudioTimerName));
    }
    // Every request installs, waiting or not.
    EXPECT_EQ(tools->copies, 4);

    // An installed device: the screen's options at once.
    core().setAnswer("IRnxAudioAPI", 0, 24, 1);
    clearCalls();
    select()->showSelections(kShareSelectModeNormal);
    select()->audioShareCheckBox()->setState(ns::ControlStateValue::On);
    select()->startAudioShareWithComputerOnly(false);
    // Checked without letting any time pass: with the device present there is no wait, and the
    // options go out within the call itself.
    EXPECT_EQ(shareCalls("EnableVideoAudioShare"), (std::vector<ns::Array>{{0, 1}}));
}

// No granting tools are set here, so the install fails although the shipped device is in place.
// Sound is then left out, while the video option still reaches the core as {1, 0} if it was
// ticked.
TEST_F(ShareStartTest, ARefusedDeviceInstallIsShownAndNoSoundIsShared)
{
    settingType(0);
    ShareStartShippedDevice shipped;
    core().setAnswer("IRnxAudioAPI", 0, 24, 0);
    const std::string refusal = KXBundleHelper::localizedString(KXShareSelectWindowController::kAudioDeviceNotInstalledText);
    // If the text had no translation, the key itself would come back and the later comparison
    // would pass on an untranslated alert.
    ASSERT_NE(refusal, KXShareSelectWindowController::kAudioDeviceNotInstalledText);
    struct Case {
        const char* name;
        bool computerOnly, video;
        std::vector<ns::Array> enabled;
    };
    const Case cases[] = {
        {"computer sound alone", true, false, {}},
        {"with the screen", false, false, {}},
        {"with the screen and the video option", false, true, {{1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select()->showSelections(kShareSelectModeNormal);
        select()->audioShareCheckBox()->setState(ns::ControlStateValue::On);
        select()->videoShareCheckBox()->setState(c.video ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
        clearCalls();
        // The client's own administrator step refuses: nothing is installed.
        select()->startAudioShareWithComputerOnly(c.computerOnly);
        // Longer than the fifteen-second limit, so a wait begun by mistake would have run its
        // course and shown itself by now.
        runFor(16.0);
        ASSERT_NE(alerts()->normalAlert(), nullptr);
        EXPECT_EQ(alerts()->normalAlert()->alertContent(), refusal);
        EXPECT_TRUE(shareCalls("StartComputerAudioShare").empty());
        EXPECT_EQ(shareCalls("EnableVideoAudioShare"), c.enabled);
        EXPECT_FALSE(KLTimerMgr::shareTimer_1_0()->isExistTimer(select(), KXShareSelectWindowController::kCheckCoreAudioTimerName));
    }
}

// --- Cloud files ---------------------------------------------------------------------------------------------

TEST_F(ShareStartTest, ACloudFileOpensItsPageOnlyOverHttps)
{
    settingType(0);
    core().setAnswer("IRnxConfContext", 0, 376, 1);  // Box only
    struct Case {
        const char* page;
        bool opened;
    };
    const Case cases[] = {
        {"https://app.box.com/folder/1", true},
        {"http://app.box.com/folder/1", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    ASSERT_NE(workspace(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        core().setAnswer("IRnxConfContext", 0, 377, ns::Array{c.page, "x"});
        // The list of opened addresses grows over the rows, so each row compares with its own
        // starting size.
        const size_t before = workspace()->openedURLs().size();
        showTab(kShareSelectTabFiles);
        // Fatal, because the next line reads the first model and must not do so on an empty list.
        ASSERT_EQ(select()->models().size(), 1u);
        EXPECT_EQ(select()->models()[0]->name, "Box");
        clearCalls();
        // 14 is the type of the Box item, the same one that the hand-over test expects for the
        // vendor box.
        shareFromWindow(14);
        EXPECT_FALSE(select()->isWindowShowing());
        EXPECT_EQ(workspace()->openedURLs().size(), before + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(workspace()->openedURLs().back(), c.page);
        }
        // The share itself waits for the browser's hand-over.
        EXPECT_TRUE(shareCalls("StartShare").empty());
    }
}

// Two ways in choose differently among the browser's windows. A web page's request passes over the
// 30-point strip in front and takes the page behind it, while a deep link takes the browser's
// front window whatever its height. The other application's window is in front of both and is
// never chosen.
TEST_F(ShareStartTest, TheHandOverPreselectsTheBrowserWindowAndSharesItAsTheCloudFileOnConfirm)
{
    settingType(0);
    auto* windows = ns::WindowList::simulated();
    ASSERT_NE(windows, nullptr);
    auto* apps = workspace();
    ASSERT_NE(apps, nullptr);
    ns::ApplicationInfo chrome;
    chrome.bundleIdentifier = "com.google.Chrome";
    chrome.localizedName = "Chrome";
    auto browser = apps->addRunningApplication(chrome, false, 6100);
    const auto open = [&](const char* title, int pid, double height) {
        ns::WindowListEntry entry;
        entry.name = title;
        // The owner follows from the process number, so only windows opened with 6100 belong to
        // the browser registered above.
        entry.ownerName = pid == 6100 ? "Chrome" : "Notes";
        entry.ownerPID = pid;
        entry.bounds = ns::Rect(10, 10, 400, height);
        return windows->openWindow(entry);
    };
    // Front to back: Shopping, Bar (a strip of the browser), Box - Slides.
    const uint32_t page = open("Box - Slides", 6100, 600);
    const uint32_t bar = open("Bar", 6100, 30);
    const uint32_t notes = open("Shopping", 5000, 300);
    (void)bar;
    (void)notes;

    struct Case {
        const char* name;
        const char* vendor;
        bool fromDeepLink;
        const char* selected;  // the item preselected
        int64_t type;          // the share's type on Share
    };
    const Case cases[] = {
        {"a web page's request", "box", false, "Box - Slides", 14},
        {"vendor in other letters", "GDrive", false, "Box - Slides", 13},
        {"a deep link", "dropbox", true, "Bar", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stopMyShare();
        clearCalls();
        select()->shareWebDeepLinkWithAppName("chrome", c.vendor, c.fromDeepLink);
        // A new request replaces the pending one.
        select()->shareWebDeepLinkWithAppName("chrome", c.vendor, c.fromDeepLink);
        // The window comes up about a second after the request: still closed at 0.9 seconds, open
        // at 1.1.
        runFor(0.9);
        EXPECT_FALSE(select()->isWindowShowing());
        runFor(0.2);
        ASSERT_TRUE(select()->isWindowShowing());
        EXPECT_TRUE(select()->isDuringFileStorageSharing());
        const long index = select()->selectedIndex();
        // Checked before the cast to an unsigned index, which a missing selection would turn into
        // a wild position.
        ASSERT_GE(index, 0);
        EXPECT_EQ(select()->models()[size_t(index)]->name, c.selected);
        // Nothing starts before the user confirms.
        EXPECT_TRUE(shareCalls("StartShare").empty());
        select()->shareButton()->performClick(nullptr);
        runFor(0.1);
        // One call although two requests were made, which shows that the replaced request does not
        // start a share too.
        ASSERT_EQ(shareCalls("SetCaptureSource").size(), 1u);
        // The window is shared under the vendor's type, 14, 13 or 11, and not under 1, the type of
        // an ordinary window. That is what marks it as a cloud file for the core.
        EXPECT_EQ(shareCalls("SetCaptureSource")[0].at(0).toInt64(), c.type);
        // The hand-over ends with the share; if it stayed set, a later ordinary share would be
        // taken for a cloud file.
        EXPECT_FALSE(select()->isDuringFileStorageSharing());
    }
    EXPECT_NE(page, 0u);

    // An unknown vendor picks no service: the window opens on Files.
    core().setAnswer("IRnxConfContext", 0, 370, 1);
    select()->shareWebDeepLinkWithAppName("chrome", "floppy", false);
    runFor(1.1);
    ASSERT_TRUE(select()->isWindowShowing());
    EXPECT_FALSE(select()->isDuringFileStorageSharing());
    EXPECT_EQ(select()->currentShareSelectType(), kShareSelectTabFiles);
    ASSERT_FALSE(select()->models().empty());
    EXPECT_EQ(select()->models()[0]->name, "Dropbox");
    select()->hideSelections();
    // The workspace is shared beyond this test, so the browser added to it is removed again.
    apps->removeRunningApplication(browser);
}

// Keys are matched exactly and in lower case: chrome gives an identifier, Chrome gives an empty
// string. This differs from the vendor names, where GDrive is accepted in mixed case.
TEST_F(ShareStartTest, BrowserKeysNameTheirApplications)
{
    struct Case {
        const char* key;
        const char* identifier;
    };
    const Case cases[] = {{"firefox", "org.mozilla.firefox"},
                          {"opera", "com.operasoftware.Opera"},
                          {"chrome", "com.google.Chrome"},
                          {"safari", "com.apple.Safari"},
                          {"Chrome", ""},
                          {"", ""},
                          {"edge", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(KXShareSelectWindowController::browserBundleIdentifierForKey(c.key), c.identifier);
    }
    // A known key whose application was not started here gives an empty list, which callers have
    // to expect.
    EXPECT_TRUE(KXShareSelectWindowController::browserProcessIdsForKey("safari").empty());
}

TEST_F(ShareStartTest, AirPlayStartsAtOnceWhileTheHelperNeedsNoDownload)
{
    settingType(0);
    clearCalls();
    select()->startScreenShareGlider();
    runFor(0.1);
    // The start goes straight from the controller without the window or an item, so the id is 0; 4
    // is the source type and the last 1 the restart flag.
    EXPECT_EQ(shareCalls("SetCaptureSource"), (std::vector<ns::Array>{{4, 0, 1}}));
}

} // namespace
} // namespace confuitest
