/*
 * Tests how ns::Calendar turns instants into date fields and back, adds to dates, measures
 * differences and compares days, under chosen zones, locales and week settings. The fixture
 * replaces the process-wide clock before a test and clears clock, default zone and current locale
 * after it, so the tests share no such settings. The first tests compare against fixed dates
 * worked out by hand. The later ones take their expected value from the calendar itself: from the
 * fields of both instants, or from the same question asked on a new thread, which exposes answers
 * that depend on what the thread asked before.
 */
#include "ns/Calendar.h"

#include "ns/Clock.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The lookup result is dereferenced unchecked, so the name must be one that withName finds.
ns::TimeZone calendarZone(const char* name) { return *ns::TimeZone::withName(name); }

// Hour and minute are set even when they are left at 0, while seconds, nanoseconds and the week
// fields stay empty. Out-of-range values pass through unchanged, which the carrying tests rely on.
ns::DateComponents ymdhm(int64_t year, int64_t month, int64_t day, int64_t hour = 0, int64_t minute = 0)
{
    ns::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    return c;
}

// The virtual clock starts on Monday 2026-01-05 09:00 UTC.
class CalendarTest : public testsupport::ProcessStateTest {
protected:
    // A new clock for each test, installed after the base fixture has set itself up.
    void SetUp() override { ProcessStateTest::SetUp(); ns::Clock::setCurrent(std::make_shared<ns::VirtualClock>()); }
    void TearDown() override
    {
        // Cleared before the base fixture's own teardown, so the settings made by SetUp or by a
        // test body do not reach the next test.
        ns::Clock::setCurrent(nullptr);
        ns::TimeZone::setDefault(std::nullopt);
        ns::Locale::setCurrent(std::nullopt);
        ProcessStateTest::TearDown();
    }

    // Equal to the installed clock's time as long as no test advances that clock; the today,
    // yesterday and tomorrow checks depend on this.
    const ns::Date now_{ns::VirtualClock::kDefaultStart};
};

TEST_F(CalendarTest, ComponentsDependOnTheZone)
{
    struct Case {
        const char* zone;
        int64_t day, hour, weekday;
    };
    // Weekdays count from Sunday as 1, so Monday is 2. Honolulu is ten hours behind UTC: 09:00 on
    // Monday the 5th is 23:00 on Sunday the 4th there, which changes the day and the weekday as
    // well as the hour.
    const Case cases[] = {
        {"UTC", 5, 9, 2},
        {"Asia/Tokyo", 5, 18, 2},
        {"America/Los_Angeles", 5, 1, 2},
        {"Pacific/Honolulu", 4, 23, 1},
    };
    for (const auto& c : cases) {
        ns::Calendar calendar(calendarZone(c.zone), ns::Locale("en_US"));
        auto comps = calendar.components(now_);
        EXPECT_EQ(comps.year, 2026) << c.zone;
        EXPECT_EQ(comps.month, 1) << c.zone;
        EXPECT_EQ(comps.day, c.day) << c.zone;
        EXPECT_EQ(comps.hour, c.hour) << c.zone;
        EXPECT_EQ(comps.minute, 0) << c.zone;
        EXPECT_EQ(comps.weekday, c.weekday) << c.zone;
        EXPECT_EQ(calendar.component(ns::CalendarUnit::Hour, now_), c.hour) << c.zone;
    }
    ns::Calendar utc(calendarZone("UTC"), ns::Locale("en_US"));
    // The instant is 09:00:07.25; the seconds field holds the whole 7 and does not round.
    auto some = utc.components(ns::CalendarUnit::Year | ns::CalendarUnit::Second, ns::Date(now_.timeIntervalSince1970() + 7.25));
    EXPECT_EQ(some.year, 2026);
    EXPECT_EQ(some.second, 7);
    // A unit left out of the mask comes back empty, not as zero.
    EXPECT_FALSE(some.month);
    // A quarter second has an exact binary value, so the nanoseconds can be compared without a
    // tolerance.
    EXPECT_EQ(utc.components(ns::Date(0.25)).nanosecond, 250000000);
}

