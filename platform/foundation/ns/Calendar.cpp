#include "ns/Calendar.h"

#include "ns/IcuInternal.h"

#include <unicode/gregocal.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

namespace ns {

namespace calendar_detail {

struct UnitField {
    CalendarUnit unit;
    UCalendarDateFields field;
    std::optional<int64_t> DateComponents::*member;
    int offset;  // added when reading (ICU months count from 0)
};

// Larger units first: the order of differences and of additions.
constexpr UnitField kUnitFields[] = {
    {CalendarUnit::Year, UCAL_EXTENDED_YEAR, &DateComponents::year, 0},
    {CalendarUnit::YearForWeekOfYear, UCAL_YEAR_WOY, &DateComponents::yearForWeekOfYear, 0},
    {CalendarUnit::Month, UCAL_MONTH, &DateComponents::month, 1},
    {CalendarUnit::WeekOfYear, UCAL_WEEK_OF_YEAR, &DateComponents::weekOfYear, 0},
    {CalendarUnit::WeekOfMonth, UCAL_WEEK_OF_MONTH, &DateComponents::weekOfMonth, 0},
    {CalendarUnit::Day, UCAL_DATE, &DateComponents::day, 0},
    {CalendarUnit::Weekday, UCAL_DAY_OF_WEEK, &DateComponents::weekday, 0},
    {CalendarUnit::WeekdayOrdinal, UCAL_DAY_OF_WEEK_IN_MONTH, &DateComponents::weekdayOrdinal, 0},
    {CalendarUnit::Hour, UCAL_HOUR_OF_DAY, &DateComponents::hour, 0},
    {CalendarUnit::Minute, UCAL_MINUTE, &DateComponents::minute, 0},
    {CalendarUnit::Second, UCAL_SECOND, &DateComponents::second, 0},
};

bool fitsInt32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

double fractionOfSecond(double seconds) { return seconds - std::floor(seconds); }

int64_t nanosecondsOf(double seconds)
{
    int64_t n = std::llround(fractionOfSecond(seconds) * 1e9);
    return n >= 1000000000 ? 999999999 : n;
}

} // namespace calendar_detail

namespace {

std::unique_ptr<icu::GregorianCalendar> buildCalendarForNs(const TimeZone& zone, const Locale& locale,
                                                           std::optional<int> firstWeekday,
                                                           std::optional<int> minimumDays)
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.impl().zone->clone(), icu_detail::toIcu(locale),
                                                             status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        calendar = std::make_unique<icu::GregorianCalendar>(zone.impl().zone->clone(), icu::Locale::getRoot(),
                                                            status);
    }
    if (firstWeekday)
        calendar->setFirstDayOfWeek(UCalendarDaysOfWeek(*firstWeekday));
    if (minimumDays)
        calendar->setMinimalDaysInFirstWeek(uint8_t(*minimumDays));
    // A wall time that occurs twice (autumn) means its first occurrence.
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

// The ICU calendar for one operation. Building one reads the locale's week
// data and a copy allocates a calendar and its zone, both many times the
// cost of the operation: each thread keeps the last one built, for as long
// as zone, locale and week settings match, and every operation starts it
// afresh (setTime or clear), so none sees what the one before left. An
// operation takes it only after anything that could ask for another
// (firstWeekday()), since a different ask rebuilds it.
struct KeptCalendar {
    std::string locale;
    std::optional<int> firstWeekday;
    std::optional<int> minimumDays;
    std::unique_ptr<icu::GregorianCalendar> calendar;
    // The zone last asked for; held, so that its shared, immutable ICU
    // zone stays the same object while kept (comparing two zones' rules
    // cost more than the operations that ask).
    std::optional<TimeZone> zone;
    // The fields of the last few instants read whole (every unit ICU
    // answered without failing), for this calendar's settings only: a form
    // reads the same instant's day and time one after the other.
    struct Read {
        double time = 0;
        int32_t values[std::size(calendar_detail::kUnitFields)] = {};
    };
    static constexpr size_t kReads = 4;
    Read reads[kReads];
    size_t readCount = 0;
    size_t nextRead = 0;
};

KeptCalendar& keptCalendarFor(const TimeZone& zone, const Locale& locale, std::optional<int> firstWeekday,
                              std::optional<int> minimumDays)
{
    thread_local KeptCalendar kept;
    const icu::TimeZone& wanted = *zone.impl().zone;
    const bool same = kept.calendar && kept.locale == locale.identifier() && kept.firstWeekday == firstWeekday &&
                      kept.minimumDays == minimumDays &&
                      ((kept.zone && &kept.zone->impl() == &zone.impl()) || kept.calendar->getTimeZone() == wanted);
    if (!same) {
        kept.calendar = buildCalendarForNs(zone, locale, firstWeekday, minimumDays);
        kept.locale = locale.identifier();
        kept.firstWeekday = firstWeekday;
        kept.minimumDays = minimumDays;
        kept.readCount = 0;
        kept.nextRead = 0;
    }
    if (!kept.zone || &kept.zone->impl() != &zone.impl())
        kept.zone = zone;
    return kept;
}

icu::GregorianCalendar& makeCalendarForNs(const TimeZone& zone, const Locale& locale, std::optional<int> firstWeekday,
                                          std::optional<int> minimumDays)
{
    return *keptCalendarFor(zone, locale, firstWeekday, minimumDays).calendar;
}

} // namespace

