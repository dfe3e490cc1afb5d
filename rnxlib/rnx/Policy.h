#pragma once
// Policies and user settings held in memory by the common library. A policy
// is a 32-bit value under an id; an administrator (the host, or a test) can
// set it and lock it. User settings write the same values, except where the
// policy is locked.

#include "rnx/CStringT.h"

#include <cstdint>
#include <string>

namespace Rnx {

// Told about the outcome of a user-setting update.
class IUserSettingObserver {
public:
    virtual void OnUserSettingUpdated(int32_t nSettingId, int32_t nValue, int bSucceeded) = 0;

protected:
    ~IUserSettingObserver() = default;
};

// Answers 1 and stores the value (and the lock, when pbLocked is given) when
// the policy is known; otherwise answers 0 and leaves both untouched.
// pReserved is accepted and never written.
int QueryBooleanPolicyValueFromMemory(int32_t nPolicyId, int32_t& nValue, bool* pbLocked = nullptr,
                                      void* pReserved = nullptr);

// A text policy (an administrator's pre-filled value): answers 1 and stores
// the text when the policy is known, else 0 and leaves it untouched.
int QueryStringPolicyValueFromMemory(int32_t nPolicyId, CStringT<char>& strValue);

// The user's own setting; refused (0) when the policy is locked. nFlags is
// accepted as the callers pass it (1). The observer, when given, is told the
// outcome before the call returns.
int UpdateUserSettingAsInt32(int32_t nSettingId, int32_t nValue, int32_t nFlags,
                             IUserSettingObserver* pObserver);
int UpdateUserSettingAsBoolean(int32_t nSettingId, bool bValue, int32_t nFlags,
                               IUserSettingObserver* pObserver);
// Reads back any known value, policy or user setting alike.
int QueryUserSettingAsInt32(int32_t nSettingId, int32_t& nValue);

// For the host and tests.
void SetPolicyValue(int32_t nPolicyId, int32_t nValue, bool bLocked = false);
void SetStringPolicyValue(int32_t nPolicyId, const std::string& strValue);
void ClearPolicyValue(int32_t nPolicyId);
void ResetPoliciesForTesting();

} // namespace Rnx
