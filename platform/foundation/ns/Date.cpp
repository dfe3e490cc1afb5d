#include "ns/Date.h"

#include "ns/Clock.h"

namespace ns {

Date Date::now() { return Date(Clock::current().now()); }

Date Date::dateWithTimeIntervalSinceNow(double seconds) { return now().dateByAddingTimeInterval(seconds); }

double Date::timeIntervalSinceNow() const { return timeIntervalSinceDate(now()); }

} // namespace ns
