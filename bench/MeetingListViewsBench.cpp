// The Meetings tab's brief list and the views on the minute clock, with 1k,
// 10k and 100k meetings grouped by day (fifty a day). Scrolling the list by
// one page and displaying it, and one tick of the minute clock with the
// details pane and the Home tab's single-meeting page counting down, must
// cost what the rows in view cost, not the length of the list (exponent
// log(t100k / t1k) / log(100) at most 0.2). The counters say how many row
// views the list holds and how many count-downs a tick redrew (only those
// on screen). The module runs signed in over the simulated core, in
// virtual time. Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "home/KLHomeSingleUpcomingItem.h"
#include "home/KLMeetingDetailView.h"
#include "home/KLMeetingListBriefViewController.h"
#include "home/KLMeetingListItem.h"

#include "ns/ClipView.h"
#include "ns/Date.h"
#include "ns/OutlineView.h"
#include "ns/ScrollView.h"
#include "ns/Window.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include <benchmark/benchmark.h>

namespace {

constexpr long kMeetingsADay = 50;
constexpr double kListPage = 560;

void onePass()
{
    ns::RunLoop::main().async([] {});
    ns::RunLoop::main().runUntilIdle();
}

class MeetingViews : public PTBenchModule {
public:
    explicit MeetingViews(long meetings) : PTBenchModule("meeting-views-bench")
    {
        start();
        const int64_t now = static_cast<int64_t>(ns::Date::now().timeIntervalSince1970());
        simcore::SimMeetingHelper& helper = core().meetingHelper();
        for (long i = 0; i < meetings; ++i)
            helper.addMeeting(81000000000 + i, "Meeting " + std::to_string(i),
                              now + (i / kMeetingsADay) * 86400 + (i % kMeetingsADay) * 3600 + 600, 30);
        window = ns::make<ns::Window>(ns::Rect(0, 0, 900, kListPage), ns::WindowStyleMask::Titled);
        list = ns::make<KLMeetingListBriefViewController>();
        list->init();
        ns::View* view = list->view();
        view->setFrame(ns::Rect(0, 0, 300, kListPage));
        window->contentView()->addSubview(ns::refOf(view));
        details = ns::make<KLMeetingDetailView>(ns::Rect(300, 0, 600, kListPage));
        details->awakeFromNib();
        window->contentView()->addSubview(details);
        single = ns::make<KLHomeSingleUpcomingItem>();
        single->awakeFromNib();
        window->contentView()->addSubview(ns::refOf(single->view()));
        window->orderFront();
        helper.announceMeetingList();
        onePass();
        details->setItem(list->currentItem());
        single->setRepresentedObject(list->currentItem());
        onePass();
    }
    ~MeetingViews()
    {
        list->cleanUp();
        window->close();
    }

    ns::Ref<ns::Window> window;
    ns::Ref<KLMeetingListBriefViewController> list;
    ns::Ref<KLMeetingDetailView> details;
    ns::Ref<KLHomeSingleUpcomingItem> single;
};

// One page down (back to the top at the end) and the display that follows.
void BM_ScrollMeetingList(benchmark::State& state)
{
    MeetingViews views(state.range(0));
    ns::ClipView* clip = views.list->scrollView()->contentView();
    const double height = views.list->outlineView()->frame().size.height;
    double y = 0;
    for (auto _ : state) {
        y += kListPage;
        if (y + kListPage > height)
            y = 0;
        clip->scrollToPoint(ns::Point(0, y));
        onePass();
    }
    state.counters["rows"] = double(views.list->outlineView()->numberOfRows());
    state.counters["row_views"] = double(views.list->outlineView()->subviews().size());
    state.SetComplexityN(state.range(0));
}

// One minute of the wall clock: the watchers on screen count down.
void BM_MinuteTick(benchmark::State& state)
{
    MeetingViews views(state.range(0));
    long ticks = 0;
    const uint64_t before = views.details->counterUpdates() + views.single->counterUpdates();
    for (auto _ : state) {
        ns::RunLoop::main().runFor(60);
        ++ticks;
    }
    state.counters["countdowns_per_tick"] =
        double(views.details->counterUpdates() + views.single->counterUpdates() - before) / double(ticks);
    state.SetComplexityN(state.range(0));
}

void meetingViewSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_ScrollMeetingList)->Apply(meetingViewSizes);
BENCHMARK(BM_MinuteTick)->Apply(meetingViewSizes);
