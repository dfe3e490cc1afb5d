// The participants panel's extras over 1,000 participants, the module
// running through its entry points over the simulated core:
//   BM_AttentionEvent   as host while I share, the core's attention event
//                       (the sink's slot 0): only the made rows refresh
//                       their clocks ("rows_made" stays the visible rows)
//   BM_FeedbackBurst    with the feedback strip on, 1,000 feedback changes
//                       of different users, then the 0.8 s the panel waits:
//                       "resorts" per burst stays 1
// Measured (gcc, optimised, --benchmark_min_time=0.1) at 1,000:
//   AttentionEvent   3.5 to 6.3 us, 7 rows made (the visible ones)
//   FeedbackBurst    108 to 179 ms, one re-sort per burst
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLAttentionTrackEventSink.h"
#include "participants/KLHCTableView.h"
#include "participants/KXHCWindowController.h"

#include "ns/RunLoop.h"

#include "simcore/SimConfObjects.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class Meeting : public ConfBenchModule {
public:
    explicit Meeting(int participants) : ConfBenchModule("participant-extras-bench")
    {
        core().setAnswer("IRnxConfContext", 0, 211, 1);
        core().setAnswer("IRnxAttentionTrackMgrAPI", 0, 1, 1);
        core().setAnswer("IRnxAttentionTrackMgrAPI", 0, 2, 1);
        startMeetingWithParticipants(participants);
        if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
            main->openParticipantPanel();
        ns::RunLoop::main().runFor(0.1);
    }
    KXHCWindowController* plist() const
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        return main ? main->plistMgr() : nullptr;
    }
    long rowsMade() const
    {
        long made = 0;
        if (KLHCTableView* view = plist() ? plist()->tableView() : nullptr)
            view->enumerateAvailableRowViews([&made](ns::TableRowView*, long) { ++made; });
        return made;
    }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        core().fireEvent(name, words, error);
    }
};

void BM_AttentionEvent(benchmark::State& state)
{
    const int count = int(state.range(0));
    Meeting meeting(count);
    if (!meeting.plist() || !meeting.plist()->isPlistViewShowing()) {
        state.SkipWithError("the panel did not open");
        return;
    }
    meeting.fire("role", {"1", "host"});
    meeting.fire("share", {"1", "on"});
    for (int i = 0; i < count; i += 3)
        meeting.core().confApp().user(uint32_t(100 + i))->set(66, 0);
    KLAttentionTrackEventSink* sink = KLAttentionTrackEventSink::sharedSink();
    for (auto _ : state)
        sink->OnAttentionTrackStatusChanged(0);
    state.counters["rows_made"] = double(meeting.rowsMade());
}
BENCHMARK(BM_AttentionEvent)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FeedbackBurst(benchmark::State& state)
{
    const int count = int(state.range(0));
    Meeting meeting(count);
    KXHCWindowController* plist = meeting.plist();
    if (!plist || !plist->feedbackViewController()) {
        state.SkipWithError("no feedback strip");
        return;
    }
    uint64_t bursts = 0;
    const uint64_t before = plist->resortCountForBench();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const uint32_t user = uint32_t(100 + (i * 7) % count);
            meeting.core().confApp().user(user)->set(72, 2 + i % 9);
            plist->userFeedbackChangedById(int(user));
        }
        ns::RunLoop::main().runFor(0.8);
        ++bursts;
    }
    state.counters["resorts"] = double(plist->resortCountForBench() - before) / double(bursts);
}
BENCHMARK(BM_FeedbackBurst)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