Calendar::Calendar(TimeZone zone, Locale locale) : zone_(std::move(zone)), locale_(std::move(locale)) {}

Calendar Calendar::current() { return Calendar(TimeZone::defaultZone(), Locale::current()); }

int Calendar::firstWeekday() const
{
    if (firstWeekday_)
        return *firstWeekday_;
    UErrorCode status = U_ZERO_ERROR;
    int day = makeCalendarForNs(zone_, locale_, {}, {}).getFirstDayOfWeek(status);
    return U_SUCCESS(status) ? day : 1;
}

void Calendar::setFirstWeekday(int weekday)
{
    if (weekday >= 1 && weekday <= 7)
        firstWeekday_ = weekday;
}

int Calendar::minimumDaysInFirstWeek() const
{
    if (minimumDays_)
        return *minimumDays_;
    return makeCalendarForNs(zone_, locale_, {}, {}).getMinimalDaysInFirstWeek();
}

void Calendar::setMinimumDaysInFirstWeek(int days)
{
    if (days >= 1 && days <= 7)
        minimumDays_ = days;
}

DateComponents Calendar::components(CalendarUnit units, Date date) const
{
    DateComponents result;
    KeptCalendar& kept = keptCalendarFor(zone_, locale_, firstWeekday_, minimumDays_);
    icu::GregorianCalendar* calendar = kept.calendar.get();
    const double time = icu_detail::toUDate(date.timeIntervalSince1970());
    const KeptCalendar::Read* read = nullptr;
    for (size_t i = 0; i < kept.readCount && !read; ++i)
        read = kept.reads[i].time == time ? &kept.reads[i] : nullptr;
    if (!read) {
        // Read whole once; an instant any field fails for is read as asked.
        UErrorCode status = U_ZERO_ERROR;
        calendar->setTime(time, status);
        KeptCalendar::Read fresh;
        fresh.time = time;
        for (size_t i = 0; i < std::size(calendar_detail::kUnitFields); ++i)
            fresh.values[i] = calendar->get(calendar_detail::kUnitFields[i].field, status);
        if (U_SUCCESS(status)) {
            KeptCalendar::Read& slot = kept.reads[kept.nextRead];
            slot = fresh;
            kept.nextRead = (kept.nextRead + 1) % KeptCalendar::kReads;
            kept.readCount = std::min(kept.readCount + 1, KeptCalendar::kReads);
            read = &slot;
        }
    }
    if (read) {
        for (size_t i = 0; i < std::size(calendar_detail::kUnitFields); ++i) {
            const auto& uf = calendar_detail::kUnitFields[i];
            if (hasUnit(units, uf.unit))
                result.*uf.member = int64_t(read->values[i]) + uf.offset;
        }
        if (hasUnit(units, CalendarUnit::Nanosecond))
            result.nanosecond = calendar_detail::nanosecondsOf(date.timeIntervalSince1970());
        return result;
    }
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(time, status);
    for (const auto& uf : calendar_detail::kUnitFields) {
        if (!hasUnit(units, uf.unit))
            continue;
        int32_t value = calendar->get(uf.field, status);
        if (U_SUCCESS(status))
            result.*uf.member = int64_t(value) + uf.offset;
    }
    if (hasUnit(units, CalendarUnit::Nanosecond))
        result.nanosecond = calendar_detail::nanosecondsOf(date.timeIntervalSince1970());
    return result;
}

int64_t Calendar::component(CalendarUnit unit, Date date) const
{
    DateComponents c = components(unit, date);
    for (const auto& uf : calendar_detail::kUnitFields) {
        if (uf.unit == unit)
            return (c.*uf.member).value_or(0);
    }
    return c.nanosecond.value_or(0);
}

