#pragma once
// How an ns::Task's program runs: a backend starts it and reports its end.
// The backend is chosen at start-up (Task::setBackend): by default a
// SimulatedTaskBackend whose programs tests and scenarios script; the host
// installs the system one (posix_spawn) when it runs on the machine's own.

#include "ns/Object.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class Pipe;
class Task;
struct Error;

// Seconds between the SIGTERM of a time-out and the SIGKILL that follows
// when the program is still there.
inline constexpr double kTaskKillGrace = 2.0;

// What a task asks to run, already checked by Task::launch: an absolute
// executable, arguments and variables without NUL, variable names without
// '='.
struct TaskLaunch {
    std::string executablePath;
    std::vector<std::string> arguments;
    // The whole environment; none: this process's.
    std::optional<std::map<std::string, std::string>> environment;
    // Empty: this process's working folder.
    std::string currentDirectoryPath;
    // Null: the stream is this process's own.
    Ref<Pipe> input;
    Ref<Pipe> output;
    Ref<Pipe> error;
    // Seconds after which the program gets SIGTERM (then SIGKILL after
    // kTaskKillGrace); 0: never.
    double timeout = 0;
    // A descriptor of this process the program gets as its descriptor 3
    // (a private channel to it); -1: none.
    int inheritedDescriptor = -1;
};

// A started program, as its task drives it.
class TaskProcess {
public:
    virtual ~TaskProcess() = default;
    virtual int processIdentifier() const = 0;
    // Sends the signal while the program runs; nothing once it has ended.
    virtual void signal(int signalNumber) = 0;
};

class TaskBackend {
public:
    virtual ~TaskBackend() = default;
    // Starts the program; null with the reason. Once it has ended and its
    // output is in the pipes, the backend calls task->processEnded() exactly
    // once, from any thread, and lets go of the task after that.
    virtual std::unique_ptr<TaskProcess> launch(const TaskLaunch& launch, Ref<Task> task, Error* error) = 0;
};

} // namespace ns
