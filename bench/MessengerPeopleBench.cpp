// The messenger's people callbacks and contact sorting at the main-window
// module's real sink and messenger adapter (running through its entry
// points, signed in, in virtual time) over 1,000, 10,000 and 50,000
// contacts:
// - a presence event and a buddy-information event must cost nearly the
//   same at every size (at most N^0.2: the exponent is
//   log(time at 50,000 / time at 1,000) / log(50));
// - the availability-alert pass over a list of L contacts against an alert
//   set of S (up to 10,000), read with the two sweeps (L at a fixed S, S at
//   a fixed L);
// - sortBudddies: over N contacts, a tenth of them with a conversation,
//   must grow as N log N. The first sort fills the user module's contact
//   cache (reported as first_ms); the timed loop measures the sorts after
//   it, so that the one-off fill, spread over hundreds of runs at 1,000 but
//   counted whole at 50,000, does not bend the growth. A core of N contacts
//   also grows the data every look-up reaches past the processor's caches:
//   the second sort reads 1,000, 10,000 and 50,000 of a core of 50,000, to
//   show the growth in N alone.
// Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"

#include "core/IKeloMessengerUI.h"
#include "ns/RunLoop.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using CoreText = Rnx::CStringT<char>;

// The module signed in over a core with `contacts` contacts, every tenth
// one with a conversation whose last message has its own time.
class PeopleModule : public PTBenchModule {
public:
    explicit PeopleModule(long contacts) : PTBenchModule("people-bench"), contacts_(contacts)
    {
        simcore::SimMessenger& model = core().messenger();
        for (long i = 0; i < contacts; ++i) {
            simcore::SimBuddy& buddy = model.contact(jid(i));
            buddy.screenName = "Person " + std::to_string((i * 7919) % contacts);
            buddy.presence = 2;
            if (i % 10 == 0) {
                simcore::SimChatSession& session = model.session(jid(i));
                session.message("m" + std::to_string(i)).data.localTime = 1700000000000 + (i * 104729) % 100000 * 1000;
            }
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }

    ns_kelo_messager::IKeloMessengerUI* sink() { return core().messenger().uiSink(); }
    static std::string jid(long i) { return "person" + std::to_string(i) + "@xmpp.corvane.example"; }
    // A working set of 64 contacts spread over all of them.
    CoreText spread(size_t step) const
    {
        const long stride = std::max<long>(1, contacts_ / 64);
        return CoreText(jid(long(step % 64) * stride % contacts_));
    }
    long contacts() const { return contacts_; }

private:
    long contacts_;
};

void BM_PresenceEvent(benchmark::State& state)
{
    PeopleModule module{long(state.range(0))};
    auto* sink = module.sink();
    if (!sink) {
        state.SkipWithError("no messaging callbacks registered");
        return;
    }
    size_t step = 0;
    for (auto _ : state) {
        sink->OnBuddyPresenceUpdated(module.spread(step++));
        // The handling runs on the next pass.
        ns::RunLoop::main().runFor(0);
    }
    state.SetComplexityN(state.range(0));
}

void BM_BuddyInfoEvent(benchmark::State& state)
{
    PeopleModule module{long(state.range(0))};
    auto* sink = module.sink();
    if (!sink) {
        state.SkipWithError("no messaging callbacks registered");
        return;
    }
    size_t step = 0;
    for (auto _ : state)
        sink->OnBuddyInfoUpdated(module.spread(step++));
    state.SetComplexityN(state.range(0));
}

// The pass over `listed` contacts against a set of `watched`; half of the
// list is in the set, and nobody is available, so the set stays as it is
// (every member is added again, as the pass does).
void alertPass(benchmark::State& state, long watched, long listed)
{
    PeopleModule module{10000};
    auto* sink = module.sink();
    if (!sink) {
        state.SkipWithError("no messaging callbacks registered");
        return;
    }
    for (long i = 0; i < watched; ++i)
        module.core().messenger().setAvailableAlert(PeopleModule::jid(i), true);
    std::vector<CoreText> list;
    for (long i = 0; i < listed; ++i)
        list.emplace_back(PeopleModule::jid(i % 2 == 0 ? (i * 7) % watched : 10000 - 1 - i % 5000));
    for (auto _ : state)
        sink->OnAvailableAlertCheck(list);
    if (long(module.core().messenger().availableAlerts().size()) != watched)
        state.SkipWithError("the alert set changed");
    state.counters["watched"] = double(watched);
    state.counters["listed"] = double(listed);
}

void BM_AlertPassBySet(benchmark::State& state)
{
    alertPass(state, long(state.range(0)), 64);
    state.SetComplexityN(state.range(0));
}

void BM_AlertPassByList(benchmark::State& state)
{
    alertPass(state, 10000, long(state.range(0)));
    state.SetComplexityN(state.range(0));
}

// Sorts `listed` of a core of `contacts`, spread over all of them in a
// scattered order that keeps a tenth with a conversation.
void sortBuddies(benchmark::State& state, long contacts, long listed)
{
    PeopleModule module{contacts};
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    std::vector<std::string> jids;
    for (long i = 0; i < listed; ++i)
        jids.push_back(PeopleModule::jid(i * 7919 % contacts));
    const auto start = std::chrono::steady_clock::now();
    size_t sorted = messenger->sortBudddies(jids).size();
    state.counters["first_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) {
        sorted = messenger->sortBudddies(jids).size();
        benchmark::DoNotOptimize(sorted);
    }
    if (long(sorted) != listed)
        state.SkipWithError("the sort lost contacts");
    state.SetComplexityN(listed);
}

void BM_SortBuddies(benchmark::State& state)
{
    sortBuddies(state, long(state.range(0)), long(state.range(0)));
}

void BM_SortBuddiesOf50k(benchmark::State& state)
{
    sortBuddies(state, 50000, long(state.range(0)));
}

} // namespace

#define CORVANE_PEOPLE_BENCH(name)                                                                                     \
    BENCHMARK(name)->ArgName("contacts")->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true)

CORVANE_PEOPLE_BENCH(BM_PresenceEvent);
CORVANE_PEOPLE_BENCH(BM_BuddyInfoEvent);
BENCHMARK(BM_AlertPassBySet)->ArgName("watched")->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AlertPassByList)->ArgName("listed")->Arg(16)->Arg(256)->Arg(4096)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SortBuddies)
    ->ArgName("contacts")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortBuddiesOf50k)
    ->ArgName("listed")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
