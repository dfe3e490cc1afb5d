// A speaker change in a meeting of 10, 100 and 1,000 participants: the core
// names a new active speaker, the coalescer posts, the hub hands it to the
// meeting window's active speaker, whose renderer binds the new participant
// and tells the core. The module runs through its entry points over the
// simulated core, in virtual time. The cost must not grow with the meeting:
// the exponent log(t1000 / t10) / log(100) should stay near zero. Measured
// (clang, optimised, medians of 3): 114 / 113 / 111 us at 10 / 100 / 1,000
// participants, exponent 0.00, with 927 core calls at every size; while the
// keypad's pinned-user look-up built every participant's record it was
// 110 / 285 / 2,330 us (exponent 0.66) and 1,194 / 3,534 / 26,934 calls.
#include "ConfBenchModule.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One meeting, ready, with `participants` users sending 720p video.
class Meeting : public ConfBenchModule {
public:
    explicit Meeting(int participants) : ConfBenchModule("speaker-bench")
    {
        auto& conf = core().confApp();
        for (int i = 0; i < participants; ++i) {
            const uint32_t id = uint32_t(100 + i);
            conf.addUser(id, "User " + std::to_string(i)).set(16, ns::Array{1, 1, int64_t((720u << 16) | 1280u), 2});
        }
        conf.setMyUserId(100);
        startReadyMeeting();
        ns::RunLoop::main().runFor(0.1);
        // The two who speak last are the last to join.
        speakers_ = {uint32_t(100 + participants - 1), uint32_t(100 + participants - 2)};
    }

    // The next speaker, shown once the coalescer posted.
    void changeSpeaker()
    {
        fire("speaker", {std::to_string(speakers_[turn_++ % 2])});
        ns::RunLoop::main().runFor(0.2);
    }
    void forgetCalls() { core().recorder().clear(); }

    size_t calls() { return core().recorder().calls().size(); }

private:
    std::vector<uint32_t> speakers_;
    size_t turn_ = 0;
};

void BM_SpeakerChange(benchmark::State& state)
{
    Meeting meeting(int(state.range(0)));
    meeting.changeSpeaker();
    // A run of one iteration counts that iteration alone, not the set-up.
    meeting.forgetCalls();
    size_t coreCalls = 0;
    for (auto _ : state) {
        meeting.changeSpeaker();
        state.PauseTiming();
        coreCalls = meeting.calls();
        meeting.forgetCalls();
        state.ResumeTiming();
    }
    // What one change asks of the core: the same at every size.
    state.counters["core_calls"] = double(coreCalls);
}
BENCHMARK(BM_SpeakerChange)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
