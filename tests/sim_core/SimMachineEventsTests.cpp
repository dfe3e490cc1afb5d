// The simulated machine's processes, accounts, permissions and service
// manager, as scenario lines change them and the platform then reports them.
#include "simcore/SimCore.h"
#include "simcore/SimMachineEvents.h"

#include "av/CaptureDevice.h"
#include "ns/Permissions.h"
#include "ns/ProcessInfo.h"
#include "ns/ProcessTable.h"
#include "ns/Pasteboard.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/ScreenCaptureTool.h"
#include "ns/ServiceManager.h"
#include "ns/SimulatedPermissionsBackend.h"
#include "ns/SimulatedServiceManagerBackend.h"
#include "ns/SystemPermissionsBackend.h"
#include "ns/Task.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace simmachine_tests {

class SimMachineEventsTest : public testsupport::VirtualTimeTest {
protected:
    bool fire(const std::string& event, std::vector<std::string> words, std::string* error = nullptr)
    {
        std::string reason;
        const bool ok = core_.fireEvent(event, words, reason);
        if (error)
            *error = reason;
        ns::RunLoop::main().runUntilIdle();
        return ok;
    }

    simcore::SimCore core_;
};

TEST_F(SimMachineEventsTest, ProcessesAndAccountsComeAndGo)
{
    auto& table = ns::ProcessTable::shared();
    ASSERT_TRUE(fire("account", {"add", "115", "_audio", "120"}));
    ASSERT_TRUE(fire("process", {"start", "300", "audiod", "/usr/sbin/audiod", "_audio"}));
    ASSERT_TRUE(fire("process", {"start", "301", "deck", "-"}));
    const auto audio = table.processWithIdentifier(300);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->userName, "_audio");
    EXPECT_EQ(audio->executablePath, "/usr/sbin/audiod");
    EXPECT_EQ(table.processWithIdentifier(301)->userName, "user");
    EXPECT_EQ(table.processWithIdentifier(301)->executablePath, "");
    ASSERT_TRUE(fire("process", {"end", "300"}));
    EXPECT_FALSE(table.processWithIdentifier(300));
}

TEST_F(SimMachineEventsTest, APermissionPromptIsAnsweredOrLeftOnScreen)
{
    ASSERT_TRUE(fire("permission", {"accessibility", "ask"}));
    EXPECT_FALSE(ns::Permissions::isProcessTrustedWithOptions(true));
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ns::Permissions::simulated()->isPromptShowing());
    ASSERT_TRUE(fire("permission", {"accessibility", "allow"}));
    EXPECT_TRUE(ns::Permissions::isProcessTrusted());

    std::optional<bool> heard;
    ASSERT_TRUE(fire("permission", {"microphone", "ask"}));
    ns::Permissions::requestAccess(ns::PermissionKind::Microphone, [&heard](bool granted) { heard = granted; });
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(heard) << "the prompt waits for the answer";
    ASSERT_TRUE(fire("permission", {"microphone", "deny"}));
    EXPECT_EQ(heard, false);
    EXPECT_EQ(ns::Permissions::authorizationStatus(ns::PermissionKind::Microphone), av::AuthorizationStatus::Denied);

    ASSERT_TRUE(fire("permission", {"screen-recording", "allow"}));
    EXPECT_EQ(ns::Permissions::authorizationStatus(ns::PermissionKind::ScreenRecording),
              av::AuthorizationStatus::Authorized);
}

TEST_F(SimMachineEventsTest, TheSystemsSettingsAndVersionAreScripted)
{
    const auto savedStatus = av::CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeAudio);
    const ns::OperatingSystemVersion savedVersion = ns::ProcessInfo::processInfo().operatingSystemVersion();
    const struct {
        const char* answer;
        av::AuthorizationStatus status;
    } settings[] = {{"deny", av::AuthorizationStatus::Denied},
                    {"allow", av::AuthorizationStatus::Authorized},
                    {"ask", av::AuthorizationStatus::NotDetermined}};
    for (const auto& c : settings) {
        ASSERT_TRUE(fire("permission", {"microphone", c.answer, "settings"})) << c.answer;
        EXPECT_EQ(ns::Permissions::authorizationStatus(ns::PermissionKind::Microphone), c.status) << c.answer;
    }
    ASSERT_TRUE(fire("system-version", {"10.15.7"}));
    EXPECT_EQ(ns::ProcessInfo::processInfo().operatingSystemVersion(), (ns::OperatingSystemVersion{10, 15, 7}));
    ASSERT_TRUE(fire("system-version", {"10.9"}));
    EXPECT_EQ(ns::ProcessInfo::processInfo().operatingSystemVersion(), (ns::OperatingSystemVersion{10, 9, 0}));
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, savedStatus);
    ns::ProcessInfo::processInfo().setOperatingSystemVersion(savedVersion);
}

