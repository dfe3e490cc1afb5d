// Per-operation cost of the platform's incremental paths, each at 1k, 10k
// and 100k items: it must follow what changed, not how many items exist.
// The exponent log(t100k / t1k) / log(100) of each should stay near zero.
#include "ns/Application.h"
#include "ns/Clock.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/TrackingArea.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class BenchObject : public ns::Object {};

class Cell : public ns::View {
public:
    using View::View;
    void drawRect(ns::Rect) override
    {
        ns::Color::fromHex(0x336699)->setFill();
        ns::rectFill(ns::Rect(0, 0, 4, 4));
    }
};

constexpr double kCell = 10;

// A window of about sqrt(n) rows of sqrt(n) cells, drawn once; the window
// shows the first 40 x 40 cells, the rest lie outside it.
struct Grid {
    ns::Ref<ns::Window> window;
    std::vector<ns::View*> cells;
};

Grid buildGrid(int64_t n, bool withAreas)
{
    ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
    ns::Application::resetForTesting();
    ns::Screen::resetForTesting();
    Grid grid;
    const auto side = int64_t(std::ceil(std::sqrt(double(n))));
    grid.window = ns::make<ns::Window>(ns::Rect(0, 0, 40 * kCell, 40 * kCell), ns::WindowStyleMask::Titled);
    auto root = ns::make<ns::View>(ns::Rect(0, 0, double(side) * kCell, double(side) * kCell));
    grid.window->contentView()->addSubview(root);
    for (int64_t r = 0; r < side && int64_t(grid.cells.size()) < n; ++r) {
        auto row = ns::make<ns::View>(ns::Rect(0, double(r) * kCell, double(side) * kCell, kCell));
        root->addSubview(row);
        for (int64_t c = 0; c < side && int64_t(grid.cells.size()) < n; ++c) {
            auto cell = ns::make<Cell>(ns::Rect(double(c) * kCell, 0, kCell, kCell));
            row->addSubview(cell);
            grid.cells.push_back(cell.get());
            if (withAreas)
                cell->addTrackingArea(ns::make<ns::TrackingArea>(
                    ns::Rect(), ns::TrackingAreaOption::MouseEnteredAndExited | ns::TrackingAreaOption::ActiveAlways |
                                    ns::TrackingAreaOption::InVisibleRect,
                    cell.get()));
        }
    }
    grid.window->makeKeyAndOrderFront();
    ns::RunLoop::main().runUntilIdle();
    return grid;
}

// One run-loop pass, which ends with the display cycle.
void runOnePass()
{
    ns::RunLoop::main().async([] {});
    ns::RunLoop::main().runUntilIdle();
}

void BM_IdleDisplayPass(benchmark::State& state)
{
    Grid grid = buildGrid(state.range(0), false);
    for (auto _ : state)
        runOnePass();
    benchmark::DoNotOptimize(grid.window->displayCount());
}

void BM_DisplayPassOneDirtyView(benchmark::State& state)
{
    Grid grid = buildGrid(state.range(0), false);
    ns::View* visibleCell = grid.cells.front();
    for (auto _ : state) {
        visibleCell->setNeedsDisplay(true);
        runOnePass();
    }
    benchmark::DoNotOptimize(grid.window->displayCount());
}

void BM_PointerMoveManyAreas(benchmark::State& state)
{
    Grid grid = buildGrid(state.range(0), true);
    auto& app = ns::Application::shared();
    const ns::Point a = grid.window->convertPointToScreen({kCell / 2, kCell / 2});
    const ns::Point b = grid.window->convertPointToScreen({kCell * 1.5, kCell / 2});
    bool other = false;
    for (auto _ : state) {
        other = !other;
        app.moveMouseTo(other ? b : a);
    }
}

// Observers that each filter one sender; the post reaches one of them.
void BM_PostFilteredBySender(benchmark::State& state)
{
    ns::NotificationCenter center;
    std::vector<ns::Ref<BenchObject>> objects;
    int64_t calls = 0;
    for (int64_t i = 0; i < state.range(0); ++i) {
        objects.push_back(ns::make<BenchObject>());
        center.addObserver(objects.back().get(), "Bench", objects.back().get(),
                           [&calls](const ns::Notification&) { ++calls; });
    }
    const ns::Notification notification("Bench", objects[objects.size() / 2].get());
    for (auto _ : state)
        center.postNotification(notification);
    benchmark::DoNotOptimize(calls);
}

