#pragma once
// ns::ProcessTableBackend: where the process table and the account database
// come from. Chosen at start-up and held by ProcessTable: the system one
// reads /proc and the password and group databases; the simulated one is a
// table that tests and scenarios script. Every method is safe from any
// thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns {

// One process as the table describes it. Names and arguments are what the
// process or the kernel says and are for display and comparison only.
struct ProcessEntry {
    int processIdentifier = 0;
    int parentProcessIdentifier = 0;
    // The kernel's short name of the process (at most 15 bytes on Linux).
    std::string name;
    // Empty when the system does not tell (another account's process).
    std::string executablePath;
    // The command line, argv[0] first; empty for kernel threads.
    std::vector<std::string> arguments;
    uint32_t userIdentifier = 0;
    // The owner's account name; empty when the account database has none.
    std::string userName;
};

// One account of the account database.
struct AccountEntry {
    uint32_t userIdentifier = 0;
    uint32_t groupIdentifier = 0;  // the primary group
    std::string name;
    std::string fullName;  // the first field of the comment
    std::string homeDirectory;
    std::string shell;
    // Every group the account belongs to, the primary group first.
    std::vector<uint32_t> groups;
};

class ProcessTableBackend {
public:
    virtual ~ProcessTableBackend() = default;

    // The ids of the processes running now, ascending.
    virtual std::vector<int> processIdentifiers() const = 0;
    // None for a process that does not run (or ended meanwhile).
    virtual std::optional<ProcessEntry> process(int processIdentifier) const = 0;
    virtual int currentProcessIdentifier() const = 0;

    virtual uint32_t currentUserIdentifier() const = 0;
    virtual std::optional<AccountEntry> accountWithUserIdentifier(uint32_t userIdentifier) const = 0;
    virtual std::optional<AccountEntry> accountNamed(const std::string& name) const = 0;
};

} // namespace ns
