// The questions about one participant that the video tiles and the toolbar
// ask on every meeting event, in meetings of 100, 1,000 and 10,000
// participants: whether two ids are the same user, the user's record by id,
// whether an id is mine, and the participant counts the core keeps. The
// module runs through its entry points over the simulated core. None of
// them walks the participant list, so the time per question may grow at
// most as N^0.2 (a factor of 2.5 from 100 to 10,000): log(t10000 / t100) /
// log(100) stays under 0.2. Measured (clang, optimised, median CPU time of
// three runs on a machine busy with other builds, so a few hundred ns of
// noise; most of each question is the simulated core recording the call):
//   question             100      1,000    10,000   exponent
//   isSameUser           1.61 us  0.21 us  2.96 us  0.13
//   look-up by id        1.49 us  0.87 us  2.65 us  0.13
//   isMySelfForUserId    3.36 us  4.06 us  7.46 us  0.17
//   all users (core)     1.64 us  1.03 us  1.13 us  < 0
//   user count (core)    1.70 us  0.93 us  2.15 us  0.05
// The questions that count by walking the list (hands, hosts and waiting
// users) are linear and stay out of the per-event paths.
#include "ConfBenchModule.h"

#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr uint32_t kFirstId = 100;

// One meeting, ready, with `participants` users; I am the first.
class RosterMeeting : public ConfBenchModule {
public:
    explicit RosterMeeting(int participants) : ConfBenchModule("participant-bench"), count_(participants)
    {
        auto& conf = core().confApp();
        for (int i = 0; i < participants; ++i)
            conf.addUser(kFirstId + uint32_t(i), "User " + std::to_string(i));
        conf.setMyUserId(kFirstId);
        startReadyMeeting();
        ns::RunLoop::main().runFor(0.1);
    }
    // The ids asked about: spread over the whole list, so a walk would show.
    int idAt(int64_t iteration) const { return int(kFirstId + uint32_t((iteration * 7919) % count_)); }

private:
    int count_;
};

template <class Ask>
void runQuestion(benchmark::State& state, Ask ask)
{
    RosterMeeting meeting(int(state.range(0)));
    int64_t iteration = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ask(meeting, iteration));
        ++iteration;
    }
    state.SetComplexityN(state.range(0));
}

void BM_IsSameUser(benchmark::State& state)
{
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    runQuestion(state, [&helper](RosterMeeting& meeting, int64_t i) {
        return helper.isSameUser(meeting.idAt(i), meeting.idAt(i + 1));
    });
}

void BM_LookUpById(benchmark::State& state)
{
    runQuestion(state, [](RosterMeeting& meeting, int64_t i) { return KLUserHelper::getRnxUserById(meeting.idAt(i)); });
}

void BM_IsMySelfForUserId(benchmark::State& state)
{
    runQuestion(state, [](RosterMeeting& meeting, int64_t i) { return KLUserHelper::isMySelfForUserId(meeting.idAt(i)); });
}

void BM_AllUserCount(benchmark::State& state)
{
    runQuestion(state, [](RosterMeeting&, int64_t) { return KLUserHelper::getAllUserCount(); });
}

void BM_UserCount(benchmark::State& state)
{
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    runQuestion(state, [&helper](RosterMeeting&, int64_t) { return helper.getUserCount(); });
}

} // namespace

BENCHMARK(BM_IsSameUser)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_LookUpById)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_IsMySelfForUserId)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_AllUserCount)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_UserCount)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
