#pragma once
// The process table and account database of the machine: processes from
// /proc (status, cmdline and the exe link of each numeric entry; a path is
// only ever built from a process id, never from a name a process chose),
// accounts from getpwuid_r / getpwnam_r and getgrouplist. Another account's
// process shows without its executable, which the kernel keeps private.

#include "ns/ProcessTableBackend.h"

namespace ns {

class SystemProcessTableBackend : public ProcessTableBackend {
public:
    std::vector<int> processIdentifiers() const override;
    std::optional<ProcessEntry> process(int processIdentifier) const override;
    int currentProcessIdentifier() const override;

    uint32_t currentUserIdentifier() const override;
    std::optional<AccountEntry> accountWithUserIdentifier(uint32_t userIdentifier) const override;
    std::optional<AccountEntry> accountNamed(const std::string& name) const override;

    // The environment of a process this account may read ("NAME=value"
    // words); empty otherwise.
    static std::vector<std::string> environmentOfProcess(int processIdentifier);
};

} // namespace ns
