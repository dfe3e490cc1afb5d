// Switching the meeting window to the gallery and back in a meeting of 10,
// 100 and 1,000 participants, every one sending video: the main UI manager's
// toggle (what the gallery button does) runs the gallery's page and the
// thumbnail strip's hide and show. Both show one page, so the cost must not
// grow with the meeting: the exponent log(t1000 / t10) / log(100) at most
// 0.2. The module runs through its entry points over the simulated core, in
// virtual time. Measured (clang, optimised, medians of 3): 455 / 457 / 462 us
// for a round trip at 10 / 100 / 1,000 participants, exponent 0.00, with
// 2,191 core calls at every size. While the keypad's pinned-user look-up
// built every participant's record, the gallery counted the users without
// video on entry and the view-mode check counted all the others, it was
// 509 / 954 / 8,109 us (exponent 0.60) and 2,827 / 8,497 / 65,197 core
// calls; when the strip rebuilt its list on each return it was 266 / 400 /
// 1,460 us (exponent 0.37) and 1,180 / 2,710 / 18,010 core calls.
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// One ready meeting of `participants` users sending video, the last to join
// speaking.
class Meeting : public ConfBenchModule {
public:
    explicit Meeting(int participants) : ConfBenchModule("gallery-bench")
    {
        auto& conf = core().confApp();
        for (int i = 0; i < participants; ++i)
            conf.addUser(uint32_t(100 + i), "User " + std::to_string(i)).set(16, ns::Array{1, 1});
        conf.setMyUserId(100);
        startReadyMeeting();
        fire("speaker", {std::to_string(100 + participants - 1)});
        ns::RunLoop::main().runFor(0.5);
    }

    // Into the gallery and back out, each left to settle.
    void switchTwice()
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        if (!main)
            return;
        main->toggleWallViewMode();
        ns::RunLoop::main().runFor(0.05);
        main->toggleWallViewMode();
        ns::RunLoop::main().runFor(0.05);
    }
    void forgetCalls() { core().recorder().clear(); }
    size_t calls() { return core().recorder().calls().size(); }
};

void BM_GallerySwitch(benchmark::State& state)
{
    Meeting meeting(int(state.range(0)));
    meeting.switchTwice();
    // A run of one iteration counts that iteration alone, not the set-up.
    meeting.forgetCalls();
    size_t coreCalls = 0;
    for (auto _ : state) {
        meeting.switchTwice();
        state.PauseTiming();
        coreCalls = meeting.calls();
        meeting.forgetCalls();
        state.ResumeTiming();
    }
    // What a round trip asks of the core: the same at every size.
    state.counters["core_calls"] = double(coreCalls);
}
BENCHMARK(BM_GallerySwitch)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
