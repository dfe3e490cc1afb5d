/*
 * Records assertions in one process-wide list, with a mutex taken by every function that touches
 * it. The identifier from create() is what release() later needs to find the entry.
 */
#include "ns/PowerAssertions.h"

#include <algorithm>
#include <mutex>

namespace ns {

const char* const NoDisplaySleepAssertionType = "NoDisplaySleepAssertion";

namespace {

struct State {
    std::mutex mutex;
    std::vector<PowerAssertions::Held> held;
    uint32_t next = 1;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

uint32_t PowerAssertions::create(const std::string& type, uint32_t level, const std::string& name)
{
    if (type.empty())
        return 0;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Zero is kept to mean that nothing was taken, so after 4294967295 the counter wraps to 0 and
    // is moved on to 1.
    const uint32_t identifier = s.next++;
    if (s.next == 0)
        s.next = 1;
    s.held.push_back({identifier, type, level, name});
    return identifier;
}

bool PowerAssertions::release(uint32_t identifier)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = std::find_if(s.held.begin(), s.held.end(), [identifier](const Held& h) { return h.identifier == identifier; });
    if (it == s.held.end())
        return false;
    s.held.erase(it);
    return true;
}

std::vector<PowerAssertions::Held> PowerAssertions::held()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The copy is made before the lock is released, so callers can walk it while others change the
    // list.
    return s.held;
}

void PowerAssertions::resetForTesting()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.held.clear();
    s.next = 1;
}

} // namespace ns
