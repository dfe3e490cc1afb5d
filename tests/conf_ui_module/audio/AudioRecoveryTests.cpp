// The audio manager's system concerns over the simulated core and machine:
// the microphone permission around muting, the restart of the user's audio
// service when the core's audio callbacks stop, and the virtual audio
// device's installer with its process questions.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioShareMgr.h"
#include "alerts/KXAlertManager.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLAuthentication.h"
#include "KCommonUI/KLButtons.h"
#include "av/CaptureDevice.h"
#include "av/SimulatedCaptureDeviceBackend.h"
#include "ns/Bundle.h"
#include "ns/ProcessInfo.h"
#include "ns/ProcessTable.h"
#include "ns/ServiceManager.h"
#include "ns/SimulatedProcessTableBackend.h"
#include "ns/SimulatedServiceManagerBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace confuitest {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

// The administrator's tools granting every authorisation, recording each
// command and failing the commands a test names.
class RecordingAdminTools : public KLAudioShareAdminTools {
public:
    // The pointer is only stored, never owned or called here; a test reads it back to prove that
    // the installer registered itself as the delegate.
    void setDelegate(KLAuthenticationDelegate* delegate) override { delegate_ = delegate; }
    // The tool path is recorded before the answer is chosen, so a refused tool still appears in
    // authorised while its command never reaches commands.
    int authenticate(const std::string& toolPath) override
    {
        authorised.push_back(toolPath);
        return toolPath == refuseTool ? KLAudioShareMgr::kAuthorizationCanceled : 0;
    }
    // Path and arguments are joined with single spaces into one line that tests compare as text,
    // so an argument containing a space would look like two.
    int executeCommandSynced(const std::string& toolPath, const std::vector<std::string>& arguments) override
    {
        std::string line = toolPath;
        for (const auto& argument : arguments)
            line += " " + argument;
        commands.push_back(line);
        // The line was pushed above, so the failing command is itself recorded and size() already
        // counts it. With failAt 2 the first call sees 1 and returns 0, the second sees 2 and
        // returns failStatus. The size is at least 1 here, so failAt 0 fails nothing.
        return commands.size() == failAt ? failStatus : 0;
    }
    std::vector<std::string> authorised;
    std::vector<std::string> commands;
    std::string refuseTool;
    size_t failAt = 0;  // the command (counting from 1) that fails
    // The default 1 stands for an ordinary failure. Setting kAuthorizationCanceled instead
    // imitates a user cancelling while the command is already under way, which the installer
    // reports as a refusal and not as a failure.
    int failStatus = 1;
    KLAuthenticationDelegate* delegate_ = nullptr;
};

