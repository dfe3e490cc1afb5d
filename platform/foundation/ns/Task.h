#pragma once
// ns::Task: a program this process starts and waits for (the design's
// NSTask), and ns::Pipe, what its standard streams connect to.
//
// A task runs an executable given by absolute path with an argument
// vector: no shell ever reads the arguments, and nothing is searched in
// PATH. It gets the environment given (the caller's when none is), the
// working folder given (the caller's when none is), and standard streams
// connected to pipes or, where none is set, to this process's own.
//
// The program runs on the backend installed with setBackend() (see
// ns/TaskBackend.h): the simulated one unless the host chose the system's.
// Once the program has ended, the task records the status and the reason
// (an exit, or the signal that ended it), wakes waiters and runs the
// termination handler on the main run loop, at a later pass. A time-out
// sends SIGTERM once it has passed, then SIGKILL two seconds later.
//
// Waiting on the main thread turns the main run loop (timers, performs and
// other tasks' handlers go on meanwhile); on another thread it blocks.
//
// The task keeps itself alive until it has ended and its handler has run.
// Everything but the backend's end report is the caller's thread's; a task
// is launched once.

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class SimulatedTaskBackend;
class TaskBackend;
class TaskProcess;

enum class TaskTerminationReason : int { Exit = 1, UncaughtSignal = 2 };

// One of a task's standard streams. For input: the data written before the
// launch goes to the task, then the stream closes. For output: what the task
// wrote, complete once the task has ended.
class Pipe : public Object {
public:
    static Ref<Pipe> pipe() { return make<Pipe>(); }

    // Input: data the task reads from its standard input.
    void writeData(const Data& data);
    // Output: waits for the task to end (when the pipe is attached to a
    // launched task), then answers everything it wrote. On the main thread
    // the main run loop turns while it waits.
    Data readDataToEndOfFile();
    // What arrived so far, without waiting.
    Data availableData() const;

    // The backend's side.
    Data takeInput();
    void append(const char* bytes, size_t count);
    void close();
    void attach();

private:
    mutable std::mutex mutex_;
    std::condition_variable closed_;
    Data data_;
    bool attached_ = false;
    bool isClosed_ = false;
};

class Task : public Object {
public:
    Task();
    ~Task() override;

    // --- Backend (process-wide) ---------------------------------------------
    // Replaces the backend that launches run on (null: a fresh simulated
    // one). Tasks already launched stay on theirs.
    static void setBackend(std::shared_ptr<TaskBackend> backend);
    static std::shared_ptr<TaskBackend> backend();
    static std::shared_ptr<TaskBackend> makeSystemBackend();
    // The simulated backend in use, for scripting; null when another is.
    static SimulatedTaskBackend* simulated();
    static void resetForTesting() { setBackend(nullptr); }

    // --- Configuration (before launch) --------------------------------------
    const std::string& executablePath() const { return executable_; }
    void setExecutablePath(std::string path) { executable_ = std::move(path); }
    const std::vector<std::string>& arguments() const { return arguments_; }
    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    // The whole environment of the task; none: the caller's.
    const std::optional<std::map<std::string, std::string>>& environment() const { return environment_; }
    void setEnvironment(std::optional<std::map<std::string, std::string>> environment)
    {
        environment_ = std::move(environment);
    }
    const std::string& currentDirectoryPath() const { return directory_; }
    void setCurrentDirectoryPath(std::string path) { directory_ = std::move(path); }
    void setStandardInput(Ref<Pipe> pipe) { input_ = std::move(pipe); }
    void setStandardOutput(Ref<Pipe> pipe) { output_ = std::move(pipe); }
    void setStandardError(Ref<Pipe> pipe) { error_ = std::move(pipe); }
    Pipe* standardOutput() const { return output_.get(); }
    Pipe* standardError() const { return error_.get(); }
    // The program gets fd as its descriptor 3 and no other of this
    // process's; -1 (the default): none. The caller keeps fd open until
    // launch has returned.
    void setInheritedDescriptor(int fd) { inheritedDescriptor_ = fd; }
    int inheritedDescriptor() const { return inheritedDescriptor_; }
    // Seconds after launch at which the task is ended; 0: never.
    void setTimeout(double seconds) { timeout_ = seconds; }
    // Runs on the main run loop once the task has ended.
    void setTerminationHandler(std::function<void(Task*)> handler) { terminationHandler_ = std::move(handler); }

    // --- Running ----------------------------------------------------------------
    // Starts the program; false with the reason (a relative or missing
    // executable, an argument or variable holding a NUL, a relative or
    // missing folder, a second launch).
    bool launch(Error* error = nullptr);
    // A task made, configured and launched; null with the reason.
    static Ref<Task> launchedTask(std::string executablePath, std::vector<std::string> arguments,
                                  std::function<void(Task*)> terminationHandler = {}, Error* error = nullptr);
    bool isRunning() const;
    int processIdentifier() const { return pid_; }
    // Returns once the task has ended. On the main thread it turns the main
    // run loop in its current mode meanwhile, and returns after the
    // termination handler has run; elsewhere it blocks (the handler may run
    // later). Returns at once for a task never launched.
    void waitUntilExit();
    // Sends SIGTERM / SIGINT while it runs.
    void terminate();
    void interrupt();

    // --- Outcome (once ended) -------------------------------------------------------
    // The exit status, or the number of the signal that ended it.
    int terminationStatus() const;
    TaskTerminationReason terminationReason() const;
    // Whether the time-out ended it.
    bool didTimeOut() const;

    // --- The backend's side -------------------------------------------------
    // The program has ended: records the outcome, closes the output pipes,
    // wakes waiters and queues the handler on the main run loop. Any thread.
    void processEnded(int status, TaskTerminationReason reason, bool timedOut);

private:
    void signal(int sig);

    std::string executable_;
    std::vector<std::string> arguments_;
    std::optional<std::map<std::string, std::string>> environment_;
    std::string directory_;
    Ref<Pipe> input_;
    Ref<Pipe> output_;
    Ref<Pipe> error_;
    double timeout_ = 0;
    int inheritedDescriptor_ = -1;
    std::function<void(Task*)> terminationHandler_;

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    std::unique_ptr<TaskProcess> process_;
    // Set from launch until the termination handler has run or been
    // dropped with the main loop's pending work.
    std::atomic<bool> handlerPending_{false};
    int pid_ = 0;
    bool launched_ = false;
    bool running_ = false;
    bool timedOut_ = false;
    int status_ = 0;
    TaskTerminationReason reason_ = TaskTerminationReason::Exit;
};

} // namespace ns