TEST_F(CalendarTest, WeekNumberingFollowsTheLocale)
{
    // Friday 2027-01-01: week 1 in the US, ISO week 53 of 2026 in Germany.
    ns::Calendar us(ns::TimeZone::gmt(), ns::Locale("en_US"));
    ns::Calendar de(ns::TimeZone::gmt(), ns::Locale("de_DE"));
    EXPECT_EQ(us.firstWeekday(), 1);
    EXPECT_EQ(de.firstWeekday(), 2);
    EXPECT_EQ(de.minimumDaysInFirstWeek(), 4);
    // The instant does not depend on week settings and both calendars use GMT, so one date serves
    // for both.
    const ns::Date newYear = *us.dateFromComponents(ymdhm(2027, 1, 1));
    EXPECT_EQ(us.components(newYear).weekOfYear, 1);
    EXPECT_EQ(us.components(newYear).yearForWeekOfYear, 2027);
    EXPECT_EQ(de.components(newYear).weekOfYear, 53);
    EXPECT_EQ(de.components(newYear).yearForWeekOfYear, 2026);

    // Explicit settings override the locale's. With weeks from Monday, the one of 28 December to 3
    // January has only three days in 2027, fewer than four, so it still counts as week 53 of 2026.
    us.setFirstWeekday(2);
    us.setMinimumDaysInFirstWeek(4);
    EXPECT_EQ(us.components(newYear).weekOfYear, 53);

    // The way back: year, week and weekday alone, with no month or day, must find the same Friday
    // (weekday 6).
    ns::DateComponents week;
    week.yearForWeekOfYear = 2026;
    week.weekOfYear = 53;
    week.weekday = 6;
    EXPECT_EQ(de.dateFromComponents(week), newYear);
}

TEST_F(CalendarTest, DateFromComponentsFillsAndCarries)
{
    ns::Calendar utc(ns::TimeZone::gmt(), ns::Locale("en_US"));
    EXPECT_EQ(utc.dateFromComponents(ymdhm(2026, 1, 5, 9)), now_);
    EXPECT_EQ(utc.dateFromComponents(ymdhm(2025, 13, 5, 9)), now_);      // month 13 is next January
    EXPECT_EQ(utc.dateFromComponents(ymdhm(2026, 1, 4, 33)), now_);      // hour 33 is 09:00 next day
    // Empty fields take their first value, so a year alone means 1 January at midnight.
    ns::DateComponents yearOnly;
    yearOnly.year = 2026;
    EXPECT_EQ(utc.dateFromComponents(yearOnly), utc.dateFromComponents(ymdhm(2026, 1, 1)));
    // Weekday 4 is Wednesday and the ordinal picks the second one in the month: January 2026 has
    // Wednesdays on the 7th and the 14th.
    ns::DateComponents secondWednesday;
    secondWednesday.year = 2026;
    secondWednesday.month = 1;
    secondWednesday.weekday = 4;
    secondWednesday.weekdayOrdinal = 2;
    EXPECT_EQ(utc.dateFromComponents(secondWednesday), utc.dateFromComponents(ymdhm(2026, 1, 14)));
    ns::DateComponents fraction = ymdhm(2026, 1, 5, 9);
    fraction.nanosecond = 500000000;
    EXPECT_EQ(utc.dateFromComponents(fraction), ns::Date(now_.timeIntervalSince1970() + 0.5));
    // About 1.1 trillion years is out of reach, and the result is an empty optional, not a clamped
    // date.
    ns::DateComponents huge;
    huge.year = int64_t(1) << 40;
    EXPECT_FALSE(utc.dateFromComponents(huge));
}

