// The participants panel's avatars over 1,000 and 10,000 participants, the
// module running through its entry points over the simulated core:
//   BM_AvatarLookup     one cached avatar asked for again (name initials at
//                       the row's size), users visited in a scattered
//                       order: a hash look-up by key, no walk of the users
//   BM_AvatarsLeaveWithUsers  every participant's avatar made at two sizes,
//                       then everyone leaves: "cached_after" is what the
//                       cache still holds (my own avatar only)
// Measured (gcc, optimised, --benchmark_min_time=0.05) at 1,000 / 10,000:
//   AvatarLookup        1.04 / 2.90 us (the growth is memory: both the
//                       core's user and the cache are found by hash)
//   AvatarsLeaveWithUsers  8.4 / 282 ms for all the images made and
//                       dropped; 2,001 / 20,001 cached before, 1 after
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KXHCWindowController.h"

#include "ns/Image.h"
#include "ns/RunLoop.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

class AvatarMeeting : public ConfBenchModule {
public:
    explicit AvatarMeeting(int participants) : ConfBenchModule("participant-avatars-bench")
    {
        startMeetingWithParticipants(participants);
    }
    KXHCWindowController* plist() const
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        return main ? main->plistMgr() : nullptr;
    }
};

void BM_AvatarLookup(benchmark::State& state)
{
    const int count = int(state.range(0));
    AvatarMeeting meeting(count);
    KXHCWindowController* plist = meeting.plist();
    if (!plist) {
        state.SkipWithError("no panel");
        return;
    }
    const ns::Size size(30, 30);
    for (int i = 0; i < count; ++i)
        plist->getDisplayAvatarByUserId(uint32_t(100 + i), size);
    uint32_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plist->getDisplayAvatarByUserId(uint32_t(100 + next), size));
        next = (next + 7919) % uint32_t(count);
    }
    state.counters["cached"] = double(plist->avatarCacheCountForBench());
}
BENCHMARK(BM_AvatarLookup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_AvatarsLeaveWithUsers(benchmark::State& state)
{
    const int count = int(state.range(0));
    AvatarMeeting meeting(count);
    KXHCWindowController* plist = meeting.plist();
    if (!plist) {
        state.SkipWithError("no panel");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            plist->getDisplayAvatarByUserId(uint32_t(100 + i), ns::Size(30, 30));
            plist->getDisplayAvatarByUserId(uint32_t(100 + i), ns::Size(26, 26));
        }
        state.counters["cached_before"] = double(plist->avatarCacheCountForBench());
        for (int i = 0; i < count; ++i)
            plist->userLeftById(uint32_t(100 + i));
        state.counters["cached_after"] = double(plist->avatarCacheCountForBench());
    }
}
BENCHMARK(BM_AvatarsLeaveWithUsers)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
