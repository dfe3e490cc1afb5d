#pragma once
// Process file descriptors: a handle on a child process that, unlike its
// id, can never come to name another process once the child is reaped.

#include <sys/types.h>

namespace ns {

// A descriptor for the process (close-on-exec), or -1 with errno set
// (ENOSYS where the kernel or the system headers lack it).
int openPidfd(pid_t pid);
// Sends the signal to the process the descriptor names: 0, or -1 with
// errno set.
int sendSignalThroughPidfd(int pidfd, int signal);

} // namespace ns
