// The advanced search window's Messages pane holding 10,000 and 100,000 hits
// (the signed-in module over the simulated core; the hits come in as one
// local answer before timing):
// - a server page of 99 hits the pane lacks, merged below the shown rows
//   (each id looked up in the set of listed ids, only the new rows measured
//   and put into the table), costs about 99 x log N: the time at 100,000
//   stays within about 1.5 times the time at 10,000;
// - scrolling to the end reveals the next 50 local rows and costs those
//   rows: about the same at both sizes.
// Each size runs 5 times; read the medians.
// Measured (gcc, optimised, medians of CPU time) at 10,000 / 100,000:
//   MergePage  32.5 / 39.6 ms (x1.22 for ten times the hits; nearly all of
//              it is measuring the 99 new rows' text)
//   Reveal     17.3 / 21.1 ms (x1.22; the 50 rows' text likewise)
#include "PTBenchModule.h"

#include "search/KLChatSearchMessageInfo.h"
#include "search/KLPTSearchMessageViewCtrl.h"
#include "search/KLPTSearchMgr.h"
#include "search/KLPTSearchTableView.h"
#include "search/KLSearchManager.h"
#include "search/KLSearchResultItem.h"

#include "ns/RunLoop.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* kSearchPaneBenchPeer = "ann@xmpp.corvane.example";

ns::Ref<KLSearchResultItem> searchPaneBenchHit(const std::string& id, uint64_t second)
{
    auto hit = ns::make<KLChatSearchMessageInfo>();
    hit->sessionID = kSearchPaneBenchPeer;
    hit->msgID = id;
    hit->senderID = kSearchPaneBenchPeer;
    hit->senderName = "Ann Lee";
    hit->key = "deck";
    hit->content = "the deck for " + id;
    hit->positionArray = {ns::Range{4, 4}};
    hit->sendTime = second * 1000;
    hit->date = ns::Date(double(second));
    return ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Message, ns::Value(hit), "deck");
}

class SearchPaneShown : public PTBenchModule {
public:
    explicit SearchPaneShown(long hits) : PTBenchModule("search-pane-bench")
    {
        start();
        KLSearchManager* manager = KLSearchManager::sharedManager();
        if (!manager)
            return;
        manager->showAdvanceSearchByText("deck", 1);
        ns::RunLoop::main().runFor(0.3);
        pane = manager->searchMgr() ? manager->searchMgr()->messageViewCtrl() : nullptr;
        if (!pane)
            return;
        // The window's own search found nothing; the bench's hits replace it.
        pane->cleanData();
        KLPTSearchMessageViewCtrl::Items items;
        items.reserve(size_t(hits));
        for (long i = 0; i < hits; ++i)
            items.push_back(searchPaneBenchHit("m" + std::to_string(i), uint64_t(1700000000 - i)));
        pane->showMessageData(items, false);
        ns::RunLoop::main().runUntilIdle();
    }
    ~SearchPaneShown()
    {
        if (KLSearchManager* manager = KLSearchManager::sharedManager())
            manager->closeAdvanceSearch();
        ns::RunLoop::main().runFor(0.5);
    }

    KLPTSearchMessageViewCtrl* pane = nullptr;
};

bool searchPaneReadyOrSkip(benchmark::State& state, const SearchPaneShown& shown, long hits)
{
    if (!shown.pane || shown.pane->searchMessages().size() != size_t(hits)) {
        state.SkipWithError("the pane did not fill");
        return false;
    }
    return true;
}

// A server page of 99 new hits, every local row shown before it.
void BM_SearchPaneMergePage(benchmark::State& state)
{
    const long hits = state.range(0);
    SearchPaneShown shown(hits);
    if (!searchPaneReadyOrSkip(state, shown, hits))
        return;
    while (shown.pane->hasMoreLocalMessage())
        shown.pane->loadMoreLocalMessage();
    ns::RunLoop::main().runUntilIdle();
    long round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KLPTSearchMessageViewCtrl::Items page;
        for (long k = 0; k < 99; ++k)
            page.push_back(searchPaneBenchHit("w" + std::to_string(round) + "-" + std::to_string(k),
                                              uint64_t(1600000000 - round * 100 - k)));
        state.ResumeTiming();
        shown.pane->showMessageData(page, true);
        ++round;
    }
    state.counters["rows"] = double(shown.pane->dataSourceCount());
    if (shown.pane->dataSourceCount() != size_t(hits + 99 * round))
        state.SkipWithError("the pages were not all shown");
}

// The next 50 local rows revealed, 30 shown at first.
void BM_SearchPaneReveal(benchmark::State& state)
{
    const long hits = state.range(0);
    SearchPaneShown shown(hits);
    if (!searchPaneReadyOrSkip(state, shown, hits))
        return;
    const size_t before = shown.pane->dataSourceCount();
    long reveals = 0;
    for (auto _ : state) {
        shown.pane->loadMoreLocalMessage();
        ++reveals;
    }
    if (shown.pane->dataSourceCount() != before + 50 * size_t(reveals))
        state.SkipWithError("the rows were not revealed");
}

} // namespace

// A fixed number of rounds keeps the list near its size.
BENCHMARK(BM_SearchPaneMergePage)->Arg(10000)->Arg(100000)->Iterations(40)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchPaneReveal)->Arg(10000)->Arg(100000)->Iterations(100)->Repetitions(5)->Unit(benchmark::kMicrosecond);
