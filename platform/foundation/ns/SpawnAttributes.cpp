#include "ns/SpawnAttributes.h"

#include <csignal>
#include <features.h>
#include <unistd.h>

#if !(defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34)))
#include <linux/close_range.h>
#include <sys/syscall.h>
#endif

namespace ns {

void initCleanSpawnAttributes(posix_spawnattr_t& attributes)
{
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

void closeInheritedDescriptors(posix_spawn_file_actions_t& actions, bool keepFirst)
{
    const int first = STDERR_FILENO + (keepFirst ? 2 : 1);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, first);
#else
    // No closing action in this C library: every descriptor is marked
    // close-on-exec instead, which no descriptor of ours relies on not being.
    (void)actions;
    ::syscall(SYS_close_range, unsigned(first), ~0U, CLOSE_RANGE_CLOEXEC);
#endif
}

} // namespace ns
