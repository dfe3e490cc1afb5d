/*
 * Answers process and account lookups from in-memory tables instead of the real system. The
 * constructor seeds one account and this process, and the scripting calls then add, replace or
 * remove entries. A process refers to its owner by uid alone. One mutex guards both tables and the
 * two current identifiers, and lookups return copies made under it, so a result the caller holds
 * does not change when the tables are edited later.
 */
#include "ns/SimulatedProcessTableBackend.h"

#include "ns/ProcessInfo.h"

namespace ns {

SimulatedProcessTableBackend::SimulatedProcessTableBackend()
{
    AccountEntry user;
    user.userIdentifier = 501;
    user.groupIdentifier = 20;
    user.name = "user";
    user.fullName = "User";
    user.homeDirectory = "/home/user";
    user.shell = "/bin/sh";
    // The primary group leads the list. This entry is stored directly, so it has to keep by hand
    // the order that addAccount() enforces.
    user.groups = {20, 12};
    accounts_[user.userIdentifier] = user;
    currentUser_ = user.userIdentifier;

    const auto& info = ProcessInfo::processInfo();
    ProcessEntry self;
    self.processIdentifier = info.processIdentifier();
    self.parentProcessIdentifier = 1;
    // Names are cut to 15 characters: "simulated-process" is stored as "simulated-proce", and a
    // shorter name is kept whole.
    self.name = info.processName().substr(0, 15);
    self.arguments = info.arguments();
    self.userIdentifier = user.userIdentifier;
    processes_[self.processIdentifier] = self;
    currentProcess_ = self.processIdentifier;
}

std::vector<int> SimulatedProcessTableBackend::processIdentifiers() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> ids;
    // The map is keyed by id, so the ids come out in ascending order, whatever order they were
    // added in.
    for (const auto& [id, process] : processes_)
        ids.push_back(id);
    return ids;
}

std::optional<ProcessEntry> SimulatedProcessTableBackend::process(int processIdentifier) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = processes_.find(processIdentifier);
    if (it == processes_.end())
        return std::nullopt;
    return it->second;
}

int SimulatedProcessTableBackend::currentProcessIdentifier() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return currentProcess_;
}

uint32_t SimulatedProcessTableBackend::currentUserIdentifier() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return currentUser_;
}

std::optional<AccountEntry> SimulatedProcessTableBackend::accountWithUserIdentifier(uint32_t userIdentifier) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = accounts_.find(userIdentifier);
    if (it == accounts_.end())
        return std::nullopt;
    return it->second;
}

std::optional<AccountEntry> SimulatedProcessTableBackend::accountNamed(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // At most one account can match, because addAccount() removes the earlier holder of a name.
    for (const auto& [uid, account] : accounts_)
        if (account.name == name)
            return account;
    return std::nullopt;
}

bool SimulatedProcessTableBackend::addProcess(ProcessEntry process)
{
    if (process.processIdentifier <= 0)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    // The owner's name is the account database's to give.
    process.userName.clear();
    processes_[process.processIdentifier] = std::move(process);
    return true;
}

bool SimulatedProcessTableBackend::removeProcess(int processIdentifier)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return processes_.erase(processIdentifier) > 0;
}

bool SimulatedProcessTableBackend::addAccount(AccountEntry account)
{
    if (account.name.empty())
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    // Clears the name from whichever uid holds it; the assignment below then replaces by uid.
    // Adding "guest" as 600 and later as 601 leaves only 601. erase() returns the following
    // iterator, so the loop moves on exactly once either way.
    for (auto it = accounts_.begin(); it != accounts_.end();)
        it = it->second.name == account.name ? accounts_.erase(it) : std::next(it);
    // Puts the primary group first: group 20 with groups {12} becomes {20, 12}. The empty test
    // must come first, since front() on an empty vector is undefined.
    if (account.groups.empty() || account.groups.front() != account.groupIdentifier)
        account.groups.insert(account.groups.begin(), account.groupIdentifier);
    accounts_[account.userIdentifier] = std::move(account);
    return true;
}

bool SimulatedProcessTableBackend::setCurrentUserIdentifier(uint32_t userIdentifier)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The check precedes the assignment, so a refused call leaves the current user as it was.
    if (!accounts_.count(userIdentifier))
        return false;
    currentUser_ = userIdentifier;
    return true;
}

} // namespace ns
