// The emoji picker's grid with 100, 1,000 and 10,000 items (tiles 52 x 60,
// five columns, as the built-in page lays them out), scrolled to its middle:
// the pointer moving between two items (each move changes the hovered
// item), and a click on an item that reports it to the grid's delegate. The
// grid finds the item under the pointer from its rows and columns, so
// neither may grow with the item count: the exponent log(t10k / t100) /
// log(100) stays at most 0.1. Moves and clicks go through the application
// as a person's do (pointer tracking, hit testing, the window). Each size
// runs 5 times; read the medians.
#include "chats/KLCollectionView.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLStickerInfo.h"

#include "ns/Application.h"
#include "ns/ClipView.h"
#include "ns/Event.h"

#include "BenchWindow.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr double kPage = 300;

class ClickCounter : public ns::Object, public KLGridViewDelegate {
public:
    void gridViewDidClickItem(KLCollectionView*, size_t, const std::string&, KLEmojiItemData*, size_t) override
    {
        ++clicks;
    }
    size_t clicks = 0;
};

struct Grid : bench_window::ScrollingWindow {
    explicit Grid(int64_t count) : ScrollingWindow(kPage)
    {
        grid = ns::make<KLCollectionView>(ns::Rect(0, 0, kPage, kPage));
        grid->setMaxNumberOfColumns(5);
        grid->setMinItemSize({52, 60});
        grid->setMaxItemSize({52, 60});
        scroll->setDocumentView(grid);
        counter = ns::make<ClickCounter>();
        grid->setGridDelegate(counter.get(), counter);
        std::vector<ns::Ref<KLEmojiItemData>> items;
        for (int64_t i = 0; i < count; ++i) {
            auto item = ns::make<KLCustomEmojiItemData>();
            item->setStickerInfo(ns::make<KLStickerInfo>(std::to_string(i)));
            items.push_back(item);
        }
        grid->reloadContent(&items);
        window->makeKeyAndOrderFront();
        bench_window::runOnePass();
        // The middle of the grid in view, two of its items under the pointer by turns.
        const size_t middle = size_t(count / 2) / 5 * 5;
        scroll->contentView()->scrollToPoint(ns::Point(0, grid->frameForItemAtIndex(middle).origin.y));
        bench_window::runOnePass();
        first = screenPointOf(middle);
        second = screenPointOf(middle + 6);
    }
    ~Grid() { grid->cleanUp(); }
    ns::Point screenPointOf(size_t index) const
    {
        const ns::Rect frame = grid->frameForItemAtIndex(index);
        const ns::Point centre(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
        return window->convertPointToScreen(grid->convertPointToView(centre, nullptr));
    }

    ns::Ref<KLCollectionView> grid;
    ns::Ref<ClickCounter> counter;
    ns::Point first;
    ns::Point second;
};

void BM_EmojiGridMouseMove(benchmark::State& state)
{
    Grid scene(state.range(0));
    auto& app = ns::Application::shared();
    bool toSecond = true;
    for (auto _ : state) {
        app.moveMouseTo(toSecond ? scene.second : scene.first);
        toSecond = !toSecond;
    }
    if (scene.grid->lastHoveredIndex() == KLCollectionView::kNoIndex)
        state.SkipWithError("the pointer hovered nothing");
    state.counters["items"] = double(scene.grid->gridItemCount());
}
BENCHMARK(BM_EmojiGridMouseMove)->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_EmojiGridClick(benchmark::State& state)
{
    Grid scene(state.range(0));
    auto& app = ns::Application::shared();
    bool toSecond = true;
    for (auto _ : state) {
        const ns::Point at = toSecond ? scene.second : scene.first;
        app.postMouseEvent(ns::EventType::LeftMouseDown, at);
        app.postMouseEvent(ns::EventType::LeftMouseUp, at);
        toSecond = !toSecond;
    }
    if (scene.counter->clicks != size_t(state.iterations()))
        state.SkipWithError("a click was not reported");
    state.counters["items"] = double(scene.grid->gridItemCount());
}
BENCHMARK(BM_EmojiGridClick)->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