// Fixture that gives each test a running meeting on system 10.15.7, with a temporary install root
// and freshly reset process and service tables. These settings are shared by the whole process, so
// whatever SetUp changes, TearDown has to put back, or the next test would inherit it.
class AudioRecoveryTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        // Read before the override below, since TearDown can restore only what was saved here.
        // 10.15.7 puts tests on the plug-in install route and makes the microphone permission
        // count; tests that need older behaviour set their own version.
        savedVersion_ = ns::ProcessInfo::processInfo().operatingSystemVersion();
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 7});
        ns::ProcessTable::shared().resetForTesting();
        ns::ServiceManager::shared().resetForTesting();
        savedStatus_ = av::CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeAudio);
        // The process identifier in the directory name keeps two test processes running at the
        // same time from creating and deleting each other's files.
        root_ = std::filesystem::temp_directory_path() /
                ("audio-recovery-" + std::to_string(ns::ProcessInfo::processInfo().processIdentifier()));
        std::filesystem::create_directories(root_ / "PlugIns");
        // The installer looks for the device it ships under PlugIns of this root, so tests decide
        // what is shipped by creating or removing directories there.
        ns::Bundle::setInstallRoot(root_.string());
        startMeeting();
        ASSERT_NE(audio(), nullptr);
        ASSERT_NE(installer(), nullptr);
    }
    void TearDown() override
    {
        // The meeting is ended first, while the install root and the simulated tables it was
        // started with are still in place; only then are those undone.
        MeetingUITest::TearDown();
        ns::Bundle::setInstallRoot(std::nullopt);
        std::filesystem::remove_all(root_);
        av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, savedStatus_);
        // The simulated device is looked up afresh and may be null, so the pending prompt setting
        // is cleared only when there is one.
        if (auto* sim = av::CaptureDevice::simulated())
            sim->setPromptAnswer(av::AVMediaTypeAudio, std::nullopt);
        ns::ServiceManager::shared().resetForTesting();
        ns::ProcessTable::shared().resetForTesting();
        ns::ProcessInfo::processInfo().setOperatingSystemVersion(savedVersion_);
    }

    KLAudioMgr* audio() const { return registry()->audioMgr(); }
    // Null once the audio manager's cleanUp() has run and until init() is called again. It goes
    // through audio(), so that must not be null either.
    KLAudioShareMgr* installer() const { return audio()->audioShareMgr(); }
    // My audio type as the core reports it (0 computer, 1 phone, 2 none).
    void joinedBy(int type)
    {
        // The type is set in two places, the core's answer and the first element of the user's
        // attribute 15, and both have to agree or the manager could see two different audio types.
        core().setAnswer("IRnxAudioAPI", 0, 8, type);
        conf().user(kMe)->set(15, ns::Array{type, 0, 0, 0});
    }
    // Picks the core's monitor log calls whose first argument is the category and returns them in
    // call order with their text. It sees what was recorded since the last recorder().clear(), so
    // tests clear just before the step they examine.
    Lines monitorLines(const std::string& category)
    {
        Lines out;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 37))
            if (call.arguments.at(0).toString() == category)
                out.emplace_back(category, call.arguments.at(1).toString());
        return out;
    }
    ns::SimulatedServiceManagerBackend& services() { return *ns::ServiceManager::shared().simulated(); }
    // The default user 501 is the one whose audio server the installer accepts as its own. The
    // ASSERT leaves only this helper: a failed add marks the test as failed, but the caller
    // carries on.
    void startProcess(int pid, const std::string& name, uint32_t user = 501)
    {
        ns::ProcessEntry entry;
        entry.processIdentifier = pid;
        entry.name = name;
        entry.userIdentifier = user;
        ASSERT_TRUE(ns::ProcessTable::shared().simulated()->addProcess(entry));
    }
    // Stands in for the core reporting that its audio callbacks stopped. Tests run the loop for a
    // moment afterwards before they look at the log and the service requests.
    void noCallbacks()
    {
        ns::NotificationCenter::defaultCenter().postNotificationName("Noti_Audio_Error_No_Callback", nullptr);
    }
    // An empty directory is enough: the installer only needs the source to exist, since the
    // copying itself goes to the recording tools and touches no real files.
    void shipPlugin(const char* name = KLAudioShareMgr::kPluginName)
    {
        std::filesystem::create_directories(root_ / "PlugIns" / name);
    }
    // Each call installs a new recorder with no commands and no failure set, so the count behind
    // failAt starts again at 1. The caller shares the object with the installer and can still
    // adjust it before installing.
    std::shared_ptr<RecordingAdminTools> grantingTools()
    {
        auto tools = std::make_shared<RecordingAdminTools>();
        installer()->setAdminTools(tools);
        return tools;
    }

    std::filesystem::path root_;

private:
    ns::OperatingSystemVersion savedVersion_;
    av::AuthorizationStatus savedStatus_ = av::AuthorizationStatus::NotDetermined;
};

// --- Microphone permission -----------------------------------------------------------------------------

