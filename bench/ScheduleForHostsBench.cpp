// The schedule form's host chooser over a long schedule-for list: building
// the chooser reads the core's list once and indexes it by user ID (O(H));
// answering a host's personal meeting ID is then a look-up in that index
// (O(log H)), not a walk of the core's records. The module runs through its
// entry points over the simulated core, signed in, in virtual time, with
// the form opened as the main menu opens it.
#include "PTBenchModule.h"

#include "frame/KLPTUIApi.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLMeetingScheduleHelper.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"

#include "KCommonUI/KLCMenu.h"

#include "ns/RunLoop.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class ScheduleForForm : public PTBenchModule {
public:
    explicit ScheduleForForm(long hosts) : PTBenchModule("schedule-for-bench")
    {
        start();
        ns::Array list;
        for (long i = 0; i < hosts; ++i)
            list.emplace_back(ns::Dict{{"hostId", ns::Value("host-" + std::to_string(i))},
                                       {"firstName", ns::Value("Host")},
                                       {"lastName", ns::Value(std::to_string(i))},
                                       {"email", ns::Value("host" + std::to_string(i) + "@corvane.example")},
                                       {"pmi", ns::Value(int64_t(5550000000) + i)}});
        core().setAnswer("ICVPTAppAPI", 1, 150, ns::Value(std::move(list)));
        KLPTUIApi::scheduleMeeting();
        ns::RunLoop::main().runFor(0);
        KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
        auto* window = main ? dynamic_cast<KLMasterWindow*>(main->window()) : nullptr;
        form_ = window && window->alertView() == main->scheduleMgr()->view() ? main->scheduleMgr()->mainView() : nullptr;
    }

    KLScheduleMainView* form() const { return form_; }

private:
    KLScheduleMainView* form_ = nullptr;
};

void BM_BuildScheduleForChooser(benchmark::State& state)
{
    ScheduleForForm form(state.range(0));
    if (!form.form()) {
        state.SkipWithError("the schedule form did not open");
        return;
    }
    for (auto _ : state)
        form.form()->initFields();
    state.counters["rows"] = double(form.form()->optionScheduleForMenu()->items().size());
    state.SetComplexityN(state.range(0));
}

void BM_HostPersonalMeetingID(benchmark::State& state)
{
    ScheduleForForm form(state.range(0));
    if (!form.form()) {
        state.SkipWithError("the schedule form did not open");
        return;
    }
    KLMeetingScheduleHelper* helper = KLMeetingScheduleHelper::sharedScheduleHelper();
    const std::string last = "host-" + std::to_string(state.range(0) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(helper->getHostPMIByID(last));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_BuildScheduleForChooser)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(3)->Complexity(benchmark::oN);
BENCHMARK(BM_HostPersonalMeetingID)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(3)->Complexity(benchmark::oLogN);
