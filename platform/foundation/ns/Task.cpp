#include "ns/Task.h"

#include "ns/RunLoop.h"
#include "ns/SimulatedTaskBackend.h"
#include "ns/SystemTaskBackend.h"
#include "ns/TaskBackend.h"
#include "ns/Thread.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

namespace ns {

namespace {

bool hasNul(const std::string& s)
{
    return s.find('\0') != std::string::npos;
}

// How long one turn of the main loop lasts while the main thread waits
// for a program.
constexpr double kWaitSlice = 0.01;

// Turns the main run loop in its current mode until done() holds.
template <class Done>
void turnMainLoopUntil(Done done)
{
    RunLoop& loop = RunLoop::main();
    const RunLoopMode mode = loop.currentMode();
    while (!done()) {
        // What is due now first (the handler of a program that just
        // ended), then time moves on no further than the next item, so a
        // virtual clock stops where the program ends.
        loop.runFor(0, mode);
        if (done())
            return;
        loop.runFor(std::clamp(loop.nextFireTime(mode) - RunLoop::now(), 0.0, kWaitSlice), mode);
    }
}

std::mutex& backendMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::shared_ptr<TaskBackend>& backendSlot()
{
    static auto* backend = new std::shared_ptr<TaskBackend>(std::make_shared<SimulatedTaskBackend>());
    return *backend;
}

} // namespace

// --- Pipe -------------------------------------------------------------------------------

void Pipe::writeData(const Data& data)
{
    std::lock_guard<std::mutex> lock(mutex_);
    data_.insert(data_.end(), data.begin(), data.end());
}

Data Pipe::readDataToEndOfFile()
{
    if (Thread::isMainThread()) {
        turnMainLoopUntil([this] {
            std::lock_guard<std::mutex> lock(mutex_);
            return !attached_ || isClosed_;
        });
        std::lock_guard<std::mutex> lock(mutex_);
        return data_;
    }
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


void Task::setBackend(std::shared_ptr<TaskBackend> backend)
{
    std::lock_guard<std::mutex> lock(backendMutex());
    backendSlot() = backend ? std::move(backend) : std::make_shared<SimulatedTaskBackend>();
}

std::shared_ptr<TaskBackend> Task::backend()
{
    std::lock_guard<std::mutex> lock(backendMutex());
    return backendSlot();
}

std::shared_ptr<TaskBackend> Task::makeSystemBackend()
{
    return std::make_shared<SystemTaskBackend>();
}

SimulatedTaskBackend* Task::simulated()
{
    std::lock_guard<std::mutex> lock(backendMutex());
    return dynamic_cast<SimulatedTaskBackend*>(backendSlot().get());
}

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
    for (const auto& argument : arguments_) {
        if (hasNul(argument)) {
            setError(error, Error::fromErrno(EINVAL, "An argument contains a NUL character"));
            return false;
        }
    }
    if (environment_) {
        for (const auto& [name, value] : *environment_) {
            if (name.empty() || name.find('=') != std::string::npos || hasNul(name) || hasNul(value)) {
                setError(error, Error::fromErrno(EINVAL, "Invalid environment variable: " + name));
                return false;
            }
        }
    }
    if (!directory_.empty() && (directory_[0] != '/' || hasNul(directory_))) {
        setError(error, Error::fromErrno(ENOTDIR, "Not an absolute folder: " + directory_));
        return false;
    }

    TaskLaunch request{executable_, arguments_, environment_, directory_, input_, output_, error_, timeout_,
                       inheritedDescriptor_};
    for (Pipe* p : {output_.get(), error_.get()})
        if (p)
            p->attach();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        launched_ = true;
        running_ = true;
    }
    handlerPending_ = true;
    auto process = backend()->launch(request, refOf(this), error);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!process) {
        launched_ = false;
        running_ = false;
        handlerPending_ = false;
        for (Pipe* p : {output_.get(), error_.get()})
            if (p)
                p->close();
        return false;
    }
    pid_ = process->processIdentifier();
    process_ = std::move(process);
    return true;
}

void Task::processEnded(int status, TaskTerminationReason reason, bool timedOut)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        status_ = status;
        reason_ = reason;
        timedOut_ = timedOut;
    }
    for (Pipe* p : {output_.get(), error_.get()})
        if (p)
            p->close();
    ended_.notify_all();
    // Clears the pending mark whether the block runs or a reset drops it,
    // so a waiter on the main thread never waits for a handler that will
    // not come.
    struct Delivery {
        Ref<Task> task;
        ~Delivery() { task->handlerPending_ = false; }
    };
    RunLoop::main().async([delivery = std::shared_ptr<Delivery>(new Delivery{refOf(this)})] {
        Task* task = delivery->task.get();
        // A handler that waits for its own task returns at once.
        task->handlerPending_ = false;
        if (auto handler = std::move(task->terminationHandler_))
            handler(task);
    });
}

bool Task::isRunning() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void Task::waitUntilExit()
{
    if (Thread::isMainThread()) {
        auto protect = ns::protect(this);
        turnMainLoopUntil([this] { return !isRunning() && !handlerPending_; });
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return !running_; });
}

void Task::signal(int sig)
{
    TaskProcess* process = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_)
            return;
        process = process_.get();
    }
    // The backend keeps the program's id from being reused until it has
    // reaped it, and ignores a signal after that; the task's lock is not
    // held so that a backend that ends the program at once can report it.
    if (process)
        process->signal(sig);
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
