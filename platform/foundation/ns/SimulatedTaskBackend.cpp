/*
 * Plays scripted programs, with timers on the main run loop standing in for their running time.
 * launch() finds the script for the path, records the launch, asks the script what the run will
 * be, then schedules its end and an optional time-out. Natural ends and fatal signals meet in
 * Running::end(), where the running flag lets only the first through. The backend's mutex guards
 * the programs and the launch list, and each launch has a mutex of its own; where both are held,
 * the backend's is taken first.
 */
#include "ns/SimulatedTaskBackend.h"

#include "ns/Error.h"
#include "ns/RunLoop.h"
#include "ns/Thread.h"
#include "ns/Timer.h"

#include <cerrno>
#include <csignal>
#include <utility>

namespace ns {

// The state of one launch, shared by the backend's list, the process handle and the timer blocks.
// It must be owned by a shared_ptr, because after() takes a weak reference to it.
struct SimulatedTaskBackend::Running : std::enable_shared_from_this<Running> {
    std::mutex mutex;
    SimulatedProgramLaunch record;
    SimulatedProgramRun run;
    TaskLaunch launch;
    // Let go of once the program has ended.
    Ref<Task> task;
    bool timedOut = false;
    // The end and the time-out's signals, stopped once the program ends.
    std::vector<Ref<Timer>> timers;

    // Schedules block on the main loop in every mode; from another thread,
    // through the next pass.
    void after(double delay, std::function<void(Running&)> block);

    // Ends the program once: its output into the pipes, then the task hears.
    void end(int status, TaskTerminationReason reason)
    {
        // Both are moved out under the lock and used after it is released, so a task that calls
        // back into signal() or launches() does not block on this mutex. Emptying the members also
        // breaks the cycle in which a launch holds timers whose blocks hold the launch.
        Ref<Task> ended;
        std::vector<Ref<Timer>> pending;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!record.running)
                return;
            record.running = false;
            ended = std::move(task);
            pending = std::move(timers);
        }
        auto stop = [pending = std::move(pending)] {
            for (const auto& timer : pending)
                timer->invalidate();
        };
        // Off the main thread the stop is queued there, so it cannot fall between after() storing
        // a timer and adding it to the loop.
        if (Thread::isMainThread())
            stop();
        else
            RunLoop::main().async(std::move(stop));
        if (launch.output)
            launch.output->append(reinterpret_cast<const char*>(run.standardOutput.data()), run.standardOutput.size());
        if (launch.error)
            launch.error->append(reinterpret_cast<const char*>(run.standardError.data()), run.standardError.size());
        ended->processEnded(status, reason, timedOut);
    }

    void signal(int signalNumber, bool fromTimeOut = false)
    {
        // end() locks the same non-recursive mutex, so the decision is noted here and acted on
        // once the lock is gone.
        bool ends = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!record.running)
                return;
            record.signals.push_back(signalNumber);
            if (fromTimeOut)
                timedOut = true;
            // Any other signal, such as SIGHUP, is recorded and otherwise has no effect, as is
            // SIGTERM for a program that ignores it.
            ends = signalNumber == SIGKILL || ((signalNumber == SIGTERM || signalNumber == SIGINT) && !run.ignoresTerminate);
        }
        if (ends)
            end(signalNumber, TaskTerminationReason::UncaughtSignal);
    }
};

namespace {

// Forwards signals to the launch it shares. After the program has ended, a signal finds running
// false and is not recorded.
class SimulatedTaskProcess : public TaskProcess {
public:
    SimulatedTaskProcess(std::shared_ptr<SimulatedTaskBackend::Running> running, int pid)
        : running_(std::move(running)), pid_(pid)
    {
    }
    int processIdentifier() const override { return pid_; }
    void signal(int signalNumber) override { running_->signal(signalNumber); }

private:
    std::shared_ptr<SimulatedTaskBackend::Running> running_;
    int pid_;
};

} // namespace

