// Drives the real backend with harmless system programs (touch, sleep), so
// what reaches the programs' argument vectors and environments is observed
// in the file system.
#include "ns/FileManager.h"
#include "ns/SystemWorkspaceBackend.h"
#include "ns/Workspace.h"

#include "support/TempFolder.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawn below so that the
// child gets this process's environment.
extern char** environ;

namespace {

// Waits (bounded) for something another process does; not a measure of speed.
bool eventually(const std::function<bool()>& condition)
{
    // Up to 20000 sleeps of at least 1 ms give a limit of about 20 seconds, reached only on
    // failure, since a condition that holds returns at once.
    for (int i = 0; i < 20000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, so that a change during the final sleep still counts.
    return condition();
}

class SystemWorkspaceBackendTest : public testsupport::ProcessStateTest {
protected:
    // The workspace is a process-wide object, so it is reset before the real backend and the two
    // applications are put in. The opener given to the backend is touch, which leaves a trace in
    // the file system when a file is opened.
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        workspace.resetForTesting();
        workspace.setBackend(ns::make<ns::SystemWorkspaceBackend>("/usr/bin/touch"));
        workspace.registerApplication({"org.example.toucher", "/usr/bin/touch", "Toucher"});
        // A private copy of sleep, so that look-ups by executable find this
        // test's processes only, whatever else runs on the machine.
        ASSERT_TRUE(fm.createDirectory(dir / "bin", false));
        // The copy lives in this test's temporary folder, so its path is unique to the test and
        // must exist before any launch of the sleeper.
        ASSERT_TRUE(fm.copyItem("/usr/bin/sleep", sleeper));
        workspace.registerApplication({"org.example.sleeper", sleeper, "Sleeper"});
    }
    void TearDown() override
    {
        // Sleepers run for 30 seconds, so those still alive are killed before the reset. Entries
        // can be null, because launch records its result even when it failed.
        for (auto& app : started) {
            if (app && !app->isTerminated())
                app->forceTerminate();
        }
        workspace.resetForTesting();
        ProcessStateTest::TearDown();
    }
    // A failed launch is reported here but does not stop the test, so callers assert on the result
    // before using it. Each result is remembered for TearDown.
    ns::Ref<ns::RunningApplication> launch(const std::string& application, const std::vector<std::string>& arguments,
                                           const std::map<std::string, std::string>& environment = {})
    {
        ns::Error error;
        auto app = workspace.launchApplication(application, arguments, environment, &error);
        EXPECT_TRUE(app) << error.description();
        started.push_back(app);
        return app;
    }

    ns::Workspace& workspace = ns::Workspace::shared();
    ns::FileManager& fm = ns::FileManager::defaultManager();
    testsupport::TempFolder dir;
    // Built from dir, which has to be declared above it, since members are initialised in order of
    // declaration.
    std::string sleeper = dir / "bin/sleeper";
    std::vector<ns::Ref<ns::RunningApplication>> started;
};

// Kills and reaps a process the test started by itself, however the test ends.
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : pid_(pid) {}
    ~ChildGuard()
    {
        // The check matters because kill with 0 signals the whole process group of the caller, and
        // with -1 every process it may signal.
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // The test reaped it itself.
    void release() { pid_ = 0; }

private:
    // Zero once the test has reaped the child; from then on the system may give the number to
    // another process, which must not be killed.
    pid_t pid_;
};

TEST_F(SystemWorkspaceBackendTest, ArgumentsReachTheProgramLiterallyWithoutAShell)
{
    // Quotes, substitutions, redirections, a glob and a trailing newline would all be changed or
    // acted on by a shell. There is no slash, so the text is still one valid file name.
    const std::string name = "a; rm -rf x $(id) `id` 'q' \"dq\" | > < & * ~ \\ \n";
    ASSERT_TRUE(fm.createDirectory(dir / "out", false));
    auto app = launch("org.example.toucher", {dir / "out/" + name});
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleIdentifier(), "org.example.toucher");
    EXPECT_EQ(app->localizedName(), "Toucher");
    ASSERT_TRUE(eventually([&] { return app->isTerminated(); }));
    // One file with exactly this name proves that the argument was neither split nor expanded.
    EXPECT_EQ(fm.contentsOfDirectory(dir / "out"), std::vector<std::string>{name});
}

TEST_F(SystemWorkspaceBackendTest, EnvironmentAdditionsReplaceInheritedValues)
{
    // touch reads the date in the zone named by TZ: 00:00 at UTC+5 is 19:00
    // UTC the day before.
    const char* inherited = std::getenv("TZ");
    // Copied because the setenv that follows may invalidate the pointer from getenv.
    std::string saved = inherited ? inherited : "";
    ::setenv("TZ", "UTC0", 1);
    // In a POSIX zone string the sign counts westwards, so XYZ-5 is five hours ahead of UTC. The
    // child must get this value in place of the UTC0 just set in the parent.
    auto app = launch("/usr/bin/touch", {"-d", "2020-01-01 00:00:00", dir / "stamp"}, {{"TZ", "XYZ-5"}});
    if (inherited)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ASSERT_TRUE(app);
    ASSERT_TRUE(eventually([&] { return app->isTerminated(); }));
    auto attributes = fm.attributesOfItem(dir / "stamp");
    ASSERT_TRUE(attributes);
    // 1577836800 is 2020-01-01 00:00 UTC, and five hours less is 1577818800. Had the child kept
    // the inherited UTC0, the stamp would be the first number.
    EXPECT_EQ(attributes->modificationDate, 1577836800.0 - 5 * 3600);
}

