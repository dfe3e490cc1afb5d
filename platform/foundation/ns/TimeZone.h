#pragma once
// ns::TimeZone: a geopolitical zone (IANA name, "America/New_York") or a
// fixed offset from GMT, answering offsets, daylight saving and names for a
// given date through ICU's zone data.
//
// A TimeZone is a small value sharing its immutable data between copies.
// system() is the host's zone (TZ, else /etc/localtime; GMT when neither
// names a known zone) unless setSystem() replaced it; defaultZone() is the
// zone formatters and calendars use when given none: setDefault()'s, else
// system(). Both overrides are process-wide, for the host and for tests.

#include "ns/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

struct TimeZoneImpl;

class TimeZone {
public:
    // The zone of that IANA name ("Europe/Paris", "UTC", "GMT"), or a
    // custom offset name ("GMT+05:30"); nullopt for an unknown name.
    static std::optional<TimeZone> withName(std::string_view name);
    // A fixed offset, named "GMT+hhmm"; nullopt beyond +/-18 hours.
    static std::optional<TimeZone> withSecondsFromGMT(int seconds);
    static TimeZone gmt();

    static TimeZone system();
    static void setSystem(std::optional<TimeZone> zone);
    static TimeZone defaultZone();
    static void setDefault(std::optional<TimeZone> zone);

    // Every IANA name ICU knows, sorted.
    static std::vector<std::string> knownTimeZoneNames();

    // The name it was made with, canonical for IANA names.
    const std::string& name() const;
    // Offset from GMT at date, daylight saving included.
    int secondsFromGMT(Date date) const;
    int secondsFromGMT() const { return secondsFromGMT(Date::now()); }
    bool isDaylightSavingTime(Date date) const;
    // The daylight saving part of the offset at date (0 outside it).
    double daylightSavingTimeOffset(Date date) const;
    // Short name at date as shown in en_US: "EST"/"EDT", "GMT+1" where the
    // zone has no common abbreviation.
    std::string abbreviation(Date date) const;
    // The first change of offset after date; nullopt when none follows.
    std::optional<Date> nextDaylightSavingTimeTransition(Date after) const;

    // Same zone: same name and same rules.
    bool operator==(const TimeZone& other) const;

    // For the platform's own date sources.
    const TimeZoneImpl& impl() const { return *impl_; }

private:
    explicit TimeZone(std::shared_ptr<const TimeZoneImpl> impl) : impl_(std::move(impl)) {}
    friend struct TimeZoneFactory;

    std::shared_ptr<const TimeZoneImpl> impl_;
};

} // namespace ns
