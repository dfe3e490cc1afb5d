#pragma once
// ns::Date: a moment in time, as seconds since 1970-01-01 00:00 UTC.
//
// A Date is a plain value with no zone or calendar: those belong to
// ns::TimeZone, ns::Calendar and ns::DateFormatter. now() reads the process
// clock (ns::Clock), so it moves only with the virtual clock in tests.

#include <compare>
#include <string>

namespace ns {

class Date {
public:
    // Seconds between the Unix epoch and the platform's reference date,
    // 2001-01-01 00:00 UTC.
    static constexpr double kReferenceDateOffset = 978307200.0;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

    static Date now();
    static constexpr Date dateWithTimeIntervalSince1970(double seconds) { return Date(seconds); }
    static constexpr Date dateWithTimeIntervalSinceReferenceDate(double seconds)
    {
        return Date(seconds + kReferenceDateOffset);
    }
    static Date dateWithTimeIntervalSinceNow(double seconds);
    // Far outside any date a user works with, as the platform's.
    static constexpr Date distantPast() { return Date(-62135769600.0); }   // 0001-01-01
    static constexpr Date distantFuture() { return Date(64092211200.0); }  // 4001-01-01

    constexpr double timeIntervalSince1970() const { return seconds_; }
    constexpr double timeIntervalSinceReferenceDate() const { return seconds_ - kReferenceDateOffset; }
    constexpr double timeIntervalSinceDate(Date other) const { return seconds_ - other.seconds_; }
    // Negative for a date in the past.
    double timeIntervalSinceNow() const;
    constexpr Date dateByAddingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

    // The standard description, in UTC to the whole second (rounded down):
    // "2026-12-20 11:00:00 +0000". A date that is no number describes the
    // reference of 1970; one beyond the years 0 to 9999 is clamped to them.
    std::string description() const;

private:
    double seconds_ = 0;
};

} // namespace ns