TEST_F(AudioRecoveryTest, MutingOnComputerAudioChecksTheMicrophonePermissionByItsStatus)
{
    auto* capture = av::CaptureDevice::simulated();
    ASSERT_NE(capture, nullptr);
    // With no answer set, a prompt stays open until answerPrompts() is called, which lets the test
    // count it before anything is decided.
    capture->setPromptAnswer(av::AVMediaTypeAudio, std::nullopt);
    struct Case {
        av::AuthorizationStatus status;
        bool authorised, alert, prompt;
    };
    // NotDetermined counts as authorised but brings up the system prompt. Denied is the one status
    // that shows the application's own alert, and Restricted is unauthorised yet shows nothing.
    const Case cases[] = {
        {av::AuthorizationStatus::NotDetermined, true, false, true},
        {av::AuthorizationStatus::Restricted, false, false, false},
        {av::AuthorizationStatus::Denied, false, true, false},
        {av::AuthorizationStatus::Authorized, true, false, false},
    };
    joinedBy(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, c.status);
        EXPECT_EQ(audio()->isMicrophoneAuthorized(), c.authorised);
        // The counter runs on across the cases, so the difference is compared: exactly one new
        // prompt for NotDetermined and none for the other three.
        const int promptsBefore = capture->promptsShown(av::AVMediaTypeAudio);
        core().recorder().clear();
        audio()->onMuteAudio();
        runFor(0.1);
        EXPECT_EQ(registry()->alertManager()->showingAlert(KXAlertManager::Kind::DeviceAuthorized) != nullptr, c.alert);
        EXPECT_EQ(capture->promptsShown(av::AVMediaTypeAudio) - promptsBefore, c.prompt ? 1 : 0);
        // The check comes first; muting goes on whatever it found.
        EXPECT_EQ(core().recorder().callsTo("IRnxAudioAPI", 0, 37).size(), 1u);
        // Clears away what this case left open, so that an alert or prompt cannot be counted in
        // the next one. The refusal given here does not carry over, because each pass sets its
        // status again.
        registry()->alertManager()->closeAlert(KXAlertManager::Kind::DeviceAuthorized);
        capture->answerPrompts(av::AVMediaTypeAudio, false);
        runFor(0.1);
    }

    // Joined by phone, or before 10.14: nothing is asked, and a denied
    // microphone counts as authorised on the old system.
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, av::AuthorizationStatus::Denied);
    joinedBy(1);
    audio()->onUnmuteAudio();
    EXPECT_EQ(registry()->alertManager()->showingAlert(KXAlertManager::Kind::DeviceAuthorized), nullptr);
    joinedBy(0);
    // The status is still Denied and the audio type is computer again, so the older version alone
    // explains why the microphone now counts as authorised and no alert appears.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 13, 6});
    EXPECT_TRUE(audio()->isMicrophoneAuthorized());
    audio()->onUnmuteAudio();
    EXPECT_EQ(registry()->alertManager()->showingAlert(KXAlertManager::Kind::DeviceAuthorized), nullptr);
}

// The FIT toolbar's audio refresh, noting the meeting toolbar's audio
// button's title by then.
class AudioFitAfterToolbar : public KLFitMgr {
public:
    // Both the vector and the button are borrowed, so they have to exist whenever updateAudio()
    // runs.
    AudioFitAfterToolbar(std::vector<std::string>& out, KLButton* button) : out_(out), button_(button) {}
    // Reading the title at the moment of the call turns the order of two refreshes into text: a
    // toolbar updated too late would leave the old title in the entry.
    void updateAudio() override { out_.push_back("fit audio after toolbar '" + button_->title() + "'"); }

private:
    std::vector<std::string>& out_;
    KLButton* button_;
};

TEST_F(AudioRecoveryTest, TheAnswerToThePromptIsLoggedOnTheMainLoopAndRefreshesBothToolbars)
{
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, av::AuthorizationStatus::NotDetermined);
    av::CaptureDevice::simulated()->setPromptAnswer(av::AVMediaTypeAudio, std::nullopt);
    joinedBy(0);
    // Cleared after joining and before the ready step, so the log compared below holds just what
    // the ready check wrote.
    core().recorder().clear();
    meetingReady();
    runFor(0.1);
    EXPECT_EQ(monitorLines("Microphone"), (Lines{{"Microphone", "Authorization status = 0"}}));
    // The ready check already asks; the user has not answered.
    EXPECT_EQ(av::CaptureDevice::simulated()->promptsShown(av::AVMediaTypeAudio), 1);

    KLButton* button = main()->toolbarController()->toolbarView()->buttonWithTag(KXConfToolbarView::kTagAudio);
    ASSERT_NE(button, nullptr);
    std::vector<std::string> refreshes;
    registry()->shareMgr()->setFitMgr(ns::make<AudioFitAfterToolbar>(refreshes, button));
    // A title the toolbar would not set itself. If the FIT refresh came first, the entry would
    // read 'stale' and not 'Mute'.
    button->setTitle("stale");
    av::CaptureDevice::simulated()->answerPrompts(av::AVMediaTypeAudio, true);
    runFor(0.5);
    EXPECT_EQ(monitorLines("Microphone"),
              (Lines{{"Microphone", "Authorization status = 0"}, {"Microphone", "isAuthorized = 1"}}));
    // One entry proves two things: the FIT toolbar was refreshed exactly once, and by then the
    // meeting toolbar had already replaced the stale title.
    EXPECT_EQ(refreshes, (std::vector<std::string>{"fit audio after toolbar 'Mute'"}));
    EXPECT_TRUE(audio()->isMicrophoneAuthorized());
}

// --- The audio service ---------------------------------------------------------------------------------

