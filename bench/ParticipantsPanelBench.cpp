// The participants panel open in its own window over 100, 1,000 and 10,000
// participants (one in twenty talking), the module running through its
// entry points over the simulated core:
//   BM_Reload         the panel's reload: "rows_made" (row views alive after
//                     it) stays the rows in view, whatever N is
//   BM_FlashTick      one computer-audio flash frame over the made rows
//   BM_Attention      one attention-clock refresh over the made rows
//   BM_HoverMove      the pointer moving between two rows of the table,
//                     delivered as a person's mouse-moved event
// The last three cost the made rows: their per-iteration times at 10,000
// stay within 10^0.2 (1.58) of those at 1,000.
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLHCTableView.h"
#include "participants/KXHCWindowController.h"

#include "ns/Application.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"

#include "simcore/SimConfObjects.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class OpenPanel : public ConfBenchModule {
public:
    explicit OpenPanel(int participants) : ConfBenchModule("participants-panel-bench")
    {
        startMeetingWithParticipants(participants);
        if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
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
    KLHCTableView* table() const { return plist() ? plist()->tableView() : nullptr; }
    long rowsMade() const
    {
        long made = 0;
        if (KLHCTableView* view = table())
            view->enumerateAvailableRowViews([&made](ns::TableRowView*, long) { ++made; });
        return made;
    }
    // The screen point over the middle of a row.
    ns::Point pointAtRow(long row) const
    {
        KLHCTableView* view = table();
        const ns::Rect rect = view->rectOfRow(row);
        const ns::Point inTable(rect.origin.x + 20, rect.origin.y + rect.size.height / 2);
        return view->window()->convertPointToScreen(view->convertPointToView(inTable, nullptr));
    }
};

bool ready(benchmark::State& state, const OpenPanel& panel)
{
    if (!panel.table() || !panel.table()->window() || !panel.table()->window()->isVisible()) {
        state.SkipWithError("the panel did not open");
        return false;
    }
    return true;
}

void BM_Reload(benchmark::State& state)
{
    OpenPanel panel(int(state.range(0)));
    if (!ready(state, panel))
        return;
    KXHCWindowController* plist = panel.plist();
    for (auto _ : state)
        plist->reloadData();
    state.counters["rows"] = double(panel.table()->numberOfRows());
    state.counters["rows_made"] = double(panel.rowsMade());
}
BENCHMARK(BM_Reload)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FlashTick(benchmark::State& state)
{
    OpenPanel panel(int(state.range(0)));
    if (!ready(state, panel))
        return;
    KLHCTableView* table = panel.table();
    int frame = 0;
    for (auto _ : state) {
        table->updateVoipAudioFlashIcon(frame);
        frame = (frame + 1) % 30;
    }
    state.counters["rows_made"] = double(panel.rowsMade());
    state.counters["talking"] = double(panel.plist()->voipTalkingArray().size());
}
BENCHMARK(BM_FlashTick)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Attention(benchmark::State& state)
{
    OpenPanel panel(int(state.range(0)));
    if (!ready(state, panel))
        return;
    KXHCWindowController* plist = panel.plist();
    for (auto _ : state)
        plist->updateAllAttentionTrack();
    state.counters["rows_made"] = double(panel.rowsMade());
}
BENCHMARK(BM_Attention)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HoverMove(benchmark::State& state)
{
    OpenPanel panel(int(state.range(0)));
    if (!ready(state, panel))
        return;
    const ns::Point first = panel.pointAtRow(1);
    const ns::Point second = panel.pointAtRow(2);
    ns::Application::shared().moveMouseTo(first);
    bool atFirst = true;
    for (auto _ : state) {
        ns::Application::shared().moveMouseTo(atFirst ? second : first);
        atFirst = !atFirst;
    }
    if (panel.table()->selectedRow() != (atFirst ? 1 : 2))
        state.SkipWithError("the pointer did not select its row");
    state.counters["rows_made"] = double(panel.rowsMade());
}
BENCHMARK(BM_HoverMove)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