TEST_F(CalendarTest, DaylightSavingSwitchKeepsWallTimeForDaysButNotHours)
{
    ns::Calendar ny(calendarZone("America/New_York"), ns::Locale("en_US"));
    const ns::Date saturdayNoon = *ny.dateFromComponents(ymdhm(2026, 3, 7, 12));
    // Noon EST is 17:00 UTC and the next noon, in EDT, is 16:00 UTC, so one calendar day here
    // lasts 23 hours.
    const ns::Date sundayNoon = *ny.dateByAddingUnit(ns::CalendarUnit::Day, 1, saturdayNoon);
    EXPECT_EQ(sundayNoon.timeIntervalSinceDate(saturdayNoon), 23 * 3600);
    EXPECT_EQ(ny.components(sundayNoon).hour, 12);
    // Hours are elapsed time: 24 of them from Saturday noon pass the skipped hour and end at 13:00
    // on Sunday.
    const ns::Date plus24h = *ny.dateByAddingUnit(ns::CalendarUnit::Hour, 24, saturdayNoon);
    EXPECT_EQ(ny.components(plus24h).hour, 13);
    EXPECT_EQ(ny.dateByAddingUnit(ns::CalendarUnit::Day, -1, sundayNoon), saturdayNoon);

    // 02:30 does not exist that night and reads as 03:30 EDT; 01:30 on the
    // autumn night exists twice and reads as the first (EDT).
    EXPECT_EQ(ny.dateFromComponents(ymdhm(2026, 3, 8, 2, 30)), ns::Date(1772955000));
    // This instant is 05:30 UTC, which is 01:30 at four hours behind. The second 01:30 of that
    // night comes 3600 seconds later.
    EXPECT_EQ(ny.dateFromComponents(ymdhm(2026, 11, 1, 1, 30)), ns::Date(1793511000));

    EXPECT_EQ(ny.startOfDayForDate(sundayNoon), ny.dateFromComponents(ymdhm(2026, 3, 8)));
    // With hours as the only unit, the difference is the real elapsed time.
    EXPECT_EQ(ny.components(ns::CalendarUnit::Hour, saturdayNoon, sundayNoon).hour, 23);
    // Once days are asked for too, the step from noon to noon counts as one whole day, although it
    // is shorter than 24 hours.
    EXPECT_EQ(ny.components(ns::CalendarUnit::Day | ns::CalendarUnit::Hour, saturdayNoon, sundayNoon).day, 1);

    // Santiago skipped midnight on 2024-09-08: that day starts at 01:00.
    ns::Calendar santiago(calendarZone("America/Santiago"), ns::Locale("es_CL"));
    // Noon lies clear of the skipped hour, so the input is an ordinary time and only the search
    // for the day's start meets the gap.
    const ns::Date start = santiago.startOfDayForDate(*santiago.dateFromComponents(ymdhm(2024, 9, 8, 12)));
    EXPECT_EQ(santiago.components(start).day, 8);
    EXPECT_EQ(santiago.components(start).hour, 1);
}

TEST_F(CalendarTest, AddingAndDifferencesFollowTheCalendar)
{
    ns::Calendar utc(ns::TimeZone::gmt(), ns::Locale("en_US"));
    const ns::Date jan31 = *utc.dateFromComponents(ymdhm(2024, 1, 31, 10));
    // February has no 31st, so the day is pulled back to the last one, the 29th in leap year 2024.
    // The time of day stays.
    EXPECT_EQ(utc.dateByAddingUnit(ns::CalendarUnit::Month, 1, jan31), utc.dateFromComponents(ymdhm(2024, 2, 29, 10)));
    EXPECT_EQ(utc.dateByAddingUnit(ns::CalendarUnit::Year, 1, *utc.dateFromComponents(ymdhm(2024, 2, 29))),
              utc.dateFromComponents(ymdhm(2025, 2, 28)));
    // One month from 31 January gives 29 February 10:00, one day more gives 1 March 10:00, and
    // minus 30 minutes gives 09:30. Adding the day before the month would reach the same date, so
    // this case does not pin that order.
    ns::DateComponents amounts;
    amounts.month = 1;
    amounts.day = 1;
    amounts.minute = -30;
    EXPECT_EQ(utc.dateByAddingComponents(amounts, jan31), utc.dateFromComponents(ymdhm(2024, 3, 1, 9, 30)));
    EXPECT_EQ(utc.dateByAddingUnit(ns::CalendarUnit::WeekOfYear, 2, jan31),
              utc.dateFromComponents(ymdhm(2024, 2, 14, 10)));
    // An amount too large for the calendar gives an empty result.
    EXPECT_FALSE(utc.dateByAddingUnit(ns::CalendarUnit::Day, int64_t(1) << 40, jan31));

    const ns::Date mar1 = *utc.dateFromComponents(ymdhm(2024, 3, 1, 10));
    // Larger units are taken first: no full year, then one month to 29 February, then the one day
    // left. A requested unit with nothing to count is 0, not empty.
    auto forward = utc.components(ns::CalendarUnit::Year | ns::CalendarUnit::Month | ns::CalendarUnit::Day, jan31, mar1);
    EXPECT_EQ(forward.year, 0);
    EXPECT_EQ(forward.month, 1);
    EXPECT_EQ(forward.day, 1);
    // Backwards the result is negative: 29 days of February plus one from 31 January make 30.
    EXPECT_EQ(utc.components(ns::CalendarUnit::Day, mar1, jan31).day, -30);
}

