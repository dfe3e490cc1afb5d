// Processes through the real backend: exit status and reason, pipes that
// hold more than the kernel buffers, signals and time-outs, the
// termination handler on the main loop, and arguments that no shell reads.
// Then the simulated machine's scripted programs, and waiting with the main
// loop turning.
#include "ns/RunLoop.h"
#include "ns/SimulatedTaskBackend.h"
#include "ns/Task.h"
#include "ns/Timer.h"
#include "support/TempFolder.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

class TaskTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and the system backend installed after it, so that this
        // backend is the one in place when a test body launches its tasks.
        VirtualTimeTest::SetUp();
        ns::Task::setBackend(ns::Task::makeSystemBackend());
    }
};

// Turns captured bytes into a string by length, so a NUL byte in the output would not cut it
// short. The tests compare whole outputs with it, trailing newline included.
std::string text(const ns::Data& data)
{
    return std::string(data.begin(), data.end());
}

// Checks that a wait on the main thread does the handler's delivery itself and that the loop does
// not deliver it a second time.
TEST_F(TaskTest, ExitStatusAndTheHandlerOnTheMainLoop)
{
    const struct {
        const char* executable;
        int status;
    } cases[] = {{"/bin/true", 0}, {"/bin/false", 1}};
    for (const auto& c : cases) {
        // The handler holds a reference to this vector, which is declared before the task and so
        // is destroyed after it.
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
        // The loop has not been turned explicitly yet, so the one entry here can come only from
        // the launch or the wait. For /bin/false the vector must be {1}.
        EXPECT_EQ(heard, std::vector<int>{c.status}) << "the main thread's wait ran the handler: " << c.executable;
        ns::RunLoop::main().runUntilIdle();
        // Had the wait left a delivery queued as well, turning the loop would have made this 2.
        EXPECT_EQ(heard.size(), 1u) << c.executable;
    }
}

// The wait comes before the read on purpose. cat stops writing once its output pipe is full, and
// then stops reading too, so the wait can return only if the task feeds the input and collects the
// output while cat runs.
TEST_F(TaskTest, TenMegabytesThroughBothPipesWithTheWaitBeforeTheRead)
{
    const size_t size = 10 * 1024 * 1024;
    ns::Data input(size);
    // The product is cut to one byte, so i = 37 gives 259, stored as 3. Since 7 is odd, the
    // pattern runs through all 256 byte values before it repeats, and a lost or shifted byte shows
    // in the comparison.
    for (size_t i = 0; i < size; ++i)
        input[i] = uint8_t(i * 7);
    auto task = ns::make<ns::Task>();
    task->setExecutablePath("/bin/cat");
    auto in = ns::Pipe::pipe();
    // Nothing reads from the pipe yet, so this call has to accept all ten megabytes without
    // waiting for a reader.
    in->writeData(input);
    auto out = ns::Pipe::pipe();
    task->setStandardInput(in);
    task->setStandardOutput(out);
    ASSERT_TRUE(task->launch());
    task->waitUntilExit();
    EXPECT_EQ(task->terminationStatus(), 0);
    // The comparison is made inside EXPECT_TRUE, which keeps a failure from printing two buffers
    // of ten megabytes.
    EXPECT_TRUE(out->readDataToEndOfFile() == input);
    ns::RunLoop::main().runUntilIdle();
}

// Both ways of ending a program give the reason UncaughtSignal and the status SIGTERM. Here
// terminationStatus holds the signal's number, not an exit code, so a caller has to look at the
// reason before reading it.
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
    // The limit is a fifth of a second against a sleep of thirty, so the program cannot finish by
    // itself first.
    slow->setTimeout(0.2);
    ASSERT_TRUE(slow->launch());
    slow->waitUntilExit();
    // This flag is what tells a time-out from a call to terminate(): the reason and the status
    // below are the same as for the task killed above.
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
    // echo puts one space between its arguments. The two spaces inside "a;  b" and the bare * come
    // back unchanged, which they would not after word splitting and file name expansion.
    EXPECT_EQ(text(out->readDataToEndOfFile()), "$(touch " + folder.path() + "/owned) a;  b *\n");
    // Had the substitution been run, touch would have left this file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "owned"));

    auto env = ns::make<ns::Task>();
    env->setExecutablePath("/usr/bin/env");
    // The map replaces the inherited environment instead of adding to it: env prints every
    // variable it has, and the output below is this single line.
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
    // The folder may be reached through a symbolic link, while the program prints the resolved
    // path, so the expected path is resolved too.
    EXPECT_EQ(text(pwdOut->readDataToEndOfFile()), std::filesystem::canonical(folder.path()).string() + "\n");
    EXPECT_TRUE(pwdErr->readDataToEndOfFile().empty());
    ns::RunLoop::main().runUntilIdle();
}