TEST_F(SimMachineEventsTest, TheServiceManagerIsScripted)
{
    auto* twin = ns::ServiceManager::shared().simulated();
    ASSERT_TRUE(fire("process", {"start", "900", "pipewire", "/usr/bin/pipewire"}));
    ASSERT_TRUE(fire("service-manager", {"fail", "refused"}));
    std::optional<std::string> outcome;
    auto done = [&outcome](std::optional<ns::Error> failure) { outcome = failure ? failure->message : "ok"; };
    ASSERT_TRUE(ns::ServiceManager::shared().restartUserAudioService(done));
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome, "refused");
    ASSERT_TRUE(fire("service-manager", {"succeed"}));
    ASSERT_TRUE(fire("service-manager", {"absent"}));
    EXPECT_FALSE(ns::ServiceManager::shared().restartUserAudioService(done));
    EXPECT_EQ(twin->requests().size(), 1u);
}

TEST_F(SimMachineEventsTest, WrongLinesFailWithTheirReasonAndChangeNothing)
{
    const struct {
        const char* event;
        std::vector<std::string> words;
        const char* says;
    } cases[] = {
        {"process", {}, "process start|end"},
        {"process", {"start", "0", "x", "-"}, "whole number from 1"},
        {"process", {"start", "4194305", "x", "-"}, "whole number from 1"},
        {"process", {"start", "12", "x", "relative/path"}, "absolute path"},
        {"process", {"start", "12", "x", "-", "nobody-known"}, "no account is named"},
        {"process", {"end", "12"}, "no process 12"},
        {"account", {"add", "x", "name", "1"}, "whole numbers"},
        {"account", {"remove", "1", "name", "1"}, "account add"},
        {"permission", {"contacts", "allow"}, "accessibility, screen-recording, camera or microphone"},
        {"permission", {"camera", "maybe"}, "allow, deny or ask"},
        {"permission", {"screen-recording", "ask"}, "not asked"},
        {"permission", {"accessibility", "allow", "settings"}, "only the camera and the microphone"},
        {"permission", {"microphone", "allow", "later"}, "[settings]"},
        {"system-version", {"10"}, "MAJOR.MINOR[.PATCH]"},
        {"system-version", {"10.x"}, "whole number from 0 to 9999"},
        {"system-version", {"0.0"}, "no system version"},
        {"service-manager", {"restart"}, "present|absent|succeed|fail"},
        {"service-manager", {"fail"}, "service-manager fail TEXT"},
        {"screen-capture", {"select", "1", "2", "3"}, "screen-capture select X Y WIDTH HEIGHT"},
        {"screen-capture", {"select", "1", "2", "3", "-4"}, "whole numbers from 0 to 100000"},
        {"screen-capture", {"cancel", "0x10"}, "SECONDS must be"},
        {"screen-capture", {"click"}, "screen-capture cancel"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(fire(c.event, c.words, &error)) << c.event;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.event << ": " << error;
    }
    EXPECT_FALSE(ns::ProcessTable::shared().processWithIdentifier(12));

    ns::Permissions::setBackend(std::make_shared<ns::SystemPermissionsBackend>());
    std::string error;
    EXPECT_FALSE(fire("permission", {"accessibility", "allow"}, &error));
    EXPECT_EQ(error, "the permissions are not simulated");
}

TEST_F(SimMachineEventsTest, TheUserPicksARegionOrCancelsAtTheNextCapture)
{
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 1.0, "Main"}});
    ASSERT_TRUE(ns::ScreenCaptureTool::install());
    const auto capture = [] {
        ns::Pasteboard::general().clearContents();
        auto task = ns::make<ns::Task>();
        task->setExecutablePath(ns::ScreenCaptureTool::kPath);
        task->setArguments({"-i", "-c"});
        EXPECT_TRUE(task->launch());
        task->waitUntilExit();
        return task->terminationStatus();
    };

    ASSERT_TRUE(fire("screen-capture", {"select", "40", "50", "200", "100", "3"}));
    const double before = now();
    EXPECT_EQ(capture(), 0);
    EXPECT_NEAR(now() - before, 3, 1e-6);
    EXPECT_EQ(ns::ScreenCaptureTool::lastCapturedRegion(), ns::Rect(40, 50, 200, 100));
    EXPECT_NE(ns::Pasteboard::general().readImage(), nullptr);

    ASSERT_TRUE(fire("screen-capture", {"cancel"}));
    EXPECT_EQ(capture(), 1);
    EXPECT_TRUE(ns::Pasteboard::general().types().empty());
}

} // namespace simmachine_tests
