/*
 * Starts a program with posix_spawn and follows it from a detached thread until its end is
 * reported. The launch checks the path and folder, makes the pipes and spawns, then hands this
 * side's pipe ends and the pidfd to the thread, which closes them. The thread moves bytes between
 * those ends and the task's Pipe objects, sends the time-out signals, reaps the program and tells
 * the task. The caller's handle and the thread share one record of the process id, whose lock
 * orders signals against reaping.
 */
#include "ns/SystemTaskBackend.h"

#include "ns/Error.h"
#include "ns/Pidfd.h"
#include "ns/RunLoop.h"
#include "ns/SpawnAttributes.h"
#include "ns/Task.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace ns {

namespace {

// Both ends close on exec; the child's end is put in place by the spawn.
bool makePipe(int fds[2], Error* error)
{
    // The flag is set as the pipe is made, so a program started by another thread at that moment
    // cannot inherit an end and keep the stream from ever reaching end of file.
    if (::pipe2(fds, O_CLOEXEC) == 0)
        return true;
    setError(error, Error::fromLastErrno("Cannot make a pipe"));
    return false;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    // The -1 makes a second close do nothing, and poll skips negative descriptors, so a closed
    // stream drops out of the watch loop by itself.
    fd = -1;
}

// One spawned program: its id, valid for signals until the watcher has
// reaped it.
struct SpawnedProgram {
    std::mutex mutex;
    pid_t pid = 0;
    // Changes once, under the mutex; after that the system may give the id to another program. pid
    // is set before the record is shared and stays as it is.
    bool reaped = false;
};

class SpawnedProcess : public TaskProcess {
public:
    explicit SpawnedProcess(std::shared_ptr<SpawnedProgram> program) : program_(std::move(program)) {}

    int processIdentifier() const override { return int(program_->pid); }