DateComponents Calendar::components(CalendarUnit units, Date from, Date to) const
{
    DateComponents result;
    icu::GregorianCalendar* calendar = &makeCalendarForNs(zone_, locale_, firstWeekday_, minimumDays_);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icu_detail::toUDate(from.timeIntervalSince1970()), status);
    const double target = icu_detail::toUDate(to.timeIntervalSince1970());
    for (const auto& uf : calendar_detail::kUnitFields) {
        if (!hasUnit(units, uf.unit))
            continue;
        // Weekday and weekday-ordinal are positions, not amounts; the
        // difference in them is counted in days and weeks by the other units.
        if (uf.unit == CalendarUnit::Weekday || uf.unit == CalendarUnit::WeekdayOrdinal
            || uf.unit == CalendarUnit::YearForWeekOfYear || uf.unit == CalendarUnit::WeekOfMonth) {
            result.*uf.member = 0;
            continue;
        }
        int32_t difference = calendar->fieldDifference(target, uf.field, status);
        if (U_FAILURE(status))
            return result;
        result.*uf.member = difference;
    }
    if (hasUnit(units, CalendarUnit::Nanosecond)) {
        double rest = icu_detail::fromUDate(target - calendar->getTime(status));
        result.nanosecond = std::llround(rest * 1e9);
    }
    return result;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const
{
    for (const auto& uf : calendar_detail::kUnitFields) {
        if ((c.*uf.member) && !calendar_detail::fitsInt32(*(c.*uf.member)))
            return std::nullopt;
    }
    const bool byWeek = c.weekOfYear.has_value() && !c.month && !c.day;
    const int weekday = byWeek ? int(c.weekday.value_or(firstWeekday())) : 0;
    icu::GregorianCalendar* calendar = &makeCalendarForNs(zone_, locale_, firstWeekday_, minimumDays_);
    calendar->clear();
    if (byWeek && c.yearForWeekOfYear) {
        calendar->set(UCAL_YEAR_WOY, int32_t(*c.yearForWeekOfYear));
    } else {
        calendar->set(UCAL_EXTENDED_YEAR, int32_t(c.year.value_or(1)));
    }
    if (c.month)
        calendar->set(UCAL_MONTH, int32_t(*c.month - 1));
    if (c.day) {
        calendar->set(UCAL_DATE, int32_t(*c.day));
    } else if (byWeek) {
        calendar->set(UCAL_WEEK_OF_YEAR, int32_t(*c.weekOfYear));
        calendar->set(UCAL_DAY_OF_WEEK, int32_t(weekday));
    } else if (c.weekday && (c.weekdayOrdinal || c.weekOfMonth)) {
        if (c.weekdayOrdinal)
            calendar->set(UCAL_DAY_OF_WEEK_IN_MONTH, int32_t(*c.weekdayOrdinal));
        else
            calendar->set(UCAL_WEEK_OF_MONTH, int32_t(*c.weekOfMonth));
        calendar->set(UCAL_DAY_OF_WEEK, int32_t(*c.weekday));
    }
    calendar->set(UCAL_HOUR_OF_DAY, int32_t(c.hour.value_or(0)));
    calendar->set(UCAL_MINUTE, int32_t(c.minute.value_or(0)));
    calendar->set(UCAL_SECOND, int32_t(c.second.value_or(0)));
    UErrorCode status = U_ZERO_ERROR;
    double udate = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    double seconds = icu_detail::fromUDate(udate);
    if (c.nanosecond)
        seconds += double(*c.nanosecond) / 1e9;
    return Date(seconds);
}

std::optional<Date> Calendar::dateByAddingComponents(const DateComponents& amounts, Date date) const
{
    icu::GregorianCalendar* calendar = &makeCalendarForNs(zone_, locale_, firstWeekday_, minimumDays_);
    UErrorCode status = U_ZERO_ERROR;
    const double whole = std::floor(date.timeIntervalSince1970());
    calendar->setTime(icu_detail::toUDate(whole), status);
    for (const auto& uf : calendar_detail::kUnitFields) {
        const auto& amount = amounts.*uf.member;
        if (!amount || *amount == 0)
            continue;
        if (!calendar_detail::fitsInt32(*amount))
            return std::nullopt;
        // Weekday amounts count days, as the platform adds them.
        UCalendarDateFields field = uf.unit == CalendarUnit::Weekday ? UCAL_DATE : uf.field;
        if (uf.unit == CalendarUnit::YearForWeekOfYear)
            field = UCAL_YEAR_WOY;
        calendar->add(field, int32_t(*amount), status);
    }
    double udate = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    double seconds = icu_detail::fromUDate(udate) + calendar_detail::fractionOfSecond(date.timeIntervalSince1970());
    if (amounts.nanosecond)
        seconds += double(*amounts.nanosecond) / 1e9;
    return Date(seconds);
}

