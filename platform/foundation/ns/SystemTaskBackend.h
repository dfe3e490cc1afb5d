#pragma once
// Programs started on this machine with posix_spawn: an absolute executable,
// an argument vector, default signal handling, the standard streams on
// pipes where the task set them. A watcher thread per program feeds the
// input, reads the outputs as they fill (so a program that writes more than
// a pipe holds never blocks on a caller that waits before it reads), applies
// the time-out and reaps the program, under a lock that keeps a signal from
// reaching a reused id.

#include "ns/TaskBackend.h"

namespace ns {

class SystemTaskBackend : public TaskBackend {
public:
    std::unique_ptr<TaskProcess> launch(const TaskLaunch& launch, Ref<Task> task, Error* error) override;
};

} // namespace ns