// A program gets the three standard descriptors and none of this
// process's others, even one opened without close-on-exec.
TEST_F(TaskTest, AProgramInheritsOnlyTheStandardDescriptors)
{
    // Without O_CLOEXEC the kernel keeps this descriptor open across exec, so its absence in the
    // program has to be the launch's doing.
    const int plain = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(plain, 0);
    // F_DUPFD gives the lowest free number from 200 up, and the copy has no close-on-exec flag. A
    // launch that closed just the first few descriptors would let this one through.
    const int high = ::fcntl(plain, F_DUPFD, 200);
    ASSERT_GE(high, 200);
    // The script names each listed descriptor that is open in the shell and then prints "done", so
    // a lone "done" means that neither came along and that the script ran to its end.
    const std::string script = "for fd in " + std::to_string(plain) + " " + std::to_string(high) +
                               "; do [ -e /proc/self/fd/$fd ] && echo \"$fd inherited\"; done; echo done";
    auto shell = ns::make<ns::Task>();
    shell->setExecutablePath("/bin/sh");
    shell->setArguments({"-c", script});
    auto out = ns::Pipe::pipe();
    shell->setStandardOutput(out);
    ASSERT_TRUE(shell->launch());
    EXPECT_EQ(text(out->readDataToEndOfFile()), "done\n");
    shell->waitUntilExit();
    ::close(high);
    ::close(plain);
}

TEST_F(TaskTest, AGivenChannelIsTheProgramsDescriptorThreeAndNothingElseComesAlong)
{
    // The first end stays here for reading. The second is moved to a high number and handed to the
    // program.
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const int other = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // The copy loses the close-on-exec flag of the descriptor it was made from, so it would reach
    // the program if the launch did not keep it out.
    const int high = ::fcntl(other, F_DUPFD, 200);
    // Whatever number the channel has here, the program finds it at 3.
    const int channel = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 150);
    ::close(pair[1]);
    // The shell writes to 3, then looks for 4, the stray descriptor and the channel under its
    // number in this process. Finding the last would mean that the channel had been passed twice.
    const std::string script = "echo hello >&3; for fd in 4 " + std::to_string(high) + " " +
                               std::to_string(channel) + "; do [ -e /proc/self/fd/$fd ] && echo \"$fd\"; done; echo done";
    auto shell = ns::make<ns::Task>();
    shell->setExecutablePath("/bin/sh");
    shell->setArguments({"-c", script});
    // The number given is 150 or higher, so the launch has to move it to 3 and cannot rely on it
    // being there already.
    shell->setInheritedDescriptor(channel);
    auto out = ns::Pipe::pipe();
    shell->setStandardOutput(out);
    ASSERT_TRUE(shell->launch());
    ::close(channel);
    // This process closes its copy of the channel right after the launch, so the program must have
    // its own by then for the echo to succeed.
    EXPECT_EQ(text(out->readDataToEndOfFile()), "done\n");
    shell->waitUntilExit();
    // The zeroed buffer is longer than the message, so the bytes read are followed by a terminator
    // and can be taken as a C string.
    char got[16] = {};
    // "hello" and its newline make 6 bytes. They wait in the socket's buffer after the shell has
    // exited.
    EXPECT_EQ(::read(pair[0], got, sizeof got), 6);
    EXPECT_EQ(std::string(got), "hello\n");
    ::close(pair[0]);
    ::close(high);
    ::close(other);
}

TEST_F(TaskTest, ABadConfigurationIsRefusedBeforeAnythingStarts)
{
    // Each row has one thing wrong and is otherwise launchable. The NUL argument is built with an
    // explicit length of 3, since a string made from the bare literal would end after "a".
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
        // A refusal has to show in three places: the result is false, the error carries a message,
        // and the process identifier is still 0.
        EXPECT_FALSE(task->launch(&error)) << c.name;
        EXPECT_FALSE(error.message.empty()) << c.name;
        EXPECT_EQ(task->processIdentifier(), 0) << c.name;
    }
    auto once = ns::Task::launchedTask("/bin/true", {});
    ASSERT_TRUE(once);
    // A task object starts one program in its life; a second launch is refused whether or not the
    // first program has ended.
    EXPECT_FALSE(once->launch());
    once->waitUntilExit();
    ns::RunLoop::main().runUntilIdle();
}

// --- The simulated machine ------------------------------------------------------------

