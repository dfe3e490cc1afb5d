// Cost of a table's hot paths at 1k, 10k and 100k rows of varied heights:
// scrolling by one page (and displaying it), finding the row at a point
// and changing one row's height should grow no faster than N^0.2
// (exponent log(t100k / t1k) / log(100)); reloading is linear only through
// the height questions and makes cell views for the rows in view alone.
// The counters show the cell views alive (in rows and in the reuse pool)
// and, for a reload, the questions asked per reload. A data source that asks
// for reloads while the table lays out its rows gets one reload per pass,
// however many it asks for.
#include "ns/Application.h"
#include "ns/ClipView.h"
#include "ns/Clock.h"
#include "ns/IndexSet.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/TableCellView.h"
#include "ns/TableColumn.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include "BenchWindow.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr double kPage = 400;

class Model : public ns::Object, public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    explicit Model(long rows) : rows(rows) {}
    long numberOfRowsInTableView(ns::TableView*) override
    {
        ++rowCountQuestions;
        return rows;
    }
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn*, long row) override
    {
        ++viewQuestions;
        for (; reloadsToAsk > 0; --reloadsToAsk)
            table->reloadData();
        auto view = std::dynamic_pointer_cast<ns::TableCellView>(table->makeViewWithIdentifier("cell", this));
        if (!view) {
            view = ns::make<ns::TableCellView>();
            view->setIdentifier("cell");
            auto field = ns::TextField::labelWithString("");
            view->addSubview(field);
            view->setTextField(field);
            ++cellsMade;
        }
        view->textField()->setStringValue("row " + std::to_string(row));
        return view;
    }
    double heightOfRow(ns::TableView*, long row) override
    {
        ++heightQuestions;
        return row == changedRow ? changedHeight : double(16 + row % 5 * 8);
    }

    long rows;
    long changedRow = -1;
    double changedHeight = 0;
    long viewQuestions = 0;
    long heightQuestions = 0;
    long rowCountQuestions = 0;
    long reloadsToAsk = 0;  // asked from the next view question
    long cellsMade = 0;
};

using bench_window::runOnePass;

// A window showing a table of `rows` rows in a scroll view.
struct Scene : bench_window::ScrollingWindow {
    explicit Scene(long rows) : ScrollingWindow(kPage), model(ns::make<Model>(rows))
    {
        table = ns::make<ns::TableView>();
        table->addTableColumn(ns::make<ns::TableColumn>("name"));
        table->setDataSource(model.get());
        table->setDelegate(model.get());
        scroll->setDocumentView(table);
        table->reloadData();
        window->makeKeyAndOrderFront();
        runOnePass();
    }
    double nextPage()
    {
        y = y + 2 * kPage > table->frame().size.height ? 0 : y + kPage;
        return y;
    }
    void countViews(benchmark::State& state) const
    {
        state.counters["liveCells"] = double(table->cellViewCountInRows() + table->pooledViewCount());
        state.counters["cellsMade"] = double(model->cellsMade);
    }

    ns::Ref<Model> model;
    ns::Ref<ns::TableView> table;
    double y = 0;
};

void BM_TableScrollOnePage(benchmark::State& state)
{
    Scene scene(long(state.range(0)));
    ns::ClipView* clip = scene.scroll->contentView();
    for (auto _ : state) {
        clip->scrollToPoint({0, scene.nextPage()});
        runOnePass();
    }
    scene.countViews(state);
}

// Points spread by a linear congruential sequence, so that neither the
// branch predictor nor the prefetcher learns them.
struct Points {
    uint64_t state = 12345;
    double next(double from, double span)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return from + double(state >> 11) / double(1ull << 53) * span;
    }
};

// The row under the pointer: points in the page shown (a page in the
// middle of the table).
void BM_TableRowAtPoint(benchmark::State& state)
{
    Scene scene(long(state.range(0)));
    const double top = scene.table->rectOfRow(scene.table->numberOfRows() / 2).origin.y;
    scene.scroll->contentView()->scrollToPoint({0, top});
    Points points;
    long sum = 0;
    for (auto _ : state)
        sum += scene.table->rowAtPoint({10, points.next(top, kPage)});
    benchmark::DoNotOptimize(sum);
}

// Points anywhere in the table: every look-up walks a cold path of the
// tree, so this one shows the memory's latency as the tree outgrows the
// caches.
void BM_TableRowAtPointAnywhere(benchmark::State& state)
{
    Scene scene(long(state.range(0)));
    const double height = scene.table->frame().size.height;
    Points points;
    long sum = 0;
    for (auto _ : state)
        sum += scene.table->rowAtPoint({10, points.next(0, height)});
    benchmark::DoNotOptimize(sum);
}

void BM_TableOneRowHeightChange(benchmark::State& state)
{
    Scene scene(long(state.range(0)));
    // A row in view, so that the rows below it move on screen too.
    scene.model->changedRow = 3;
    const ns::IndexSet row(3);
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        scene.model->changedHeight = tall ? 60 : 20;
        scene.table->noteHeightOfRowsWithIndexesChanged(row);
    }
    scene.countViews(state);
}

void BM_TableReloadData(benchmark::State& state)
{
    Scene scene(long(state.range(0)));
    scene.model->heightQuestions = 0;
    scene.model->viewQuestions = 0;
    for (auto _ : state)
        scene.table->reloadData();
    const double reloads = double(state.iterations());
    state.counters["heightQuestions"] = double(scene.model->heightQuestions) / reloads;
    state.counters["viewQuestions"] = double(scene.model->viewQuestions) / reloads;
    scene.countViews(state);
}

// A page scroll in whose pass the data source asks for range(1) reloads:
// the table reloads once after the pass (one row-count question).
void BM_TableReloadsAskedDuringAPass(benchmark::State& state)
{
    Scene scene(long(state.range(0)));
    ns::ClipView* clip = scene.scroll->contentView();
    scene.model->rowCountQuestions = 0;
    for (auto _ : state) {
        scene.model->reloadsToAsk = state.range(1);
        clip->scrollToPoint({0, scene.nextPage()});
        runOnePass();
    }
    state.counters["reloadsPerPass"] = double(scene.model->rowCountQuestions) / double(state.iterations());
    scene.countViews(state);
}

} // namespace

BENCHMARK(BM_TableReloadsAskedDuringAPass)->Args({10000, 1})->Args({10000, 100});
BENCHMARK(BM_TableScrollOnePage)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TableRowAtPoint)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TableRowAtPointAnywhere)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TableOneRowHeightChange)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TableReloadData)->Arg(1000)->Arg(10000)->Arg(100000);
