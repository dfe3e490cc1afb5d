#pragma once
// ns::ProcessTable: the processes running on the machine and the accounts
// that own them, as features ask about them (is the audio service running,
// and as whom; which process owns a window; who is signed in).
//
// shared() is the process's table. Its backend is chosen at start-up: by
// default a SimulatedProcessTableBackend that tests and scenarios script;
// the host installs the system one (/proc and the account database) when
// it runs on the machine's own. Answers are snapshots: a process may end
// right after it was listed. Every method is safe from any thread.

#include "ns/ProcessTableBackend.h"

#include <memory>
#include <mutex>

namespace ns {

class SimulatedProcessTableBackend;

class ProcessTable {
public:
    static ProcessTable& shared();

    // --- Backend -------------------------------------------------------------

    // Replaces the backend (null: a fresh simulated one).
    void setBackend(std::shared_ptr<ProcessTableBackend> backend);
    std::shared_ptr<ProcessTableBackend> backend() const;
    static std::shared_ptr<ProcessTableBackend> makeSystemBackend();
    // The simulated backend in use, for scripting; null when another is.
    SimulatedProcessTableBackend* simulated() const;
    // A fresh simulated backend.
    void resetForTesting();

    // --- Processes -----------------------------------------------------------

    // None for an id of no running process (0 and negative ids included).
    // The entry's userName is filled from the account database.
    std::optional<ProcessEntry> processWithIdentifier(int processIdentifier) const;
    std::optional<ProcessEntry> currentProcess() const;
    // Every process running now, by ascending id.
    std::vector<ProcessEntry> processes() const;
    // The processes whose name is `name`, ignoring ASCII letter case when
    // asked to (short names are ASCII in practice).
    std::vector<ProcessEntry> processesNamed(const std::string& name, bool ignoringCase = false) const;

    // --- Accounts ------------------------------------------------------------

    std::optional<AccountEntry> currentAccount() const;
    std::optional<AccountEntry> accountWithUserIdentifier(uint32_t userIdentifier) const;
    std::optional<AccountEntry> accountNamed(const std::string& name) const;

private:
    std::optional<ProcessEntry> completed(const ProcessTableBackend& backend, std::optional<ProcessEntry> entry) const;

    mutable std::mutex mutex_;
    std::shared_ptr<ProcessTableBackend> backend_;
};

} // namespace ns
