// Cost of one scroll redraw of the code-snippet preview's line-number
// ruler, for previews of 1k, 10k and 100k lines: the text scrolls by a page
// and the ruler draws the numbers of the lines in view. The line starts are
// indexed when the preview loads, so the cost should follow the lines in
// view, not the length of the snippet (exponent log(t100k / t1k) / log(100)
// at most 0.2). Both wrapping and not.
#include "chats/code_snippet/KLCodePreview.h"
#include "chats/code_snippet/KLLineNumberRulerView.h"

#include "KCommonUI/KLCheckButton.h"

#include "ns/ClipView.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutManager.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct Preview {
    explicit Preview(int lines, bool wrap)
    {
        std::string rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Menlo;}{\\colortbl;\\red0\\green51\\blue179;}\\f0\\cf1 ";
        for (int i = 1; i <= lines; ++i)
            rtf += "value_" + std::to_string(i) + " = compute(" + std::to_string(i) + ", step)\\par ";
        rtf += "}";
        path = std::filesystem::temp_directory_path() / ("code-preview-bench-" + std::to_string(::getpid()) + ".rtf");
        std::ofstream(path, std::ios::binary) << rtf;
        window = ns::make<ns::Window>(ns::Rect(0, 0, 560, 455), ns::WindowStyleMask::Borderless);
        view = ns::make<KLCodePreview>(ns::Rect(0, 0, 560, 455));
        view->initPreview();
        window->setContentView(view);
        window->layoutIfNeeded();
        ok = view->loadRTFFile(path.string(), "bench.py");
        view->updateTotalLines(lines);
        if (!wrap)
            view->wrapButton()->performClick();
        window->layoutIfNeeded();
        view->textView()->layoutManager()->ensureLayout();
    }
    ~Preview()
    {
        view->cleanUp();
        std::filesystem::remove(path);
    }

    std::filesystem::path path;
    ns::Ref<ns::Window> window;
    ns::Ref<KLCodePreview> view;
    bool ok = false;
};

void BM_RulerScrollRedraw(benchmark::State& state)
{
    Preview preview(int(state.range(0)), state.range(1) != 0);
    if (!preview.ok) {
        state.SkipWithError("the preview did not load");
        return;
    }
    ns::ClipView* clip = preview.view->scrollView()->contentView();
    KLLineNumberRulerView* ruler = preview.view->rulerView();
    const double height = preview.view->textView()->frame().size.height;
    const double page = clip->bounds().size.height;
    // Around the middle, a page apart.
    const double middle = height / 2;
    bool down = false;
    for (auto _ : state) {
        down = !down;
        clip->scrollToPoint(ns::Point(0, down ? middle + page : middle));
        auto context = ns::GraphicsContext::create(ruler->bounds().size, true);
        ns::GraphicsContext::Scope scope(context);
        ruler->drawRect(ruler->bounds());
        benchmark::DoNotOptimize(context->ops().size());
    }
    state.counters["lines"] = double(ruler->numberOfLines());
}

BENCHMARK(BM_RulerScrollRedraw)
    ->ArgNames({"lines", "wrap"})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
