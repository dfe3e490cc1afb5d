#pragma once
// The attributes every program this process starts is given.

#include <spawn.h>

namespace ns {

// Starts the program with default signal handling and nothing blocked,
// whatever this process has set up. The caller destroys them with
// posix_spawnattr_destroy.
void initCleanSpawnAttributes(posix_spawnattr_t& attributes);

} // namespace ns
