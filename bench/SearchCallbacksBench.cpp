// The search manager's and the link crawler's answers at the main-window
// module's real sink (running through its entry points, signed in, in
// virtual time) over a core of 10,000 and 100,000 messages spread over 100
// conversations. A page of search hits and a crawl result are handed on as
// they came: their time grows with the hits (100 and 1,000 a page) or the
// link records (100 and 1,000) and not with the messages the core holds
// (the exponent is log10(time at the large size / time at the small one):
// about 1 over the hits, about 0 over the messages). The counter
// "core-calls" gives the calls the sink made on the core per answer; the
// run fails when it asks the core anything. Each size runs 5 times; read
// the median.
#include "PTBenchModule.h"

#include "frame/KLPTUIMgr.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchModule.h"

#include "core/IKeloMessengerUI.h"
#include "ns/RunLoop.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr long kSearchBenchSessions = 100;

class SearchModule : public PTBenchModule {
public:
    explicit SearchModule(long messages) : PTBenchModule("search-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        for (long i = 0; i < messages; ++i) {
            simcore::SimChatSession& session = model.session(sessionId(i % kSearchBenchSessions));
            simcore::SimMessageData& data = session.message("msg-" + std::to_string(i)).data;
            data.body = "the deck for week " + std::to_string(i);
            data.localTime = 1700000000000 + i;
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }
    ns_kelo_messager::IKeloMessengerUI* sink() { return core().messenger().uiSink(); }
    static KLSearchModule* search() { return KLPTUIMgr::UIMgr() ? KLPTUIMgr::UIMgr()->searchModule() : nullptr; }
    static std::string sessionId(long i) { return "peer" + std::to_string(i) + "@xmpp.corvane.example"; }
};

ns_kelo_messager::MessageSearchRecord_s searchPage(long hits)
{
    ns_kelo_messager::MessageSearchRecord_s page;
    page.cutPrefix = "...";
    page.hasMore = 1;
    for (long i = 0; i < hits; ++i) {
        ns_kelo_messager::MessageSearchResult_s hit;
        hit.messageId = "msg-" + std::to_string(i * 97);
        hit.sessionId = SearchModule::sessionId(i % kSearchBenchSessions);
        hit.senderJid = "bo@xmpp.corvane.example";
        hit.content = "the deck for week " + std::to_string(i * 97);
        hit.positions = {{4, 8}};
        hit.cutType = 1;
        page.hits.push_back(std::move(hit));
    }
    return page;
}

void BM_MessageSearchPage(benchmark::State& state)
{
    SearchModule module{long(state.range(0))};
    auto* sink = module.sink();
    KLSearchModule* search = SearchModule::search();
    if (!sink || !search) {
        state.SkipWithError("no messaging callbacks or search module");
        return;
    }
    const ns_kelo_messager::MessageSearchRecord_s page = searchPage(long(state.range(1)));
    size_t delivered = 0;
    size_t coreCalls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::optional<std::string> request = search->searchMessagesByKey(
            "deck", "", "", nullptr,
            [&delivered](const std::string&, const std::optional<KLSearchModule::Items>& items,
                         const ns::Ref<KLSearchFilter>&, const ns::Error*) { delivered = items ? items->size() : 0; });
        module.core().recorder().clear();
        state.ResumeTiming();
        sink->OnMessageSearchBack(Rnx::CStringT<char>(request.value_or("")), 0, page);
        coreCalls = module.core().recorder().calls().size();
    }
    if (delivered != page.hits.size() || coreCalls != 0)
        state.SkipWithError("the page did not reach the search whole, or the sink asked the core");
    state.counters["core-calls"] = double(coreCalls);
    state.SetComplexityN(state.range(1));
}

void BM_CrawlResult(benchmark::State& state)
{
    SearchModule module{long(state.range(0))};
    auto* sink = module.sink();
    if (!sink) {
        state.SkipWithError("no messaging callbacks registered");
        return;
    }
    ns_im_crawler::CrawlLinkResult_s crawl;
    crawl.sessionId = SearchModule::sessionId(1);
    crawl.messageId = "msg-1";
    for (long i = 0; i < state.range(1); ++i) {
        ns_im_crawler::LinkMetaInfo_s link;
        link.url = "https://site" + std::to_string(i) + ".example/page";
        link.title = "Page " + std::to_string(i);
        link.desc = "What the page is about";
        link.imageUrl = "https://site" + std::to_string(i) + ".example/cover.png";
        crawl.links.push_back(std::move(link));
    }
    module.core().recorder().clear();
    for (auto _ : state)
        sink->OnCrawlLinkBack(crawl);
    const size_t coreCalls = module.core().recorder().calls().size();
    if (coreCalls != 0)
        state.SkipWithError("the sink asked the core");
    state.counters["core-calls"] = double(coreCalls);
    state.SetComplexityN(state.range(1));
}

} // namespace

BENCHMARK(BM_MessageSearchPage)
    ->ArgNames({"messages", "hits"})
    ->Args({10000, 100})
    ->Args({100000, 100})
    ->Args({100000, 1000})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CrawlResult)
    ->ArgNames({"messages", "links"})
    ->Args({10000, 1000})
    ->Args({100000, 100})
    ->Args({100000, 1000})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
