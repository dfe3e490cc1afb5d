// Cost of scrolling a long document by one page and displaying the result,
// at 1k, 10k and 100k rows: it should follow the rows that come into view,
// not the length of the document (exponent log(t100k / t1k) / log(100) at
// most 0.2). Two cases: every row has drawn before (a scroll replays what
// they drew), and the rows coming into view ask to be drawn afresh (a
// scroll draws a page of rows).
#include "ns/Application.h"
#include "ns/ClipView.h"
#include "ns/Clock.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "BenchWindow.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kRow = 20;
constexpr double kPage = 400;

class Row : public ns::View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
    void drawRect(ns::Rect) override
    {
        ns::Color::fromHex(0x336699)->setFill();
        ns::rectFill(ns::Rect(0, 0, 100, kRow / 2));
    }
};

class Document : public ns::View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

using bench_window::runOnePass;

// A window showing a scroll view over `rows` rows, each drawn once.
struct Scene : bench_window::ScrollingWindow {
    explicit Scene(int64_t rows) : ScrollingWindow(kPage), rows(rows)
    {
        document = ns::make<Document>(ns::Rect(0, 0, kPage, double(rows) * kRow));
        for (int64_t r = 0; r < rows; ++r)
            document->addSubview(ns::make<Row>(ns::Rect(0, double(r) * kRow, kPage, kRow)));
        scroll->setDocumentView(document);
        window->makeKeyAndOrderFront();
        runOnePass();
        window->display();
        runOnePass();
    }
    // The next page down, starting over at the end.
    double nextPage()
    {
        y = y + 2 * kPage > double(rows) * kRow ? 0 : y + kPage;
        return y;
    }

    int64_t rows;
    ns::Ref<Document> document;
    double y = 0;
};

void BM_ScrollOnePage(benchmark::State& state)
{
    Scene scene(state.range(0));
    ns::ClipView* clip = scene.scroll->contentView();
    for (auto _ : state) {
        clip->scrollToPoint({0, scene.nextPage()});
        runOnePass();
    }
    benchmark::DoNotOptimize(scene.window->displayCount());
}

void BM_ScrollOnePageDrawingIt(benchmark::State& state)
{
    Scene scene(state.range(0));
    ns::ClipView* clip = scene.scroll->contentView();
    const auto& rows = scene.document->subviews();
    for (auto _ : state) {
        const double y = scene.nextPage();
        for (auto r = size_t(y / kRow); r < rows.size() && double(r) * kRow < y + kPage; ++r)
            rows[r]->setNeedsDisplay(true);
        clip->scrollToPoint({0, y});
        runOnePass();
    }
    benchmark::DoNotOptimize(scene.window->displayCount());
}

} // namespace

BENCHMARK(BM_ScrollOnePage)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ScrollOnePageDrawingIt)->Arg(1000)->Arg(10000)->Arg(100000);