TEST_F(SystemWorkspaceBackendTest, TerminationIsObservedOnceTheProcessIsReaped)
{
    struct Case {
        const char* how;
        bool force;
    };
    for (const Case& c : {Case{"terminate", false}, Case{"forceTerminate", true}}) {
        // Thirty seconds is long enough that the sleeper ends because of the call under test and
        // not by itself.
        auto app = launch("org.example.sleeper", {"30"});
        ASSERT_TRUE(app) << c.how;
        EXPECT_FALSE(app->isTerminated()) << c.how;
        EXPECT_EQ(workspace.runningApplicationsWithBundleIdentifier("org.example.sleeper"),
                  std::vector<ns::Ref<ns::RunningApplication>>{app})
            << c.how;
        EXPECT_TRUE(c.force ? app->forceTerminate() : app->terminate()) << c.how;
        ASSERT_TRUE(eventually([&] { return app->isTerminated(); })) << c.how;
        // Once the process is reaped both calls return false, so no signal goes to a number that
        // may since belong to another process.
        EXPECT_FALSE(app->terminate()) << c.how;
        EXPECT_FALSE(app->forceTerminate()) << c.how;
        // It must be gone from look-ups too; the second case relies on this when it expects its
        // own sleeper to be the only one found.
        EXPECT_TRUE(workspace.runningApplicationsWithBundleIdentifier("org.example.sleeper").empty()) << c.how;
    }
}

TEST_F(SystemWorkspaceBackendTest, FindsAndEndsProcessesItDidNotStart)
{
    pid_t pid = 0;
    char arg1[] = "30";
    char* argv[] = {sleeper.data(), arg1, nullptr};
    ASSERT_EQ(::posix_spawn(&pid, sleeper.c_str(), nullptr, nullptr, argv, environ), 0);
    // Created straight after the spawn, so a failing assertion below still ends and reaps the
    // child.
    ChildGuard guard(pid);
    // The process must have become the sleeper before /proc names it.
    ASSERT_TRUE(eventually([&] {
        // readlink does not add a terminator, so the buffer is zeroed and one byte is held back.
        // Until the child has executed the sleeper, the link names another program.
        char buf[4096] = {};
        ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), buf, sizeof buf - 1);
        return n > 0 && std::string(buf) == sleeper;
    }));

    auto found = workspace.runningApplicationsWithBundleIdentifier("org.example.sleeper");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->processIdentifier(), int(pid));
    EXPECT_EQ(found[0]->localizedName(), "Sleeper");
    // The same process is the same object on the next look-up.
    EXPECT_EQ(workspace.runningApplicationsWithBundleIdentifier("org.example.sleeper"), found);

    EXPECT_TRUE(found[0]->terminate());
    int status = 0;
    // The test is the parent of this process, so the test must reap it; the workspace only sent
    // the signal.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    guard.release();
    EXPECT_TRUE(WIFSIGNALED(status));
    // Ending by SIGTERM shows that terminate asks the process to end, and does not use SIGKILL as
    // the guard does.
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(found[0]->isTerminated());
    EXPECT_FALSE(found[0]->terminate());
    EXPECT_TRUE(workspace.runningApplicationsWithBundleIdentifier("org.example.sleeper").empty());
}

TEST_F(SystemWorkspaceBackendTest, OpensFilesWithTheOpenerAndReportsAMissingProgram)
{
    std::string file = dir.write("doc.txt", "text");
    ns::FileAttributeChanges old;
    // An old date, in 2001, so that touch setting the current time is an unmistakable change.
    old.modificationDate = 1000000000;
    ASSERT_TRUE(fm.setAttributes(old, file));
    ASSERT_TRUE(workspace.openFile(file));
    // The opener (touch here) received the path as its one argument.
    EXPECT_TRUE(eventually([&] { return fm.attributesOfItem(file)->modificationDate > 1000000000; }));
    // touch creates whatever missing file it is given, so a split path or an extra argument would
    // leave another entry beside bin and the document.
    EXPECT_EQ(fm.contentsOfDirectory(dir.path()), (std::vector<std::string>{"bin", "doc.txt"}));

    // Replacing the backend makes the opener itself the missing program, so opening a URL fails
    // with ENOENT. The launch by path below fails the same way for the program it names.
    workspace.setBackend(ns::make<ns::SystemWorkspaceBackend>(dir / "no-such-opener"));
    ns::Error error;
    EXPECT_FALSE(workspace.openURL("https://example.com", &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT)) << error.description();
    EXPECT_FALSE(workspace.launchApplication(dir / "no-such-program", {}, {}, &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT)) << error.description();
}

TEST_F(SystemWorkspaceBackendTest, WindowRequestsAreRefused)
{
    // A live process is used, so the refusals below are not merely those given for one that has
    // ended.
    auto app = launch("org.example.sleeper", {"30"});
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->activate());
    EXPECT_FALSE(app->hide());
    EXPECT_FALSE(app->isActive());
    EXPECT_NE(workspace.frontmostApplication(), app) << "only this process can be frontmost";
}

} // namespace
