// The share selection window's hot paths, the module running through its
// entry points over the simulated core in virtual time, with 10, 100 and
// 1,000 other applications' windows:
// - a show (items built, grid reloaded, thumbnails drawn) must cost O(N):
//   the time per window stays flat, and exactly one window picture is
//   taken per window item ("shots_per_window" is 1);
// - a selection change must cost constant work: no rebuild of the items
//   ("rebuilds_per_change" is 0), whatever N.
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXShareSelectCollectionView.h"
#include "share/KXShareSelectWindowController.h"

#include "ns/Image.h"
#include "ns/IndexSet.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/WindowList.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class SelectMeeting : public ConfBenchModule {
public:
    SelectMeeting() : ConfBenchModule("share-select-bench")
    {
        ns::WindowList::resetForTesting();
        startTwoPersonMeeting();
        fire("screen-recording", {"allow"});
        ns::WindowList::setImageCapturer([this](ns::WindowList::ImageSubject subject, uint32_t, double, std::string*) {
            if (subject == ns::WindowList::ImageSubject::Window)
                ++shots;
            return ns::Image::withSize({1600, 1000}, false, [](const ns::Rect&) { return true; });
        });
    }
    ~SelectMeeting() { ns::WindowList::setImageCapturer({}); }

    KXShareSelectWindowController* select() const
    {
        return KXConfUIMgr::sharedUIMgr()->shareMgr()->selectShareMgr();
    }
    void addWindows(int count)
    {
        ns::SimulatedWindowListBackend* windows = ns::WindowList::simulated();
        for (int i = 0; i < count; ++i) {
            ns::WindowListEntry entry;
            entry.ownerName = "Deck";
            entry.name = "Slide " + std::to_string(i);
            entry.ownerPID = 5000;
            entry.bounds = ns::Rect(10, 10, 800, 500);
            windows->openWindow(entry);
        }
    }

    int64_t shots = 0;
};

void BM_ShowSelections(benchmark::State& state)
{
    SelectMeeting meeting;
    const int windows = int(state.range(0));
    meeting.addWindows(windows);
    int64_t shows = 0;
    meeting.shots = 0;
    for (auto _ : state) {
        meeting.select()->showSelections(0);
        ns::RunLoop::main().runUntilIdle();
        state.PauseTiming();
        meeting.select()->close();
        ns::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
        ++shows;
    }
    state.counters["shots_per_window"] = double(meeting.shots) / double(shows) / windows;
    state.counters["us_per_window"] =
        benchmark::Counter(double(windows) * double(shows), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShowSelections)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SelectionChange(benchmark::State& state)
{
    SelectMeeting meeting;
    meeting.addWindows(int(state.range(0)));
    meeting.select()->showSelections(0);
    ns::RunLoop::main().runUntilIdle();
    const size_t count = meeting.select()->models().size();
    const auto* firstModel = meeting.select()->models().front().get();
    size_t index = 0;
    int64_t rebuilds = 0;
    for (auto _ : state) {
        index = (index + 1) % count;
        meeting.select()->shareSelectionView()->setSelectionIndexes(ns::IndexSet(index));
        if (meeting.select()->models().front().get() != firstModel)
            ++rebuilds;
    }
    state.counters["rebuilds_per_change"] = double(rebuilds) / double(state.iterations());
}
BENCHMARK(BM_SelectionChange)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
