/*
 * Holds integer entries and text policies in two maps behind one mutex. User settings and policies
 * share the integer map, so a setting and a policy with the same id are the same entry, and its
 * lock decides whether a user update goes through. Text values have no lock.
 */
#include "rnx/Policy.h"

#include <map>
#include <mutex>
#include <string>

namespace Rnx {

namespace {

struct RnxPolicyEntry {
    int32_t value = 0;
    bool locked = false;
};

struct RnxPolicyTable {
    std::mutex mutex;
    std::map<int32_t, RnxPolicyEntry> entries;
    std::map<int32_t, std::string> strings;
};

RnxPolicyTable& rnxPolicies()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static RnxPolicyTable& table = *new RnxPolicyTable;
    return table;
}

} // namespace

int QueryBooleanPolicyValueFromMemory(int32_t nPolicyId, int32_t& nValue, bool* pbLocked, void* /*pReserved*/)
{
    auto& table = rnxPolicies();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto it = table.entries.find(nPolicyId);
    if (it == table.entries.end())
        return 0;
    nValue = it->second.value;
    if (pbLocked)
        *pbLocked = it->second.locked;
    return 1;
}

int UpdateUserSettingAsInt32(int32_t nSettingId, int32_t nValue, int32_t /*nFlags*/,
                             IUserSettingObserver* pObserver)
{
    int succeeded = 0;
    {
        auto& table = rnxPolicies();
        std::lock_guard<std::mutex> lock(table.mutex);
        // operator[] creates an unlocked entry for an unknown id, so the first user update of a
        // new setting succeeds.
        RnxPolicyEntry& entry = table.entries[nSettingId];
        if (!entry.locked) {
            entry.value = nValue;
            succeeded = 1;
        }
    }
    // Called after the mutex is released, so the observer can query or update policies without
    // deadlocking. On refusal it receives the requested value, not the one still stored.
    if (pObserver)
        pObserver->OnUserSettingUpdated(nSettingId, nValue, succeeded);
    return succeeded;
}

int UpdateUserSettingAsBoolean(int32_t nSettingId, bool bValue, int32_t nFlags, IUserSettingObserver* pObserver)
{
    return UpdateUserSettingAsInt32(nSettingId, bValue ? 1 : 0, nFlags, pObserver);
}

int QueryStringPolicyValueFromMemory(int32_t nPolicyId, CStringT<char>& strValue)
{
    auto& table = rnxPolicies();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto it = table.strings.find(nPolicyId);
    if (it == table.strings.end())
        return 0;
    strValue = it->second;
    return 1;
}

void SetStringPolicyValue(int32_t nPolicyId, const std::string& strValue)
{
    auto& table = rnxPolicies();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.strings[nPolicyId] = strValue;
}

int QueryUserSettingAsInt32(int32_t nSettingId, int32_t& nValue)
{
    // The lock state is not reported, so a locked policy reads like an ordinary setting.
    return QueryBooleanPolicyValueFromMemory(nSettingId, nValue);
}

void SetPolicyValue(int32_t nPolicyId, int32_t nValue, bool bLocked)
{
    auto& table = rnxPolicies();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Replaces value and lock together, ignoring an existing lock. After SetPolicyValue(7, 1,
    // true), a user update of 7 to 0 is refused; SetPolicyValue(7, 0) then stores 0 and unlocks
    // it.
    table.entries[nPolicyId] = RnxPolicyEntry{nValue, bLocked};
}

void ClearPolicyValue(int32_t nPolicyId)
{
    auto& table = rnxPolicies();
    std::lock_guard<std::mutex> lock(table.mutex);
    // The lock goes with the entry, so users can set this id again afterwards.
    table.entries.erase(nPolicyId);
    table.strings.erase(nPolicyId);
}

void ResetPoliciesForTesting()
{
    auto& table = rnxPolicies();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.entries.clear();
    table.strings.clear();
}

} // namespace Rnx

