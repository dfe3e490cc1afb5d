#pragma once
// The attributes and file actions every program this process starts is given.

#include <spawn.h>

namespace ns {

// Starts the program with default signal handling and nothing blocked,
// whatever this process has set up. The caller destroys them with
// posix_spawnattr_destroy.
void initCleanSpawnAttributes(posix_spawnattr_t& attributes);
// Adds, as the last file action, closing every descriptor but the standard
// three, so that a program gets none of this process's files, sockets or
// pipes, whether they were opened close-on-exec or not. With keepFirst,
// descriptor 3 stays too (a channel the program is given on purpose).
void closeInheritedDescriptors(posix_spawn_file_actions_t& actions, bool keepFirst = false);

} // namespace ns
