// Cost of a collection view at 1k, 10k and 100k items: scrolling by one page
// (items leave for the pool and come back from it), finding the item at a
// point, and reloading. Scrolling and the point look-up should not grow with
// the item count (exponent log(t100k / t1k) / log(100) at most 0.2); a
// reload grows only through the size questions of a delegate that sizes
// every item. The "live" counter is the items alive after the run (shown
// plus pooled): bounded by a page of items, whatever the count.
#include "ns/Application.h"
#include "ns/ClipView.h"
#include "ns/Clock.h"
#include "ns/CollectionView.h"
#include "ns/CollectionViewDataSource.h"
#include "ns/CollectionViewDelegateFlowLayout.h"
#include "ns/CollectionViewFlowLayout.h"
#include "ns/CollectionViewItem.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/Window.h"

#include "BenchWindow.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

constexpr double kPage = 400;

class Source : public ns::Object, public ns::CollectionViewDataSource, public ns::CollectionViewDelegateFlowLayout {
public:
    size_t numberOfItemsInSection(ns::CollectionView*, size_t) override { return count; }
    ns::Ref<ns::CollectionViewItem> itemForRepresentedObjectAtIndexPath(ns::CollectionView* view,
                                                                        const ns::IndexPath& path) override
    {
        return view->makeItemWithIdentifier("tile", path);
    }
    std::optional<ns::Size> sizeForItemAtIndexPath(ns::CollectionView*, ns::CollectionViewLayout*,
                                                   const ns::IndexPath& path) override
    {
        if (!sized)
            return std::nullopt;
        return ns::Size(40 + double(path.item() % 7) * 10, 30 + double(path.item() % 5) * 6);
    }
    size_t count = 0;
    bool sized = false;
};

// A window showing a collection of `count` items in a flow layout.
struct Scene : bench_window::ScrollingWindow {
    Scene(int64_t count, bool sized) : ScrollingWindow(kPage)
    {
        collection = ns::make<ns::CollectionView>(ns::Rect(0, 0, kPage, kPage));
        auto flow = ns::make<ns::CollectionViewFlowLayout>();
        flow->setItemSize({60, 40});
        collection->setCollectionViewLayout(flow);
        collection->registerClassForItemWithIdentifier([] { return ns::make<ns::CollectionViewItem>(); }, "tile");
        source = ns::make<Source>();
        source->count = size_t(count);
        source->sized = sized;
        collection->setDataSource(source.get());
        collection->setDelegate(source.get());
        scroll->setDocumentView(collection);
        collection->reloadData();
        window->makeKeyAndOrderFront();
    }
    // The next page down, starting over at the end.
    double nextPage()
    {
        y = y + 2 * kPage > collection->frame().size.height ? 0 : y + kPage;
        return y;
    }
    size_t live() const { return collection->visibleItems().size() + collection->pooledItemCount(); }

    ns::Ref<ns::CollectionView> collection;
    ns::Ref<Source> source;
    double y = 0;
};

void scrollPages(benchmark::State& state, bool sized)
{
    Scene scene(state.range(0), sized);
    ns::ClipView* clip = scene.scroll->contentView();
    for (auto _ : state)
        clip->scrollToPoint({0, scene.nextPage()});
    state.counters["live"] = double(scene.live());
}

void BM_CollectionScrollOnePage(benchmark::State& state)
{
    scrollPages(state, false);
}

void BM_CollectionScrollOnePageSizedItems(benchmark::State& state)
{
    scrollPages(state, true);
}

void BM_CollectionItemAtPoint(benchmark::State& state)
{
    Scene scene(state.range(0), true);
    const double height = scene.collection->frame().size.height;
    uint64_t seed = 1;
    for (auto _ : state) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const ns::Point point(double((seed >> 33) % 400), double((seed >> 20) % uint64_t(height)));
        benchmark::DoNotOptimize(scene.collection->indexPathForItemAtPoint(point));
    }
}

void BM_CollectionReloadSizedItems(benchmark::State& state)
{
    Scene scene(state.range(0), true);
    for (auto _ : state)
        scene.collection->reloadData();
    state.counters["live"] = double(scene.live());
}

} // namespace

BENCHMARK(BM_CollectionScrollOnePage)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CollectionScrollOnePageSizedItems)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CollectionItemAtPoint)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CollectionReloadSizedItems)->Arg(1000)->Arg(10000)->Arg(100000);
