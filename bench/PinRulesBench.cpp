// The pin manager's questions that the video tiles, their menus and the
// strip ask on every mouse-up, menu and layout pass, in meetings of 100,
// 1,000 and 10,000 participants all sending video (the video list's
// size): whether a participant may be pinned, where a pin would go,
// whether a double-click switches the videos, and which user a small
// video stands for. Each asks the core and the windows a fixed number of
// questions and never walks the participant list, so the time per
// question may grow at most as N^0.2 (log(t10000 / t100) / log(100) stays
// under 0.2). The module runs through its entry points over the simulated
// core.
// Measured (clang, optimised, median CPU time of three runs on a machine
// busy with other builds, so a few hundred ns of noise; most of each
// question is the simulated core recording the calls):
//   question                    100      1,000    10,000   exponent
//   canPinVideoByUserId         3.82 us  6.61 us  5.25 us  0.07
//   calcPinType                 1.14 us  1.44 us  1.25 us  0.02
//   canDoubleClickToSwitch      0.29 us  0.36 us  0.37 us  0.05
//   getCurrentPinFocusWndType   0.29 us  0.43 us  0.38 us  0.06
//   getRealThumbnailVideoUserId 0.33 us  0.35 us  0.54 us  0.10
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "video/KLPinVideoMgr.h"

#include "simcore/SimConfObjects.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr uint32_t kPinBenchFirstId = 100;

// One ready meeting with `participants` users sending video; I am the first.
class PinRulesMeeting : public ConfBenchModule {
public:
    explicit PinRulesMeeting(int participants) : ConfBenchModule("pin-rules-bench"), count_(participants)
    {
        auto& conf = core().confApp();
        for (int i = 0; i < participants; ++i) {
            const uint32_t id = kPinBenchFirstId + uint32_t(i);
            conf.addUser(id, "User " + std::to_string(i));
            conf.user(id)->set(16, ns::Array{1, 1, int64_t((720u << 16) | 1280u), 3});
        }
        conf.setMyUserId(kPinBenchFirstId);
        startReadyMeeting();
        ns::RunLoop::main().runFor(0.1);
        core().recorder().setLimit(4096);
    }
    KLPinVideoMgr& pin() const { return *KXConfUIMgr::sharedUIMgr()->pinVideoMgr(); }
    // Spread over the whole list, so a walk would show.
    uint32_t idAt(int64_t iteration) const { return kPinBenchFirstId + uint32_t((iteration * 7919) % count_); }

private:
    int count_;
};

template <class Ask>
void runPinQuestion(benchmark::State& state, Ask ask)
{
    PinRulesMeeting meeting(int(state.range(0)));
    int64_t iteration = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ask(meeting, iteration));
        ++iteration;
    }
    state.SetComplexityN(state.range(0));
}

void BM_CanPinVideoByUserId(benchmark::State& state)
{
    runPinQuestion(state, [](PinRulesMeeting& m, int64_t i) { return m.pin().canPinVideoByUserId(m.idAt(i)); });
}

void BM_CalcPinType(benchmark::State& state)
{
    runPinQuestion(state, [](PinRulesMeeting& m, int64_t) { return m.pin().calcPinType(); });
}

void BM_CanDoubleClickToSwitch(benchmark::State& state)
{
    runPinQuestion(state, [](PinRulesMeeting& m, int64_t) { return m.pin().canDoubleClickToSwitch(); });
}

void BM_PinFocusWindow(benchmark::State& state)
{
    runPinQuestion(state, [](PinRulesMeeting& m, int64_t) { return m.pin().getCurrentPinFocusWndType(); });
}

void BM_RealThumbnailVideoUserId(benchmark::State& state)
{
    runPinQuestion(state,
                   [](PinRulesMeeting& m, int64_t i) { return m.pin().getRealThumbnailVideoUserId(m.idAt(i)); });
}

} // namespace

BENCHMARK(BM_CanPinVideoByUserId)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_CalcPinType)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_CanDoubleClickToSwitch)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_PinFocusWindow)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_RealThumbnailVideoUserId)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