void SimulatedTaskBackend::Running::after(double delay, std::function<void(Running&)> block)
{
    // A block still waiting in the run loop's queue does not keep the launch alive; only the timer
    // it creates does.
    std::weak_ptr<Running> weak = weak_from_this();
    auto schedule = [weak, delay, block = std::move(block)] {
        auto self = weak.lock();
        if (!self)
            return;
        // The timer's block holds the program until the timer stops.
        auto timer = Timer::timer(delay, false, nullptr, [self, block](Timer&) { block(*self); });
        {
            // The check and the store share one lock, so a timer is either among those end()
            // collects or is not scheduled at all.
            std::lock_guard<std::mutex> lock(self->mutex);
            if (!self->record.running)
                return;
            self->timers.push_back(timer);
        }
        RunLoop::main().addTimer(timer, RunLoopMode::Common);
    };
    if (Thread::isMainThread())
        schedule();
    else
        RunLoop::main().async(std::move(schedule));
}

bool SimulatedTaskBackend::setProgram(const std::string& executablePath, SimulatedProgramRun run)
{
    // A fixed run becomes a script that ignores its launch, so launch() has a single case to
    // handle and the path check is shared.
    return setProgram(executablePath, [run = std::move(run)](const SimulatedProgramLaunch&) { return run; });
}

bool SimulatedTaskBackend::setProgram(const std::string& executablePath, Script script)
{
    // An empty script is refused here because calling it in launch() would throw.
    if (executablePath.empty() || executablePath[0] != '/' || !script)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    programs_[executablePath] = std::move(script);
    return true;
}

bool SimulatedTaskBackend::removeProgram(const std::string& executablePath)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return programs_.erase(executablePath) > 0;
}

std::vector<SimulatedProgramLaunch> SimulatedTaskBackend::launches() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<SimulatedProgramLaunch> records;
    for (const auto& running : launches_) {
        std::lock_guard<std::mutex> runningLock(running->mutex);
        records.push_back(running->record);
    }
    return records;
}

size_t SimulatedTaskBackend::runningCount() const
{
    size_t count = 0;
    for (const auto& record : launches())
        count += record.running ? 1 : 0;
    return count;
}

std::unique_ptr<TaskProcess> SimulatedTaskBackend::launch(const TaskLaunch& launch, Ref<Task> task, Error* error)
{
    Script script;
    auto running = std::make_shared<Running>();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = programs_.find(launch.executablePath);
        if (found == programs_.end()) {
            setError(error, Error::fromErrno(ENOENT, "Cannot run " + launch.executablePath));
            return nullptr;
        }
        // The script is copied so that it can run after the lock is released, even if the program
        // is replaced or removed meanwhile.
        script = found->second;
        // Identifiers are used up only by launches that find a program: the first gets 40000, the
        // next 40001.
        running->record.processIdentifier = nextProcessIdentifier_++;
        launches_.push_back(running);
    }
    running->record.executablePath = launch.executablePath;
    running->record.arguments = launch.arguments;
    running->record.inheritedDescriptor = launch.inheritedDescriptor;
    running->record.environment = launch.environment;
    running->record.currentDirectoryPath = launch.currentDirectoryPath;
    // The input is taken before the script is called, since the script may decide the run from it.
    if (launch.input)
        running->record.standardInput = launch.input->takeInput();
    running->launch = launch;
    running->task = std::move(task);
    // The script runs outside the locks: it may look at the backend.
    running->run = script(running->record);
    const int pid = running->record.processIdentifier;

    // Even a duration of 0 goes through a timer, so a launch made on the main thread returns its
    // handle before the program ends.
    running->after(running->run.duration, [](Running& program) { program.end(program.run.status, program.run.reason); });
    // With a time-out of 2 and a duration of 10, SIGTERM arrives at 2 seconds and normally ends
    // the program there; the after() that follows then adds no timer, as running is false. A
    // program that ignores SIGTERM gets SIGKILL kTaskKillGrace later, unless it ends by itself
    // first. timedOut is already set by the first signal, so the second need not set it. A
    // time-out of 0 or less means none.
    if (launch.timeout > 0)
        running->after(launch.timeout, [](Running& program) {
            program.signal(SIGTERM, true);
            program.after(kTaskKillGrace, [](Running& still) { still.signal(SIGKILL); });
        });
    return std::make_unique<SimulatedTaskProcess>(running, pid);
}

} // namespace ns
