// The quick search drop-down of the signed-in main-window module over the
// simulated core (50,000 contacts):
// - merging a directory answer of D hits (1,000; 10,000) into a local answer
//   of 256 keeps a set of identities, so it grows as N log N in D (the sort
//   by key and time is the log); "merged" counts what came out, each id
//   once;
// - laying out a local answer of 256 builds at most 10 lines ("rows"): the
//   message entry, 7 hits, the more-hits entry and the file entry.
// Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "frame/KLPTUIMgr.h"
#include "search/KLPTSearchWindowController.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "ns/RunLoop.h"
#include "ns/Window.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using Items = KLSearchModule::Items;

// Contacts named "Person N"; the first `hits` of them answer to "needle".
class QuickSearchBenchModule : public PTBenchModule {
public:
    QuickSearchBenchModule(long contacts, long hits) : PTBenchModule("quick-search-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        for (long i = 0; i < contacts; ++i)
            model.contact(jid(i)).screenName =
                (i < hits ? "Needle " : "Person ") + std::to_string((i * 7919) % contacts);
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }
    static KLSearchModule* search() { return KLPTUIMgr::UIMgr() ? KLPTUIMgr::UIMgr()->searchModule() : nullptr; }
    static std::string jid(long i) { return "person" + std::to_string(i) + "@xmpp.corvane.example"; }
};

void BM_DirectoryMerge(benchmark::State& state)
{
    const long directory = long(state.range(0));
    QuickSearchBenchModule module{50000, directory};
    KLSearchModule* search = QuickSearchBenchModule::search();
    if (!search) {
        state.SkipWithError("no search module");
        return;
    }
    // The local answer: 256 of the hits, the first half of them also in
    // the directory's answer.
    std::vector<std::string> local;
    std::vector<std::string> found;
    for (long i = 0; i < 256; ++i)
        local.push_back(QuickSearchBenchModule::jid(i * 2));
    for (long i = 0; i < directory; ++i)
        found.push_back(QuickSearchBenchModule::jid(i));
    const Items current = KLSearchModule::getResultItemsByBuddyIds(local, "needle");
    const Items hits = KLSearchModule::getResultItemsByBuddyIds(found, "needle");
    size_t merged = 0;
    for (auto _ : state)
        merged = KLPTSearchWindowController::mergeRemoteResults(current, hits, "needle").size();
    const size_t expected = size_t(directory) + size_t(std::max(0L, 256 - (directory + 1) / 2));
    if (merged != expected)
        state.SkipWithError("the merge lost or repeated hits");
    state.counters["merged"] = double(merged);
    state.SetComplexityN(directory);
}

void BM_ResultLayout(benchmark::State& state)
{
    QuickSearchBenchModule module{50000, 256};
    KLSearchModule* search = QuickSearchBenchModule::search();
    if (!search) {
        state.SkipWithError("no search module");
        return;
    }
    const std::optional<Items> answer = search->searchLocalBuddiesAndChannelsByKey("needle");
    auto dropDown = ns::make<KLPTSearchWindowController>();
    dropDown->init();
    dropDown->setSearchKey("needle");
    dropDown->window()->orderFront();
    size_t rows = 0;
    for (auto _ : state) {
        dropDown->showSearchResultData(answer);
        rows = dropDown->viewControllers().size();
    }
    dropDown->cancelMenu();
    if (!answer || answer->size() != 256 || rows > 10)
        state.SkipWithError("the layout built more than 10 lines or the answer was short");
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(BM_DirectoryMerge)->ArgName("directory")->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ResultLayout)->Repetitions(5)->ReportAggregatesOnly(true);
