// The schedule form's half-hour lists over random moments and zones,
// daylight-saving days and zones of half and three-quarter hour offsets
// included: the whole day has 48 rows, the rest of a day fewer, every row
// is a half-hour boundary, and on a day without an offset change the rest
// of the day runs in order strictly after the moment up to 23:30.
#include "FuzzBytes.h"

#include "schedule/KLScheduleMainView.h"

#include "ns/Calendar.h"
#include "ns/Date.h"
#include "ns/Locale.h"
#include "ns/TimeZone.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

void halfHourCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

bool halfHourBoundary(const ns::Calendar& calendar, ns::Date time)
{
    const ns::DateComponents c = calendar.components(time);
    return (c.minute == 0 || c.minute == 30) && c.second == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    static const char* const kZones[] = {"UTC",           "Europe/Berlin",      "America/New_York", "Asia/Kolkata",
                                         "Pacific/Chatham", "America/St_Johns", "Australia/Lord_Howe",
                                         "Asia/Kathmandu", "Pacific/Marquesas", "America/Santiago"};
    const ns::TimeZone zone = *ns::TimeZone::withName(kZones[in.pick(std::size(kZones))]);
    const ns::Calendar calendar(zone, ns::Locale("en_US"));
    // A moment from 2000 to about 2040, to the second.
    uint32_t seconds = 0;
    for (int i = 0; i < 4; ++i)
        seconds = seconds << 8 | in.byte();
    const ns::Date moment(946684800.0 + double(seconds % (40u * 366 * 86400)));

    std::vector<ns::Date> day;
    KLScheduleMainView::getDataArrayWithAllDay(moment, calendar, day);
    halfHourCheck(day.size() == 48);
    for (const ns::Date& row : day)
        halfHourCheck(halfHourBoundary(calendar, row));

    std::vector<ns::Date> rest;
    KLScheduleMainView::getDataArrayBeforMidnight(moment, calendar, rest);
    halfHourCheck(rest.size() < 48);
    for (const ns::Date& row : rest)
        halfHourCheck(halfHourBoundary(calendar, row));

    const ns::Date first = calendar.startOfDayForDate(moment);
    const ns::Date next = calendar.startOfDayForDate(
        calendar.dateByAddingUnit(ns::CalendarUnit::Day, 1, first).value_or(first));
    const bool steady = zone.secondsFromGMT(first) == zone.secondsFromGMT(next) &&
                        next.timeIntervalSince1970() - first.timeIntervalSince1970() == 86400;
    if (!steady)
        return 0;
    double previous = moment.timeIntervalSince1970();
    for (const ns::Date& row : rest) {
        const ns::Date joined = KLScheduleMainView::joinTime(row, moment, calendar);
        halfHourCheck(joined.timeIntervalSince1970() > previous);
        halfHourCheck(joined.timeIntervalSince1970() <= next.timeIntervalSince1970() - 1800);
        previous = joined.timeIntervalSince1970();
    }
    // Every boundary after the moment is there: the rows reach 23:30, and
    // the first is the first boundary after it.
    if (!rest.empty()) {
        halfHourCheck(previous == next.timeIntervalSince1970() - 1800);
        const double firstRow = KLScheduleMainView::joinTime(rest.front(), moment, calendar).timeIntervalSince1970();
        halfHourCheck(firstRow - moment.timeIntervalSince1970() <= 1800);
    } else {
        halfHourCheck(moment.timeIntervalSince1970() >= next.timeIntervalSince1970() - 1800);
    }
    return 0;
}
