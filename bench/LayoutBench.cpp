// Constraint layout: N views in N/10 independent groups of ten (each group
// a row of ten views pinned to a container of its own). Changing one
// constant in one group re-solves that group alone, so the cost of a change
// must not grow with N (at most N^0.2). Setting up a window of N views is
// measured too, for scale.
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kGroupSize = 10;

struct Scene {
    ns::Ref<ns::Window> window;
    std::vector<ns::Ref<ns::LayoutConstraint>> firstLeading;  // one per group
    std::vector<ns::View*> lastInRow;
};

Scene makeScene(int views)
{
    Scene scene;
    int groups = views / kGroupSize;
    scene.window = ns::make<ns::Window>(ns::Rect(0, 0, 1000, 1000), ns::WindowStyleMask::Borderless);
    ns::View* content = scene.window->contentView();
    for (int g = 0; g < groups; ++g) {
        auto row = ns::make<ns::View>(ns::Rect(0, g % 100 * 10, 1000, 10));
        row->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        std::vector<ns::Ref<ns::LayoutConstraint>> constraints;
        ns::View* previous = nullptr;
        for (int i = 0; i < kGroupSize - 1; ++i) {
            auto v = ns::make<ns::View>();
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            row->addSubview(v);
            auto leading = previous ? v->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor(), 2)
                                    : v->leadingAnchor().constraintEqualToAnchor(row->leadingAnchor(), 4);
            if (!previous)
                scene.firstLeading.push_back(leading);
            constraints.insert(constraints.end(),
                               {leading, v->widthAnchor().constraintEqualToConstant(20),
                                v->topAnchor().constraintEqualToAnchor(row->topAnchor()),
                                v->bottomAnchor().constraintEqualToAnchor(row->bottomAnchor())});
            previous = v.get();
        }
        scene.lastInRow.push_back(previous);
        ns::LayoutConstraint::activateConstraints(constraints);
        content->addSubview(row);  // the row itself is the group's tenth view
    }
    scene.window->updateConstraintsIfNeeded();
    return scene;
}

void BM_ChangeOneConstant(benchmark::State& state)
{
    Scene scene = makeScene(int(state.range(0)));
    size_t middle = scene.firstLeading.size() / 2;
    auto& constraint = scene.firstLeading[middle];
    double constant = 4;
    for (auto _ : state) {
        constant = constant == 4 ? 40 : 4;
        constraint->setConstant(constant);
        scene.window->updateConstraintsIfNeeded();
        benchmark::DoNotOptimize(scene.lastInRow[middle]->frame());
    }
    if (scene.lastInRow[middle]->frame().origin.x != constant + 8 * 22)
        state.SkipWithError("the row did not move");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ChangeOneConstant)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();

void BM_SetUpWindow(benchmark::State& state)
{
    for (auto _ : state) {
        Scene scene = makeScene(int(state.range(0)));
        benchmark::DoNotOptimize(scene.window.get());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SetUpWindow)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
