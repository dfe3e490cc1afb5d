// Running applications by process id, activation with options, and the
// launch and termination notices on the workspace centre, through the
// recording twin and through the machine's processes.
#include "ns/Application.h"
#include "ns/FileManager.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/SystemWorkspaceBackend.h"
#include "ns/Task.h"
#include "ns/Workspace.h"
#include "ns/WorkspaceNotifications.h"

#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <thread>
#include <unistd.h>

namespace runningapplication_tests {

// What the workspace centre said, as "Launch <pid>" / "Terminate <pid>".
class NoticeLog {
public:
    // Registers one observer per notice name. Each block captures this and appends to lines, so
    // the log must stay at one address and outlive its registrations.
    NoticeLog()
    {
        for (const char* name : {ns::NSWorkspaceDidLaunchApplicationNotification,
                                 ns::NSWorkspaceDidTerminateApplicationNotification}) {
            // The literal is wrapped in std::string so that == compares the text and not two
            // pointers. The word is copied into the block because this local ends with the loop
            // pass, long before a notice arrives.
            const std::string word = name == std::string(ns::NSWorkspaceDidLaunchApplicationNotification) ? "Launch"
                                                                                                            : "Terminate";
            tokens_.push_back(ns::workspaceNotificationCenter().addObserverForName(
                name, nullptr, [this, word](const ns::Notification& note) {
                    // The cast gives null when the object under the key is not a
                    // RunningApplication. The line then reads "Launch ?" and fails the comparison,
                    // where a null dereference would have ended the run.
                    auto app = std::dynamic_pointer_cast<ns::RunningApplication>(
                        note.userInfo().at(ns::NSWorkspaceApplicationKey).objectValue());
                    lines.push_back(word + " " + (app ? std::to_string(app->processIdentifier()) : "?"));
                }));
        }
    }
    // The blocks write through this, so both registrations are dropped here. A token left behind
    // would let a later notice write into a destroyed log.
    ~NoticeLog()
    {
        for (const auto& token : tokens_)
            ns::workspaceNotificationCenter().removeObserver(token.get());
    }
    // Kept in order of delivery, so tests can compare the whole sequence or clear it between two
    // phases.
    std::vector<std::string> lines;

private:
    std::vector<ns::Ref<ns::Object>> tokens_;
};

class RunningApplicationTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override
    {
        // The base sets up first and the workspace is reset after it; TearDown runs the same two
        // steps in reverse.
        ProcessStateTest::SetUp();
        workspace.resetForTesting();
        // Relies on the reset leaving a recording backend in place. If another kind is there the
        // cast gives null, and the fatal assertion keeps the test body from running with an empty
        // recorder.
        recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(workspace.backend());
        ASSERT_TRUE(recorder);
    }
    void TearDown() override
    {
        // Two of the tests install the system backend on the shared workspace. Resetting here
        // keeps that choice and the registered applications from reaching the next test.
        workspace.resetForTesting();
        ProcessStateTest::TearDown();
    }

    ns::Workspace& workspace = ns::Workspace::shared();
    ns::Ref<ns::RecordingWorkspaceBackend> recorder;
};

TEST_F(RunningApplicationTest, TheTwinFindsItsApplicationsByIdAndTellsTheirLaunchAndEnd)
{
    NoticeLog log;
    // Two ways into the running list are compared: the deck is staged directly with the fixed id
    // 4242, while the viewer is registered first and launched by its identifier, with an id the
    // backend picks.
    workspace.registerApplication({"com.example.viewer", "/opt/viewer/bin/viewer", "Viewer"});
    auto staged = recorder->addRunningApplication({"com.example.deck", "/opt/deck", "Deck"}, false, 4242);
    auto launched = workspace.launchApplication("com.example.viewer");
    ASSERT_TRUE(launched);
    EXPECT_TRUE(log.lines.empty()) << "notices come on a later pass of the run loop";
    ns::RunLoop::main().runUntilIdle();
    // One idle run delivers both notices in the order the applications appeared, the staged one
    // first, although it was never launched through the workspace.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Launch 4242", "Launch " + std::to_string(launched->processIdentifier())}));

    const auto found = workspace.runningApplicationWithProcessIdentifier(4242);
    EXPECT_EQ(found, staged);
    EXPECT_EQ(found->bundleIdentifier(), "com.example.deck");
    EXPECT_EQ(found->localizedName(), "Deck");
    EXPECT_EQ(found->executablePath(), "/opt/deck");
    EXPECT_FALSE(found->isActive());
    // 4243 is the neighbour of the staged id, so a nearest match would be caught. It also means
    // the launched viewer must have been given some other number.
    for (int unknown : {0, -1, 4243})
        EXPECT_FALSE(workspace.runningApplicationWithProcessIdentifier(unknown)) << unknown;

    EXPECT_TRUE(staged->activateWithOptions(ns::ApplicationActivateIgnoringOtherApps));
    EXPECT_TRUE(staged->isActive());
    EXPECT_EQ(workspace.frontmostApplication(), staged);
    // Activation through the application object has to reach the backend: the newest recorded
    // event carries the same option bits that were passed in.
    EXPECT_EQ(recorder->events().back().kind, ns::WorkspaceEvent::Kind::Activate);
    EXPECT_EQ(recorder->events().back().options, unsigned(ns::ApplicationActivateIgnoringOtherApps));

    // Drops the launch lines so that the next comparison sees the endings alone.
    log.lines.clear();
    // One application ends by its own terminate() and the other is taken away by the recorder.
    // Both routes must give the same kind of notice, in the order of the calls.
    EXPECT_TRUE(staged->terminate());
    recorder->removeRunningApplication(launched);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Terminate 4242", "Terminate " + std::to_string(launched->processIdentifier())}));
    EXPECT_FALSE(workspace.runningApplicationWithProcessIdentifier(4242)) << "an ended application is gone";
    // The test still holds a reference to the ended application, so the object is usable, but
    // activating it must now report failure.
    EXPECT_FALSE(staged->activateWithOptions(ns::ApplicationActivateAllWindows));
}

