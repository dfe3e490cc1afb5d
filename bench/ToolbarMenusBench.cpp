// The toolbar's microphone level and audio menu in a ready meeting, through
// the module's entry points over the simulated core, in virtual time.
// - level ticks (1k, 10k and 100k): each tick reads the core's level, which
//   changes every tick, and shows that level's image on the audio button,
//   followed by the window's display pass. The images are kept per level,
//   so a tick lays out nothing (geometry_changes and text_layouts per tick
//   are 0) and costs the same however many ran before: the growth of the
//   total, log(t100k / t1k) / log(100) - 1, is about 0.
// - the audio option menu built with 2, 20 and 200 microphones and as many
//   speakers: the build grows linearly with the devices, so
//   log(t200 / t2) / log(100) is about 1.
#include "ConfBenchModule.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "controls/KLMenu.h"

#include "KCommonUI/KLButtons.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include "ns/Image.h"
#include "ns/TextLayoutCount.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class LevelMeeting : public ConfBenchModule {
public:
    LevelMeeting() : ConfBenchModule("toolbar-menus-bench")
    {
        startTwoPersonMeeting();
        auto& conf = core().confApp();
        // Talking on computer audio.
        conf.user(1)->set(15, ns::Value(ns::Array{ns::Value(0), ns::Value(0), ns::Value(0), ns::Value(0)}));
        core().setAnswer("IRnxAudioAPI", 0, 8, 0);
    }
    KXConfMainWindow* window() const { return KXConfUIMgr::sharedMainWindow(); }
    KXConfToolbarView* toolbar() const
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        KXConfToolbarController* controller = main ? main->toolbarController() : nullptr;
        return controller ? controller->toolbarView() : nullptr;
    }
    void devices(int count)
    {
        ns::Array mics;
        ns::Array speakers;
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            mics.push_back(ns::Value(ns::Dict{{"id", ns::Value("mic-" + n)},
                                              {"name", ns::Value("Microphone " + n)},
                                              {"selected", ns::Value(i == 0)}}));
            speakers.push_back(ns::Value(ns::Dict{{"id", ns::Value("spk-" + n)},
                                                  {"name", ns::Value("Speaker " + n)},
                                                  {"selected", ns::Value(i == 0)}}));
        }
        core().setAnswer("IRnxAudioAPI", 0, 27, ns::Value(mics));
        core().setAnswer("IRnxAudioAPI", 0, 28, ns::Value(speakers));
    }
};

void BM_ToolbarMicLevelTicks(benchmark::State& state)
{
    LevelMeeting meeting;
    KXConfToolbarView* toolbar = meeting.toolbar();
    KXConfMainWindow* window = meeting.window();
    toolbar->startAudioTimer();
    window->displayIfNeeded();
    const int64_t ticks = state.range(0);
    const uint64_t layouts0 = ns::textLayoutCount();
    const uint64_t epoch0 = window->geometryEpoch();
    for (auto _ : state) {
        for (int64_t i = 0; i < ticks; ++i) {
            meeting.core().setAnswer("IRnxAudioAPI", 0, 10, int(i % 10) + 1);
            toolbar->onTimer();
            window->displayIfNeeded();
        }
    }
    const double events = double(state.iterations() * ticks);
    state.SetItemsProcessed(int64_t(events));
    state.counters["text_layouts"] = double(ns::textLayoutCount() - layouts0) / events;
    state.counters["geometry_changes"] = double(window->geometryEpoch() - epoch0) / events;
    KLButton* audio = toolbar->buttonWithTag(KXConfToolbarView::kTagAudio);
    state.counters["shows_a_level"] = audio && audio->image() && audio->image()->name().rfind("toolbar_mic_active", 0) == 0;
    toolbar->stopAudioTimer();
}
BENCHMARK(BM_ToolbarMicLevelTicks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ToolbarAudioMenuBuild(benchmark::State& state)
{
    LevelMeeting meeting;
    KXConfToolbarView* toolbar = meeting.toolbar();
    const int count = int(state.range(0));
    meeting.devices(count);
    size_t items = 0;
    for (auto _ : state) {
        auto menu = toolbar->getAudioOptionMenu();
        items = menu ? menu->itemArray().size() : 0;
        benchmark::DoNotOptimize(menu);
        if (menu)
            menu->closeAllMenu();
    }
    state.counters["items"] = double(items);
    state.counters["devices"] = double(2 * count);
}
BENCHMARK(BM_ToolbarAudioMenuBuild)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
