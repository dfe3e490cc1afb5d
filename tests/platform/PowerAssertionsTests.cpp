/*
 * Checks that power assertions are held one by one: two creates with the same type and level give
 * different nonzero identifiers, and releasing one leaves the other in the held list. The exact
 * sizes expected mean the list must be empty when the test starts.
 */
#include "ns/PowerAssertions.h"

#include "support/ProcessState.h"

#include <gtest/gtest.h>

namespace {

class PowerAssertionsTest : public testsupport::ProcessStateTest {};

TEST_F(PowerAssertionsTest, EachAssertionIsHeldUntilItsOwnReleaseAndReleasesOnce)
{
    const uint32_t first = ns::PowerAssertions::create(ns::NoDisplaySleepAssertionType, ns::PowerAssertionLevelOn, "a");
    const uint32_t second = ns::PowerAssertions::create(ns::NoDisplaySleepAssertionType, ns::PowerAssertionLevelOn, "b");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    auto held = ns::PowerAssertions::held();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].name, "a");
    EXPECT_EQ(held[0].type, "NoDisplaySleepAssertion");
    EXPECT_EQ(held[0].level, 255u);

    // A second release of the same identifier fails, and so does releasing 0, the value a refused
    // create returns.
    EXPECT_TRUE(ns::PowerAssertions::release(first));
    EXPECT_FALSE(ns::PowerAssertions::release(first));
    EXPECT_FALSE(ns::PowerAssertions::release(0));
    held = ns::PowerAssertions::held();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].identifier, second);
    // No type: nothing is taken.
    EXPECT_EQ(ns::PowerAssertions::create("", ns::PowerAssertionLevelOn, "c"), 0u);
    EXPECT_EQ(ns::PowerAssertions::held().size(), 1u);
}

} // namespace