TEST_F(AudioRecoveryTest, StoppedCallbacksRestartTheUsersAudioServiceOncePerMeetingWithoutAPassword)
{
    // With both processes running, the request names both units. The plug-in test starts pipewire
    // alone and gets pipewire.service alone, so the units follow the processes found.
    startProcess(300, "pipewire");
    startProcess(301, "wireplumber");
    // An attempt through the administrator route leaves its refusal in lastError(). Finding the
    // same message after the restart shows that route was not taken.
    const std::string refusedBefore = KLAuthentication::sharedInstance()->lastError().message;
    core().recorder().clear();
    noCallbacks();
    runFor(0.1);
    EXPECT_EQ(services().requests(), (std::vector<std::vector<std::string>>{
                                         {"--user", "restart", "pipewire.service", "wireplumber.service"}}));
    EXPECT_EQ(monitorLines("ClientUI"), (Lines{{"ClientUI", "audioErrorNoCallbackDetected"}}));
    // The logged identifier is that of pipewire, 300, and not of wireplumber, 301, although both
    // units are restarted.
    EXPECT_EQ(monitorLines("restart-coreaudio"),
              (Lines{{"restart-coreaudio",
                      "audioServiceRestartDidFinish, coreAudioPID:300, resultCode:0, success, ClientUI"}}));
    EXPECT_EQ(KLAuthentication::sharedInstance()->lastError().message, refusedBefore);
    EXPECT_TRUE(audio()->isAudioErrorDialogPopuped());

    // The second time only says so.
    noCallbacks();
    runFor(0.1);
    // The recorder was not cleared, so one request in total means the second notification added
    // none.
    EXPECT_EQ(services().requests().size(), 1u);
    EXPECT_EQ(monitorLines("ClientUI"), (Lines{{"ClientUI", "audioErrorNoCallbackDetected"},
                                               {"ClientUI", "audioErrorNoCallbackDetected, poped before"}}));
}

TEST_F(AudioRecoveryTest, DeviceAlertsAndTipsAreQuietForFiveSecondsAfterTheRestart)
{
    startProcess(300, "pipewire");
    EXPECT_TRUE(audio()->isNeedShowAudioErrAlertAndTip());
    noCallbacks();
    // The quiet period is checked from both sides of its end: 4.9 seconds after the notification
    // alerts are still held back, at 5.0 they are allowed again, and at 5.1 they stay allowed.
    runFor(4.9);
    EXPECT_FALSE(audio()->isNeedShowAudioErrAlertAndTip());
    runFor(0.1);
    EXPECT_TRUE(audio()->isNeedShowAudioErrAlertAndTip());
    runFor(0.1);
    EXPECT_TRUE(audio()->isNeedShowAudioErrAlertAndTip());
}

