// The host's waiting-room tip under a burst of arrivals, the module running
// through its entry points over the simulated core, the panel closed:
//   BM_WaitingArrivalsBurst  N users join the waiting room within one
//                            run-loop pass, then the pass ends: the tip is
//                            refreshed once for the burst ("refreshes" 1),
//                            one walk of the user list, so the burst's time
//                            grows as N log N, not N^2
// Measured (gcc, optimised; flock /tmp/bench.lock taskset -c 0-1
// WaitingRoomBench --benchmark_min_time=0.05) at 1,000 / 4,000: see the
// report of the change that added it.
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KXHCWindowController.h"

#include "ns/RunLoop.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class WaitingMeeting : public ConfBenchModule {
public:
    WaitingMeeting() : ConfBenchModule("waiting-room-bench")
    {
        startTwoPersonMeeting();
        fire("role", {"1", "host"});
        ns::RunLoop::main().runFor(0.1);
    }
    KXHCWindowController* plist() const
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        return main ? main->plistMgr() : nullptr;
    }
};

void BM_WaitingArrivalsBurst(benchmark::State& state)
{
    const int count = int(state.range(0));
    WaitingMeeting meeting;
    KXHCWindowController* plist = meeting.plist();
    if (!plist || plist->isPlistViewShowing()) {
        state.SkipWithError("no hidden panel");
        return;
    }
    uint64_t bursts = 0;
    uint64_t refreshes = 0;
    uint32_t next = 1000;
    for (auto _ : state) {
        const uint64_t before = plist->waitListTipRefreshCountForBench();
        for (int i = 0; i < count; ++i)
            meeting.fire("join", {std::to_string(next + uint32_t(i)), "Guest", "waiting"});
        ns::RunLoop::main().runFor(0.01);
        refreshes += plist->waitListTipRefreshCountForBench() - before;
        ++bursts;
        state.PauseTiming();
        // The core lets them go without telling the module, so the next
        // burst starts from the same meeting.
        for (int i = 0; i < count; ++i)
            meeting.core().confApp().removeUser(next + uint32_t(i));
        next += uint32_t(count);
        plist->updateAllUsersData(false);
        state.ResumeTiming();
    }
    state.counters["refreshes"] = double(refreshes) / double(bursts);
}
BENCHMARK(BM_WaitingArrivalsBurst)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
