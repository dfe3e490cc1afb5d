// The module's user list (KLPTUserTableView) with its own row and cell
// views (KLBaseTableRowView, KLBaseTableCellView with a label) at 10,000
// rows: reloading and scrolling by a page must make cell views only for
// the rows in view. The counters show the cell views made and alive; a run
// that made more than the rows of two pages fails.
#include "main_window/widgets/KLBaseTableCellView.h"
#include "main_window/widgets/KLBaseTableRowView.h"
#include "main_window/widgets/KLPTUserTableView.h"

#include "ns/ClipView.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"

#include "BenchWindow.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr double kUserTablePage = 400;
constexpr double kUserTableRowHeight = 40;

class UserCell : public KLBaseTableCellView {
public:
    using KLBaseTableCellView::KLBaseTableCellView;
    void build()
    {
        name = ns::TextField::labelWithString("");
        name->setFrame(ns::Rect(12, 10, 200, 20));
        addSubview(name);
    }
    ns::Ref<ns::TextField> name;
};

class Users : public ns::Object, public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    explicit Users(long rows) : rows(rows) {}
    long numberOfRowsInTableView(ns::TableView*) override { return rows; }
    double heightOfRow(ns::TableView*, long) override { return kUserTableRowHeight; }
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView*, long) override
    {
        return ns::make<KLBaseTableRowView>();
    }
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn*, long row) override
    {
        auto cell = std::dynamic_pointer_cast<UserCell>(table->makeViewWithIdentifier("user", this));
        if (!cell) {
            cell = ns::make<UserCell>();
            cell->setIdentifier("user");
            cell->build();
            ++cellsMade;
        }
        cell->name->setStringValue("User " + std::to_string(row));
        return cell;
    }
    long rows;
    long cellsMade = 0;
};

struct UserScene : bench_window::ScrollingWindow {
    explicit UserScene(long rows) : ScrollingWindow(kUserTablePage), users(ns::make<Users>(rows))
    {
        table = ns::make<KLPTUserTableView>();
        table->addTableColumn(ns::make<ns::TableColumn>("user"));
        table->setDataSource(users.get());
        table->setDelegate(users.get());
        scroll->setDocumentView(table);
        table->reloadData();
        window->makeKeyAndOrderFront();
        bench_window::runOnePass();
    }
    // Two pages of rows: the page in view, and the one a scroll replaces.
    bool madeOnlyForRowsInView(benchmark::State& state) const
    {
        state.counters["cellsMade"] = double(users->cellsMade);
        state.counters["liveCells"] = double(table->cellViewCountInRows() + table->pooledViewCount());
        const double bound = 2 * (kUserTablePage / kUserTableRowHeight + 2);
        if (double(users->cellsMade) > bound) {
            state.SkipWithError("cell views were made for rows out of view");
            return false;
        }
        return true;
    }

    ns::Ref<Users> users;
    ns::Ref<KLPTUserTableView> table;
};

void BM_UserTableReload(benchmark::State& state)
{
    UserScene scene(long(state.range(0)));
    scene.table->selectRow(5);
    for (auto _ : state) {
        scene.table->reloadData();
        bench_window::runOnePass();
    }
    scene.madeOnlyForRowsInView(state);
}

void BM_UserTableScrollOnePage(benchmark::State& state)
{
    UserScene scene(long(state.range(0)));
    ns::ClipView* clip = scene.scroll->contentView();
    const double height = scene.table->frame().size.height;
    double y = 0;
    for (auto _ : state) {
        y = y + 2 * kUserTablePage > height ? 0 : y + kUserTablePage;
        clip->scrollToPoint({0, y});
        bench_window::runOnePass();
    }
    scene.madeOnlyForRowsInView(state);
}

} // namespace

BENCHMARK(BM_UserTableReload)->Arg(10000);
BENCHMARK(BM_UserTableScrollOnePage)->Arg(10000);
