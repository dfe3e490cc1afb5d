/*
 * Converts between seconds, whole or fractional, and the millisecond count that Time holds. Input
 * that does not fit the count gives the unset value -1 instead of overflowing.
 */
#include "rnx/Time.h"

#include "ns/Clock.h"

#include <cmath>
#include <limits>

namespace Rnx {

namespace {

int64_t rnxMillisecondsFromSeconds(double seconds)
{
    const double ms = std::floor(seconds * 1000.0);
    if (!std::isfinite(ms))
        return -1;
    // The largest int64_t rounds up to 2^63 as a double, which no longer fits, so the bound itself
    // is refused too.
    if (ms >= double(std::numeric_limits<int64_t>::max()) || ms <= double(std::numeric_limits<int64_t>::min()))
        return -1;
    return int64_t(ms);
}

} // namespace

Time Time::Now()
{
    return Time(rnxMillisecondsFromSeconds(ns::Clock::current().now()));
}

Time Time::MM_Now()
{
    return Now();
}

Time Time::FromTimeT(time_t seconds)
{
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 1000;
    if (seconds > kLimit || seconds < -kLimit)
        return Time();
    return Time(int64_t(seconds) * 1000);
}

Time Time::FromDoubleT(double seconds)
{
    return Time(rnxMillisecondsFromSeconds(seconds));
}

time_t Time::ToTimeT() const
{
    // Division truncates toward zero, so a negative remainder needs one step down: -1500 gives -1
    // with remainder -500, and the result is -2.
    const int64_t q = m_time / 1000;
    return time_t((m_time % 1000 < 0) ? q - 1 : q);
}

} // namespace Rnx
