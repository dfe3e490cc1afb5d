// The Meetings tab's brief list over N scheduled meetings spread over 30
// days, in the main window as the signed-in user sees it. Rebuilding the
// rows from the meeting-list helper and reloading the outline must grow
// as N log N at most (the days are sorted; a fitted exponent near 1 between
// 100 and 10,000); one step of the arrows' hover mark, one change of the
// chosen row (with the tab's details and buttons following) and one tick
// of the minute clock must cost what the rows in view cost (exponent
// log(t10k / t100) / log(100) at most 0.2). The module runs through its
// entry points over the simulated core, in virtual time. Each size runs 5
// times; read the median.
#include "PTBenchModule.h"

#include "frame/KLPTUIMgr.h"
#include "home/KLMeetingListBriefViewController.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "home/KLMeetingListMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "ns/Date.h"
#include "ns/IndexSet.h"
#include "ns/OutlineView.h"
#include "ns/RunLoop.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int64_t kBriefDays = 30;

void briefPass()
{
    ns::RunLoop::main().async([] {});
    ns::RunLoop::main().runUntilIdle();
}

// The module signed in over a core with N upcoming meetings, the Meetings
// tab shown.
class BriefList : public PTBenchModule {
public:
    explicit BriefList(long count) : PTBenchModule("brief-list-bench")
    {
        start();
        simcore::SimMeetingHelper& helper = core().meetingHelper();
        const int64_t now = static_cast<int64_t>(ns::Date::now().timeIntervalSince1970());
        for (long i = 0; i < count; ++i)
            helper.addMeeting(81000000000 + i, "Meeting " + std::to_string(i),
                              now + 600 + (i * 7919) % (kBriefDays * 86400), 30);
        meetings = KLPTUIMgr::UIMgr()->meetingListMgr();
        KLPTUIMgr::UIMgr()->ptMainWindowMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(meetings);
        helper.announceMeetingList();
        briefPass();
        list = meetings->briefList();
    }

    KLMeetingListMgr* meetings = nullptr;
    KLMeetingListBriefViewController* list = nullptr;
};

void BM_BriefListReload(benchmark::State& state)
{
    BriefList tab(state.range(0));
    for (auto _ : state)
        tab.list->reloadListView();
    state.counters["rows"] = double(tab.list->outlineView()->numberOfRows());
    state.counters["row_views"] = double(tab.list->outlineView()->subviews().size());
    state.SetComplexityN(state.range(0));
}

// Down and up in turn from the chosen meeting.
void BM_BriefListHoverStep(benchmark::State& state)
{
    BriefList tab(state.range(0));
    bool down = true;
    for (auto _ : state) {
        tab.list->moveHoverToNext(down);
        down = !down;
    }
    state.counters["row_views"] = double(tab.list->outlineView()->subviews().size());
    state.SetComplexityN(state.range(0));
}

// Two meetings in view chosen in turn: the details and buttons follow.
void BM_BriefListSelectionChange(benchmark::State& state)
{
    BriefList tab(state.range(0));
    ns::OutlineView* outline = tab.list->outlineView();
    const long first = outline->selectedRow();
    long second = first + 1;
    while (second < outline->numberOfRows() && !tab.list->shouldSelectItem(outline, outline->itemAtRow(second)))
        ++second;
    bool flip = false;
    for (auto _ : state) {
        outline->selectRowIndexes(ns::IndexSet(size_t(flip ? first : second)), false);
        flip = !flip;
    }
    state.counters["rows"] = double(outline->numberOfRows());
    state.SetComplexityN(state.range(0));
}

// One minute of the wall clock with the tab shown.
void BM_BriefListMinuteTick(benchmark::State& state)
{
    BriefList tab(state.range(0));
    for (auto _ : state)
        ns::RunLoop::main().runFor(60);
    state.counters["row_views"] = double(tab.list->outlineView()->subviews().size());
    state.SetComplexityN(state.range(0));
}

void briefListSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_BriefListReload)->Apply(briefListSizes)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_BriefListHoverStep)->Apply(briefListSizes)->Complexity(benchmark::o1);
BENCHMARK(BM_BriefListSelectionChange)->Apply(briefListSizes)->Complexity(benchmark::o1);
BENCHMARK(BM_BriefListMinuteTick)->Apply(briefListSizes)->Complexity(benchmark::o1);
