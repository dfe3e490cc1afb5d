#pragma once
// ns::Calendar: the Gregorian calendar in a time zone and locale, turning
// dates into components (year, month, day, ...) and back, and doing
// calendar arithmetic through ICU.
//
// A Calendar is a small value. current() uses the default time zone and
// the current locale, which also decide the first weekday and the minimum
// days of the first week (and so weekOfYear) unless set. Months count from
// 1; weekdays from 1 (Sunday) to 7 (Saturday). Arithmetic keeps the wall
// clock across daylight saving changes where the unit is a day or larger
// (adding a day at 12:00 lands at 12:00), and clamps to the end of shorter
// months (Jan 31 + 1 month = Feb 28 or 29). "Today" and its neighbours are
// judged against Date::now(), the process clock.

#include "ns/Date.h"
#include "ns/Locale.h"
#include "ns/TimeZone.h"

#include <cstdint>
#include <optional>

namespace ns {

enum class CalendarUnit : uint32_t {
    Year = 1u << 2,
    Month = 1u << 3,
    Day = 1u << 4,
    Hour = 1u << 5,
    Minute = 1u << 6,
    Second = 1u << 7,
    Weekday = 1u << 9,
    WeekdayOrdinal = 1u << 10,
    WeekOfMonth = 1u << 12,
    WeekOfYear = 1u << 13,
    YearForWeekOfYear = 1u << 14,
    Nanosecond = 1u << 15,
};

constexpr CalendarUnit operator|(CalendarUnit a, CalendarUnit b) { return CalendarUnit(uint32_t(a) | uint32_t(b)); }
constexpr bool hasUnit(CalendarUnit set, CalendarUnit unit) { return (uint32_t(set) & uint32_t(unit)) != 0; }

// Components of a date, or amounts to add; unset fields are nullopt.
struct DateComponents {
    std::optional<int64_t> year;
    std::optional<int64_t> month;
    std::optional<int64_t> day;
    std::optional<int64_t> hour;
    std::optional<int64_t> minute;
    std::optional<int64_t> second;
    std::optional<int64_t> nanosecond;
    std::optional<int64_t> weekday;
    std::optional<int64_t> weekdayOrdinal;
    std::optional<int64_t> weekOfMonth;
    std::optional<int64_t> weekOfYear;
    std::optional<int64_t> yearForWeekOfYear;

    bool operator==(const DateComponents&) const = default;
};

class Calendar {
public:
    static constexpr CalendarUnit kAllUnits = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day
        | CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second | CalendarUnit::Nanosecond
        | CalendarUnit::Weekday | CalendarUnit::WeekdayOrdinal | CalendarUnit::WeekOfMonth
        | CalendarUnit::WeekOfYear | CalendarUnit::YearForWeekOfYear;

    Calendar(TimeZone zone, Locale locale);
    static Calendar current();

    const TimeZone& timeZone() const { return zone_; }
    void setTimeZone(TimeZone zone) { zone_ = std::move(zone); }
    const Locale& locale() const { return locale_; }
    void setLocale(Locale locale) { locale_ = std::move(locale); }
    // 1 = Sunday ... 7 = Saturday; the locale's unless set.
    int firstWeekday() const;
    void setFirstWeekday(int weekday);
    int minimumDaysInFirstWeek() const;
    void setMinimumDaysInFirstWeek(int days);

    // ---- components ----
    DateComponents components(CalendarUnit units, Date date) const;
    DateComponents components(Date date) const { return components(kAllUnits, date); }
    int64_t component(CalendarUnit unit, Date date) const;
    // Differences from one date to another, larger units first: from Jan 31
    // to Mar 1 in Year|Month|Day is 1 month and 1 day.
    DateComponents components(CalendarUnit units, Date from, Date to) const;

    // ---- making dates ----
    // Fields left unset take their smallest value (year 1, January, day 1,
    // 00:00:00); values out of range carry over (month 13 is next January).
    // nullopt when the result is outside what the calendar can represent.
    std::optional<Date> dateFromComponents(const DateComponents& components) const;
    // Adds each set field, larger units first.
    std::optional<Date> dateByAddingComponents(const DateComponents& amounts, Date date) const;
    std::optional<Date> dateByAddingUnit(CalendarUnit unit, int64_t amount, Date date) const;
    // The first moment of date's day (later than midnight where midnight is
    // skipped by a daylight saving change).
    Date startOfDayForDate(Date date) const;

    // ---- comparisons ----
    bool isDateInSameDayAsDate(Date a, Date b) const;
    bool isDateInToday(Date date) const;
    bool isDateInYesterday(Date date) const;
    bool isDateInTomorrow(Date date) const;
    bool isDateInWeekend(Date date) const;

private:
    TimeZone zone_;
    Locale locale_;
    std::optional<int> firstWeekday_;
    std::optional<int> minimumDays_;
};

} // namespace ns