// Waits (bounded) for another process, passing the main loop meanwhile.
bool eventually(const std::function<bool()>& condition)
{
    // At most 10000 rounds with a sleep of at least 1 ms each, so a condition that never holds
    // gives up after roughly ten seconds or more.
    for (int i = 0; i < 10000; ++i) {
        // The loop is passed before the check because notices are delivered from it; sleeping
        // alone would never let the log fill.
        ns::RunLoop::main().runUntilIdle();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, for a condition that came true during the final sleep.
    return condition();
}

TEST_F(RunningApplicationTest, TheMachineFindsThisProcessAndActivatesItThroughTheApplication)
{
    workspace.setBackend(ns::Workspace::makeSystemBackend());
    ns::Application& application = ns::Application::shared();
    // Starts from a known inactive state, so the later change to active can be put down to
    // activateWithOptions.
    application.deactivate();

    const auto self = workspace.runningApplicationWithProcessIdentifier(int(::getpid()));
    ASSERT_TRUE(self);
    EXPECT_EQ(self, workspace.runningApplicationWithProcessIdentifier(int(::getpid()))) << "one object per process";
    // readlink writes no terminating zero. The zeroed buffer and the size less one leave the last
    // byte as the terminator even for a path that fills the rest.
    char exe[PATH_MAX] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(self->executablePath(), exe);
    EXPECT_FALSE(self->localizedName().empty());
    EXPECT_FALSE(self->isActive());
    EXPECT_FALSE(workspace.frontmostApplication());

    EXPECT_TRUE(self->activateWithOptions(ns::ApplicationActivateIgnoringOtherApps));
    // The same activation is read from three sides: the Application singleton, the running
    // application object and the workspace's frontmost application.
    EXPECT_TRUE(application.isActive());
    EXPECT_TRUE(self->isActive());
    EXPECT_EQ(workspace.frontmostApplication(), self);

    // To kill() the ids 0 and -1 mean groups of processes, so a lookup that merely probed with a
    // signal could take them for a running one.
    for (int unknown : {0, -1, 4194305, INT_MAX})
        EXPECT_FALSE(workspace.runningApplicationWithProcessIdentifier(unknown)) << unknown;
}

TEST_F(RunningApplicationTest, TheMachineTellsAProcessLaunchAndEndAndNamesItByTheRegistry)
{
    testsupport::TempFolder dir;
    auto& fm = ns::FileManager::defaultManager();
    ASSERT_TRUE(fm.createDirectory(dir / "bin", false));
    const std::string sleeper = dir / "bin/sleeper";
    // A private copy of sleep gives the executable a path of its own, so the registry entry below
    // matches the processes of this test and not some other sleep on the machine.
    ASSERT_TRUE(fm.copyItem("/usr/bin/sleep", sleeper));
    workspace.setBackend(ns::Workspace::makeSystemBackend());
    // The task backend is switched as well, because the second process is started by ns::Task
    // directly and not through the workspace.
    ns::Task::setBackend(ns::Task::makeSystemBackend());
    workspace.registerApplication({"org.example.sleeper", sleeper, "Sleeper"});
    NoticeLog log;

    // Thirty seconds keeps the process alive through the checks, yet lets it end by itself if the
    // test stops early.
    auto launched = workspace.launchApplication("org.example.sleeper", {"30"});
    ASSERT_TRUE(launched);
    const std::string pid = std::to_string(launched->processIdentifier());
    EXPECT_EQ(workspace.runningApplicationWithProcessIdentifier(launched->processIdentifier()), launched);

    // A process started elsewhere is named by the registry entry of its executable.
    auto outside = ns::Task::launchedTask(sleeper, {"30"});
    ASSERT_TRUE(outside);
    auto found = workspace.runningApplicationWithProcessIdentifier(outside->processIdentifier());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bundleIdentifier(), "org.example.sleeper");
    EXPECT_EQ(found->localizedName(), "Sleeper");
    EXPECT_FALSE(found->activateWithOptions(ns::ApplicationActivateAllWindows)) << "another process's windows stay";

    // Fatal on failure, since the wait below would otherwise run to its full bound for an ending
    // that was not asked for.
    ASSERT_TRUE(launched->terminate());
    ASSERT_TRUE(found->forceTerminate());
    const std::string outsidePid = std::to_string(outside->processIdentifier());
    // Both ends are told, in whichever order the machine reaps them.
    const auto told = [&](const std::string& line) {
        return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    };
    EXPECT_TRUE(eventually([&] { return told("Terminate " + pid) && told("Terminate " + outsidePid); }));
    // front() on an empty vector is undefined, so the test stops here if nothing was heard.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), "Launch " + pid);
    outside->waitUntilExit();
    EXPECT_TRUE(eventually([&] { return launched->isTerminated(); }));
    EXPECT_FALSE(workspace.runningApplicationWithProcessIdentifier(launched->processIdentifier()));
}

} // namespace runningapplication_tests
