// The Meetings tab over N scheduled meetings and N recorded meetings: the
// core-facing list helper builds its arrays afresh on each call, which
// must grow linearly (a fitted exponent near 1 between 100 and 10,000),
// and choosing another meeting in the tab costs the button setup only,
// the same at every N. The module runs through its entry points over the
// simulated core, signed in, in virtual time. Each size runs 5 times; read
// the median.
#include "PTBenchModule.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "home/KLHistoryItemAdapter.h"
#include "home/KLMeetingListBriefViewController.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "home/KLMeetingListMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXMeetingListHelper.h"

#include "ns/Date.h"
#include "ns/IndexSet.h"
#include "ns/OutlineView.h"
#include "ns/RunLoop.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The module signed in over a core with N upcoming meetings and N history
// entries with recordings.
class MeetingsTab : public PTBenchModule {
public:
    explicit MeetingsTab(long count) : PTBenchModule("meetings-tab-bench")
    {
        start();
        simcore::SimMeetingHelper& helper = core().meetingHelper();
        const int64_t now = static_cast<int64_t>(ns::Date::now().timeIntervalSince1970());
        for (long i = 0; i < count; ++i) {
            helper.addMeeting(81000000000 + i, "Meeting " + std::to_string(i), now + 3600 + (i * 7919) % (30 * 86400), 30);
            auto entry = std::make_unique<simcore::SimMeetingHistory>();
            entry->historyID = i + 1;
            entry->meetingNumber = 82000000000 + i;
            entry->topic = "Recorded " + std::to_string(i);
            entry->joinedTime = now - 3600 - (i * 104729) % (30 * 86400);
            entry->durationInMinutes = 30;
            entry->recordingPath = "/rec/Recorded%20" + std::to_string(i) + ";/rec/second";
            helper.history().push_back(std::move(entry));
        }
        helper.announceMeetingList();
        ns::RunLoop::main().runFor(0);
    }

    static KXMeetingListHelper* lists() { return KXLoader::sharedInstance()->meetingListController(); }
};

void BM_MeetingListArray(benchmark::State& state)
{
    MeetingsTab tab(state.range(0));
    size_t built = 0;
    for (auto _ : state)
        built = KXLoader::sharedInstance()->meetingListController()->getMeetingListArray().size();
    state.counters["meetings"] = double(built);
    state.SetComplexityN(state.range(0));
}

void BM_MeetingHistoryArray(benchmark::State& state)
{
    MeetingsTab tab(state.range(0));
    size_t built = 0;
    for (auto _ : state)
        built = MeetingsTab::lists()->getMeetingHistoryArray().size();
    state.counters["history"] = double(built);
    state.SetComplexityN(state.range(0));
}

// Two meetings of the Meetings tab chosen in turn: the details and the
// buttons follow each choice.
void BM_MeetingSelectionChange(benchmark::State& state)
{
    MeetingsTab tab(state.range(0));
    KLMeetingListMgr* meetings = KLPTUIMgr::UIMgr()->meetingListMgr();
    meetings->view();
    ns::RunLoop::main().runFor(0);
    KLMeetingListBriefViewController* list = meetings->briefList();
    const auto& upcoming = KLMeetingListHelper::sharedHelper()->upcomingMeetings();
    const long first = list->outlineView()->rowForItem(upcoming.front().get());
    const long second = list->outlineView()->rowForItem(upcoming.back().get());
    bool flip = false;
    for (auto _ : state) {
        list->outlineView()->selectRowIndexes(ns::IndexSet(size_t(flip ? first : second)), false);
        flip = !flip;
    }
    state.counters["rows"] = double(list->outlineView()->numberOfRows());
    state.SetComplexityN(state.range(0));
}

void meetingsTabSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_MeetingListArray)->Apply(meetingsTabSizes)->Complexity(benchmark::oN);
BENCHMARK(BM_MeetingHistoryArray)->Apply(meetingsTabSizes)->Complexity(benchmark::oN);
BENCHMARK(BM_MeetingSelectionChange)->Apply(meetingsTabSizes)->Complexity(benchmark::o1);