class SimulatedTaskTest : public testsupport::VirtualTimeTest {
protected:
    ns::SimulatedTaskBackend& machine()
    {
        auto* simulated = ns::Task::simulated();
        EXPECT_TRUE(simulated) << "the simulated backend is the default";
        return *simulated;
    }
};

// Builds a scripted run without output. The duration is in seconds of the fixture's virtual clock,
// so a run of 600 costs the test no real time.
ns::SimulatedProgramRun program(int status, double duration, bool ignoresTerminate = false)
{
    ns::SimulatedProgramRun run;
    run.status = status;
    run.duration = duration;
    run.ignoresTerminate = ignoresTerminate;
    return run;
}

ns::Data bytes(const std::string& text)
{
    return ns::Data(text.begin(), text.end());
}

// Follows one scripted program from launch to end: what the script is given, what the pipes and
// the handler get from it, and what the machine records about the launch.
TEST_F(SimulatedTaskTest, AScriptedProgramSeesWhatItWasGivenAndAnswersOnTheMainLoop)
{
    // It answers its input upper-cased and exits with the number of arguments.
    ASSERT_TRUE(machine().setProgram("/usr/bin/shout", [](const ns::SimulatedProgramLaunch& launch) {
        ns::SimulatedProgramRun run;
        for (uint8_t c : launch.standardInput)
            run.standardOutput.push_back(uint8_t(std::toupper(c)));
        run.standardError = bytes("warned\n");
        // Two arguments are given below, so the exit status is 2 and shows that the script saw
        // them as separate arguments.
        run.status = int(launch.arguments.size());
        run.duration = 2;
        return run;
    }));
    EXPECT_FALSE(machine().setProgram("shout", ns::SimulatedProgramRun{})) << "an executable is a full path";

    std::vector<std::string> heard;
    auto task = ns::make<ns::Task>();
    task->setExecutablePath("/usr/bin/shout");
    task->setArguments({"$(rm -rf ~)", "two"});
    task->setEnvironment(std::map<std::string, std::string>{{"LANG", "C"}});
    task->setCurrentDirectoryPath("/tmp");
    auto in = ns::Pipe::pipe();
    in->writeData(bytes("hello"));
    auto out = ns::Pipe::pipe();
    auto err = ns::Pipe::pipe();
    task->setStandardInput(in);
    task->setStandardOutput(out);
    task->setStandardError(err);
    // The handler and the read further down both see the whole "HELLO", so reading it in one place
    // does not use it up for the other.
    task->setTerminationHandler([&heard](ns::Task* ended) { heard.push_back(text(ended->standardOutput()->availableData())); });
    ASSERT_TRUE(task->launch());
    EXPECT_TRUE(task->isRunning());
    EXPECT_GE(task->processIdentifier(), 40000);

    EXPECT_EQ(text(out->readDataToEndOfFile()), "HELLO") << "the read turned the loop until the program ended";
    // Exactly the scripted duration has passed on the virtual clock.
    EXPECT_DOUBLE_EQ(elapsed(), 2);
    EXPECT_EQ(text(err->availableData()), "warned\n");
    task->waitUntilExit();
    EXPECT_EQ(task->terminationStatus(), 2);
    EXPECT_EQ(task->terminationReason(), ns::TaskTerminationReason::Exit);
    EXPECT_EQ(heard, std::vector<std::string>{"HELLO"});

    // The list keeps ended programs too, in the order of their launches, with the input and
    // settings each one was given.
    const auto launches = machine().launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].executablePath, "/usr/bin/shout");
    EXPECT_EQ(launches[0].arguments, (std::vector<std::string>{"$(rm -rf ~)", "two"}));
    EXPECT_EQ(launches[0].environment, (std::map<std::string, std::string>{{"LANG", "C"}}));
    EXPECT_EQ(launches[0].currentDirectoryPath, "/tmp");
    EXPECT_EQ(text(launches[0].standardInput), "hello");
    EXPECT_FALSE(launches[0].running);
    EXPECT_EQ(machine().runningCount(), 0u);

    // A program the machine does not have cannot start, and nothing runs.
    ns::Error missing;
    EXPECT_FALSE(ns::Task::launchedTask("/usr/bin/absent", {}, {}, &missing));
    // The message names the path that could not be started.
    EXPECT_NE(missing.message.find("/usr/bin/absent"), std::string::npos) << missing.message;
    // The refused launch adds no record, so the count stays at 1.
    EXPECT_EQ(machine().launches().size(), 1u);
    EXPECT_TRUE(machine().removeProgram("/usr/bin/shout"));
    EXPECT_FALSE(ns::Task::launchedTask("/usr/bin/shout", {}));
}

