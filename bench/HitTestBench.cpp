// Hit testing, layout and pointer tracking over view trees of three shapes:
// wide (one view with n subviews), deep (a chain of n nested views) and grid
// (about sqrt(n) rows of sqrt(n) cells). Each must grow linearly in n or
// better.
#include "ns/Application.h"
#include "ns/Screen.h"
#include "ns/TrackingArea.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

enum class Shape { Wide, Deep, Grid };

constexpr double kCell = 10;

// Lays its subviews out in a row of equal cells across its bounds, shifted
// by the current phase so that every pass moves every view.
class RowView : public ns::View {
public:
    using View::View;
    void layout() override
    {
        const auto& subviews = this->subviews();
        if (subviews.empty())
            return;
        const double width = bounds().size.width / double(subviews.size());
        for (size_t i = 0; i < subviews.size(); ++i)
            subviews[i]->setFrame(ns::Rect(double(i) * width + phase, 0, width, bounds().size.height));
    }
    static inline double phase = 0;
};

struct Tree {
    ns::Ref<ns::Window> window;
    std::vector<ns::View*> views;  // every view of the tree, root first
    ns::Point backmostLeaf;        // a window point that the hit test reaches last
    ns::Point otherLeaf;
};

ns::Ref<RowView> addRow(ns::View* parent, ns::Rect frame, Tree& tree)
{
    auto view = ns::make<RowView>(frame);
    parent->addSubview(view);
    tree.views.push_back(view.get());
    return view;
}

Tree buildTree(Shape shape, int64_t n)
{
    ns::Application::resetForTesting();
    ns::Screen::resetForTesting();
    Tree tree;
    const auto side = int64_t(std::ceil(std::sqrt(double(n))));
    const double width = shape == Shape::Wide ? double(n) * kCell : shape == Shape::Grid ? double(side) * kCell : 100;
    const double height = shape == Shape::Grid ? double(side) * kCell : 100;
    tree.window = ns::make<ns::Window>(ns::Rect(0, 0, width, height), ns::WindowStyleMask::Titled);
    tree.window->makeKeyAndOrderFront();
    auto root = addRow(tree.window->contentView(), ns::Rect(0, 0, width, height), tree);
    switch (shape) {
    case Shape::Wide:
        for (int64_t i = 1; i < n; ++i)
            addRow(root.get(), ns::Rect(double(i - 1) * kCell, 0, kCell, height), tree);
        tree.backmostLeaf = {kCell / 2, 5};
        tree.otherLeaf = {kCell * 1.5, 5};
        break;
    case Shape::Deep: {
        ns::View* parent = root.get();
        for (int64_t i = 1; i < n; ++i)
            parent = addRow(parent, ns::Rect(0, 0, width, height), tree).get();
        tree.backmostLeaf = {5, 5};
        tree.otherLeaf = {50, 50};
        break;
    }
    case Shape::Grid:
        for (int64_t r = 0; r < side && int64_t(tree.views.size()) < n; ++r) {
            auto row = addRow(root.get(), ns::Rect(0, double(r) * kCell, width, kCell), tree);
            for (int64_t c = 0; c < side && int64_t(tree.views.size()) < n; ++c)
                addRow(row.get(), ns::Rect(double(c) * kCell, 0, kCell, kCell), tree);
        }
        tree.backmostLeaf = {kCell / 2, kCell / 2};
        tree.otherLeaf = {kCell * 1.5, kCell / 2};
        break;
    }
    return tree;
}

void BM_HitTest(benchmark::State& state, Shape shape)
{
    Tree tree = buildTree(shape, state.range(0));
    ns::View* content = tree.window->contentView();
    for (auto _ : state)
        benchmark::DoNotOptimize(content->hitTest(tree.backmostLeaf));
    state.SetComplexityN(state.range(0));
}

void BM_Layout(benchmark::State& state, Shape shape)
{
    Tree tree = buildTree(shape, state.range(0));
    ns::View* root = tree.views.front();
    for (auto _ : state) {
        RowView::phase = RowView::phase == 0 ? 1 : 0;
        for (ns::View* view : tree.views)
            view->setNeedsLayout(true);
        root->layoutSubtreeIfNeeded();
    }
    state.SetComplexityN(state.range(0));
}

// The pointer moving between two leaves of a tree whose every view has an
// area: each move re-evaluates every area and crosses some boundaries.
void BM_PointerMove(benchmark::State& state, Shape shape)
{
    Tree tree = buildTree(shape, state.range(0));
    for (ns::View* view : tree.views)
        view->addTrackingArea(ns::make<ns::TrackingArea>(
            ns::Rect(), ns::TrackingAreaOption::MouseEnteredAndExited | ns::TrackingAreaOption::ActiveAlways |
                            ns::TrackingAreaOption::InVisibleRect,
            view));
    auto& app = ns::Application::shared();
    bool other = false;
    for (auto _ : state) {
        other = !other;
        ns::Point p = other ? tree.otherLeaf : tree.backmostLeaf;
        app.moveMouseTo(tree.window->convertPointToScreen(p));
    }
    state.SetComplexityN(state.range(0));
}

#define CORVANE_SHAPES(bench)                                                                       \
    BENCHMARK_CAPTURE(bench, wide, Shape::Wide)->RangeMultiplier(10)->Range(10, 10000)->Complexity(); \
    BENCHMARK_CAPTURE(bench, deep, Shape::Deep)->RangeMultiplier(10)->Range(10, 10000)->Complexity(); \
    BENCHMARK_CAPTURE(bench, grid, Shape::Grid)->RangeMultiplier(10)->Range(10, 10000)->Complexity()

CORVANE_SHAPES(BM_HitTest);
CORVANE_SHAPES(BM_Layout);
CORVANE_SHAPES(BM_PointerMove);

} // namespace