TEST_F(CalendarTest, TodayYesterdayAndTomorrowAreJudgedInTheCalendarsZone)
{
    ns::Calendar tokyo(calendarZone("Asia/Tokyo"), ns::Locale("ja_JP"));  // now: Jan 5, 18:00
    ns::Calendar la(calendarZone("America/Los_Angeles"), ns::Locale("en_US"));  // now: Jan 5, 01:00
    struct Case {
        const ns::Calendar* calendar;
        ns::DateComponents when;
        bool today, yesterday, tomorrow;
    };
    // The Los Angeles rows separate the calendar's zone from UTC: 23:00 on the 4th is 07:00 UTC on
    // the 5th, the same UTC day as now, and yet it is yesterday there. The Tokyo rows include both
    // edges of today.
    const std::vector<Case> cases = {
        {&tokyo, ymdhm(2026, 1, 5, 0, 0), true, false, false},
        {&tokyo, ymdhm(2026, 1, 5, 23, 59), true, false, false},
        {&tokyo, ymdhm(2026, 1, 6, 0, 0), false, false, true},
        {&tokyo, ymdhm(2026, 1, 4, 12, 0), false, true, false},
        {&tokyo, ymdhm(2026, 1, 3, 12, 0), false, false, false},
        {&la, ymdhm(2026, 1, 4, 23, 0), false, true, false},
        {&la, ymdhm(2026, 1, 6, 23, 0), false, false, true},
    };
    for (const auto& c : cases) {
        const ns::Date date = *c.calendar->dateFromComponents(c.when);
        SCOPED_TRACE(c.calendar->timeZone().name() + " day " + std::to_string(*c.when.day));
        EXPECT_EQ(c.calendar->isDateInToday(date), c.today);
        EXPECT_EQ(c.calendar->isDateInYesterday(date), c.yesterday);
        EXPECT_EQ(c.calendar->isDateInTomorrow(date), c.tomorrow);
    }
    // 10 January 2026 is a Saturday.
    EXPECT_TRUE(la.isDateInWeekend(*la.dateFromComponents(ymdhm(2026, 1, 10, 12))));
    EXPECT_FALSE(la.isDateInWeekend(now_));
}

