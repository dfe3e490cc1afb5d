// Restarting the user's own audio service: which units, read from the
// process table; the request as the twin records it; and the machine's
// service manager tool, run with an argument vector (a stand-in tool here,
// so the test restarts nothing), or a clear error without one.
#include "ns/ProcessInfo.h"
#include "ns/ProcessTable.h"
#include "ns/RunLoop.h"
#include "ns/ServiceManager.h"
#include "ns/SimulatedProcessTableBackend.h"
#include "ns/SimulatedServiceManagerBackend.h"
#include "ns/SystemServiceManagerBackend.h"
#include "ns/Task.h"

#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace servicemanager_tests {

using Words = std::vector<std::string>;

// Runs the service manager against a simulated process table. Tests add processes with run(), then
// ask for a restart and wait for its outcome with restart().
class ServiceManagerTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        processes = ns::ProcessTable::shared().simulated();
        ASSERT_NE(processes, nullptr);
        ASSERT_TRUE(processes->addAccount({0, 0, "root", "", "/root", "/bin/sh", {}}));
    }
    // Adds a process under the given account. The name is what the units are worked out from, and
    // nextPid gives each process an id of its own.
    void run(const char* name, uint32_t uid)
    {
        ASSERT_TRUE(processes->addProcess({nextPid++, 1, name, std::string("/usr/bin/") + name, {}, uid, ""}));
    }
    // Restarts and waits for the outcome; the error's message, "" on success.
    std::optional<std::string> restart(ns::Error* refused = nullptr)
    {
        // Stays empty until the completion handler has run. The result thus tells three things
        // apart: no value when the request was refused or never answered, "" on success, and
        // otherwise the failure's message.
        std::optional<std::string> outcome;
        ns::Error error;
        const bool started = manager.restartUserAudioService(
            [&outcome](std::optional<ns::Error> failure) { outcome = failure ? failure->message : ""; }, &error);
        if (refused)
            *refused = error;
        // A refused request is reported through the error alone, so there is no outcome to wait
        // for.
        if (!started)
            return std::nullopt;
        // The handler is called from the main run loop, so the loop has to be run here. A real
        // tool needs time to finish: the wait is up to 20000 rounds of at least a millisecond,
        // some 20 seconds, and ends as soon as there is an answer.
        for (int i = 0; i < 20000 && !outcome; ++i) {
            ns::RunLoop::main().runUntilIdle();
            if (!outcome)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return outcome;
    }

    ns::ServiceManager& manager = ns::ServiceManager::shared();
    // Not owned. It belongs to the shared process table and has to be fetched again after a reset.
    ns::SimulatedProcessTableBackend* processes = nullptr;
    int nextPid = 700;
};

TEST_F(ServiceManagerTest, TheUnitsAreTheUsersOwnRunningAudioService)
{
    const uint32_t me = 501;
    // The units come out in a fixed order, the server first, whatever the order in which the
    // processes were started. Without a server of the user's own, pipewire or pulseaudio, the list
    // is empty, and wireplumber is listed only beside pipewire.
    const struct {
        std::vector<std::pair<const char*, uint32_t>> running;
        Words units;
    } cases[] = {
        {{}, {}},
        {{{"pipewire", 0}, {"wireplumber", 0}}, {}},  // another account's server is not mine to restart
        {{{"pipewire", me}}, {"pipewire.service"}},
        {{{"wireplumber", me}, {"pipewire-pulse", me}, {"pipewire", me}},
         {"pipewire.service", "pipewire-pulse.service", "wireplumber.service"}},
        {{{"wireplumber", me}}, {}},  // a helper without its server
        {{{"pulseaudio", me}, {"wireplumber", me}}, {"pulseaudio.service"}},
        {{{"PipeWire", me}}, {}},  // names are exact
    };
    for (const auto& c : cases) {
        // Each case starts from an empty table. The reset also drops the accounts and the old
        // backend, so both are set up again before run() is used.
        ns::ProcessTable::shared().resetForTesting();
        processes = ns::ProcessTable::shared().simulated();
        ASSERT_TRUE(processes->addAccount({0, 0, "root", "", "/root", "/bin/sh", {}}));
        for (const auto& [name, uid] : c.running)
            run(name, uid);
        EXPECT_EQ(manager.userAudioServiceUnits(), c.units) << c.running.size();
        EXPECT_EQ(manager.isUserAudioServiceRunning(), !c.units.empty());
    }
}

TEST_F(ServiceManagerTest, TheTwinRecordsTheRequestAndAnswersAsScripted)
{
    auto* twin = manager.simulated();
    ASSERT_NE(twin, nullptr);
    ns::Error refused;
    // No value means that the request was turned down before it started, with the reason in
    // refused.
    EXPECT_FALSE(restart(&refused)) << "nothing to restart";
    EXPECT_EQ(refused.code, ns::ServiceManagerErrorNoAudioService);
    EXPECT_NE(refused.message.find("No audio service"), std::string::npos) << refused.message;

    run("pipewire", 501);
    run("wireplumber", 501);
    EXPECT_EQ(restart(), "");
    // This failure arrives later, through the completion handler: the request itself was accepted,
    // so the message is the outcome and not the refusal.
    twin->setFailure("Unit pipewire.service not found.");
    EXPECT_EQ(restart(), "Unit pipewire.service not found.");
    twin->setFailure(std::nullopt);
    // The audio service is still running, so the refusal that follows is about the missing
    // manager.
    twin->setPresent(false);
    EXPECT_FALSE(restart(&refused));
    EXPECT_EQ(refused.code, ns::ServiceManagerErrorNoManager);

    const Words expected{"--user", "restart", "pipewire.service", "wireplumber.service"};
    // Two requests, the one that succeeded and the one that was scripted to fail. The two refused
    // ones never reached the twin.
    EXPECT_EQ(twin->requests(), (std::vector<Words>{expected, expected}));
}

