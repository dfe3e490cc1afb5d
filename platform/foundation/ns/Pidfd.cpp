/*
 * Issues the two pidfd system calls directly through syscall; where the headers do not define
 * their numbers, the functions fail with -1 and ENOSYS instead.
 */
#include "ns/Pidfd.h"

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace ns {

int openPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

int sendSignalThroughPidfd(int pidfd, int signal)
{
#ifdef SYS_pidfd_send_signal
    return int(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
#else
    (void)pidfd;
    (void)signal;
    errno = ENOSYS;
    return -1;
#endif
}

} // namespace ns
