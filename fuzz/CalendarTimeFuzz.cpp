// Feeds arbitrary text to the readers of calendar times (the UTC form, the
// form with an offset, the dispatch between them) and to the question
// whether an event with that start begins today, with the local time zone
// picked by the input. Besides not crashing: the dispatch answers what the
// reader it chose answers, a UTC text reads the same in either case of its
// "Z", an event reads its start from its record's text, and an event that
// begins today has a start that reads.
#include "home/KLCalendarItemAdapter.h"

#include "FuzzBytes.h"

#include "ns/TimeZone.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool same(const std::optional<ns::Date>& a, const std::optional<ns::Date>& b)
{
    return a.has_value() == b.has_value() && (!a || a->timeIntervalSince1970() == b->timeIntervalSince1970());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kZones[] = {"UTC", "Asia/Tokyo", "America/Los_Angeles", "Europe/Berlin", "Asia/Kolkata"};
    fuzzbytes::FuzzBytes in(data, size < 1 ? 0 : 1);
    const char* zone = kZones[in.pick(5)];
    ns::TimeZone::setSystem(ns::TimeZone::withName(zone));
    const std::string text(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);

    const std::optional<ns::Date> utc = KLCalendarItemAdapter::getDateWithUTCString(text);
    const std::optional<ns::Date> offset = KLCalendarItemAdapter::getDateWithTimeZoneString(text);
    const std::optional<ns::Date> either = KLCalendarItemAdapter::getDateFromString(text);
    const bool endsInZ = !text.empty() && (text.back() == 'Z' || text.back() == 'z');
    check(same(either, endsInZ ? utc : offset));
    if (text.empty())
        check(!either);
    if (!text.empty() && text.back() == 'Z') {
        std::string lower = text;
        lower.back() = 'z';
        check(same(KLCalendarItemAdapter::getDateFromString(lower), either));
    }

    GOOGCalendarEvent_s event;
    event.startTime = text;
    event.endTime = text;
    auto adapter = ns::make<KLCalendarItemAdapter>();
    adapter->initWithCalendarItem(&event);
    if (adapter->isTodayMeeting())
        check(adapter->getStartDate().has_value());
    // The adapter reads its record's text as well-formed UTF-8 (a malformed
    // byte becomes U+FFFD), which may read differently from the raw bytes.
    check(same(adapter->getStartDate(), KLCalendarItemAdapter::getDateFromString(adapter->getStartTime())));
    return 0;
}
