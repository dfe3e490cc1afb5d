// Dragging the floating video window while I share my screen in a meeting
// of 49 participants sending video: the strip's list floats, and the user
// drags it by its bar through 1,000 and 10,000 pointer steps, zig-zagging
// inside the screen, then drops it past the left margin, where it docks.
// Each step moves the window with constant work (the list is neither
// fitted nor laid out while it moves); the drop docks and clamps once and
// lays the tiles out once, for the size change. So the time per step must
// not grow with the drag's length: the exponent
// log(per-step time at 10,000 / per-step time at 1,000) / log(10) must stay
// at most 0.2. The counters: core_calls_per_step (what a drag asks of the
// core, divided by its steps: a layout per step would add the tiles'
// queries to every step) and tiles (the list's videos) must not grow.
// Measured (clang, optimised, CPU time, median of 3, on a machine with a
// load of about 17) at 1,000 / 10,000 steps:
//   per step 5.51 / 5.18 us, exponent -0.03;
//   core calls per step 7.4 / 7.0 (the share-state queries of the meeting
//   window's move observers; the drop's docking and layout, about 2,200
//   calls, once per drag), 5 tiles.
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Window.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr int kFloatDragParticipants = 49;

class FloatDragMeeting : public ConfBenchModule {
public:
    FloatDragMeeting() : ConfBenchModule("float-drag-bench")
    {
        auto& conf = core().confApp();
        for (int i = 0; i < kFloatDragParticipants; ++i) {
            auto& user = conf.addUser(uint32_t(100 + i), "User " + std::to_string(i));
            user.set(16, ns::Array{1, 1, int64_t((720u << 16) | 1280u), 2});
        }
        conf.setMyUserId(100);
        startReadyMeeting();
        fire("video", {"101", "on"});
        ns::RunLoop::main().runFor(1);
        if (KXConfVideoThumbnailViewBarController* strip = controller()) {
            if (KXUserListVideosMgr* videos = strip->videosMgr()) {
                videos->updateVideoUsers();
                videos->onConfReady();
            }
            // I share my screen: the list floats.
            core().setAnswer("IRnxShareAPI", 0, 5, 2);
            strip->switch2Sharing(true, true);
        }
        ns::RunLoop::main().runFor(0.1);
        core().recorder().setLimit(1 << 20);
    }

    static KXConfVideoThumbnailViewBarController* controller()
    {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        return registry ? registry->thumbnailController() : nullptr;
    }
    static KXFloatVideoPListWindow* window()
    {
        KXConfVideoThumbnailViewBarController* strip = controller();
        KXUserListVideosMgr* videos = strip ? strip->videosMgr() : nullptr;
        KLFloatingVideoMgr* floating = videos ? videos->floatingVideoMgr() : nullptr;
        return floating ? floating->floatingVideoWindow() : nullptr;
    }
    static size_t tiles()
    {
        KXFloatVideoPListWindow* w = window();
        auto* list = w ? dynamic_cast<KXFloatVideoPanel*>(w->plistView()) : nullptr;
        return list ? list->videoViews().size() : 0;
    }
    bool ready() const
    {
        KXFloatVideoPListWindow* w = window();
        return w && w->isVisible() && w->displayingMode() == KLFloatingVideoMgr::kFloatingUserList && tiles() > 0;
    }
    // Puts the list back in the middle of the screen as a column.
    static void place()
    {
        KXFloatVideoPListWindow* w = window();
        w->reLayout(true);
        w->setFrame(ns::Rect(500, 100, 244, 700), true);
    }
    // Grabs the bar, moves through `steps` points inside the screen and
    // drops the list past the left margin.
    static void drag(int steps)
    {
        auto& app = ns::Application::shared();
        const ns::Rect f = window()->frame();
        const ns::Point grab(f.origin.x + f.size.width - 12, f.origin.y + f.size.height - 16);
        app.postMouseEvent(ns::EventType::LeftMouseDown, grab);
        for (int i = 0; i < steps; ++i) {
            const double dx = double(i % 200) - 100;
            const double dy = double((i / 200) % 40) - 20;
            app.postMouseEvent(ns::EventType::LeftMouseDragged, ns::Point(grab.x + dx, grab.y + dy));
        }
        const ns::Point drop(grab.x - f.origin.x + 10, grab.y);
        app.postMouseEvent(ns::EventType::LeftMouseDragged, drop);
        app.postMouseEvent(ns::EventType::LeftMouseUp, drop);
    }
    void forgetCalls() { core().recorder().clear(); }
    size_t callCount() { return core().recorder().calls().size(); }
};

void BM_FloatListDrag(benchmark::State& state)
{
    FloatDragMeeting meeting;
    if (!meeting.ready()) {
        state.SkipWithError("the list did not float");
        return;
    }
    const int steps = int(state.range(0));
    size_t calls = 0;
    size_t tiles = 0;
    bool docked = true;
    FloatDragMeeting::place();
    meeting.forgetCalls();
    for (auto _ : state) {
        FloatDragMeeting::drag(steps);
        state.PauseTiming();
        calls = std::max(calls, meeting.callCount());
        tiles = std::max(tiles, FloatDragMeeting::tiles());
        docked = docked && FloatDragMeeting::window()->frame().origin.x == 0;
        FloatDragMeeting::place();
        meeting.forgetCalls();
        state.ResumeTiming();
    }
    if (!docked)
        state.SkipWithError("the dropped list did not dock to the left edge");
    state.counters["core_calls_per_step"] = double(calls) / double(steps);
    state.counters["tiles"] = double(tiles);
    state.counters["seconds_per_step"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FloatListDrag)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
