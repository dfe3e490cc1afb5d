// The meeting toolbar's hot paths in a ready meeting, through the module's
// entry points over the simulated core, in virtual time:
// - pointer moves inside the meeting window (1k, 10k, 100k events): each
//   re-arms the one auto-hide timer and shows nothing new, so the cost per
//   move must not grow: no relayout, redraw or text measurement when
//   nothing changed;
// - a live resize of the meeting window in 1k, 10k and 100k steps: every
//   step relays the toolbar out from the buttons' widths, which only a
//   title change measures, so the cost per step stays flat; the growth of
//   the total, log(t100k / t1k) / log(100) - 1, is at most 0.2.
// Measured (clang, optimised): see the figures reported with the change.
#include "ConfBenchModule.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include "ns/Application.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

class Meeting : public ConfBenchModule {
public:
    Meeting() : ConfBenchModule("toolbar-bench")
    {
        auto& conf = core().confApp();
        conf.addUser(1, "Me");
        conf.addUser(7, "Ann");
        conf.setMyUserId(1);
        startReadyMeeting();
        ns::RunLoop::main().runFor(0.1);
    }
    KXConfMainWindow* window() const { return KXConfUIMgr::sharedMainWindow(); }
    KXConfToolbarView* toolbar() const
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        return main && main->toolbarController() ? main->toolbarController()->toolbarView() : nullptr;
    }
};

void BM_ToolbarPointerMoves(benchmark::State& state)
{
    Meeting meeting;
    const ns::Rect frame = meeting.window()->frame();
    const ns::Point a(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
    const ns::Point b(a.x + 3, a.y + 2);
    const int64_t moves = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < moves; ++i)
            ns::Application::shared().moveMouseTo(i % 2 ? a : b);
    }
    state.SetItemsProcessed(state.iterations() * moves);
    state.counters["toolbar_hidden"] = meeting.toolbar() && meeting.toolbar()->isHidden() ? 1 : 0;
}
BENCHMARK(BM_ToolbarPointerMoves)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ToolbarLiveResize(benchmark::State& state)
{
    Meeting meeting;
    KXConfMainWindow* window = meeting.window();
    const ns::Rect start = window->frame();
    const int64_t steps = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < steps; ++i) {
            // Back and forth over 200 points, one point per step.
            const double dx = double(i % 400 < 200 ? i % 200 : 200 - i % 200);
            window->setFrame(ns::Rect(start.origin, ns::Size(start.size.width + dx, start.size.height)), true);
        }
    }
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_ToolbarLiveResize)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