// Whether two instants share a day is the calendar's own date of each
// compared: around midnights, across daylight-saving switches (one at
// midnight, one of half an hour), a day a zone skipped, the change of
// calendars in 1582, before the epoch and outside the years the calendar
// clamps to.
TEST_F(CalendarTest, SameDayAnswersAsTheDatesOfBothInstants)
{
    struct Place {
        const char* zone;
        ns::DateComponents day;
    };
    const std::vector<Place> places = {
        {"America/New_York", ymdhm(2026, 3, 8)},   {"America/New_York", ymdhm(2026, 11, 1)},
        {"America/Havana", ymdhm(2026, 3, 8)},     {"America/Havana", ymdhm(2026, 11, 1)},
        {"Australia/Lord_Howe", ymdhm(2026, 4, 5)}, {"Pacific/Apia", ymdhm(2011, 12, 29)},
        {"Asia/Kolkata", ymdhm(1582, 10, 4)},      {"UTC", ymdhm(1969, 12, 31)},
        {"Asia/Tokyo", ymdhm(1, 1, 1)},            {"Europe/London", ymdhm(40000, 6, 1)},
        {"Europe/Paris", ymdhm(5000000, 6, 1)},   {"Europe/Paris", ymdhm(-5000000, 6, 1)},
    };
    const ns::CalendarUnit ymd = ns::CalendarUnit::Year | ns::CalendarUnit::Month | ns::CalendarUnit::Day;
    const double hour = 3600;
    // Offsets in seconds from the start of the day. 23, 24 and 25 hours land on or beside the next
    // midnight of short, normal and long days, and the half milliseconds fall just either side of
    // the first one.
    const std::vector<double> steps = {-25 * hour, -24 * hour, -23 * hour, -hour, -0.0005, 0, 0.0005, 0.5, hour,
                                       12 * hour, 23 * hour, 24 * hour, 25 * hour, 47 * hour};
    for (const auto& place : places) {
        const ns::Calendar calendar(calendarZone(place.zone), ns::Locale("en_US"));
        const auto day = calendar.dateFromComponents(place.day);
        ASSERT_TRUE(day.has_value()) << place.zone;
        // Offsets are counted from the real start of the day, which need not be 00:00 where a
        // switch happens at midnight.
        const ns::Date start = calendar.startOfDayForDate(*day);
        // Makes sure the far years were really reached; a clamped date would leave the comparisons
        // below testing some other year.
        ASSERT_EQ(calendar.component(ns::CalendarUnit::Year, start), *place.day.year) << place.zone;
        // Each step is paired with each, itself included and in both orders: 14 by 14, or 196
        // pairs for a place.
        for (const double from : steps)
            for (const double to : steps) {
                const ns::Date a = start.dateByAddingTimeInterval(from), b = start.dateByAddingTimeInterval(to);
                SCOPED_TRACE(std::string(place.zone) + " " + std::to_string(from) + " / " + std::to_string(to));
                // The expected answer is derived from year, month and day of both instants, so the
                // two ways of asking must agree whatever the right date is.
                EXPECT_EQ(calendar.isDateInSameDayAsDate(a, b), calendar.components(ymd, a) == calendar.components(ymd, b));
            }
    }
    // Apia went from the 29th to the 31st of December 2011 at midnight.
    const ns::Calendar apia(calendarZone("Pacific/Apia"), ns::Locale("en_US"));
    const ns::Date lastOf29th = *apia.dateFromComponents(ymdhm(2011, 12, 29, 23, 59));
    // One minute after 23:59 is already the 31st, as the 30th never happened there.
    const ns::Date first31st = lastOf29th.dateByAddingTimeInterval(60);
    EXPECT_EQ(apia.component(ns::CalendarUnit::Day, first31st), 31);
    EXPECT_FALSE(apia.isDateInSameDayAsDate(lastOf29th, first31st));
    EXPECT_TRUE(apia.isDateInSameDayAsDate(first31st, first31st.dateByAddingTimeInterval(23 * hour)));
    // New York's 8 March 2026 has 23 hours, its 1 November 25.
    const ns::Calendar york(calendarZone("America/New_York"), ns::Locale("en_US"));
    const ns::Date march8 = *york.dateFromComponents(ymdhm(2026, 3, 8));
    // One second before the end of the 23-hour day still belongs to it; the full 23 hours do not.
    EXPECT_TRUE(york.isDateInSameDayAsDate(march8, march8.dateByAddingTimeInterval(23 * hour - 1)));
    EXPECT_FALSE(york.isDateInSameDayAsDate(march8, march8.dateByAddingTimeInterval(23 * hour)));
    const ns::Date november1 = *york.dateFromComponents(ymdhm(2026, 11, 1));
    EXPECT_TRUE(york.isDateInSameDayAsDate(november1, november1.dateByAddingTimeInterval(25 * hour - 1)));
    // Not a time, or past what the calendar tells apart: the dates' fields
    // decide, as before.
    const ns::Date nan(std::numeric_limits<double>::quiet_NaN());
    // No fixed answer is demanded here, only that the comparison agrees with the fields.
    EXPECT_EQ(york.isDateInSameDayAsDate(nan, march8), york.components(ymd, nan) == york.components(ymd, march8));
    // Large magnitudes of both signs, each set against a near time, a farther one, its mirror
    // image, an ordinary date and one close to 1.8e14.
    for (const double far : {1e15, -1e15, 1.85e14, -1.85e14, 1.79e14, -1.79e14, 9e18}) {
        for (const ns::Date other : {ns::Date(far + 7 * hour), ns::Date(far * 3), ns::Date(-far), march8,
                                     ns::Date(far > 0 ? 1.799e14 : -1.799e14)}) {
            const ns::Date a(far);
            EXPECT_EQ(york.isDateInSameDayAsDate(a, other), york.components(ymd, a) == york.components(ymd, other))
                << far << " / " << other.timeIntervalSince1970();
            // The order of the two instants must not matter.
            EXPECT_EQ(york.isDateInSameDayAsDate(other, a), york.isDateInSameDayAsDate(a, other));
        }
    }
}

