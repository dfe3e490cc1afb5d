#pragma once
// Rnx::Time: the common library's time value, one signed 64-bit count of
// milliseconds since the Unix epoch, read from the platform clock (virtual
// in tests). The value -1 means unset.

#include <compare>
#include <cstdint>
#include <ctime>

namespace Rnx {

class Time {
public:
    Time() = default;
    explicit Time(int64_t milliseconds) : m_time(milliseconds) {}

    static Time Now();
    // The same wall-clock reading; kept apart for callers that name it.
    static Time MM_Now();
    static Time FromTimeT(time_t seconds);
    static Time FromDoubleT(double seconds);
    static time_t ToTimeT(const Time& time) { return time.ToTimeT(); }

    // Whole seconds since the epoch, rounded toward negative infinity.
    time_t ToTimeT() const;
    double ToDoubleT() const { return double(m_time) / 1000.0; }
    int64_t GetValue() const { return m_time; }
    bool IsSet() const { return m_time != -1; }

    friend bool operator==(const Time&, const Time&) = default;
    friend auto operator<=>(const Time&, const Time&) = default;

private:
    int64_t m_time = -1;
};

} // namespace Rnx
