// The toolbar tips' hot paths in a ready meeting, through the module's entry
// points over the simulated core, in virtual time:
// - self-closing notices (1k, 10k, 100k, half of them repeating a text that
//   is still waiting): each is checked against the waiting ones and queued
//   behind the five on screen, so the cost per notice must not grow with
//   the queue (growth of the per-notice cost, log(t100k / t1k) / log(100)
//   on the totals minus 1, at most 0.2); waiting counts the queue's length
//   at the end (half the notices, less the five running);
// - manual-close notices (1k, 10k, 100k, half repeats): each is checked
//   against the texts shown so far this meeting (whole texts, a set), a
//   repeat becoming a queued notice; the same growth bound holds;
// - re-anchoring with three button tips and two indicator tips on screen
//   while 1k, 10k or 100k notices wait: the work follows the visible tips
//   only, so the time per re-anchoring stays flat.
#include "ConfBenchModule.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLTipWindow.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include "ns/View.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class TipsMeeting : public ConfBenchModule {
public:
    TipsMeeting() : ConfBenchModule("tips-bench")
    {
        startTwoPersonMeeting();
    }
    KXConfToolbarController* controller() const
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        return main ? main->toolbarController() : nullptr;
    }
    // A fresh tips manager for one run, as a new meeting has.
    static ns::Ref<KXConfToolbarTipsMgr> freshTips()
    {
        auto tips = ns::make<KXConfToolbarTipsMgr>();
        tips->init();
        return tips;
    }
};

// "Notice 0", "Notice 0", "Notice 1", "Notice 1", ...: half repeat a text
// that is still waiting.
std::vector<std::string> noticeTexts(int64_t count)
{
    std::vector<std::string> texts;
    texts.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i)
        texts.push_back("Notice " + std::to_string(i / 2));
    return texts;
}

void BM_ToolbarTipsQueuedNotices(benchmark::State& state)
{
    TipsMeeting meeting;
    const std::vector<std::string> texts = noticeTexts(state.range(0));
    size_t waiting = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tips = TipsMeeting::freshTips();
        state.ResumeTiming();
        for (const std::string& text : texts)
            tips->showWithTip(text, nullptr, nullptr);
        state.PauseTiming();
        waiting = tips->queuedTips().size();
        tips->cleanup();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["waiting"] = double(waiting);
}
BENCHMARK(BM_ToolbarTipsQueuedNotices)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ToolbarTipsManualCloseNotices(benchmark::State& state)
{
    TipsMeeting meeting;
    const std::vector<std::string> texts = noticeTexts(state.range(0));
    size_t banners = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tips = TipsMeeting::freshTips();
        state.ResumeTiming();
        for (const std::string& text : texts)
            tips->showManualCloseTip(text, nullptr, nullptr);
        state.PauseTiming();
        banners = tips->manualCloseTips().size();
        tips->cleanup();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["banners"] = double(banners);
}
BENCHMARK(BM_ToolbarTipsManualCloseNotices)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ToolbarTipsReanchor(benchmark::State& state)
{
    TipsMeeting meeting;
    KXConfToolbarController* controller = meeting.controller();
    KXConfToolbarTipsMgr* tips = controller->tipsMgr();
    KXConfToolbarView* view = controller->toolbarView();
    ns::Window* window = controller->getSuperWindow();
    for (const std::string& text : noticeTexts(state.range(0)))
        tips->showWithTip(text, nullptr, nullptr);
    tips->showInviteTip(view->buttonFrameWithTag(KXConfToolbarView::kTagInvite), window, true);
    tips->showRaiseHandTip(view->buttonFrameWithTag(KXConfToolbarView::kTagParticipants), window, true, "");
    tips->showCCTip(view->buttonFrameWithTag(KXConfToolbarView::kTagCC), window, true, "Closed Caption is available");
    for (int tag : {KXConfToolbarTipsMgr::kIndicatorTipWaitingRoom, KXConfToolbarTipsMgr::kIndicatorTipAudioError}) {
        auto tip = ns::make<KLTipWindow>();
        tip->initWithView(ns::make<ns::View>(ns::Rect(0, 0, 120, 30)), ns::Point(), window, 3, 5);
        tip->setTag(tag);
        tips->showIndicatorTip(tip, window, 0);
    }
    for (auto _ : state)
        tips->updateWindowTipPosition();
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["waiting"] = double(tips->queuedTips().size());
    state.counters["indicators"] = double(tips->indicatorTipCount());
}
BENCHMARK(BM_ToolbarTipsReanchor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
