/*
 * Answers questions about processes and accounts by passing them to a replaceable backend. A query
 * takes its own shared copy of the backend under the mutex and then works without the lock, so a
 * slow read does not hold up other callers and a query finishes on the backend it started with.
 * Process entries pass through completed(), which adds the owner's account name.
 */
#include "ns/ProcessTable.h"

#include "ns/SimulatedProcessTableBackend.h"
#include "ns/SystemProcessTableBackend.h"

namespace ns {

namespace proctable_detail {

// Folds just A to Z, whatever the locale: "Audio" matches "audio", while bytes outside ASCII must
// be equal.
bool sameName(const std::string& a, const std::string& b, bool ignoringCase)
{
    if (!ignoringCase)
        return a == b;
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace proctable_detail

ProcessTable& ProcessTable::shared()
{
    static ProcessTable* table = [] {
        auto* made = new ProcessTable;  // never destroyed: asked from any thread until exit
        made->backend_ = std::make_shared<SimulatedProcessTableBackend>();
        return made;
    }();
    return *table;
}

void ProcessTable::setBackend(std::shared_ptr<ProcessTableBackend> backend)
{
    // Keeps backend_ from becoming null, because the queries dereference it unchecked.
    if (!backend)
        backend = std::make_shared<SimulatedProcessTableBackend>();
    std::lock_guard<std::mutex> lock(mutex_);
    backend_ = std::move(backend);
}

std::shared_ptr<ProcessTableBackend> ProcessTable::backend() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return backend_;
}

std::shared_ptr<ProcessTableBackend> ProcessTable::makeSystemBackend()
{
    return std::make_shared<SystemProcessTableBackend>();
}

// The pointer owns nothing: it stays valid while the table or another holder keeps this backend,
// so setBackend() or resetForTesting() can end its life.
SimulatedProcessTableBackend* ProcessTable::simulated() const
{
    return dynamic_cast<SimulatedProcessTableBackend*>(backend().get());
}

void ProcessTable::resetForTesting()
{
    setBackend(nullptr);
}

// Works on the caller's backend instead of fetching it again, so that entry and account come from
// the same source even if setBackend() runs in between. Without an account, userName stays as the
// backend gave it.
std::optional<ProcessEntry> ProcessTable::completed(const ProcessTableBackend& backend,
                                                    std::optional<ProcessEntry> entry) const
{
    if (!entry)
        return entry;
    if (const auto account = backend.accountWithUserIdentifier(entry->userIdentifier))
        entry->userName = account->name;
    return entry;
}

std::optional<ProcessEntry> ProcessTable::processWithIdentifier(int processIdentifier) const
{
    if (processIdentifier <= 0)
        return std::nullopt;
    const auto table = backend();
    return completed(*table, table->process(processIdentifier));
}

std::optional<ProcessEntry> ProcessTable::currentProcess() const
{
    const auto table = backend();
    return completed(*table, table->process(table->currentProcessIdentifier()));
}

std::vector<ProcessEntry> ProcessTable::processes() const
{
    const auto table = backend();
    std::vector<ProcessEntry> out;
    // A process may end between the listing and its reading; process() then gives none and the id
    // is skipped.
    for (int id : table->processIdentifiers())
        if (auto entry = completed(*table, table->process(id)))
            out.push_back(std::move(*entry));
    return out;
}

std::vector<ProcessEntry> ProcessTable::processesNamed(const std::string& name, bool ignoringCase) const
{
    if (name.empty())
        return {};
    const auto table = backend();
    std::vector<ProcessEntry> out;
    for (int id : table->processIdentifiers()) {
        auto entry = table->process(id);
        // Matching comes before completed() so that accounts are looked up for matches alone. The
        // result can be dereferenced because completed() gives none just when its input was none.
        if (entry && proctable_detail::sameName(entry->name, name, ignoringCase))
            out.push_back(std::move(*completed(*table, std::move(entry))));
    }
    return out;
}

std::optional<AccountEntry> ProcessTable::currentAccount() const
{
    const auto table = backend();
    return table->accountWithUserIdentifier(table->currentUserIdentifier());
}

std::optional<AccountEntry> ProcessTable::accountWithUserIdentifier(uint32_t userIdentifier) const
{
    return backend()->accountWithUserIdentifier(userIdentifier);
}

std::optional<AccountEntry> ProcessTable::accountNamed(const std::string& name) const
{
    if (name.empty())
        return std::nullopt;
    return backend()->accountNamed(name);
}

} // namespace ns
