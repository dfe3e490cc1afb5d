/*
 * Checks how ns::TimeZone finds zones by name or fixed offset, answers questions about daylight
 * saving around one known instant, and lets the system and default zones be replaced. Those two
 * zones are shared by the whole process, so the fixture clears both after each test. Until a
 * default is set, the default zone follows the system one.
 */
#include "ns/TimeZone.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// 2026-03-08 07:00 UTC: New York springs forward from 02:00 EST to 03:00 EDT.
constexpr double kNewYorkSpringForward = 1772953200.0;

class TimeZoneTest : public testsupport::ProcessStateTest {
protected:
    void TearDown() override
    {
        // An empty value drops whatever zone a test installed, so the next test does not inherit
        // it.
        ns::TimeZone::setSystem(std::nullopt);
        ns::TimeZone::setDefault(std::nullopt);
        ProcessStateTest::TearDown();
    }
};

TEST_F(TimeZoneTest, ZonesAreFoundByNameAndUnknownNamesAreNot)
{
    for (const char* name : {"America/New_York", "Europe/Paris", "Asia/Kolkata", "UTC", "GMT", "US/Eastern"}) {
        auto zone = ns::TimeZone::withName(name);
        ASSERT_TRUE(zone) << name;
        EXPECT_EQ(zone->name(), name);
    }
    // An offset can be written as a name too: 5 * 3600 + 30 * 60 = 19800 seconds.
    EXPECT_EQ(ns::TimeZone::withName("GMT+5:30")->secondsFromGMT(ns::Date(0)), 19800);
    // One of these begins with a real zone name, so matching a prefix is not enough; the whole
    // name has to be valid.
    for (const char* bad : {"Mars/Olympus_Mons", "", "Etc/Unknown", "America/New_York/..", "../../etc/passwd"})
        EXPECT_FALSE(ns::TimeZone::withName(bad)) << bad;
}

TEST_F(TimeZoneTest, DaylightSavingSwitchInNewYork)
{
    auto ny = *ns::TimeZone::withName("America/New_York");
    // The two dates are one second apart. The instant of the switch already belongs to the new
    // offset, so the offset goes from -18000 to -14400 seconds between them.
    const ns::Date before(kNewYorkSpringForward - 1);
    const ns::Date after(kNewYorkSpringForward);
    EXPECT_EQ(ny.secondsFromGMT(before), -5 * 3600);
    EXPECT_EQ(ny.secondsFromGMT(after), -4 * 3600);
    EXPECT_FALSE(ny.isDaylightSavingTime(before));
    EXPECT_TRUE(ny.isDaylightSavingTime(after));
    EXPECT_EQ(ny.daylightSavingTimeOffset(after), 3600);
    EXPECT_EQ(ny.abbreviation(before), "EST");
    EXPECT_EQ(ny.abbreviation(after), "EDT");
    // Searching from a day earlier must land on the exact second of the switch.
    EXPECT_EQ(ny.nextDaylightSavingTimeTransition(ns::Date(kNewYorkSpringForward - 86400)), after);

    auto paris = *ns::TimeZone::withName("Europe/Paris");
    // Paris is still on winter time at this date, one hour ahead, and its abbreviation is given as
    // an offset rather than letters.
    EXPECT_EQ(paris.abbreviation(before), "GMT+1");
    auto utc = *ns::TimeZone::withName("UTC");
    EXPECT_FALSE(utc.isDaylightSavingTime(after));
    // A zone that never switches has no next transition, so the result is empty.
    EXPECT_FALSE(utc.nextDaylightSavingTimeTransition(after));
}

TEST_F(TimeZoneTest, FixedOffsetsAreNamedAndBounded)
{
    auto east = ns::TimeZone::withSecondsFromGMT(5 * 3600 + 30 * 60);
    ASSERT_TRUE(east);
    EXPECT_EQ(east->name(), "GMT+0530");
    EXPECT_EQ(east->secondsFromGMT(ns::Date(kNewYorkSpringForward)), 19800);
    // Both parts of a negative offset carry the sign: -10800 - 1800 = -12600 seconds, named as 3
    // hours 30 minutes behind.
    EXPECT_EQ(ns::TimeZone::withSecondsFromGMT(-3 * 3600 - 1800)->name(), "GMT-0330");
    // An offset of 19 hours is refused with an empty result, not clamped to a limit.
    EXPECT_FALSE(ns::TimeZone::withSecondsFromGMT(19 * 3600));
    EXPECT_EQ(ns::TimeZone::gmt().secondsFromGMT(ns::Date(0)), 0);
}

TEST_F(TimeZoneTest, SystemAndDefaultZonesCanBeReplaced)
{
    const char* tz = std::getenv("TZ");
    // Copied because setenv() may invalidate the text getenv() returned. Afterwards tz only tells
    // whether the variable was set.
    const std::string savedTz = tz ? tz : "";
    ::setenv("TZ", "Asia/Kolkata", 1);
    ns::TimeZone::setSystem(std::nullopt);  // detect again
    // Read while TZ still names Kolkata; the variable is put back only afterwards.
    EXPECT_EQ(ns::TimeZone::system().name(), "Asia/Kolkata");
    if (tz)
        ::setenv("TZ", savedTz.c_str(), 1);
    else
        ::unsetenv("TZ");

    auto tokyo = *ns::TimeZone::withName("Asia/Tokyo");
    auto paris = *ns::TimeZone::withName("Europe/Paris");
    ns::TimeZone::setSystem(tokyo);
    EXPECT_EQ(ns::TimeZone::system(), tokyo);
    // No default has been set yet, so it follows the replaced system zone. Setting one below must
    // leave the system zone alone.
    EXPECT_EQ(ns::TimeZone::defaultZone(), tokyo);
    ns::TimeZone::setDefault(paris);
    EXPECT_EQ(ns::TimeZone::defaultZone(), paris);
    EXPECT_EQ(ns::TimeZone::system(), tokyo);
    EXPECT_FALSE(tokyo == paris);
}

TEST_F(TimeZoneTest, KnownNamesAreSortedIanaNames)
{
    auto names = ns::TimeZone::knownTimeZoneNames();
    // binary_search below gives meaningful answers only on a sorted range.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* expected : {"America/New_York", "Europe/Paris", "Australia/Sydney"})
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), expected)) << expected;
}

} // namespace