TEST_F(AudioRecoveryTest, AFailedRestartIsLoggedAndLeavesNoQuietPeriod)
{
    struct Case {
        const char* name;
        bool processRuns;
        bool managerPresent;
        const char* failure;
        const char* expected;
    };
    // Each way to fail has its own result code: 1 without a service manager, 2 without an audio
    // process, when the identifier is logged as (null), and 3 when the manager reports an error,
    // whose text is passed on.
    const Case cases[] = {
        {"no service manager", true, false, nullptr,
         "audioServiceRestartDidFinish, coreAudioPID:300, resultCode:1, "},
        {"failing manager", true, true, "unit busy",
         "audioServiceRestartDidFinish, coreAudioPID:300, resultCode:3, unit busy"},
        {"no audio service", false, true, nullptr,
         "audioServiceRestartDidFinish, coreAudioPID:(null), resultCode:2, No audio service"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::ProcessTable::shared().resetForTesting();
        ns::ServiceManager::shared().resetForTesting();
        if (c.processRuns)
            startProcess(300, "pipewire");
        services().setPresent(c.managerPresent);
        services().setFailure(c.failure ? std::optional<std::string>(c.failure) : std::nullopt);
        // A new meeting may try again.
        audio()->cleanUp();
        // The restart is allowed once per meeting, and that mark outlives a failed attempt.
        // Without cleanUp() and init() the second and third cases would only log that it had been
        // tried before.
        audio()->init();
        core().recorder().clear();
        noCallbacks();
        runFor(0.1);
        const Lines lines = monitorLines("restart-coreaudio");
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test. The row
        // without a manager ends after "resultCode:1, " and leaves the wording of the message
        // open.
        EXPECT_EQ(lines[0].second.rfind(c.expected, 0), 0u) << lines[0].second;
        EXPECT_TRUE(audio()->isNeedShowAudioErrAlertAndTip());
        // The attempt counts even though it failed, while the check above shows that a failure
        // starts no quiet period and so hides no device alerts.
        EXPECT_TRUE(audio()->isAudioErrorDialogPopuped());
    }
}

TEST_F(AudioRecoveryTest, WithoutContextItemOrWithTelephonyAudioTheServiceIsLeftAlone)
{
    startProcess(300, "pipewire");
    struct Case {
        const char* name;
        const char* interface;
        int slot;
        ns::Value answer;
        Lines lines;
    };
    // A missing context also means there is no meeting item, so the first row logs two lines. The
    // second row has the context and logs only the missing item.
    const Case cases[] = {
        {"no context", "IRnxConfMgrAPI", 101, false,
         {{"ClientUI", "audioErrorNoCallbackDetected, IRnxConfContext is nil"},
          {"ClientUI", "audioErrorNoCallbackDetected, ICVMeetingItem is nil"}}},
        {"no meeting item", "IRnxConfContext", 44, false,
         {{"ClientUI", "audioErrorNoCallbackDetected, ICVMeetingItem is nil"}}},
        {"telephony", "ICVMeetingItem", 156, 1, {{"ClientUI", "audioErrorNoCallbackDetected, join telephony"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous row's answer; otherwise the missing context of the first row would
        // still be in force and hide the case under test.
        core().clearAnswers();
        core().setAnswer(c.interface, 0, c.slot, c.answer);
        core().recorder().clear();
        noCallbacks();
        runFor(0.1);
        EXPECT_EQ(monitorLines("ClientUI"), c.lines);
        EXPECT_TRUE(services().requests().empty());
        // Being turned away does not use up the meeting's one restart. The rows run without
        // cleanUp() between them, and none logs "poped before".
        EXPECT_FALSE(audio()->isAudioErrorDialogPopuped());
    }
}

// --- The audio service's process --------------------------------------------------------------------

TEST_F(AudioRecoveryTest, TheAudioServiceIsTheUsersOwnServerWhateverTheLetterCase)
{
    auto* table = ns::ProcessTable::shared().simulated();
    // Account 115 exists, so the row with that owner is rejected for belonging to somebody else
    // and not for having an unknown owner.
    ns::AccountEntry other;
    other.userIdentifier = 115;
    other.groupIdentifier = 120;
    other.name = "Audio";
    ASSERT_TRUE(table->addAccount(other));
    ns::AccountEntry me;
    me.userIdentifier = 501;
    me.groupIdentifier = 20;
    me.name = "User";  // the account database's case differs from the owner's lookups
    ASSERT_TRUE(table->addAccount(me));
    struct Case {
        const char* name;
        uint32_t owner;
        std::optional<int> found;
    };
    // The whole process name has to match, ignoring case: "PipeWire" is found, while
    // "pipewire-pulse" is not, although it begins with a known name.
    const Case cases[] = {
        {"pipewire", 501, 300}, {"PipeWire", 501, 300}, {"PULSEAUDIO", 501, 300},
        {"pipewire", 115, std::nullopt}, {"pipewire-pulse", 501, std::nullopt}, {"coreaudiod", 501, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.owner));
        ns::ProcessEntry entry;
        entry.processIdentifier = 300;
        entry.name = c.name;
        entry.userIdentifier = c.owner;
        ASSERT_TRUE(table->addProcess(entry));
        EXPECT_EQ(installer()->getCoreAudioProcessID(), c.found);
        EXPECT_EQ(installer()->isCoreAudioRunning(), c.found.has_value());
        EXPECT_EQ(audio()->isCoreAudioRunning(), c.found.has_value());
        // Frees identifier 300 for the next row and makes sure that a server found earlier cannot
        // satisfy a row that expects none.
        table->removeProcess(300);
    }
    // Both servers: the preferred one, wherever it stands.
    startProcess(200, "pulseaudio");
    // pipewire has the higher identifier and was added last, yet it is chosen over pulseaudio, so
    // neither the order nor the number decides.
    startProcess(400, "pipewire");
    EXPECT_EQ(installer()->getCoreAudioProcessID(), 400);
    // The audio manager hands out the same identifier as text, the form used in the restart log.
    EXPECT_EQ(audio()->getCoreAudioProcessID(), "400");

    // The records carry the owner only when the account database knows it.
    startProcess(500, "orphan", 999);
    // User 999 has no account entry, so the record keeps its identifier and name but leaves out
    // both owner fields. Code that reads these records has to expect nil there.
    const ns::Array list = installer()->getProcessList();
    const auto orphan = std::find_if(list.begin(), list.end(), [](const ns::Value& r) {
        return r[KLAudioShareMgr::kProcessIDKey].toInt64() == 500;
    });
    ASSERT_NE(orphan, list.end());
    EXPECT_EQ((*orphan)[KLAudioShareMgr::kProcessNameKey].toString(), "orphan");
    EXPECT_TRUE((*orphan)[KLAudioShareMgr::kProcessUserNameKey].isNil());
    EXPECT_TRUE((*orphan)[KLAudioShareMgr::kProcessUserIdKey].isNil());

    // Owners compare in lower case too; a record without a name, owner or id
    // is passed over.
    auto record = [](ns::Value id, ns::Value name, ns::Value owner) {
        return ns::Value(ns::Dict{{KLAudioShareMgr::kProcessIDKey, id},
                                  {KLAudioShareMgr::kProcessNameKey, name},
                                  {KLAudioShareMgr::kProcessUserNameKey, owner}});
    };
    // Record and argument differ in case in both the process name and the owner, and still match.
    EXPECT_EQ(KLAudioShareMgr::audioServiceProcessID({record(7, "PipeWire", "_USER")}, "_user"), 7);
    EXPECT_EQ(KLAudioShareMgr::audioServiceProcessID({record(7, "pipewire", "_user")}, ""), std::nullopt);
    // The first three records lack the name, the owner and the identifier in turn. The two
    // incomplete pipewire records do not win by preference either, so the complete pulseaudio
    // record gives 9.
    EXPECT_EQ(KLAudioShareMgr::audioServiceProcessID(
                  {record(7, ns::Value(), "u"), record(8, "pipewire", ns::Value()), record(ns::Value(), "pipewire", "u"),
                   record(9, "pulseaudio", "u")},
                  "U"),
              9);
}

// --- The virtual audio device ---------------------------------------------------------------------------

TEST_F(AudioRecoveryTest, TheCoreAnswersWhetherTheDeviceIsInstalledAndSoundIsShared)
{
    core().setAnswer("IRnxAudioAPI", 0, 24, 0);
    EXPECT_FALSE(audio()->isAudioDeviceInstalled());
    core().setAnswer("IRnxAudioAPI", 0, 24, 1);
    EXPECT_TRUE(audio()->isAudioDeviceInstalled());
    core().setAnswer("IRnxShareAPI", 0, 58, 1);
    EXPECT_TRUE(audio()->isAudioShareEnabled());
    // Slots 24 and 58 still answer 1, but with these two answers false both questions are answered
    // no: the device and sharing answers count only while the core lets them be asked.
    core().setAnswer("IRnxConfMgrAPI", 0, 77, false);
    core().setAnswer("IRnxConfMgrAPI", 0, 79, false);
    EXPECT_FALSE(audio()->isAudioDeviceInstalled());
    EXPECT_FALSE(audio()->isAudioShareEnabled());
}

TEST_F(AudioRecoveryTest, WithTheClientsAuthenticationEveryInstallIsRefusedAndNothingChanges)
{
    // No device shipped: missing before any administrator step.
    KLAuthentication* authentication = KLAuthentication::sharedInstance();
    // Kept for comparison, because an administrator step would replace the message. It staying the
    // same shows that the missing source was noticed before any authorisation.
    const std::string before = authentication->lastError().message;
    for (const auto& version : {ns::OperatingSystemVersion{10, 15, 7}, ns::OperatingSystemVersion{10, 9, 5}}) {
        ns::ProcessInfo::processInfo().setOperatingSystemVersion(version);
        EXPECT_EQ(installer()->installAudioDevice(), KLAudioShareMgr::kInstallSourceMissing);
    }
    EXPECT_EQ(authentication->lastError().message, before);
    // The audio manager reduces the installer's result codes to a bool, so a missing source and a
    // refusal both come back as false.
    EXPECT_FALSE(audio()->installAudioDevice());

    // Shipped: the first administrator step is refused, so the answer is 2
    // and nothing was removed, copied or restarted.
    shipPlugin();
    // 10.9.5 installs the kernel extension and the newer versions the plug-in. Both have to be
    // shipped, or one route would stop at the missing source and never reach the refusal.
    shipPlugin(KLAudioShareMgr::kKextName);
    startProcess(300, "pipewire");
    for (const auto& version : {ns::OperatingSystemVersion{10, 15, 7}, ns::OperatingSystemVersion{10, 14, 6},
                                ns::OperatingSystemVersion{10, 9, 5}}) {
        ns::ProcessInfo::processInfo().setOperatingSystemVersion(version);
        EXPECT_EQ(installer()->installAudioDevice(), KLAudioShareMgr::kInstallRefused);
        EXPECT_EQ(authentication->lastError().code, kKLAuthenticationNotPermitted);
        // The refusal names /bin/rm, the first command of either route, so the sequence stopped
        // before anything was copied.
        EXPECT_EQ(authentication->lastError().message.rfind("Running /bin/rm as administrator", 0), 0u);
    }
    EXPECT_FALSE(audio()->installAudioDevice());
    EXPECT_TRUE(services().requests().empty());
    EXPECT_FALSE(installer()->isCoreAudioJustKilled());
    EXPECT_TRUE(std::filesystem::exists(root_ / "PlugIns" / KLAudioShareMgr::kPluginName));
}

TEST_F(AudioRecoveryTest, ThePluginReplacesTheOldDeviceOnlyAfterItsCopySucceeded)
{
    shipPlugin();
    startProcess(300, "pipewire");
    const std::string source = (root_ / "PlugIns" / KLAudioShareMgr::kPluginName).string();
    // The new device is first copied to a hidden name beside its final place, and the old
    // extension and driver are removed only after that. If the copy fails, the installed device is
    // still there, and the last step is just a rename.
    const std::vector<std::string> all = {
        "/bin/rm -rf /Library/Audio/Plug-Ins/HAL/.KeloAudioDevice.driver.new",
        "/bin/cp -R " + source + " /Library/Audio/Plug-Ins/HAL/.KeloAudioDevice.driver.new",
        "/bin/rm -rf /System/Library/Extensions/KeloAudioDevice.kext /Library/Audio/Plug-Ins/HAL/KeloAudioDevice.driver",
        "/bin/mv /Library/Audio/Plug-Ins/HAL/.KeloAudioDevice.driver.new /Library/Audio/Plug-Ins/HAL/KeloAudioDevice.driver",
    };
    // Each step's failure stops there with 4; a cancelled authorisation,
    // before or inside a step, with 2.
    struct Case {
        const char* name;
        std::string refuseTool;
        size_t failAt;
        int failStatus;
        int64_t result;
        size_t commands;
    };
    // The two cancelled rows differ in the count. Refusing /bin/cp at authorisation leaves 1
    // command, because the copy never ran; a cancel returned by the copy itself leaves 2. Both
    // give kInstallRefused, while the same step failing with status 1 gives kInstallFailed.
    const Case cases[] = {
        {"all succeed", "", 0, 1, KLAudioShareMgr::kInstallDone, 4},
        {"stale copy not removed", "", 1, 1, KLAudioShareMgr::kInstallFailed, 1},
        {"copy fails", "", 2, 1, KLAudioShareMgr::kInstallFailed, 2},
        {"old device not removed", "", 3, 1, KLAudioShareMgr::kInstallFailed, 3},
        {"move fails", "", 4, 1, KLAudioShareMgr::kInstallFailed, 4},
        {"copy cancelled", "/bin/cp", 0, 1, KLAudioShareMgr::kInstallRefused, 1},
        {"refused inside the copy", "", 2, KLAudioShareMgr::kAuthorizationCanceled, KLAudioShareMgr::kInstallRefused, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tools = grantingTools();
        tools->refuseTool = c.refuseTool;
        tools->failAt = c.failAt;
        tools->failStatus = c.failStatus;
        EXPECT_EQ(installer()->installAudioDevicePlugin(), c.result);
        // The expected list is the first c.commands entries of the full sequence, so this checks
        // both that the order is kept and that nothing ran after the failing step.
        EXPECT_EQ(tools->commands, std::vector<std::string>(all.begin(), all.begin() + c.commands));
    }
    // The script route takes the same argument vectors.
    auto tools = grantingTools();
    EXPECT_EQ(installer()->installAudioDevicePluginWithAppleScript(), KLAudioShareMgr::kInstallDone);
    EXPECT_EQ(tools->commands, all);
    // The cast turns the installer into its delegate base, so that the pointer is compared with
    // the one the tools received as that type.
    EXPECT_EQ(tools->delegate_, static_cast<KLAuthenticationDelegate*>(installer()));
}

TEST_F(AudioRecoveryTest, APluginInstallRestartsTheAudioServiceWhichCountsAsJustRestartedForThreeSeconds)
{
    shipPlugin();
    startProcess(300, "pipewire");
    grantingTools();
    EXPECT_FALSE(installer()->isCoreAudioJustKilled());
    EXPECT_TRUE(audio()->installAudioDevice());
    EXPECT_EQ(services().requests(), (std::vector<std::vector<std::string>>{{"--user", "restart", "pipewire.service"}}));
    // The end of the period is inclusive: after exactly 3.0 seconds the service still counts as
    // just restarted, and 0.1 later it no longer does.
    runFor(3.0);
    EXPECT_TRUE(installer()->isCoreAudioJustKilled());
    // The main-window module asks through the bridge.
    auto data = KLUIInterfaceBridge::sharedBridge()->klpMTData();
    ASSERT_NE(data, nullptr);
    // Type 2 with subtype 33 is the bridge's form of the same question, so its answer has to
    // change together with isCoreAudioJustKilled().
    EXPECT_EQ(data->getEventValueForType(2, 33), ns::Value(true));
    runFor(0.1);
    EXPECT_FALSE(installer()->isCoreAudioJustKilled());
    EXPECT_EQ(data->getEventValueForType(2, 33), ns::Value(false));
    audio()->cleanUp();
    EXPECT_EQ(installer(), nullptr);
    // Without the installer the service counts as running and just restarted.
    EXPECT_TRUE(audio()->isCoreAudioJustKilled());
    EXPECT_TRUE(audio()->isCoreAudioRunning());
    EXPECT_FALSE(audio()->isAudioDeviceInstalled());
    // Puts the manager back into its initialised state, with an installer again, before the
    // fixture ends the meeting.
    audio()->init();
}

TEST_F(AudioRecoveryTest, TheKernelExtensionIsStagedAndOnlyThenSwappedAndLoaded)
{
    // This version makes installAudioDevice() take the kernel extension route, so the test can
    // call the general entry point.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 9, 5});
    shipPlugin(KLAudioShareMgr::kKextName);
    const std::string source = (root_ / "PlugIns" / KLAudioShareMgr::kKextName).string();
    const std::string staged = "/System/Library/Extensions/.KeloAudioDevice.kext.new";
    const std::string installed = "/System/Library/Extensions/KeloAudioDevice.kext";
    // Ownership and modes are set on the staged copy, directories to 0755 and files to 0644,
    // before the installed extension is touched. The swap begins with command 7, so a failure in
    // the first six leaves the old extension in place.
    const std::vector<std::string> all = {
        "/bin/rm -rf " + staged,
        "/bin/cp -R " + source + " " + staged,
        "/usr/sbin/chown -R root:wheel " + staged,
        "/bin/chmod 0755 " + staged,
        "/usr/bin/find " + staged + " -type d -exec /bin/chmod 0755 {} ;",
        "/usr/bin/find " + staged + " -type f -exec /bin/chmod 0644 {} ;",
        "/sbin/kextunload " + installed,
        "/bin/rm -rf " + installed,
        "/bin/mv " + staged + " " + installed,
        "/sbin/kextload " + installed,
    };
    struct Case {
        const char* name;
        size_t failAt;
        int64_t result;
        size_t commands;
    };
    // Unloading is the one step whose failure is ignored: with failAt 7 all ten commands still run
    // and the result is done, since there may be no loaded extension. A failed load, command 10,
    // is reported although the files are already swapped.
    const Case cases[] = {
        {"all succeed", 0, KLAudioShareMgr::kInstallDone, 10},
        {"ownership fails", 3, KLAudioShareMgr::kInstallFailed, 3},
        {"a file mode fails", 6, KLAudioShareMgr::kInstallFailed, 6},
        {"nothing loaded to unload", 7, KLAudioShareMgr::kInstallDone, 10},
        {"load fails", 10, KLAudioShareMgr::kInstallFailed, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tools = grantingTools();
        tools->failAt = c.failAt;
        EXPECT_EQ(installer()->installAudioDevice(), c.result);
        EXPECT_EQ(tools->commands, std::vector<std::string>(all.begin(), all.begin() + c.commands));
    }
    // The extension route restarts nothing.
    EXPECT_TRUE(services().requests().empty());
    // Unlike the plug-in route, this one starts no period of being just restarted, which fits the
    // absence of any service request.
    EXPECT_FALSE(installer()->isCoreAudioJustKilled());
    // Only the application's own copy is a source.
    std::filesystem::remove_all(root_ / "PlugIns");
    auto tools = grantingTools();
    EXPECT_EQ(installer()->installAudioDevice(), KLAudioShareMgr::kInstallSourceMissing);
    // The source is looked for before the tools are used, so the user is not asked for
    // authorisation for an install that cannot happen.
    EXPECT_TRUE(tools->authorised.empty());
}

} // namespace
} // namespace confuitest
