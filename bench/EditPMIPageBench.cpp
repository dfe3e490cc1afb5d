// The personal meeting ID page with many alternative hosts (10, 100 and
// 1,000 host tokens in its field) and 100 tracking fields: turning an
// option on or off and resizing the main window re-stack the page, and
// neither may grow with the hosts (a fitted exponent of at most 0.2 between
// 10 and 1,000; the hosts are one text view's tokens, so re-stacking moves
// the field without reading it). Folding the advanced options away and back
// is measured too: the host field comes back on screen and is drawn again,
// and the text view draws the one paragraph of tokens whole. Checking the
// hosts before Save reads every token and grows linearly. Each step includes the run-loop pass that lays
// out and redraws what changed. The module runs through its entry points
// over the simulated core, signed in, in virtual time, with the page opened
// as the meeting list's Edit opens it.
#include "PTBenchModule.h"

#include "frame/KLPTUIMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLAlternateHostCell.h"
#include "schedule/KLAlternateHostTextView.h"
#include "schedule/KLEditPMIMgr.h"
#include "schedule/KLScheduleMgr.h"
#include "schedule/klTrackingFieldsController.h"

#include "KCommonUI/KLButtons.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr long kTrackingFields = 100;
constexpr int64_t kPMI = 5550001234;

class PMIPage : public PTBenchModule {
public:
    explicit PMIPage(long hosts) : PTBenchModule("edit-pmi-bench")
    {
        for (long i = 0; i < kTrackingFields; ++i) {
            const std::string id = "tf" + std::to_string(i);
            core().fireEvent("tracking-field", {"add", id, "Field " + id, "-", "-", i % 2 ? "optional" : "required"},
                             error_);
        }
        start();
        core().fireEvent("schedule-event", {"4", "0"}, error_);
        ns::RunLoop::main().runFor(0.1);
        KLPTMainWindowMgr* main = KLPTUIMgr::UIMgr() ? KLPTUIMgr::UIMgr()->ptMainWindowMgr() : nullptr;
        if (!main)
            return;
        main->editMeetingWithID(kPMI);
        ns::RunLoop::main().runFor(0.2);
        window_ = main->masterWindow();
        page_ = main->scheduleMgr()->editPMIMgr();
        if (!page_ || !window_ || window_->alertView() != page_->view()) {
            page_ = nullptr;
            return;
        }
        page_->advanceOptionsButton()->performClick();
        ns::TextStorage& text = page_->alternateHostField()->textStorage();
        text.beginEditing();
        for (long i = 0; i < hosts; ++i) {
            const std::string email = "host" + std::to_string(i) + "@corvane.example";
            text.append(*ns::AttributedString::withAttachment(KLAlternateHostCell::attachmentWith("", email, email)));
        }
        text.endEditing();
        page_->rearrangeAlternateHostTextField();
        ns::RunLoop::main().runFor(0.2);
    }

    KLEditPMIMgr* page() const { return page_; }
    KLMasterWindow* window() const { return window_; }

private:
    std::string error_;
    KLEditPMIMgr* page_ = nullptr;
    KLMasterWindow* window_ = nullptr;
};

void report(benchmark::State& state, const PMIPage& page)
{
    state.counters["hosts"] = double(page.page()->alternateHostField()->hostCells().size());
    state.counters["trackingRows"] = double(page.page()->trackingFieldsController()->trackingFieldItemList().size());
    state.SetComplexityN(state.range(0));
}

// An option whose change re-stacks the page: automatic recording.
void BM_ToggleOptionRestacks(benchmark::State& state)
{
    PMIPage page(state.range(0));
    if (!page.page() || page.page()->autoRecordingButton()->isHidden()) {
        state.SkipWithError("the page or its recording option did not open");
        return;
    }
    for (auto _ : state) {
        page.page()->autoRecordingButton()->performClick();
        ns::RunLoop::main().runFor(0);
    }
    report(state, page);
}

// The advanced options folding away and back: the host field leaves the
// form and comes back.
void BM_ToggleAdvancedOptions(benchmark::State& state)
{
    PMIPage page(state.range(0));
    if (!page.page()) {
        state.SkipWithError("the page did not open");
        return;
    }
    for (auto _ : state) {
        page.page()->advanceOptionsButton()->performClick();
        ns::RunLoop::main().runFor(0);
    }
    report(state, page);
}

void BM_ResizeMainWindow(benchmark::State& state)
{
    PMIPage page(state.range(0));
    if (!page.page()) {
        state.SkipWithError("the page did not open");
        return;
    }
    const ns::Rect frame = page.window()->frame();
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        page.window()->setFrame(ns::Rect(frame.origin.x, frame.origin.y, frame.size.width,
                                         frame.size.height + (tall ? 40 : 0)),
                                true);
        ns::RunLoop::main().runFor(0);
    }
    report(state, page);
}

// Checking the hosts as Save's check does: linear in the hosts.
void BM_CheckHostsForSave(benchmark::State& state)
{
    PMIPage page(state.range(0));
    if (!page.page()) {
        state.SkipWithError("the page did not open");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(page.page()->checkAlternateHostError());
    report(state, page);
}

} // namespace

BENCHMARK(BM_ToggleOptionRestacks)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->Complexity();
BENCHMARK(BM_ToggleAdvancedOptions)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->Complexity();
BENCHMARK(BM_ResizeMainWindow)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->Complexity();
BENCHMARK(BM_CheckHostsForSave)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->Complexity(benchmark::oN);
