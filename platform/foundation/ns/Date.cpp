/*
 * Reads the current time from the process clock and writes a date as UTC text. The description
 * floors and clamps the seconds, splits them into a day count and a time of day, then turns the
 * day count into year, month and day with integer arithmetic alone.
 */
#include "ns/Date.h"

#include "ns/Clock.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ns {

Date Date::now() { return Date(Clock::current().now()); }

Date Date::dateWithTimeIntervalSinceNow(double seconds) { return now().dateByAddingTimeInterval(seconds); }

double Date::timeIntervalSinceNow() const { return timeIntervalSinceDate(now()); }

std::string Date::description() const
{
    // Seconds of 0000-01-01 and of 9999-12-31 23:59:59, relative to 1970.
    constexpr double kFirst = -62167219200.0;
    constexpr double kLast = 253402300799.0;
    // NaN has to go first: it compares false with both bounds, so it would pass the clamp and
    // reach the integer cast.
    double seconds = std::isnan(seconds_) ? 0 : std::floor(seconds_);
    seconds = seconds < kFirst ? kFirst : (seconds > kLast ? kLast : seconds);
    const int64_t whole = int64_t(seconds);
    int64_t days = whole / 86400;
    int64_t inDay = whole % 86400;
    // Division truncates toward zero, so -1 second gives day 0 and -1; this makes it day -1 and
    // 86399, 1969-12-31 23:59:59.
    if (inDay < 0) {
        inDay += 86400;
        --days;
    }
    // Civil date of a day count (proleptic Gregorian calendar).
    days += 719468;
    // Days now count from 0000-03-01, in eras of 400 years. January and February of year 0 are
    // negative and need the division to round down.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March, which puts the leap day last. For 1970-01-01, dayOfYear is 306, so
    // mp is 10, day 1 and month 1, and the year moves up by one.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld +0000", (long long)year,
                  (long long)month, (long long)day, (long long)(inDay / 3600), (long long)(inDay / 60 % 60),
                  (long long)(inDay % 60));
    return text;
}

} // namespace ns
