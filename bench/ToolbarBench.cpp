// The meeting toolbar's hot paths in a ready meeting, through the module's
// entry points over the simulated core, in virtual time. Each event is
// followed by the window's display pass, as the run loop does after every
// event, so a redraw an event asks for is paid where it is asked.
// - pointer moves inside the meeting window (1k, 10k, 100k events): each
//   re-arms the one auto-hide timer and changes nothing on screen, so the
//   cost per move must not grow and a move lays out, moves, redraws and
//   measures nothing (geometry_changes, toolbar_draws and text_layouts per
//   move are 0);
// - a live resize of the meeting window in 1k, 10k and 100k steps: every
//   step relays the toolbar out from the buttons' widths, which only a
//   title change measures, so the resize measures no title
//   (resize_text_layouts per step is 0, titles unchanged) and the growth of
//   the total, log(t100k / t1k) / log(100) - 1, is at most 0.2; then ten
//   title changes during the resize (mute, unmute) measure the changed
//   title once each (text_layouts_per_title_change is 1).
// The simulated core keeps a bounded tail of the calls it records, as a
// long-running client would not keep them all; core_calls counts them.
#include "ConfBenchModule.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLButtons.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include "ns/Application.h"
#include "ns/TextLayoutCount.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class Meeting : public ConfBenchModule {
public:
    Meeting() : ConfBenchModule("toolbar-bench")
    {
        startTwoPersonMeeting();
    }
    KXConfMainWindow* window() const { return KXConfUIMgr::sharedMainWindow(); }
    KXConfToolbarController* controller() const
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        return main ? main->toolbarController() : nullptr;
    }
    KXConfToolbarView* toolbar() const { return controller() ? controller()->toolbarView() : nullptr; }
    // The toolbar's own and its buttons' redraws so far.
    uint64_t toolbarDraws() const
    {
        KXConfToolbarView* view = toolbar();
        if (!view)
            return 0;
        uint64_t draws = view->drawCount();
        for (const auto& subview : view->subviews())
            draws += subview->drawCount();
        return draws;
    }
    uint64_t coreCalls() { return core().recorder().firstNumber() + core().recorder().calls().size(); }
    // The visible buttons' titles, to tell that a resize changed none.
    std::string titles() const
    {
        std::string all;
        if (KXConfToolbarView* view = toolbar()) {
            for (const auto& subview : view->subviews()) {
                if (auto* button = dynamic_cast<KLButton*>(subview.get()))
                    all += button->title() + "|";
            }
        }
        return all;
    }
};

void BM_ToolbarPointerMoves(benchmark::State& state)
{
    Meeting meeting;
    KXConfMainWindow* window = meeting.window();
    const ns::Rect frame = window->frame();
    const ns::Point a(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
    const ns::Point b(a.x + 3, a.y + 2);
    // The first move shows the toolbar; the measured ones only keep it up.
    ns::Application::shared().moveMouseTo(a);
    window->displayIfNeeded();
    const int64_t moves = state.range(0);
    const uint64_t layouts0 = ns::textLayoutCount();
    const uint64_t draws0 = meeting.toolbarDraws();
    const uint64_t epoch0 = window->geometryEpoch();
    const uint64_t calls0 = meeting.coreCalls();
    for (auto _ : state) {
        for (int64_t i = 0; i < moves; ++i) {
            ns::Application::shared().moveMouseTo(i % 2 ? a : b);
            window->displayIfNeeded();
        }
    }
    const double events = double(state.iterations() * moves);
    state.SetItemsProcessed(int64_t(events));
    state.counters["text_layouts"] = double(ns::textLayoutCount() - layouts0) / events;
    state.counters["toolbar_draws"] = double(meeting.toolbarDraws() - draws0) / events;
    state.counters["geometry_changes"] = double(window->geometryEpoch() - epoch0) / events;
    state.counters["core_calls"] = double(meeting.coreCalls() - calls0) / events;
    state.counters["toolbar_hidden"] = meeting.toolbar() && meeting.toolbar()->isHidden() ? 1 : 0;
    state.counters["timer_running"] = meeting.controller() && meeting.controller()->isTimerRunning() ? 1 : 0;
}
BENCHMARK(BM_ToolbarPointerMoves)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ToolbarLiveResize(benchmark::State& state)
{
    Meeting meeting;
    KXConfMainWindow* window = meeting.window();
    const ns::Rect start = window->frame();
    const std::string titles = meeting.titles();
    KLButton* audio = meeting.toolbar() ? meeting.toolbar()->buttonWithTag(KXConfToolbarView::kTagAudio) : nullptr;
    const int64_t steps = state.range(0);
    uint64_t resizeLayouts = 0;
    uint64_t displayLayouts = 0;
    const uint64_t draws0 = meeting.toolbarDraws();
    const uint64_t calls0 = meeting.coreCalls();
    for (auto _ : state) {
        for (int64_t i = 0; i < steps; ++i) {
            // Back and forth over 200 points, one point per step.
            const double dx = double(i % 400 < 200 ? i % 200 : 200 - i % 200);
            const uint64_t before = ns::textLayoutCount();
            window->setFrame(ns::Rect(start.origin, ns::Size(start.size.width + dx, start.size.height)), true);
            const uint64_t resized = ns::textLayoutCount();
            window->displayIfNeeded();
            resizeLayouts += resized - before;
            displayLayouts += ns::textLayoutCount() - resized;
        }
    }
    const bool titlesChanged = meeting.titles() != titles;
    const uint64_t draws = meeting.toolbarDraws() - draws0;
    const uint64_t calls = meeting.coreCalls() - calls0;
    // Title changes in the middle of the resize: I mute and unmute on
    // computer audio, as the core reports it, and the audio button's
    // refresh relays the toolbar out, as the audio events do. The first
    // refresh puts the button in a known state; then every one flips it.
    auto myAudio = [&meeting](bool muted) {
        meeting.core().confApp().user(1)->set(
            15, ns::Value(ns::Array{ns::Value(0), ns::Value(0), ns::Value(muted ? 1 : 0), ns::Value(0)}));
        const uint64_t layouts = ns::textLayoutCount();
        meeting.controller()->updateAudioButton(true);
        return ns::textLayoutCount() - layouts;
    };
    myAudio(false);
    const uint64_t unchangedLayouts = myAudio(false);
    const int changes = 10;
    uint64_t changeLayouts = 0;
    uint64_t flips = 0;
    for (int i = 0; i < changes; ++i) {
        const std::string before = audio ? audio->title() : std::string();
        changeLayouts += myAudio(i % 2 == 0);
        flips += audio && audio->title() != before ? 1 : 0;
        window->setFrame(ns::Rect(start.origin, ns::Size(start.size.width + i, start.size.height)), true);
        window->displayIfNeeded();
    }
    const double events = double(state.iterations() * steps);
    state.SetItemsProcessed(int64_t(events));
    state.counters["resize_text_layouts"] = double(resizeLayouts) / events;
    state.counters["display_text_layouts"] = double(displayLayouts) / events;
    state.counters["toolbar_draws"] = double(draws) / events;
    state.counters["core_calls"] = double(calls) / events;
    state.counters["titles_changed"] = titlesChanged ? 1 : 0;
    state.counters["title_changes"] = double(flips);
    state.counters["text_layouts_per_title_change"] = flips ? double(changeLayouts) / double(flips) : 0;
    state.counters["text_layouts_unchanged_refresh"] = double(unchangedLayouts);
}
BENCHMARK(BM_ToolbarLiveResize)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
