#include "ns/Date.h"

#include "ns/Clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DateTest, NowReadsTheProcessClock)
{
    auto clock = std::make_shared<ns::VirtualClock>();
    ns::Clock::setCurrent(clock);
    EXPECT_EQ(ns::Date::now(), ns::Date(ns::VirtualClock::kDefaultStart));
    const ns::Date later = ns::Date::dateWithTimeIntervalSinceNow(90);
    clock->advanceBy(30);
    EXPECT_DOUBLE_EQ(later.timeIntervalSinceNow(), 60);
    EXPECT_DOUBLE_EQ(ns::Date(0).timeIntervalSinceNow(), -(ns::VirtualClock::kDefaultStart + 30));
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

} // namespace