// Uses the system backend with real child processes, while the process table stays simulated. The
// tool they start is a script in a temporary folder, found through the environment that is passed
// to the backend.
class SystemServiceManagerTest : public ServiceManagerTest {
protected:
    // The tool runs for real.
    void SetUp() override
    {
        ServiceManagerTest::SetUp();
        ns::Task::setBackend(ns::Task::makeSystemBackend());
    }

    // A stand-in "systemctl" that writes its arguments, one a line, into a file.
    void installTool(int exitStatus)
    {
        std::filesystem::create_directories(folder / "bin");
        // environment() points XDG_RUNTIME_DIR at the run folder, and the systemd folder inside it
        // stands for the user's running instance.
        std::filesystem::create_directories(folder / "run/systemd");
        std::ofstream tool(folder / "bin/systemctl");
        // Quoting "$@" keeps every argument whole, so a line in the file is exactly one argument.
        // The message goes to the error output whatever the exit status, which shows that a status
        // of 0 counts as success even so.
        tool << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (folder / "args")
             << "\"\necho 'Failed to restart: denied' >&2\nexit " << exitStatus << "\n";
        // Closed before it is run: the text has to be written out, and Linux refuses to execute a
        // file that is still open for writing.
        tool.close();
        std::filesystem::permissions(folder / "bin/systemctl", std::filesystem::perms::owner_all);
    }
    std::map<std::string, std::string> environment(bool withRuntime = true) const
    {
        // The relative entry comes first on purpose, to show that the look-up passes over it.
        std::map<std::string, std::string> variables{{"PATH", "relative/bin:" + (folder / "bin") + ":/bin"}};
        if (withRuntime)
            variables["XDG_RUNTIME_DIR"] = folder / "run";
        return variables;
    }
    // Returns what the script wrote, or an empty string if it never ran.
    std::string argumentsSeen() const
    {
        std::ifstream in(folder / "args");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::TempFolder folder;
};

TEST_F(SystemServiceManagerTest, TheToolGetsAnArgumentListAndItsRefusalIsReported)
{
    run("pipewire", 501);
    run("pipewire-pulse", 501);
    installTool(0);
    auto backend = std::make_shared<ns::SystemServiceManagerBackend>(environment());
    EXPECT_EQ(backend->toolPath(), folder / "bin/systemctl") << "relative PATH entries are skipped";
    manager.setBackend(backend);
    EXPECT_EQ(restart(), "");
    EXPECT_EQ(argumentsSeen(), "--user\nrestart\npipewire.service\npipewire-pulse.service\n");

    // Same tool and same request, now ending with 1. The reported message joins the exit status
    // with what the tool wrote to its error output.
    installTool(1);
    EXPECT_EQ(restart(), "systemctl ended with status 1: Failed to restart: denied");
}

TEST_F(SystemServiceManagerTest, WithoutAManagerTheRequestFailsAtOnce)
{
    // With a service to restart, a refusal can only be about the manager.
    run("pulseaudio", 501);
    installTool(0);
    // The first two cases have no absolute PATH entry that leads to the tool. The third finds it,
    // but has no XDG_RUNTIME_DIR and so no user instance to talk to.
    const struct {
        std::map<std::string, std::string> environment;
        const char* says;
    } cases[] = {
        {{{"PATH", "/nonexistent:relative"}}, "systemctl is not on PATH"},
        {{}, "systemctl is not on PATH"},
        {environment(false), "no user instance of systemd runs"},
    };
    for (const auto& c : cases) {
        manager.setBackend(std::make_shared<ns::SystemServiceManagerBackend>(c.environment));
        ns::Error refused;
        EXPECT_FALSE(restart(&refused));
        EXPECT_EQ(refused.code, ns::ServiceManagerErrorNoManager);
        EXPECT_NE(refused.message.find(c.says), std::string::npos) << refused.message;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "args")) << "the tool never ran";
}

TEST_F(SystemServiceManagerTest, ThisMachinesOwnManagerIsFoundOrClearlyMissing)
{
    // Only the look-up runs here: restarting this machine's audio is not a test's to do.
    const ns::SystemServiceManagerBackend machine;
    const std::string tool = machine.toolPath();
    // An empty path means that no tool was found.
    if (!tool.empty()) {
        EXPECT_EQ(tool.front(), '/');
    }
    manager.setBackend(std::make_shared<ns::SystemServiceManagerBackend>());
    // restart() is called only where the tool or the user's manager is missing, so it is refused
    // before anything is started.
    if (tool.empty() || !machine.isUserManagerPresent()) {
        run("pipewire", 501);
        ns::Error refused;
        EXPECT_FALSE(restart(&refused));
        EXPECT_EQ(refused.code, ns::ServiceManagerErrorNoManager);
        EXPECT_NE(refused.message.find("no service manager"), std::string::npos) << refused.message;
    }
}

} // namespace servicemanager_tests
