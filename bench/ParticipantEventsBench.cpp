// The participants panel's events over 1,000 and 10,000 participants, the
// module running through its entry points over the simulated core:
//   BM_AudioBurst       1,000 audio changes of different users, then the
//                       0.8 s the panel waits: "resorts" per burst stays 1
//   BM_FlashTimerTick   the panel open, one in twenty talking: one 0.03 s
//                       step of the run loop, in which the computer-audio
//                       flash handler draws a frame over the made rows; its
//                       time at 10,000 stays within 10^0.2 of that at 1,000
//   BM_HiddenJoinLeave  the panel hidden: one join and one leave cost list
//                       work only ("rows_made" 0, time grows as log N)
// Measured (gcc, optimised, --benchmark_min_time=0.05) at 1,000 / 10,000:
//   AudioBurst       28.2 / 211 ms, one re-sort per burst
//   FlashTimerTick   48.1 / 52.1 us
//   HiddenJoinLeave  2,343 / 36,151 us while each one counted the whole list
//                    for the hidden panel's title; with the count worked out
//                    when asked, 70.6 / 189 us (N^0.43: the sorted arrays
//                    shifted their names on each insert and removal); with
//                    the keys behind pointers, 58.9 / 108 us, no row made
//                    (N^0.26: what is left is the lists' pointer shifts)
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLHCTableView.h"
#include "participants/KXHCWindowController.h"

#include "ns/RunLoop.h"
#include "ns/Window.h"

#include "simcore/SimConfObjects.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class Meeting : public ConfBenchModule {
public:
    Meeting(int participants, bool open) : ConfBenchModule("participant-events-bench")
    {
        startMeetingWithParticipants(participants);
        if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr(); main && open)
            main->openParticipantPanel();
        ns::RunLoop::main().runFor(0.1);
        if (plist())
            plist()->updateSpeakingArray();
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
};

void BM_AudioBurst(benchmark::State& state)
{
    const int count = int(state.range(0));
    Meeting meeting(count, true);
    KXHCWindowController* plist = meeting.plist();
    if (!plist) {
        state.SkipWithError("no panel");
        return;
    }
    uint64_t bursts = 0;
    const uint64_t before = plist->resortCountForBench();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            plist->updateUserAudioStatusById(uint32_t(100 + (i * 7) % count));
        ns::RunLoop::main().runFor(0.8);
        ++bursts;
    }
    state.counters["resorts"] = double(plist->resortCountForBench() - before) / double(bursts);
}
BENCHMARK(BM_AudioBurst)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FlashTimerTick(benchmark::State& state)
{
    Meeting meeting(int(state.range(0)), true);
    KXHCWindowController* plist = meeting.plist();
    if (!plist || !plist->isPlistViewShowing()) {
        state.SkipWithError("the panel did not open");
        return;
    }
    plist->updateAudioFlashTimer(false);
    for (auto _ : state)
        ns::RunLoop::main().runFor(0.03);
    state.counters["rows_made"] = double(meeting.rowsMade());
    state.counters["talking"] = double(plist->voipTalkingArray().size());
}
BENCHMARK(BM_FlashTimerTick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HiddenJoinLeave(benchmark::State& state)
{
    const int count = int(state.range(0));
    Meeting meeting(count, false);
    KXHCWindowController* plist = meeting.plist();
    if (!plist || plist->isPlistViewShowing()) {
        state.SkipWithError("the panel shows");
        return;
    }
    const uint32_t newcomer = 100 + uint32_t(count) / 2;
    // Rows the hidden panel made while it was built are not the events'.
    const long before = meeting.rowsMade();
    for (auto _ : state) {
        plist->userLeftById(newcomer);
        plist->userJoinById(newcomer);
    }
    state.counters["rows_made"] = double(meeting.rowsMade() - before);
}
// A hidden panel keeps its shown list until it reloads, so a fixed count
// of rounds keeps that list from growing without end.
BENCHMARK(BM_HiddenJoinLeave)->Arg(1000)->Arg(10000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
