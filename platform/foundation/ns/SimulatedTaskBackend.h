#pragma once
// Programs of the simulated machine, which tests and scenarios script so
// that nothing real is started: for each executable path, what the program
// does when run (its output, its exit status or the signal that ends it,
// and how long it runs on the main run loop's clock, virtual in tests).
// Every launch is recorded with what it was given, and every signal sent to
// it. An executable that was not scripted is missing, as on a machine
// without it.
//
// A program ends in the main run loop (in every mode): its output goes
// into the task's pipes, then the task hears of the end. SIGTERM and SIGINT
// end it by that signal unless it was scripted to ignore them; SIGKILL
// always does. Thread-safe; the ends run on the main thread.

#include "ns/Task.h"
#include "ns/TaskBackend.h"
#include "ns/Value.h"

#include <functional>
#include <mutex>

namespace ns {

// What a scripted program does once started.
struct SimulatedProgramRun {
    int status = 0;
    // Exit: `status` is the exit status; UncaughtSignal: the signal that
    // ends it on its own.
    TaskTerminationReason reason = TaskTerminationReason::Exit;
    Data standardOutput;
    Data standardError;
    // Seconds it runs before it ends.
    double duration = 0;
    // SIGTERM and SIGINT do not end it.
    bool ignoresTerminate = false;
};

// One launch, as the program saw it.
struct SimulatedProgramLaunch {
    int processIdentifier = 0;
    std::string executablePath;
    std::vector<std::string> arguments;
    std::optional<std::map<std::string, std::string>> environment;
    std::string currentDirectoryPath;
    Data standardInput;
    // The descriptor handed to it as its descriptor 3 (this process's
    // number; still open while the script runs); -1: none.
    int inheritedDescriptor = -1;
    // Signals sent to it while it ran, in order.
    std::vector<int> signals;
    bool running = true;
};

class SimulatedTaskBackend : public TaskBackend {
public:
    // Decides the run from the launch (its arguments and input).
    using Script = std::function<SimulatedProgramRun(const SimulatedProgramLaunch&)>;

    // --- Scripting -------------------------------------------------------------
    // Installs the program at that path; false for a path that is not
    // absolute. Replaces an earlier one.
    bool setProgram(const std::string& executablePath, SimulatedProgramRun run);
    bool setProgram(const std::string& executablePath, Script script);
    // False when no program is at that path.
    bool removeProgram(const std::string& executablePath);

    // --- Queries ---------------------------------------------------------------
    // Every launch so far, oldest first.
    std::vector<SimulatedProgramLaunch> launches() const;
    // The programs running now.
    size_t runningCount() const;

    // --- TaskBackend -----------------------------------------------------------
    std::unique_ptr<TaskProcess> launch(const TaskLaunch& launch, Ref<Task> task, Error* error) override;

    // One started program; shared with the run loop's blocks that end it.
    struct Running;

private:
    mutable std::mutex mutex_;
    std::map<std::string, Script> programs_;
    std::vector<std::shared_ptr<Running>> launches_;
    int nextProcessIdentifier_ = 40000;
};

} // namespace ns
