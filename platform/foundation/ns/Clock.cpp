#include "ns/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace ns {

namespace {

std::mutex& clockMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<Clock>& clockSlot()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static std::shared_ptr<Clock>& clock = *new std::shared_ptr<Clock>(std::make_shared<RealClock>());
    return clock;
}

} // namespace

Clock::~Clock() = default;

Clock& Clock::current()
{
    return *currentShared();
}

std::shared_ptr<Clock> Clock::currentShared()
{
    std::lock_guard<std::mutex> lock(clockMutex());
    return clockSlot();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock)
{
    std::lock_guard<std::mutex> lock(clockMutex());
    clockSlot() = clock ? std::move(clock) : std::make_shared<RealClock>();
}

double RealClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace ns
