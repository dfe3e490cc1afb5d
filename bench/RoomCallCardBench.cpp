// The room-system call card over 10, 1,000 and 10,000 room systems: one
// keystroke in the address field (the rooms asked of the core, filtered by
// name, the popup shown and the completion looked for) and a walk of the
// list with the Down arrow. A keystroke does one pass over the rooms for
// the filter and at most one for the completion, so its time grows
// linearly: exponent log(t10k / t1k) / log(10) near 1, never above 1.2.
// The table makes views for the rows in view only: the "cells" counter
// stays at the 7 rows the 238-point popup shows (plus one partly shown),
// whatever the count. The main-window module runs through its entry points
// over the simulated core, signed in, in virtual time; each size runs 3
// times, read the median.
//
// Measured (optimised clang build, CPU time, medians, on a loaded machine),
// at 10 / 1k / 10k rooms:
//   keystroke   0.12 / 1.13 / 7.96 ms, exponent 0.85 (1k to 10k)
//   walk down   32 / 39 / 49 us, nearly flat
// 7 cell views at every size.
#include "PTBenchModule.h"

#include "frame/KLPTUIMgr.h"
#include "home/KLH323CallTextField.h"
#include "home/KLH323CallViewController.h"
#include "home/KLSipRoomViews.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "ns/RunLoop.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The module signed in over a core that lists `rooms` room systems.
class RoomCardScene : public PTBenchModule {
public:
    explicit RoomCardScene(long rooms) : PTBenchModule("room-card-bench")
    {
        ns::Array records;
        for (long i = 0; i < rooms; ++i)
            records.push_back(ns::Value(ns::Array{ns::Value("Room " + std::to_string((i * 7919) % 100003)),
                                                  ns::Value("10.0." + std::to_string(i / 250) + "." +
                                                            std::to_string(i % 250)),
                                                  ns::Value(std::string()), ns::Value(int64_t{1 + i % 2}),
                                                  ns::Value(int64_t{2})}));
        core().setAnswer("ICVPTAppAPI", 5, 5, ns::Value(records));
        start();
        KLPTUIMgr::UIMgr()->showCallSipView();
        ns::RunLoop::main().runFor(0);
    }

    static KLH323CallViewController* card() { return KLPTUIMgr::UIMgr()->h323CallViewController(); }
    static ns::TextView* editor()
    {
        KLH323CallTextField* field = card()->inputTextField();
        ns::Window* window = field->window();
        if (!field->currentEditor() && window)
            window->makeFirstResponder(field);
        return field->currentEditor();
    }
};

void BM_RoomCardKeystroke(benchmark::State& state)
{
    RoomCardScene scene(state.range(0));
    ns::TextView* editor = RoomCardScene::editor();
    if (!editor) {
        state.SkipWithError("the address field takes no keys");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        RoomCardScene::card()->inputTextField()->setStringValue("");
        editor = RoomCardScene::editor();
        editor->setSelectedRange(ns::Range{0, 0});
        state.ResumeTiming();
        editor->insertText("r");
        benchmark::DoNotOptimize(RoomCardScene::card()->devicesArray().size());
    }
    state.counters["listed"] = double(RoomCardScene::card()->devicesArray().size());
    state.counters["cells"] = double(RoomCardScene::card()->sipRoomsTableView()->cellViewCountInRows());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RoomCardKeystroke)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_RoomCardWalkDown(benchmark::State& state)
{
    RoomCardScene scene(state.range(0));
    ns::TextView* editor = RoomCardScene::editor();
    if (!editor) {
        state.SkipWithError("the address field takes no keys");
        return;
    }
    editor->doCommandBySelector("moveDown:");
    for (auto _ : state)
        editor->doCommandBySelector("moveDown:");
    state.counters["cells"] = double(RoomCardScene::card()->sipRoomsTableView()->cellViewCountInRows());
}
BENCHMARK(BM_RoomCardWalkDown)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
