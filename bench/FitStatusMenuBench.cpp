// Opening the View Options menu of a received share, the module running
// through its entry points over the simulated sharing core in virtual
// time, with 2, 10 and 100 participants sharing at once: building the menu
// (its shared-screens list sorted by name) and popping it up, then
// closing it. The cost per opening may grow at most as S log S with the
// number of share sources S (Google Benchmark's fitted complexity).
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLFitStatusView.h"
#include "share/KLFitStatusWindow.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class ShareSourcesMeeting : public ConfBenchModule {
public:
    explicit ShareSourcesMeeting(int sources) : ConfBenchModule("fit-menu-bench")
    {
        startTwoPersonMeeting();
        // Ann (7) shares first and stays on screen; the others after her,
        // their names in no order.
        fire("share", {"7", "on", "2"});
        fire("share-content", {"7", "1920", "1080"});
        for (int i = 1; i < sources; ++i) {
            const uint32_t user = uint32_t(100 + i);
            core().confApp().addUser(user, "Sharer " + std::to_string((i * 7919) % 10007));
            fire("share", {std::to_string(user), "on", "2"});
        }
        ns::RunLoop::main().runFor(0.5);
        core().recorder().setLimit(0);
    }
    KLFitStatusView* view() const
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        KLFitStatusWindow* bar = main ? main->fitWindow() : nullptr;
        return bar ? bar->statusView() : nullptr;
    }
};

void BM_OpenViewOptions(benchmark::State& state)
{
    const int sources = int(state.range(0));
    ShareSourcesMeeting meeting(sources);
    KLFitStatusView* view = meeting.view();
    if (!view) {
        state.SkipWithError("no viewing bar");
        return;
    }
    size_t rows = 0;
    for (auto _ : state) {
        view->onMoreButtonClicked(nullptr);
        rows = view->moreMenu() ? view->moreMenu()->itemArray().size() : 0;
        view->closeMoreMenu();
    }
    state.counters["menu_rows"] = double(rows);
    state.SetComplexityN(sources);
}
BENCHMARK(BM_OpenViewOptions)->Arg(2)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);

} // namespace
