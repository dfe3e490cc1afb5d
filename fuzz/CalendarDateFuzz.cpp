// A calendar event's date and time fields to a moment, over all inputs: any
// year, month, day, hour, minute and second, in UTC or in a local zone with
// fixed offsets (set for the process, as the C library reads it). The answer
// is -1, or a moment that converts back to exactly the fields given: a day
// that does not exist or a field out of range is never rolled into another.
#include "schedule/KLKeloCalendar.h"

#include "FuzzBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

void dateCheck(bool holds)
{
    if (!holds)
        std::abort();
}

int dateField(fuzzbytes::FuzzBytes& in)
{
    // Mostly near the ranges that matter, now and then any 32-bit value.
    switch (in.pick(4)) {
    case 0:
        return int(int32_t(uint32_t(in.byte()) << 24 | uint32_t(in.byte()) << 16 | uint32_t(in.byte()) << 8 |
                           uint32_t(in.byte())));
    case 1:
        return 1965 + int(in.pick(200));
    default:
        return int(in.pick(64)) - 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool zoneSet = [] {
        ::setenv("TZ", "Asia/Tokyo", 1);
        ::tzset();
        return true;
    }();
    (void)zoneSet;
    fuzzbytes::FuzzBytes in(data, size);
    const bool local = in.byte() % 2;
    const int year = in.byte() % 2 ? 1970 + int(in.pick(300)) : dateField(in);
    const int month = dateField(in), day = dateField(in), hour = dateField(in), minute = dateField(in),
              second = dateField(in);
    time_t out = 7;
    CalendarDateToTimeT(out, year, month, day, hour, minute, second, local);
    if (out == -1)
        return 0;
    std::tm back{};
    dateCheck((local ? localtime_r(&out, &back) : gmtime_r(&out, &back)) != nullptr);
    dateCheck(int64_t(back.tm_year) + 1900 == year && back.tm_mon + 1 == month && back.tm_mday == day &&
              back.tm_hour == hour && back.tm_min == minute && back.tm_sec == second);
    return 0;
}