std::optional<Date> Calendar::dateByAddingUnit(CalendarUnit unit, int64_t amount, Date date) const
{
    DateComponents c;
    if (unit == CalendarUnit::Nanosecond) {
        c.nanosecond = amount;
        return dateByAddingComponents(c, date);
    }
    for (const auto& uf : calendar_detail::kUnitFields) {
        if (uf.unit == unit) {
            c.*uf.member = amount;
            return dateByAddingComponents(c, date);
        }
    }
    return std::nullopt;
}

Date Calendar::startOfDayForDate(Date date) const
{
    icu::GregorianCalendar* calendar = &makeCalendarForNs(zone_, locale_, firstWeekday_, minimumDays_);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icu_detail::toUDate(date.timeIntervalSince1970()), status);
    const int32_t year = calendar->get(UCAL_EXTENDED_YEAR, status);
    const int32_t month = calendar->get(UCAL_MONTH, status);
    const int32_t day = calendar->get(UCAL_DATE, status);
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month);
    calendar->set(UCAL_DATE, day);
    double udate = calendar->getTime(status);
    return U_SUCCESS(status) ? Date(icu_detail::fromUDate(udate)) : date;
}

bool Calendar::isDateInSameDayAsDate(Date a, Date b) const
{
    // The calendar numbers a day as the whole days from the epoch to the
    // local time (the instant plus its zone's offset then), and its date
    // follows from that number alone: equal numbers are the same date. Two
    // offsets cost a fraction of working out both dates, which row refreshes
    // do for every row.
    const double ma = icu_detail::toUDate(a.timeIntervalSince1970());
    const double mb = icu_detail::toUDate(b.timeIntervalSince1970());
    constexpr double kDayMillis = 86400000.0;
    // The calendar takes every time within about 5.8 million years either
    // side as it is, and none past it (it holds them at its bound or
    // refuses them): below kPlainMillis a time is taken as it is, above
    // kBeyondMillis it is not.
    constexpr double kPlainMillis = 1.8e17;
    constexpr double kBeyondMillis = 1.9e17;
    if (std::isfinite(ma) && std::isfinite(mb)) {
        const bool plainA = std::fabs(ma) < kPlainMillis, plainB = std::fabs(mb) < kPlainMillis;
        const bool beyondA = std::fabs(ma) > kBeyondMillis, beyondB = std::fabs(mb) > kBeyondMillis;
        if (plainA && plainB) {
            const icu::TimeZone& zone = makeCalendarForNs(zone_, locale_, firstWeekday_, minimumDays_).getTimeZone();
            UErrorCode status = U_ZERO_ERROR;
            int32_t rawA = 0, dstA = 0, rawB = 0, dstB = 0;
            zone.getOffset(ma, false, rawA, dstA, status);
            zone.getOffset(mb, false, rawB, dstB, status);
            if (U_SUCCESS(status))
                return std::floor((ma + rawA + dstA) / kDayMillis) == std::floor((mb + rawB + dstB) / kDayMillis);
        }
        // A time taken as it is and one past the bound: whether held there
        // or refused, the second has no date within a day of the first.
        if ((plainA && beyondB) || (beyondA && plainB))
            return false;
        // Both past the same bound: held at it, or both refused, alike.
        if (beyondA && beyondB && (ma > 0) == (mb > 0))
            return true;
    }
    const CalendarUnit units = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day;
    return components(units, a) == components(units, b);
}

bool Calendar::isDateInToday(Date date) const { return isDateInSameDayAsDate(date, Date::now()); }

bool Calendar::isDateInYesterday(Date date) const
{
    auto yesterday = dateByAddingUnit(CalendarUnit::Day, -1, Date::now());
    return yesterday && isDateInSameDayAsDate(date, *yesterday);
}

bool Calendar::isDateInTomorrow(Date date) const
{
    auto tomorrow = dateByAddingUnit(CalendarUnit::Day, 1, Date::now());
    return tomorrow && isDateInSameDayAsDate(date, *tomorrow);
}

bool Calendar::isDateInWeekend(Date date) const
{
    icu::GregorianCalendar* calendar = &makeCalendarForNs(zone_, locale_, firstWeekday_, minimumDays_);
    UErrorCode status = U_ZERO_ERROR;
    bool weekend = calendar->isWeekend(icu_detail::toUDate(date.timeIntervalSince1970()), status);
    return U_SUCCESS(status) && weekend;
}

} // namespace ns
