#include "rnx/TimerProc.h"

#include "ns/Clock.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace Rnx {

namespace {

struct RnxTimerEntry {
    double due = 0;
    double interval = 0;
    bool repeat = false;
    uint64_t sequence = 0;  // scheduling order, breaks ties between equal due times
};

struct RnxTimerTable {
    std::mutex mutex;
    uint64_t nextSequence = 1;
    std::map<std::pair<CTimerProc*, uint32_t>, RnxTimerEntry> entries;
};

// Clock times are seconds since 1970 as doubles, whose steps near today are
// about 0.2 microseconds: a timer due within a microsecond counts as due, so
// that advancing a clock by exactly the interval fires it.
constexpr double kRnxTimerDueSlack = 1e-6;

RnxTimerTable& rnxTimers()
{
    static RnxTimerTable* table = new RnxTimerTable();
    return *table;
}

// Keeps one delayed perform on the main run loop for the earliest timer, so
// the common library's timers fire while the loop runs.
void scheduleRnxTimerPump()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static ns::Ref<ns::Object>& pump = *new ns::Ref<ns::Object>(ns::make<ns::Object>());
    ns::cancelPerforms(pump.get());
    const double next = CTimerProc::NextDueTime();
    if (next < 0)
        return;
    const double delay = std::max(0.0, next - ns::Clock::current().now());
    ns::perform(pump.get(), "fireRnxTimers", delay, std::function<void()>([] { CTimerProc::FireDueTimers(); }),
                ns::Value(), ns::RunLoopMode::Common);
}

} // namespace

void CTimerProc::OnTimer(uint32_t) {}

CTimerProc::~CTimerProc()
{
    KillAllTimers();
}

void CTimerProc::SetTimer(uint32_t nTimerId, uint32_t nIntervalMs, bool bRepeat)
{
    const double interval = double(std::max<uint32_t>(nIntervalMs, 1)) / 1000.0;
    auto& table = rnxTimers();
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        table.entries[{this, nTimerId}] =
            RnxTimerEntry{ns::Clock::current().now() + interval, interval, bRepeat, table.nextSequence++};
    }
    scheduleRnxTimerPump();
}

void CTimerProc::KillTimer(uint32_t nTimerId)
{
    auto& table = rnxTimers();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.entries.erase({this, nTimerId});
}

void CTimerProc::KillAllTimers()
{
    auto& table = rnxTimers();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.entries.lower_bound({this, 0});
    while (it != table.entries.end() && it->first.first == this)
        it = table.entries.erase(it);
}

bool CTimerProc::IsTimerSet(uint32_t nTimerId) const
{
    auto& table = rnxTimers();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.entries.count({const_cast<CTimerProc*>(this), nTimerId}) > 0;
}

int CTimerProc::FireDueTimers()
{
    auto& table = rnxTimers();
    const double now = ns::Clock::current().now();
    int fired = 0;
    // Only timers already due when the pass began fire, so a callback that
    // reschedules itself cannot keep the pass going.
    const uint64_t sequenceLimit = [&] {
        std::lock_guard<std::mutex> lock(table.mutex);
        return table.nextSequence;
    }();
    for (;;) {
        CTimerProc* target = nullptr;
        uint32_t id = 0;
        {
            std::lock_guard<std::mutex> lock(table.mutex);
            auto best = table.entries.end();
            for (auto it = table.entries.begin(); it != table.entries.end(); ++it) {
                const RnxTimerEntry& e = it->second;
                if (e.due > now + kRnxTimerDueSlack || e.sequence >= sequenceLimit)
                    continue;
                if (best == table.entries.end() || e.due < best->second.due ||
                    (e.due == best->second.due && e.sequence < best->second.sequence))
                    best = it;
            }
            if (best == table.entries.end())
                break;
            target = best->first.first;
            id = best->first.second;
            if (best->second.repeat) {
                best->second.due = now + best->second.interval;
                best->second.sequence = table.nextSequence++;
            } else {
                table.entries.erase(best);
            }
        }
        // The lock is released: the callback may set, kill or destroy timers.
        target->OnTimer(id);
        ++fired;
    }
    scheduleRnxTimerPump();
    return fired;
}

double CTimerProc::NextDueTime()
{
    auto& table = rnxTimers();
    std::lock_guard<std::mutex> lock(table.mutex);
    double next = -1;
    for (const auto& [key, entry] : table.entries) {
        if (next < 0 || entry.due < next)
            next = entry.due;
    }
    return next;
}

} // namespace Rnx
