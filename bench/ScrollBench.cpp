// Cost of scrolling a long document by one page and displaying the result,
// at 1k, 10k and 100k rows: it should follow the rows that come into view,
// not the length of the document (exponent log(t100k / t1k) / log(100) at
// most 0.2).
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

void runOnePass()
{
    ns::RunLoop::main().async([] {});
    ns::RunLoop::main().runUntilIdle();
}

void BM_ScrollOnePage(benchmark::State& state)
{
    ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
    ns::Application::resetForTesting();
    ns::Screen::resetForTesting();
    const auto rows = state.range(0);
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, kPage, kPage), ns::WindowStyleMask::Titled);
    auto scroll = ns::make<ns::ScrollView>(ns::Rect(0, 0, kPage, kPage));
    window->contentView()->addSubview(scroll);
    auto document = ns::make<Document>(ns::Rect(0, 0, kPage, double(rows) * kRow));
    for (int64_t r = 0; r < rows; ++r)
        document->addSubview(ns::make<Row>(ns::Rect(0, double(r) * kRow, kPage, kRow)));
    scroll->setDocumentView(document);
    window->makeKeyAndOrderFront();
    runOnePass();
    ns::ClipView* clip = scroll->contentView();
    double y = 0;
    for (auto _ : state) {
        // Page down through the document, starting over at its end.
        y = y + 2 * kPage > double(rows) * kRow ? 0 : y + kPage;
        clip->scrollToPoint({0, y});
        runOnePass();
    }
    benchmark::DoNotOptimize(window->displayCount());
}

} // namespace

BENCHMARK(BM_ScrollOnePage)->Arg(1000)->Arg(10000)->Arg(100000);
