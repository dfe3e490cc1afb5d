#pragma once
// A process table and account database that tests and scenarios script.
// It starts with one account, "user" (uid 501, primary group 20, also in
// group 12), as the current user, and one process, this one (its real id,
// its process name, owned by that account). Thread-safe.

#include "ns/ProcessTableBackend.h"

#include <map>
#include <mutex>

namespace ns {

class SimulatedProcessTableBackend : public ProcessTableBackend {
public:
    SimulatedProcessTableBackend();

    std::vector<int> processIdentifiers() const override;
    std::optional<ProcessEntry> process(int processIdentifier) const override;
    int currentProcessIdentifier() const override;

    uint32_t currentUserIdentifier() const override;
    std::optional<AccountEntry> accountWithUserIdentifier(uint32_t userIdentifier) const override;
    std::optional<AccountEntry> accountNamed(const std::string& name) const override;

    // --- Scripting -----------------------------------------------------------

    // Adds the process, replacing one with its id; false for an id below 1.
    bool addProcess(ProcessEntry process);
    // False when no process has the id.
    bool removeProcess(int processIdentifier);
    // Adds the account, replacing one with its uid or name; false without a
    // name.
    bool addAccount(AccountEntry account);
    // The account processes and the current user stand for; false when no
    // account has that uid.
    bool setCurrentUserIdentifier(uint32_t userIdentifier);

private:
    mutable std::mutex mutex_;
    std::map<int, ProcessEntry> processes_;
    std::map<uint32_t, AccountEntry> accounts_;
    int currentProcess_ = 0;
    uint32_t currentUser_ = 0;
};

} // namespace ns
