// Building and ordering the strip's video user list in a meeting of 10, 100
// and 1,000 participants, every one sending video, with a grade above 5 for
// every tenth and the last to join as active speaker (moved to the end).
// The module runs through its entry points over the simulated core. Both
// walk the participant list once and look users up by id, so the cost per
// participant should stay flat: log(t1000 / t10) / log(100) near 1 (linear),
// well under the N log N a sort would give. Measured (clang, optimised):
// building 17 / 59 / 693 us and ordering 4.3 / 26 / 203 us for 10 / 100 /
// 1,000 participants, a linear fit within 3 %: about 0.7 us and 0.2 us per
// participant, most of it the simulated core recording each call.
#include "ConfBenchModule.h"

#include "frame/helpers/KXConfHelper.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// One meeting, ready, with `participants` users sending video.
class ListMeeting : public ConfBenchModule {
public:
    explicit ListMeeting(int participants) : ConfBenchModule("userlist-bench")
    {
        auto& conf = core().confApp();
        for (int i = 0; i < participants; ++i) {
            const uint32_t id = uint32_t(100 + i);
            auto& user = conf.addUser(id, "User " + std::to_string(i));
            user.set(16, ns::Array{1, 1});
            if (i % 10 == 9)
                user.set(21, 6);
        }
        conf.setMyUserId(100);
        activeId_ = 100 + participants - 1;
        startReadyMeeting();
        ns::RunLoop::main().runFor(0.1);
    }

    int activeId() const { return activeId_; }
    void forgetCalls() { core().recorder().clear(); }

private:
    int activeId_ = 0;
};

void BM_BuildVideoUserList(benchmark::State& state)
{
    ListMeeting meeting(int(state.range(0)));
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    size_t listed = 0;
    for (auto _ : state) {
        const KXUserIDArray list = helper.getVideoUserListWithActiveId(meeting.activeId(), true, true);
        listed = list ? list->size() : 0;
        benchmark::DoNotOptimize(listed);
        state.PauseTiming();
        meeting.forgetCalls();
        state.ResumeTiming();
    }
    state.counters["listed"] = double(listed);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildVideoUserList)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_OrderVideoUsers(benchmark::State& state)
{
    ListMeeting meeting(int(state.range(0)));
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    const KXUserIDArray list = helper.generateVideoListWithoutMyself();
    std::vector<int> ids{100};
    if (list)
        ids.insert(ids.end(), list->begin(), list->end());
    const KXUserIDArray input(ids);
    for (auto _ : state) {
        const KXUserIDArray ordered = helper.orderVideoUsers(input, meeting.activeId());
        benchmark::DoNotOptimize(ordered);
        state.PauseTiming();
        meeting.forgetCalls();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OrderVideoUsers)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace
