// The participants panel's lists over 100, 1,000 and 10,000 participants,
// the module running through its entry points over the simulated core:
//   BM_JoinInsert     one join, inserted by binary search: "comparisons"
//                     (core user look-ups per join) grows as log N
//   BM_FindForLeave   the row of a user for a leave, rename or audio change,
//                     through the index by user id: time grows at most as
//                     N^0.2 (compare the per-iteration times across sizes)
//   BM_Resort         one full re-sort: O(N log N)
//   BM_RefreshCounts  the title's counts of one refresh: one walk of the list
//                     ("list_reads" per refresh stays N)
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"

#include "simcore/SimConfObjects.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class Meeting : public ConfBenchModule {
public:
    explicit Meeting(int participants) : ConfBenchModule("participants-bench")
    {
        core().recorder().setLimit(1);
        core().confApp().addUser(1, "Me");
        core().confApp().setMyUserId(1);
        for (int i = 0; i < participants; ++i) {
            simcore::SimConfUser& user = core().confApp().addUser(uint32_t(100 + i), "User " + std::to_string(i * 7919 % participants));
            user.set(15, ns::Array{i % 3, 0, i % 2, 0, 0});
            user.set(16, ns::Array{1, 0});
        }
        startReadyMeeting();
        plist()->updateAllUsersData(false);
    }
    KXHCWindowController* plist() const
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        return main ? main->plistMgr() : nullptr;
    }
    uint64_t lookups() { return core().recorder().firstNumber() + core().recorder().calls().size(); }
};

void BM_JoinInsert(benchmark::State& state)
{
    const int count = int(state.range(0));
    Meeting meeting(count);
    KXHCWindowController* plist = meeting.plist();
    const uint32_t newcomer = 100 + uint32_t(count) / 2;
    uint64_t comparisons = 0;
    uint64_t joins = 0;
    for (auto _ : state) {
        plist->userLeftById(newcomer);
        meeting.core().recorder().clear();
        meeting.core().recorder().setLimit(1 << 20);
        plist->userJoinById(newcomer);
        comparisons += meeting.core().recorder().callsTo("IRnxConfMgrAPI", 0, 67).size();
        meeting.core().recorder().setLimit(1);
        ++joins;
    }
    state.counters["user_lookups_per_join"] = double(comparisons) / double(joins ? joins : 1);
}
BENCHMARK(BM_JoinInsert)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FindForLeave(benchmark::State& state)
{
    const int count = int(state.range(0));
    Meeting meeting(count);
    KXHCWindowController* plist = meeting.plist();
    uint32_t next = 0;
    for (auto _ : state) {
        const int64_t row = plist->panelistRowByIdForBench(100 + next);
        benchmark::DoNotOptimize(row);
        next = (next + 7919) % uint32_t(count);
    }
}
BENCHMARK(BM_FindForLeave)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

void BM_Resort(benchmark::State& state)
{
    Meeting meeting(int(state.range(0)));
    KXHCWindowController* plist = meeting.plist();
    for (auto _ : state)
        plist->resortUserArray();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Resort)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);

void BM_RefreshCounts(benchmark::State& state)
{
    const int count = int(state.range(0));
    Meeting meeting(count);
    KXHCWindowController* plist = meeting.plist();
    uint64_t reads = 0;
    uint64_t refreshes = 0;
    for (auto _ : state) {
        meeting.core().recorder().clear();
        meeting.core().recorder().setLimit(1 << 24);
        plist->updateTitle();
        reads += meeting.core().recorder().callsTo("IRnxUserList", 0, 1).size();
        meeting.core().recorder().setLimit(1);
        ++refreshes;
    }
    state.counters["list_reads_per_refresh"] = double(reads) / double(refreshes ? refreshes : 1);
}
BENCHMARK(BM_RefreshCounts)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
