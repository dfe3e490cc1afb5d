#pragma once
// Who is on the other end of a local connection, as the kernel reports it.

#include <string>
#include <sys/types.h>

namespace ns {

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
    std::string executable;  // resolved path; empty when it cannot be read
};

} // namespace ns
