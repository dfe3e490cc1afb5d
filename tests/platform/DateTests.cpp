/*
 * Checks ns::Date in three parts: the current time as read through an installed virtual clock,
 * conversions between the 1970 and 2001 epochs with the ordering of dates, and the UTC text of a
 * date. The text cases include fractions, negative seconds, values outside years 0 to 9999 and
 * NaN.
 */
#include "ns/Date.h"

#include "ns/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(DateTest, NowReadsTheProcessClock)
{
    auto clock = std::make_shared<ns::VirtualClock>();
    ns::Clock::setCurrent(clock);
    EXPECT_EQ(ns::Date::now(), ns::Date(ns::VirtualClock::kDefaultStart));
    // This date is fixed at start + 90. Once the clock has moved on by 30, 60 seconds remain, so
    // timeIntervalSinceNow must read the clock at each call.
    const ns::Date later = ns::Date::dateWithTimeIntervalSinceNow(90);
    clock->advanceBy(30);
    EXPECT_DOUBLE_EQ(later.timeIntervalSinceNow(), 60);
    EXPECT_DOUBLE_EQ(ns::Date(0).timeIntervalSinceNow(), -(ns::VirtualClock::kDefaultStart + 30));
    // The current clock is shared by the process, so it is cleared here for the tests that follow.
    ns::Clock::setCurrent(nullptr);
}

TEST(DateTest, ConvertsBetweenEpochsAndOrders)
{
    const ns::Date reference = ns::Date::dateWithTimeIntervalSinceReferenceDate(0);
    EXPECT_EQ(reference.timeIntervalSince1970(), 978307200.0);  // 2001-01-01 00:00 UTC
    EXPECT_EQ(ns::Date(978307260.5).timeIntervalSinceReferenceDate(), 60.5);
    EXPECT_EQ(reference.dateByAddingTimeInterval(-1).timeIntervalSinceDate(reference), -1);
    EXPECT_LT(ns::Date::distantPast(), ns::Date(-1e10));
    EXPECT_GT(ns::Date::distantFuture(), ns::Date(1e10));
    EXPECT_LT(ns::Date(1), ns::Date(2));
    EXPECT_EQ(ns::Date(), ns::Date::dateWithTimeIntervalSince1970(0));
}

TEST(DateTest, DescribesItselfInUtcToTheSecond)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions go down, not toward zero: -0.5 falls in the second before the epoch, 23:59:59.
    const Case cases[] = {
        {1797764400, "2026-12-20 11:00:00 +0000"},
        {1797764400.999, "2026-12-20 11:00:00 +0000"},  // rounded down
        {0, "1970-01-01 00:00:00 +0000"},
        {-0.5, "1969-12-31 23:59:59 +0000"},
        {951782400, "2000-02-29 00:00:00 +0000"},  // a leap day
        {978307199, "2000-12-31 23:59:59 +0000"},
        {-62135596800, "0001-01-01 00:00:00 +0000"},
        {253402300799, "9999-12-31 23:59:59 +0000"},
        {1e300, "9999-12-31 23:59:59 +0000"},    // clamped
        {-1e300, "0000-01-01 00:00:00 +0000"},
        {std::nan(""), "1970-01-01 00:00:00 +0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ns::Date(c.seconds).description(), c.text) << c.seconds;
}

} // namespace