void BM_AddAndRemoveObserver(benchmark::State& state)
{
    ns::NotificationCenter center;
    std::vector<ns::Ref<BenchObject>> objects;
    for (int64_t i = 0; i < state.range(0); ++i) {
        objects.push_back(ns::make<BenchObject>());
        center.addObserver(objects.back().get(), "Bench", nullptr, [](const ns::Notification&) {});
    }
    auto extra = ns::make<BenchObject>();
    for (auto _ : state) {
        center.addObserver(extra.get(), "Bench", nullptr, [](const ns::Notification&) {});
        center.removeObserver(extra.get());
    }
}

// A target with many pending performs under distinct names; one name is
// cancelled and requested again.
void BM_CancelPerformsByName(benchmark::State& state)
{
    ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
    auto target = ns::make<BenchObject>();
    const int64_t n = state.range(0);
    for (int64_t i = 0; i < n; ++i)
        ns::perform(target.get(), "p" + std::to_string(i), 60, [] {});
    const std::string name = "p" + std::to_string(n / 2);
    for (auto _ : state) {
        ns::cancelPerforms(target.get(), name);
        ns::perform(target.get(), name, 60, [] {});
    }
    ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
}

// A burst of queued notifications with no pass between them; each enqueue
// coalesces with the one of its name.
void BM_EnqueueDuringBurst(benchmark::State& state)
{
    ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
    ns::NotificationCenter center;
    auto queue = ns::make<ns::NotificationQueue>(center);
    const int64_t n = state.range(0);
    std::vector<ns::Notification> notifications;
    for (int64_t i = 0; i < n; ++i) {
        notifications.emplace_back("q" + std::to_string(i));
        queue->enqueueNotification(notifications.back(), ns::PostingStyle::ASAP);
    }
    // The inputs are laid out in the order they are enqueued, so the loop
    // reads them in sequence: only the queue's own work lands at random
    // places in memory.
    std::vector<ns::Notification> inputs;
    inputs.reserve(size_t(1) << 16);
    for (size_t i = 0; inputs.size() < inputs.capacity(); i = (i + 7919) % notifications.size())
        inputs.push_back(notifications[i]);
    size_t i = 0;
    for (auto _ : state) {
        queue->enqueueNotification(inputs[i], ns::PostingStyle::ASAP);
        i = (i + 1) & (inputs.size() - 1);
    }
    queue->dropQueued();
}

// The same burst, each enqueue coalescing with one of a few recent ones:
// what the queue holds besides them must not matter.
void BM_EnqueueHotDuringBurst(benchmark::State& state)
{
    ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
    ns::NotificationCenter center;
    auto queue = ns::make<ns::NotificationQueue>(center);
    for (int64_t i = 0; i < state.range(0); ++i)
        queue->enqueueNotification(ns::Notification("q" + std::to_string(i)), ns::PostingStyle::ASAP);
    std::vector<ns::Notification> hot;
    for (int i = 0; i < 16; ++i)
        hot.emplace_back("hot" + std::to_string(i));
    size_t i = 0;
    for (auto _ : state) {
        queue->enqueueNotification(hot[i], ns::PostingStyle::ASAP);
        i = (i + 1) % hot.size();
    }
    queue->dropQueued();
}

#define CORVANE_SIZES(bench) BENCHMARK(bench)->Arg(1000)->Arg(10000)->Arg(100000)

CORVANE_SIZES(BM_IdleDisplayPass);
CORVANE_SIZES(BM_DisplayPassOneDirtyView);
CORVANE_SIZES(BM_PointerMoveManyAreas);
CORVANE_SIZES(BM_PostFilteredBySender);
CORVANE_SIZES(BM_AddAndRemoveObserver);
CORVANE_SIZES(BM_CancelPerformsByName);
CORVANE_SIZES(BM_EnqueueDuringBurst);
CORVANE_SIZES(BM_EnqueueHotDuringBurst);

} // namespace
