// Checking the alternative-host field of the schedule form: the field holds
// N host tokens and a typed address after the last one; the check reads
// every address back (tokens and typed text, each once) and validates each,
// then walks the text for typed text in front of a token. It must grow
// linearly with N (a fitted exponent of about 1 between 10 and 1,000). The
// module runs through its entry points over the simulated core, signed in,
// in virtual time, with the form opened as the main menu opens it.
#include "PTBenchModule.h"

#include "frame/KLPTUIApi.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLAlternateHostCell.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostTextView.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"

#include "ns/AttributedString.h"
#include "ns/RunLoop.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class ScheduleForm : public PTBenchModule {
public:
    explicit ScheduleForm(long hosts) : PTBenchModule("alternate-host-bench")
    {
        start();
        KLPTUIApi::scheduleMeeting();
        ns::RunLoop::main().runFor(0);
        KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
        auto* window = main ? dynamic_cast<KLMasterWindow*>(main->window()) : nullptr;
        form_ = window && window->alertView() == main->scheduleMgr()->view() ? main->scheduleMgr()->mainView() : nullptr;
        if (!form_)
            return;
        ns::TextStorage& text = form_->alternateHostField()->textStorage();
        text.beginEditing();
        for (long i = 0; i < hosts; ++i) {
            const std::string email = "host" + std::to_string(i) + "@corvane.example";
            text.append(*ns::AttributedString::withAttachment(KLAlternateHostCell::attachmentWith("", email, email)));
        }
        text.appendString(" typed@corvane.example");
        text.endEditing();
    }

    KLScheduleMainView* form() const { return form_; }

private:
    KLScheduleMainView* form_ = nullptr;
};

void BM_CheckAlternateHosts(benchmark::State& state)
{
    ScheduleForm form(state.range(0));
    if (!form.form()) {
        state.SkipWithError("the schedule form did not open");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(form.form()->checkAlternateHostError());
    state.counters["hosts"] =
        double(form.form()->alternateHostController()->getInvitedUserInfoFromView().size());
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_CheckAlternateHosts)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->Complexity(benchmark::oN);