// Each thread keeps the calendar of its last operation; operations in turn
// on calendars of other zones and week settings (one asking for its first
// weekday in the middle of a date by week) answer as each does alone.
TEST_F(CalendarTest, OperationsInTurnAnswerAsEachAlone)
{
    ns::Calendar utc(ns::TimeZone::gmt(), ns::Locale("en_US"));
    ns::Calendar tokyo(calendarZone("Asia/Tokyo"), ns::Locale("de_DE"));
    ns::Calendar fourDays(calendarZone("America/New_York"), ns::Locale("en_US"));
    fourDays.setMinimumDaysInFirstWeek(4);
    // The weekday is left empty on purpose, so the conversion has to ask the calendar for its
    // first weekday.
    ns::DateComponents week;
    week.yearForWeekOfYear = 2026;
    week.weekOfYear = 2;
    // Saturday 14 February 2026, 10:23:20 UTC: 40 days on, and 5000 seconds that hold one full
    // hour.
    const ns::Date later(now_.timeIntervalSince1970() + 40 * 86400 + 5000);
    // Turns each result into a double so that all steps share one type; an empty date becomes -1.
    auto seconds = [](std::optional<ns::Date> date) { return date ? date->timeIntervalSince1970() : -1.0; };
    const std::vector<std::function<double()>> steps = {
        [&] { return seconds(fourDays.dateFromComponents(week)); },
        [&] { return double(*utc.components(now_).hour); },
        [&] { return seconds(tokyo.dateByAddingUnit(ns::CalendarUnit::Month, 1, now_)); },
        [&] { return seconds(fourDays.dateFromComponents(week)); },
        [&] { return double(*tokyo.components(ns::CalendarUnit::Day | ns::CalendarUnit::Hour, now_, later).hour); },
        [&] { return seconds(utc.startOfDayForDate(later)); },
        [&] { return double(*fourDays.components(later).weekOfYear); },
        [&] { return double(tokyo.firstWeekday()); },
        [&] { return seconds(tokyo.dateFromComponents(ymdhm(2026, 2, 30, 7))); },
        [&] { return double(utc.isDateInWeekend(later)); },
    };
    // The main thread runs the steps in order, so each one meets what the step before it left
    // behind, usually for another zone or week setting.
    for (size_t i = 0; i < steps.size(); ++i) {
        double alone = 0;
        // A new thread has no earlier calendar to reuse. Joining at once makes the write to
        // `alone` visible before it is read and keeps the captured references valid.
        std::thread([&] { alone = steps[i](); }).join();
        EXPECT_EQ(steps[i](), alone) << "step " << i;
    }
    // Week 1 of 2026 is its first with four days in it (Jan 4 to 10), from Sunday.
    EXPECT_EQ(fourDays.dateFromComponents(week), fourDays.dateFromComponents(ymdhm(2026, 1, 11)));
}

TEST_F(CalendarTest, EachZoneInTurnAnswersAsAFreshCalendarDoes)
{
    // The same zone object again, a copy, another object of the same zone,
    // other zones, and other locales and week settings in between: each
    // answer is the one a thread that never asked before gives.
    const ns::TimeZone paris = calendarZone("Europe/Paris");
    const ns::TimeZone parisAgain = calendarZone("Europe/Paris");
    const ns::TimeZone newYork = calendarZone("America/New_York");
    const ns::TimeZone newYorkCopy = newYork;
    const ns::TimeZone kolkata = calendarZone("Asia/Kolkata");
    struct Step {
        const ns::TimeZone* zone;
        const char* locale;
        // Zero means the locale's own value is kept.
        int minimumDays;
    };
    // The order matters: neighbouring steps repeat a zone object, swap it for an equal one, change
    // the zone, or keep the zone and change only locale or week setting. Sorting the table would
    // lose these transitions.
    const Step steps[] = {
        {&paris, "en_US", 0},  {&paris, "en_US", 0},      {&parisAgain, "en_US", 0}, {&newYork, "en_US", 0},
        {&paris, "en_US", 0},  {&newYorkCopy, "en_US", 0}, {&kolkata, "de_DE", 0},    {&kolkata, "en_US", 4},
        {&paris, "de_DE", 0},  {&parisAgain, "en_US", 4}, {&newYork, "en_US", 4},    {&paris, "en_US", 0},
    };
    // Across the spring change in Paris and New York.
    const ns::Date moments[] = {ns::Date(1774747800.0), ns::Date(1773036000.0), now_};
    // Builds a new Calendar each time, so anything carried from one step to the next must be kept
    // outside the object. The week number shows a wrong week setting, the other values a wrong
    // zone.
    auto answer = [&](const Step& step, ns::Date at) {
        ns::Calendar calendar(*step.zone, ns::Locale(step.locale));
        if (step.minimumDays)
            calendar.setMinimumDaysInFirstWeek(step.minimumDays);
        const ns::DateComponents c = calendar.components(at);
        return std::vector<int64_t>{*c.day, *c.hour, *c.minute, *c.weekOfYear,
                                    int64_t(calendar.startOfDayForDate(at).timeIntervalSince1970())};
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        for (const ns::Date at : moments) {
            std::vector<int64_t> fresh;
            std::thread([&] { fresh = answer(steps[i], at); }).join();
            EXPECT_EQ(answer(steps[i], at), fresh) << "step " << i << " at " << at.timeIntervalSince1970();
        }
    }
}