// Compares the two ways of waiting: on the main thread the wait moves the virtual clock itself,
// while on another thread it depends on the main thread to do so.
TEST_F(SimulatedTaskTest, WaitingOnTheMainThreadTurnsTheLoopAndElsewhereBlocks)
{
    machine().setProgram("/usr/bin/slow", program(0, 5));
    std::vector<double> ticks;
    auto timer = ns::Timer::scheduledTimer(1, true, [&](ns::Timer&) { ticks.push_back(elapsed()); });
    bool handled = false;
    auto task = ns::Task::launchedTask("/usr/bin/slow", {}, [&handled](ns::Task*) { handled = true; });
    ASSERT_TRUE(task);
    task->waitUntilExit();
    // The tick at 5 falls at the same moment as the program's end and is still delivered.
    EXPECT_EQ(ticks, (std::vector<double>{1, 2, 3, 4, 5})) << "timers fired while the main thread waited";
    EXPECT_TRUE(handled);
    // The timer repeats and its closure refers to this test's vector, so it is stopped before the
    // loop is turned again.
    timer->invalidate();

    // Another thread's wait blocks until the main loop has ended the program.
    auto other = ns::Task::launchedTask("/usr/bin/slow", {});
    ASSERT_TRUE(other);
    // One thread writes the flag while the other reads it, hence the atomic.
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        other->waitUntilExit();
        returned = true;
    });
    runFor(4);
    EXPECT_FALSE(returned) << "the program still runs";
    // The fifth second ends the program. It has to pass before the join, because a joined main
    // thread would no longer turn the loop and the waiter would stay blocked.
    runFor(1);
    waiter.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(other->isRunning());
}

// The three programs run one after the other on the same clock, so the elapsed times add up: 0
// after the first, 12 after the second and 13 after the third.
TEST_F(SimulatedTaskTest, SignalsAndTimeOutsEndAProgramAsTheRealOneWould)
{
    machine().setProgram("/usr/bin/daemon", program(0, 600));
    // With ignoresTerminate set, this program also outlives the SIGINT sent below, not just
    // SIGTERM.
    machine().setProgram("/usr/bin/stubborn", program(0, 600, true));
    machine().setProgram("/usr/bin/quick", program(4, 1));

    auto daemon = ns::Task::launchedTask("/usr/bin/daemon", {});
    ASSERT_TRUE(daemon);
    daemon->terminate();
    daemon->waitUntilExit();
    EXPECT_EQ(daemon->terminationReason(), ns::TaskTerminationReason::UncaughtSignal);
    EXPECT_EQ(daemon->terminationStatus(), SIGTERM);
    EXPECT_FALSE(daemon->didTimeOut());
    EXPECT_DOUBLE_EQ(elapsed(), 0) << "it ended as it was told";

    // A time-out's SIGTERM goes unheeded, the SIGKILL two seconds later not.
    auto stubborn = ns::make<ns::Task>();
    stubborn->setExecutablePath("/usr/bin/stubborn");
    stubborn->setTimeout(10);
    ASSERT_TRUE(stubborn->launch());
    stubborn->interrupt();
    stubborn->waitUntilExit();
    // The SIGTERM comes at 10 and the SIGKILL at 12, when the program ends.
    EXPECT_DOUBLE_EQ(elapsed(), 12);
    EXPECT_TRUE(stubborn->didTimeOut());
    EXPECT_EQ(stubborn->terminationReason(), ns::TaskTerminationReason::UncaughtSignal);
    EXPECT_EQ(stubborn->terminationStatus(), SIGKILL);
    // Index 1 is the second launch of this test. Ignored signals are recorded along with the one
    // that ended the program.
    EXPECT_EQ(machine().launches()[1].signals, (std::vector<int>{SIGINT, SIGTERM, SIGKILL}));

    // A program that ends before its time-out leaves nothing scheduled.
    auto quick = ns::make<ns::Task>();
    quick->setExecutablePath("/usr/bin/quick");
    quick->setTimeout(30);
    ASSERT_TRUE(quick->launch());
    runUntilIdle();
    // The clock stood at 12 and the program ran for 1. A time-out still scheduled would have drawn
    // the idle run on to 42.
    EXPECT_DOUBLE_EQ(elapsed(), 13);
    EXPECT_FALSE(quick->didTimeOut());
    EXPECT_EQ(quick->terminationStatus(), 4);
    quick->terminate();
    EXPECT_TRUE(machine().launches()[2].signals.empty()) << "an ended program is not signalled";
}

} // namespace
