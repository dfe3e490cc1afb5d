// Policies and user settings held in memory.
#include "rnx/Policy.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Policy values are held for the whole process, so they are cleared before and after each test.
// The base class is set up first and torn down last, so that the clearing runs inside its bounds.
class PolicyTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override { ProcessStateTest::SetUp(); Rnx::ResetPoliciesForTesting(); }
    void TearDown() override { Rnx::ResetPoliciesForTesting(); ProcessStateTest::TearDown(); }
};

// Keeps a copy of each notification, so that a test can check the arguments after the update has
// returned.
struct RecordingObserver : Rnx::IUserSettingObserver {
    struct Call {
        int32_t id;
        int32_t value;
        int succeeded;
    };
    std::vector<Call> calls;
    void OnUserSettingUpdated(int32_t id, int32_t value, int succeeded) override
    {
        calls.push_back({id, value, succeeded});
    }
};

TEST_F(PolicyTest, AnUnknownPolicyLeavesTheOutValuesAlone)
{
    int32_t value = 0;
    // Starting from true makes a stray write of false visible.
    bool locked = true;
    EXPECT_EQ(Rnx::QueryBooleanPolicyValueFromMemory(56, value, &locked, nullptr), 0);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(locked);
}

TEST_F(PolicyTest, ValuesSetByTheHostAreReadWithTheirLock)
{
    Rnx::SetPolicyValue(56, 1);
    // The third argument locks the value. The value is 0 on purpose: the query still returns 1,
    // because the return tells whether the policy exists and not what it holds.
    Rnx::SetPolicyValue(24, 0, true);
    int32_t value = 0;
    EXPECT_EQ(Rnx::QueryBooleanPolicyValueFromMemory(56, value, nullptr, nullptr), 1);
    EXPECT_EQ(value, 1);
    bool locked = false;
    EXPECT_EQ(Rnx::QueryBooleanPolicyValueFromMemory(24, value, &locked), 1);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(locked);
    Rnx::ClearPolicyValue(56);
    EXPECT_EQ(Rnx::QueryBooleanPolicyValueFromMemory(56, value), 0);
}

TEST_F(PolicyTest, UserSettingsWriteUnlessLockedAndTellTheObserver)
{
    RecordingObserver observer;
    EXPECT_EQ(Rnx::UpdateUserSettingAsInt32(154, 15, 1, nullptr), 1);
    int32_t value = 0;
    EXPECT_EQ(Rnx::QueryUserSettingAsInt32(154, value), 1);
    EXPECT_EQ(value, 15);

    // While the policy is locked the update returns 0 and the value stays 1, but the observer is
    // still called, with succeeded set to 0.
    Rnx::SetPolicyValue(37, 1, true);
    EXPECT_EQ(Rnx::UpdateUserSettingAsBoolean(37, false, 1, &observer), 0);
    EXPECT_EQ(Rnx::QueryBooleanPolicyValueFromMemory(37, value), 1);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].succeeded, 0);

    Rnx::SetPolicyValue(37, 1, false);
    EXPECT_EQ(Rnx::UpdateUserSettingAsBoolean(37, false, 1, &observer), 1);
    // The update is read back through the policy query, which shows that user settings and
    // policies share the same values.
    EXPECT_EQ(Rnx::QueryBooleanPolicyValueFromMemory(37, value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(observer.calls.back().succeeded, 1);
}

} // namespace
