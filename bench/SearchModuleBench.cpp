// The search module of the signed-in main-window module over the simulated
// core (50,000 contacts, 10,000 conversations, 10,000 of them starred):
// - a local search costs its hits: the module asks the core for the JIDs,
//   the channels and their order and looks each hit up by id, never walking
//   the contacts itself. Hits grow (25, 250: the core finds at most 256)
//   at 50,000 contacts and contacts grow (10,000, 50,000) at 250 hits; "walk-calls" (the core's
//   contact-at-index calls per search) must be 0 and "core-calls" the same
//   at every size. The core's own look-up over its contacts is part of the
//   time, so read the growth in hits;
// - getLastOpenSessionId over N starred conversations with last messages
//   (1,000, 10,000) grows as N log N (the exponent log10(time at 10,000 /
//   time at 1,000) is about 1.1);
// - a channel member search over a channel of M members (1,000 to 30,000),
//   refreshed and sorted by name, grows as M log M; the members' records
//   are made by a first search before the timed ones.
// Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "frame/KLPTUIMgr.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "ns/RunLoop.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Contacts named "Person N"; the first `hits` of them also answer to
// "needle". Every fifth of the first 50,000 has a conversation (10,000),
// each starred, with its own last message time; channel "big@conference"
// holds the first `members` contacts.
class SearchBenchModule : public PTBenchModule {
public:
    SearchBenchModule(long contacts, long hits, long starred, long members) : PTBenchModule("search-module-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        long sessions = 0;
        for (long i = 0; i < contacts; ++i) {
            simcore::SimBuddy& buddy = model.contact(jid(i));
            buddy.screenName = (i < hits ? "Needle " : "Person ") + std::to_string((i * 7919) % contacts);
            if (i % 5 == 0 && sessions < starred) {
                simcore::SimChatSession& session = model.session(jid(i));
                session.message("m" + std::to_string(i)).data.localTime =
                    1700000000000 + (i * 104729) % 1000000 * 1000;
                session.data.sessionStarred = true;
                ++sessions;
            }
        }
        simcore::SimGroup& channel = model.group("big@conference.corvane.example");
        channel.data.name = "Big";
        channel.data.inGroup = true;
        for (long i = 0; i < members && i < contacts; ++i)
            channel.data.members.push_back(&model.contact(jid(i)));
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }
    static KLSearchModule* search() { return KLPTUIMgr::UIMgr() ? KLPTUIMgr::UIMgr()->searchModule() : nullptr; }
    static std::string jid(long i) { return "person" + std::to_string(i) + "@xmpp.corvane.example"; }
};

void BM_LocalSearch(benchmark::State& state)
{
    SearchBenchModule module{long(state.range(0)), long(state.range(1)), 10000, 0};
    KLSearchModule* search = SearchBenchModule::search();
    if (!search) {
        state.SkipWithError("no search module");
        return;
    }
    // The first search fills the user module's cache; the loop times the
    // searches after it.
    size_t found = search->searchLocalBuddiesAndChannelsByKey("needle").value_or(KLSearchModule::Items{}).size();
    size_t coreCalls = 0;
    size_t walkCalls = 0;
    for (auto _ : state) {
        module.core().recorder().clear();
        found = search->searchLocalBuddiesAndChannelsByKey("needle").value_or(KLSearchModule::Items{}).size();
        coreCalls = module.core().recorder().calls().size();
        walkCalls = module.core().recorder().count("IKeloMessenger", 0, 29);
    }
    if (found != size_t(state.range(1)) || walkCalls != 0)
        state.SkipWithError("the search missed hits or walked the contacts");
    state.counters["core-calls"] = double(coreCalls);
    state.counters["walk-calls"] = double(walkCalls);
    state.SetComplexityN(state.range(1));
}

void BM_LastOpenSessionIds(benchmark::State& state)
{
    SearchBenchModule module{50000, 0, long(state.range(0)), 0};
    KLSearchModule* search = SearchBenchModule::search();
    if (!search) {
        state.SkipWithError("no search module");
        return;
    }
    size_t listed = 0;
    for (auto _ : state)
        listed = search->getLastOpenSessionId().size();
    if (listed != size_t(state.range(0)))
        state.SkipWithError("starred conversations missing");
    state.SetComplexityN(state.range(0));
}

void BM_ChannelMemberSearch(benchmark::State& state)
{
    SearchBenchModule module{50000, 0, 10000, long(state.range(0))};
    KLSearchModule* search = SearchBenchModule::search();
    if (!search) {
        state.SkipWithError("no search module");
        return;
    }
    // The first search makes the members' records in the user module's
    // cache; the loop times the searches after it, as a person's second
    // and later searches run. Left in, it made the few iterations of a
    // large channel look superlinear.
    size_t found = search->searchChannelMembersByKey("person", "big@conference.corvane.example")
                       .value_or(KLSearchModule::Items{})
                       .size();
    for (auto _ : state)
        found = search->searchChannelMembersByKey("person", "big@conference.corvane.example")
                    .value_or(KLSearchModule::Items{})
                    .size();
    if (found != size_t(state.range(0)))
        state.SkipWithError("members missing");
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_LocalSearch)
    ->ArgNames({"contacts", "hits"})
    ->Args({10000, 250})
    ->Args({50000, 25})
    ->Args({50000, 250})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LastOpenSessionIds)->ArgName("starred")->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ChannelMemberSearch)->ArgName("members")->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Repetitions(5)->ReportAggregatesOnly(true);
