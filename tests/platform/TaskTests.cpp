// Processes through the real backend: exit status and reason, pipes that
// hold more than the kernel buffers, signals and time-outs, the
// termination handler on the main loop, and arguments that no shell reads.
#include "ns/RunLoop.h"
#include "ns/Task.h"
#include "support/TempFolder.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

using TaskTest = testsupport::VirtualTimeTest;

std::string text(const ns::Data& data)
{
    return std::string(data.begin(), data.end());
}

TEST_F(TaskTest, ExitStatusAndTheHandlerOnTheMainLoop)
{
    const struct {
        const char* executable;
        int status;
    } cases[] = {{"/bin/true", 0}, {"/bin/false", 1}};
    for (const auto& c : cases) {
        std::vector<int> heard;
        ns::Error error;
        auto task = ns::Task::launchedTask(c.executable, {}, [&heard](ns::Task* t) { heard.push_back(t->terminationStatus()); },
                                           &error);
        ASSERT_TRUE(task) << error.description();
        EXPECT_GT(task->processIdentifier(), 0);
        task->waitUntilExit();
        EXPECT_FALSE(task->isRunning());
        EXPECT_EQ(task->terminationStatus(), c.status) << c.executable;
        EXPECT_EQ(task->terminationReason(), ns::TaskTerminationReason::Exit);
        EXPECT_TRUE(heard.empty()) << "the handler runs on the main loop, not in the watcher";
        ns::RunLoop::main().runUntilIdle();
        EXPECT_EQ(heard, std::vector<int>{c.status}) << c.executable;
    }
}

TEST_F(TaskTest, TenMegabytesThroughBothPipesWithTheWaitBeforeTheRead)
{
    const size_t size = 10 * 1024 * 1024;
    ns::Data input(size);
    for (size_t i = 0; i < size; ++i)
        input[i] = uint8_t(i * 7);
    auto task = ns::make<ns::Task>();
    task->setExecutablePath("/bin/cat");
    auto in = ns::Pipe::pipe();
    in->writeData(input);
    auto out = ns::Pipe::pipe();
    task->setStandardInput(in);
    task->setStandardOutput(out);
    ASSERT_TRUE(task->launch());
    task->waitUntilExit();
    EXPECT_EQ(task->terminationStatus(), 0);
    EXPECT_TRUE(out->readDataToEndOfFile() == input);
    ns::RunLoop::main().runUntilIdle();
}

TEST_F(TaskTest, ASignalAndATimeOutEndTheProgramWithThatReason)
{
    auto killed = ns::Task::launchedTask("/bin/sleep", {"30"});
    ASSERT_TRUE(killed);
    EXPECT_TRUE(killed->isRunning());
    killed->terminate();
    killed->waitUntilExit();
    EXPECT_EQ(killed->terminationReason(), ns::TaskTerminationReason::UncaughtSignal);
    EXPECT_EQ(killed->terminationStatus(), SIGTERM);
    EXPECT_FALSE(killed->didTimeOut());

    auto slow = ns::make<ns::Task>();
    slow->setExecutablePath("/bin/sleep");
    slow->setArguments({"30"});
    slow->setTimeout(0.2);
    ASSERT_TRUE(slow->launch());
    slow->waitUntilExit();
    EXPECT_TRUE(slow->didTimeOut());
    EXPECT_EQ(slow->terminationReason(), ns::TaskTerminationReason::UncaughtSignal);
    EXPECT_EQ(slow->terminationStatus(), SIGTERM);
    // Signalling an ended task does nothing.
    slow->terminate();
    ns::RunLoop::main().runUntilIdle();
}

TEST_F(TaskTest, ArgumentsEnvironmentAndFolderReachTheProgramAsGiven)
{
    testsupport::TempFolder folder;
    auto echo = ns::make<ns::Task>();
    echo->setExecutablePath("/bin/echo");
    // A shell would run the substitution and split the words.
    echo->setArguments({"$(touch " + folder.path() + "/owned)", "a;  b", "*"});
    auto out = ns::Pipe::pipe();
    echo->setStandardOutput(out);
    ASSERT_TRUE(echo->launch());
    EXPECT_EQ(text(out->readDataToEndOfFile()), "$(touch " + folder.path() + "/owned) a;  b *\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "owned"));

    auto env = ns::make<ns::Task>();
    env->setExecutablePath("/usr/bin/env");
    env->setEnvironment(std::map<std::string, std::string>{{"GREETING", "hello world"}});
    auto envOut = ns::Pipe::pipe();
    env->setStandardOutput(envOut);
    ASSERT_TRUE(env->launch());
    EXPECT_EQ(text(envOut->readDataToEndOfFile()), "GREETING=hello world\n");

    auto pwd = ns::make<ns::Task>();
    pwd->setExecutablePath("/bin/pwd");
    pwd->setCurrentDirectoryPath(folder.path());
    auto pwdOut = ns::Pipe::pipe();
    auto pwdErr = ns::Pipe::pipe();
    pwd->setStandardOutput(pwdOut);
    pwd->setStandardError(pwdErr);
    ASSERT_TRUE(pwd->launch());
    EXPECT_EQ(text(pwdOut->readDataToEndOfFile()), std::filesystem::canonical(folder.path()).string() + "\n");
    EXPECT_TRUE(pwdErr->readDataToEndOfFile().empty());
    ns::RunLoop::main().runUntilIdle();
}

TEST_F(TaskTest, ABadConfigurationIsRefusedBeforeAnythingStarts)
{
    const struct {
        const char* name;
        std::string executable;
        std::vector<std::string> arguments;
        std::optional<std::map<std::string, std::string>> environment;
        std::string folder;
    } cases[] = {
        {"relative", "true", {}, std::nullopt, ""},
        {"missing", "/nonexistent/tool", {}, std::nullopt, ""},
        {"NUL argument", "/bin/true", {std::string("a\0b", 3)}, std::nullopt, ""},
        {"name with =", "/bin/true", {}, std::map<std::string, std::string>{{"A=B", "c"}}, ""},
        {"missing folder", "/bin/true", {}, std::nullopt, "/nonexistent/folder"},
    };
    for (const auto& c : cases) {
        auto task = ns::make<ns::Task>();
        task->setExecutablePath(c.executable);
        task->setArguments(c.arguments);
        task->setEnvironment(c.environment);
        task->setCurrentDirectoryPath(c.folder);
        ns::Error error;
        EXPECT_FALSE(task->launch(&error)) << c.name;
        EXPECT_FALSE(error.message.empty()) << c.name;
        EXPECT_EQ(task->processIdentifier(), 0) << c.name;
    }
    auto once = ns::Task::launchedTask("/bin/true", {});
    ASSERT_TRUE(once);
    EXPECT_FALSE(once->launch());
    once->waitUntilExit();
    ns::RunLoop::main().runUntilIdle();
}

} // namespace