TEST_F(CalendarTest, InstantsReadAgainAnswerAsReadFirst)
{
    // Six instants in turn, more than are kept, each asked for several
    // unit sets between other operations and other calendars: every answer
    // is a fresh thread's.
    ns::Calendar paris(calendarZone("Europe/Paris"), ns::Locale("en_US"));
    ns::Calendar tokyoFourDays(calendarZone("Asia/Tokyo"), ns::Locale("en_US"));
    tokyoFourDays.setMinimumDaysInFirstWeek(4);
    std::vector<ns::Date> instants;
    // Steps of 61 days and 1800.25 seconds run from January to November, so the instants differ in
    // date and minute and lie on both sides of the Paris clock changes.
    for (int i = 0; i < 6; ++i)
        instants.push_back(ns::Date(now_.timeIntervalSince1970() + i * 86400.0 * 61 + i * 1800.25));
    // The sets do not overlap, so an answer kept for one set cannot pass for another.
    const ns::CalendarUnit unitSets[] = {
        ns::CalendarUnit::Year | ns::CalendarUnit::Month | ns::CalendarUnit::Day,
        ns::CalendarUnit::Hour | ns::CalendarUnit::Minute | ns::CalendarUnit::Second | ns::CalendarUnit::Nanosecond,
        ns::CalendarUnit::WeekOfYear | ns::CalendarUnit::YearForWeekOfYear | ns::CalendarUnit::Weekday,
    };
    // Keeps the optionals, so a unit that was not asked for must also come back empty, as on the
    // fresh thread.
    auto read = [](const ns::Calendar& calendar, ns::CalendarUnit units, ns::Date at) {
        const ns::DateComponents c = calendar.components(units, at);
        return std::vector<std::optional<int64_t>>{c.year,   c.month,  c.day,        c.hour,
                                                   c.minute, c.second, c.nanosecond, c.weekOfYear,
                                                   c.yearForWeekOfYear, c.weekday};
    };
    // From the second round on, an instant returns after the five others have been read.
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < instants.size(); ++i) {
            // Paris is asked again right after Tokyo, so the same instant returns under another
            // zone and week setting.
            for (const ns::Calendar* calendar : {&paris, &tokyoFourDays, &paris}) {
                // After each comparison the start of another instant's day is computed, which puts
                // a different operation between two reads of the same instant.
                for (ns::CalendarUnit units : unitSets) {
                    std::vector<std::optional<int64_t>> fresh;
                    std::thread([&] { fresh = read(*calendar, units, instants[i]); }).join();
                    EXPECT_EQ(read(*calendar, units, instants[i]), fresh) << round << " " << i;
                    (void)calendar->startOfDayForDate(instants[(i + 1) % instants.size()]);
                }
            }
        }
    }
}

TEST_F(CalendarTest, CurrentUsesTheDefaultZoneAndCurrentLocale)
{
    // Both defaults are set before current() is called, and the fixture clears them afterwards.
    // Tokyo shows in the hour, 18 for 09:00 UTC, and France in the week that starts on Monday.
    ns::TimeZone::setDefault(calendarZone("Asia/Tokyo"));
    ns::Locale::setCurrent(ns::Locale("fr_FR"));
    auto calendar = ns::Calendar::current();
    EXPECT_EQ(calendar.timeZone().name(), "Asia/Tokyo");
    EXPECT_EQ(calendar.firstWeekday(), 2);
    EXPECT_EQ(calendar.components(now_).hour, 18);
}

} // namespace