    void signal(int signalNumber) override
    {
        std::lock_guard<std::mutex> lock(program_->mutex);
        // The test for a positive id matters: kill with 0 would signal this process's own group.
        if (!program_->reaped && program_->pid > 0)
            ::kill(program_->pid, signalNumber);
    }

private:
    std::shared_ptr<SpawnedProgram> program_;
};

// Feeds the input, drains the outputs, applies the time-out, then reaps the
// program and reports its end to the task.
void watch(const TaskLaunch& launch, const Ref<Task>& task, const std::shared_ptr<SpawnedProgram>& program, int inFd,
           int outFd, int errFd, int pidfd)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double timeout = launch.timeout;
    // Taking the input empties the Pipe, so bytes written to it after this point do not reach the
    // program.
    Data input = launch.input ? launch.input->takeInput() : Data();
    size_t written = 0;
    // With nothing to send, closing at once gives the program end of file instead of leaving it
    // waiting for input.
    if (inFd >= 0 && input.empty())
        closeFd(inFd);
    bool exited = false;
    bool termSent = false;
    bool killSent = false;
    bool timedOut = false;
    SpawnedProcess signaller(program);
    char buffer[65536];
    // Reads until the pipe is empty for now, which relies on the descriptor being non-blocking.
    // End of file or a real error closes it, and the -1 left behind is what lets the loop below
    // finish.
    auto drain = [&](int& fd, Pipe* pipe) {
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                pipe->append(buffer, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                closeFd(fd);
            return;
        }
    };
    while (!exited || outFd >= 0 || errFd >= 0) {
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (timeout > 0 && !exited) {
            // The program first gets SIGTERM and the chance to end by itself, then SIGKILL after
            // the grace period. timedOut stays set even if it then exits normally.
            if (!termSent && elapsed >= timeout) {
                timedOut = true;
                signaller.signal(SIGTERM);
                termSent = true;
            } else if (termSent && !killSent && elapsed >= timeout + kTaskKillGrace) {
                signaller.signal(SIGKILL);
                killSent = true;
            }
        }
        int wait = -1;
        // The time left until the next signal in milliseconds, plus one for the fraction that
        // int() cuts off: with a time-out of 30 and 29.9996 seconds gone, 0.4 ms becomes 1, not 0,
        // so poll does not spin. After SIGKILL no deadline remains.
        if (timeout > 0 && !killSent)
            wait = int(((termSent ? timeout + kTaskKillGrace : timeout) - elapsed) * 1000) + 1;
        // Without a pidfd poll cannot report the end of the program, so the loop wakes at least
        // every 20 ms to ask waitid.
        if (pidfd < 0 && !exited)
            wait = wait < 0 ? 20 : std::min(wait, 20);
        // Once the program has ended, what is left in the pipes is read; a
        // descendant that keeps them open is not waited for.
        if (exited)
            wait = 0;
        struct pollfd fds[4] = {{pidfd, POLLIN, 0}, {inFd, POLLOUT, 0}, {outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        if (exited)
            fds[0].fd = -1;
        int ready = ::poll(fds, 4, wait);
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[1].revents) {
            // A pipe may take only part of the input: of 100000 bytes a first write of 65536
            // leaves 34464 for later rounds. Closing after the last byte tells the program that
            // its input is complete.
            ssize_t n = ::write(inFd, input.data() + written, input.size() - written);
            if (n > 0)
                written += size_t(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                closeFd(inFd);
        }
        if (fds[2].revents)
            drain(outFd, launch.output.get());
        if (fds[3].revents)
            drain(errFd, launch.error.get());
        if (!exited && (pidfd < 0 || fds[0].revents)) {
            // Looked at, not reaped: the id stays this program's until then.
            siginfo_t info {};
            // With WNOHANG waitid also returns 0 while the program still runs; only a filled-in
            // si_pid shows that it has ended, so info must start zeroed.
            if (::waitid(P_PID, id_t(program->pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0)
                exited = true;
        }
        // The wait of 0 is set at the top of the round after the exit was seen, so the pipes are
        // normally polled once more before this last drain. Closing both outputs then ends the
        // loop.
        if (exited && wait == 0) {
            // One last look: stop at whatever is not there yet.
            if (outFd >= 0)
                drain(outFd, launch.output.get());
            if (errFd >= 0)
                drain(errFd, launch.error.get());
            closeFd(outFd);
            closeFd(errFd);
        }
    }
    closeFd(inFd);
    closeFd(outFd);
    closeFd(errFd);
    if (pidfd >= 0)
        ::close(pidfd);
    int status = 0;
    {
        // Reaped under the lock, so no signal can reach a recycled id.
        std::lock_guard<std::mutex> lock(program->mutex);
        while (::waitpid(program->pid, &status, 0) < 0 && errno == EINTR) {
        }
        program->reaped = true;
    }
    // The reason tells equal numbers apart: an exit with status 15 and a death by SIGTERM both
    // report 15.
    if (WIFSIGNALED(status))
        task->processEnded(WTERMSIG(status), TaskTerminationReason::UncaughtSignal, timedOut);
    else
        task->processEnded(WEXITSTATUS(status), TaskTerminationReason::Exit, timedOut);
}

} // namespace

// Returns as soon as the program is started. Task::launch has already refused relative paths and
// NUL characters, and a null result makes it undo its running state.
std::unique_ptr<TaskProcess> SystemTaskBackend::launch(const TaskLaunch& launch, Ref<Task> task, Error* error)
{
    // Checked before any pipe exists, so a missing or non-executable file is reported with its own
    // errno. What only the spawn can detect is reported from rc further down.
    if (::access(launch.executablePath.c_str(), X_OK) != 0) {
        setError(error, Error::fromLastErrno("Cannot run " + launch.executablePath));
        return nullptr;
    }
    if (!launch.currentDirectoryPath.empty()) {
        struct stat st {};
        if (::stat(launch.currentDirectoryPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            setError(error, Error::fromErrno(ENOTDIR, "No such folder: " + launch.currentDirectoryPath));
            return nullptr;
        }
    }
    std::vector<std::string> envStrings;
    if (launch.environment)
        for (const auto& [name, value] : *launch.environment)
            envStrings.push_back(name + "=" + value);

    // A stream the task did not set keeps -1 at both ends, so the closing and watching code needs
    // no separate case for it.
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]})
            closeFd(*fd);
    };
    // Stops at the first pipe that cannot be made, whose error is already set; closeAll then
    // releases the ones made before it.
    if ((launch.input && !makePipe(in, error)) || (launch.output && !makePipe(out, error)) ||
        (launch.error && !makePipe(err, error))) {
        closeAll();
        return nullptr;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 stays open across exec, while the original ends close by their flag.
    if (launch.input)
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    if (launch.output)
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (launch.error)
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The folder changes in the child alone; calling chdir here would move every thread of this
    // process.
    if (!launch.currentDirectoryPath.empty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.currentDirectoryPath.c_str());
    // dup2 onto 3 clears close-on-exec there, whatever the source had.
    if (launch.inheritedDescriptor >= 0)
        posix_spawn_file_actions_adddup2(&actions, launch.inheritedDescriptor, STDERR_FILENO + 1);
    closeInheritedDescriptors(actions, launch.inheritedDescriptor >= 0);
    posix_spawnattr_t attr;
    initCleanSpawnAttributes(attr);

    std::vector<char*> argv{const_cast<char*>(launch.executablePath.c_str())};
    for (const auto& a : launch.arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // These pointers lead into envStrings, which must not grow or go away before the spawn.
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // No environment passes on this process's own, while an empty map gives the program an empty
    // one.
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, launch.executablePath.c_str(), &actions, &attr, argv.data(),
                           launch.environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The child's ends are closed here whether or not the spawn worked. If out[1] stayed open in
    // this process, reading out[0] would never reach end of file.
    closeFd(in[0]);
    closeFd(out[1]);
    closeFd(err[1]);
    // posix_spawn returns its error number directly, so rc is used and not errno.
    if (rc != 0) {
        closeAll();
        setError(error, Error::fromErrno(rc, "Cannot start " + launch.executablePath));
        return nullptr;
    }
    int pidfd = openPidfd(pid);
    // One thread serves all three pipes and the time-out, so no read or write may block it. The
    // mode applies to this side's ends only; the program's ends keep blocking as usual.
    for (int fd : {in[1], out[0], err[0]})
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto program = std::make_shared<SpawnedProgram>();
    program->pid = pid;
    // Counted before the thread starts, so a program that ends at once cannot report the end of
    // the work before its beginning.
    RunLoop::main().beginBackgroundWork();
    // The thread outlives this call, so it captures a copy of launch and its own reference to the
    // task, which keeps the task alive until its end has been reported.
    std::thread([launch, task = std::move(task), program, in = in[1], out = out[0], errFd = err[0], pidfd] {
        watch(launch, task, program, in, out, errFd, pidfd);
        RunLoop::main().endBackgroundWork();
    }).detach();
    return std::make_unique<SpawnedProcess>(program);
}

} // namespace ns
