#include "ns/Task.h"

#include "ns/Pidfd.h"
#include "ns/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace ns {

// --- Pipe -------------------------------------------------------------------------------

void Pipe::writeData(const Data& data)
{
    std::lock_guard<std::mutex> lock(mutex_);
    data_.insert(data_.end(), data.begin(), data.end());
}

Data Pipe::readDataToEndOfFile()
{
    std::unique_lock<std::mutex> lock(mutex_);
    closed_.wait(lock, [this] { return !attached_ || isClosed_; });
    return data_;
}

Data Pipe::availableData() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return data_;
}

Data Pipe::takeInput()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(data_, {});
}

void Pipe::append(const char* bytes, size_t count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    data_.insert(data_.end(), bytes, bytes + count);
}

void Pipe::attach()
{
    std::lock_guard<std::mutex> lock(mutex_);
    attached_ = true;
    isClosed_ = false;
}

void Pipe::close()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        isClosed_ = true;
    }
    closed_.notify_all();
}

// --- Task -------------------------------------------------------------------------------

namespace {

constexpr double kKillGrace = 2.0;

bool hasNul(const std::string& s)
{
    return s.find('\0') != std::string::npos;
}

// Both ends close on exec; the child's end is put in place by the spawn.
bool makePipe(int fds[2], Error* error)
{
    if (::pipe2(fds, O_CLOEXEC) == 0)
        return true;
    setError(error, Error::fromLastErrno("Cannot make a pipe"));
    return false;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

Task::Task() = default;

Task::~Task() = default;

Ref<Task> Task::launchedTask(std::string executablePath, std::vector<std::string> arguments,
                             std::function<void(Task*)> terminationHandler, Error* error)
{
    auto task = make<Task>();
    task->setExecutablePath(std::move(executablePath));
    task->setArguments(std::move(arguments));
    task->setTerminationHandler(std::move(terminationHandler));
    if (!task->launch(error))
        return nullptr;
    return task;
}

bool Task::launch(Error* error)
{
    if (launched_) {
        setError(error, Error::fromErrno(EBUSY, "The task was launched already"));
        return false;
    }
    if (executable_.empty() || executable_[0] != '/' || hasNul(executable_)) {
        setError(error, Error::fromErrno(EINVAL, "Not an absolute executable path: " + executable_));
        return false;
    }
    if (::access(executable_.c_str(), X_OK) != 0) {
        setError(error, Error::fromLastErrno("Cannot run " + executable_));
        return false;
    }
    for (const auto& argument : arguments_) {
        if (hasNul(argument)) {
            setError(error, Error::fromErrno(EINVAL, "An argument contains a NUL character"));
            return false;
        }
    }
    std::vector<std::string> envStrings;
    if (environment_) {
        for (const auto& [name, value] : *environment_) {
            if (name.empty() || name.find('=') != std::string::npos || hasNul(name) || hasNul(value)) {
                setError(error, Error::fromErrno(EINVAL, "Invalid environment variable: " + name));
                return false;
            }
            envStrings.push_back(name + "=" + value);
        }
    }
    if (!directory_.empty()) {
        struct stat st {};
        if (hasNul(directory_) || ::stat(directory_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            setError(error, Error::fromErrno(ENOTDIR, "No such folder: " + directory_));
            return false;
        }
    }

    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]})
            closeFd(*fd);
    };
    if ((input_ && !makePipe(in, error)) || (output_ && !makePipe(out, error)) || (error_ && !makePipe(err, error))) {
        closeAll();
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input_)
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    if (output_)
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (error_)
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    if (!directory_.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory_.c_str());
    // The program starts with default signal handling and nothing blocked,
    // whatever this process has set up.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv{const_cast<char*>(executable_.c_str())};
    for (const auto& a : arguments_)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, executable_.c_str(), &actions, &attr, argv.data(),
                           environment_ ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    closeFd(in[0]);
    closeFd(out[1]);
    closeFd(err[1]);
    if (rc != 0) {
        closeAll();
        setError(error, Error::fromErrno(rc, "Cannot start " + executable_));
        return false;
    }
    int pidfd = openPidfd(pid);
    for (int fd : {in[1], out[0], err[0]})
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    for (Pipe* p : {output_.get(), error_.get()})
        if (p)
            p->attach();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        launched_ = true;
        running_ = true;
        pid_ = int(pid);
    }
    RunLoop::main().beginBackgroundWork();
    std::thread([this, self = refOf(this), in = in[1], out = out[0], errFd = err[0], pidfd]() mutable {
        watch(std::move(self), in, out, errFd, pidfd);
    }).detach();
    return true;
}

void Task::watch(Ref<Task> self, int inFd, int outFd, int errFd, int pidfd)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Data input = input_ ? input_->takeInput() : Data();
    size_t written = 0;
    if (inFd >= 0 && input.empty())
        closeFd(inFd);
    bool exited = false;
    bool termSent = false;
    bool killSent = false;
    char buffer[65536];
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
        if (timeout_ > 0 && !exited) {
            if (!termSent && elapsed >= timeout_) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    timedOut_ = true;
                }
                signal(SIGTERM);
                termSent = true;
            } else if (termSent && !killSent && elapsed >= timeout_ + kKillGrace) {
                signal(SIGKILL);
                killSent = true;
            }
        }
        int wait = -1;
        if (timeout_ > 0 && !killSent)
            wait = int(((termSent ? timeout_ + kKillGrace : timeout_) - elapsed) * 1000) + 1;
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
            ssize_t n = ::write(inFd, input.data() + written, input.size() - written);
            if (n > 0)
                written += size_t(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                closeFd(inFd);
        }
        if (fds[2].revents)
            drain(outFd, output_.get());
        if (fds[3].revents)
            drain(errFd, error_.get());
        if (!exited && (pidfd < 0 || fds[0].revents)) {
            // Looked at, not reaped: the id stays this program's until then.
            siginfo_t info {};
            if (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0)
                exited = true;
        }
        if (exited && wait == 0) {
            // One last look: stop at whatever is not there yet.
            if (outFd >= 0)
                drain(outFd, output_.get());
            if (errFd >= 0)
                drain(errFd, error_.get());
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
        std::lock_guard<std::mutex> lock(mutex_);
        while (::waitpid(pid_t(pid_), &status, 0) < 0 && errno == EINTR) {
        }
        running_ = false;
        if (WIFSIGNALED(status)) {
            reason_ = TaskTerminationReason::UncaughtSignal;
            status_ = WTERMSIG(status);
        } else {
            reason_ = TaskTerminationReason::Exit;
            status_ = WEXITSTATUS(status);
        }
    }
    for (Pipe* p : {output_.get(), error_.get()})
        if (p)
            p->close();
    ended_.notify_all();
    RunLoop::main().async([self = std::move(self)] {
        if (auto handler = std::move(self->terminationHandler_))
            handler(self.get());
    });
    RunLoop::main().endBackgroundWork();
}

bool Task::isRunning() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void Task::waitUntilExit()
{
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return !running_; });
}

void Task::signal(int sig)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_ && pid_ > 0)
        ::kill(pid_t(pid_), sig);
}

void Task::terminate()
{
    signal(SIGTERM);
}

void Task::interrupt()
{
    signal(SIGINT);
}

int Task::terminationStatus() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

TaskTerminationReason Task::terminationReason() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return reason_;
}

bool Task::didTimeOut() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return timedOut_;
}

} // namespace ns
