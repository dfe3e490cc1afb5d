/*
 * Wraps ICU time zones as values that pair a zone object with a name, and answers offset,
 * abbreviation and transition questions by asking ICU for the given instant. Zones come from a
 * name, a fixed offset or the host's setting, and all are built through one factory. The
 * process-wide system and default choices sit behind one mutex: the default falls back to the
 * system zone, which falls back to a host zone detected once and cached. Lookups that find no zone
 * give nullopt, while host detection falls back to GMT.
 */
#include "ns/TimeZone.h"

#include "ns/IcuInternal.h"

#include <unicode/basictz.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/strenum.h>
#include <unicode/tztrans.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ns {

struct TimeZoneFactory {
    static TimeZone make(std::unique_ptr<icu::TimeZone> zone, std::string name)
    {
        auto impl = std::make_shared<TimeZoneImpl>();
        impl->zone = std::move(zone);
        impl->name = std::move(name);
        return TimeZone(std::move(impl));
    }
};

namespace timezone_detail {

// Inclusive limit, 64800 seconds either way; in milliseconds that is 64,800,000, which fits the
// 32-bit offset ICU takes.
constexpr int kMaxOffsetSeconds = 18 * 3600;

// The mutex guards all three optionals. An explicit system zone wins over the detected one.
struct Overrides {
    std::mutex mutex;
    std::optional<TimeZone> system;
    std::optional<TimeZone> detected;
    std::optional<TimeZone> defaultZone;
};

Overrides& overrides()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Overrides& o = *new Overrides;
    return o;
}

// ICU answers an unrecognised ID with its unknown zone rather than null, so callers test for that
// as well as for null.
bool isUnknown(const icu::TimeZone& zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    return id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID);
}

// Runs with the overrides mutex held by system(), so nothing called here may take that lock. Only
// the host zone's ID is used: the zone is rebuilt through withName.
TimeZone detectHostZone()
{
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (!host || isUnknown(*host))
        return TimeZone::gmt();
    icu::UnicodeString id;
    host->getID(id);
    return TimeZone::withName(icu_detail::toUtf8(id)).value_or(TimeZone::gmt());
}

} // namespace timezone_detail

std::optional<TimeZone> TimeZone::withName(std::string_view name)
{
    if (name.empty() || name.size() > 128)
        return std::nullopt;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu_detail::toUnicode(name)));
    if (!zone || timezone_detail::isUnknown(*zone))
        return std::nullopt;
    // The name kept is the ID ICU reports, which can differ from the spelling asked for.
    icu::UnicodeString id;
    zone->getID(id);
    return TimeZoneFactory::make(std::move(zone), icu_detail::toUtf8(id));
}

std::optional<TimeZone> TimeZone::withSecondsFromGMT(int seconds)
{
    if (seconds < -timezone_detail::kMaxOffsetSeconds || seconds > timezone_detail::kMaxOffsetSeconds)
        return std::nullopt;
    // The magnitude is split, so the sign appears once: -5400 gives 90 minutes and "GMT-0130".
    // Leftover seconds stay in the offset but not in the name: 19815 is named "GMT+0530".
    const int minutes = (seconds < 0 ? -seconds : seconds) / 60;
    char name[16];
    std::snprintf(name, sizeof name, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    auto zone = std::make_unique<icu::SimpleTimeZone>(seconds * 1000, icu_detail::toUnicode(name));
    return TimeZoneFactory::make(std::move(zone), name);
}

TimeZone TimeZone::gmt()
{
    return TimeZoneFactory::make(std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone()), "GMT");
}

TimeZone TimeZone::system()
{
    auto& o = timezone_detail::overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (o.system)
        return *o.system;
    if (!o.detected)
        o.detected = timezone_detail::detectHostZone();
    return *o.detected;
}

void TimeZone::setSystem(std::optional<TimeZone> zone)
{
    auto& o = timezone_detail::overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.system = std::move(zone);
    // Dropping the cached zone makes the next system() call without an override detect the host's
    // again.
    o.detected.reset();
}

TimeZone TimeZone::defaultZone()
{
    {
        auto& o = timezone_detail::overrides();
        std::lock_guard<std::mutex> lock(o.mutex);
        if (o.defaultZone)
            return *o.defaultZone;
    }
    // Called after the lock is released: system() locks the same non-recursive mutex and would
    // deadlock inside the block.
    return system();
}

void TimeZone::setDefault(std::optional<TimeZone> zone)
{
    auto& o = timezone_detail::overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.defaultZone = std::move(zone);
}

std::vector<std::string> TimeZone::knownTimeZoneNames()
{
    std::vector<std::string> names;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::StringEnumeration> ids(
        icu::TimeZone::createTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
    if (U_FAILURE(status) || !ids)
        return names;
    while (const icu::UnicodeString* id = ids->snext(status)) {
        if (U_FAILURE(status))
            break;
        names.push_back(icu_detail::toUtf8(*id));
    }
    std::sort(names.begin(), names.end());
    return names;
}

const std::string& TimeZone::name() const { return impl_->name; }

int TimeZone::secondsFromGMT(Date date) const
{
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says the time is UTC, not local. Offsets come back in milliseconds: -18000000 raw
    // plus 3600000 daylight gives -14400 seconds.
    impl_->zone->getOffset(icu_detail::toUDate(date.timeIntervalSince1970()), false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

bool TimeZone::isDaylightSavingTime(Date date) const { return daylightSavingTimeOffset(date) != 0; }

double TimeZone::daylightSavingTimeOffset(Date date) const
{
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    impl_->zone->getOffset(icu_detail::toUDate(date.timeIntervalSince1970()), false, raw, dst, status);
    return U_SUCCESS(status) ? dst / 1000.0 : 0;
}

std::string TimeZone::abbreviation(Date date) const
{
    UErrorCode status = U_ZERO_ERROR;
    // The fixed locale keeps the text independent of the user's language settings.
    icu::SimpleDateFormat format(icu::UnicodeString(u"z"), icu::Locale("en_US"), status);
    if (U_FAILURE(status))
        return name();
    format.setTimeZone(*impl_->zone);
    icu::UnicodeString text;
    format.format(icu_detail::toUDate(date.timeIntervalSince1970()), text);
    return icu_detail::toUtf8(text);
}

std::optional<Date> TimeZone::nextDaylightSavingTimeTransition(Date after) const
{
    // Only ICU's BasicTimeZone classes can list transitions.
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(impl_->zone.get());
    if (!basic)
        return std::nullopt;
    icu::TimeZoneTransition transition;
    // The false excludes a transition falling exactly at the given date, so passing each result
    // back in moves forward.
    if (!basic->getNextTransition(icu_detail::toUDate(after.timeIntervalSince1970()), false, transition))
        return std::nullopt;
    return Date(icu_detail::fromUDate(transition.getTime()));
}

bool TimeZone::operator==(const TimeZone& other) const
{
    // Names alone don't settle it: offsets 19800 and 19815 share "GMT+0530" but differ in rules.
    return impl_ == other.impl_ || (impl_->name == other.impl_->name && impl_->zone->hasSameRules(*other.impl_->zone));
}

} // namespace ns
