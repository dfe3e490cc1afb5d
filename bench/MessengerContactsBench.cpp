// The messaging core's contacts at 1,000, 10,000 and 50,000: looking a
// contact up by JID, asking whether it is my contact, a presence change
// (the core's event, then the contacts cache's handling of it) and a look-up
// in the contacts cache must stay nearly flat as the list grows (maps by
// JID in the model and the cache: at most N^0.2), and the friend list
// sorted by name must grow as N log N. The main-window module runs through
// its entry points over the simulated core, signed in, in virtual time; the
// core's call record keeps only the latest calls so that it costs the same
// at every size.
//
// The flat operations ask for the contacts of a working set: 64 JIDs spread
// evenly over the whole list (so they fall in buckets all over the maps),
// asked in turn, as a window of visible rows asks for its people again and
// again. That measures the work an operation does. The _ScatteredKeys forms
// ask for a different contact each time, over the whole list: at 50,000
// contacts (tens of megabytes of adapters, model and keys) nearly every
// step misses every cache level, so they show the memory's latency rather
// than the operation's cost, and carry no limit. Each size runs 5 times;
// read the median.
#include "PTBenchModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXFriend.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "frame/PTUIModuleTesting.h"

#include "core/MainboardMessages.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The module signed in over a core that knows `contacts` people.
class Contacts : public PTBenchModule {
public:
    explicit Contacts(long contacts) : PTBenchModule("contacts-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        for (long i = 0; i < contacts; ++i) {
            jids_.push_back("user" + std::to_string(i) + "@xmpp.corvane.example");
            model.change(model.contact(jids_.back()), [i](simcore::SimBuddy& b) {
                // Names in no particular order, some equal but for case.
                const long key = (i * 7919) % 100003;
                b.screenName = (key % 2 ? "User " : "user ") + std::to_string(key);
                b.email = "user" + std::to_string(i) + "@corvane.example";
                b.presence = int32_t(i % 5);
            });
        }
        start();
    }

    static KLMessengerAdapter& messenger() { return *KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }
    // A different contact each step, spread over the whole list.
    const std::string& scatteredJid(size_t step) const { return jids_[(step * 104729) % jids_.size()]; }
    // One of kWorkingSet contacts spread evenly over the list, in turn.
    static constexpr size_t kWorkingSet = 64;
    const std::string& workingJid(size_t step) const
    {
        const size_t stride = std::max<size_t>(1, jids_.size() / kWorkingSet);
        return jids_[((step % kWorkingSet) * stride) % jids_.size()];
    }
    const std::string& jid(size_t step, bool scattered) const
    {
        return scattered ? scatteredJid(step) : workingJid(step);
    }

private:
    std::vector<std::string> jids_;
};

// Keys as the benchmark's name says: the working set, or scattered.
bool scattered(const benchmark::State& state)
{
    return state.range(1) != 0;
}

void BM_GetBuddyByJID(benchmark::State& state)
{
    Contacts contacts(state.range(0));
    size_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Contacts::messenger().getBuddyByJID(contacts.jid(step++, scattered(state))));
    state.SetComplexityN(state.range(0));
}

void BM_IsMyContact(benchmark::State& state)
{
    Contacts contacts(state.range(0));
    size_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Contacts::messenger().isMyContact(contacts.jid(step++, scattered(state))));
    state.SetComplexityN(state.range(0));
}

// The core reports one contact's presence; the contacts cache, which holds
// every contact, handles it on the next pass.
void BM_PresenceEvent(benchmark::State& state)
{
    Contacts contacts(state.range(0));
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users) {
        state.SkipWithError("not signed in");
        return;
    }
    for (long i = 0; i < state.range(0); ++i)
        users->getBuddyByJId(contacts.scatteredJid(size_t(i)));
    size_t step = 0;
    std::string error;
    for (auto _ : state) {
        const std::string& jid = contacts.jid(step, scattered(state));
        contacts.core().fireEvent("im-presence", {jid, std::to_string(step % 5)}, error);
        users->didBuddyPresenceUpdate(jid);
        ns::RunLoop::main().runFor(0);
        ++step;
    }
    state.SetComplexityN(state.range(0));
}

void BM_CacheLookup(benchmark::State& state)
{
    Contacts contacts(state.range(0));
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users) {
        state.SkipWithError("not signed in");
        return;
    }
    for (long i = 0; i < state.range(0); ++i)
        users->getBuddyByJId(contacts.scatteredJid(size_t(i)));
    size_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(users->getBuddyByJId(contacts.jid(step++, scattered(state))));
    state.counters["cached"] = double(users->cachedBuddyCount());
    state.SetComplexityN(state.range(0));
}

void BM_AllFriendsSortWithAlphabet(benchmark::State& state)
{
    Contacts contacts(state.range(0));
    size_t friends = 0;
    for (auto _ : state)
        friends = Contacts::messenger().getAllFriendsSortWithAlphabet().size();
    state.counters["friends"] = double(friends);
    state.SetComplexityN(state.range(0));
}

} // namespace

// The flat operations: the working set (limit N^0.2), then scattered keys
// (memory latency, no limit).
static void flatSizes(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"contacts", "scattered"});
    for (long scatteredKeys : {0, 1}) {
        for (long contacts : {1000, 10000, 50000})
            bench->Args({contacts, scatteredKeys});
    }
    bench->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_GetBuddyByJID)->Apply(flatSizes);
BENCHMARK(BM_IsMyContact)->Apply(flatSizes);
BENCHMARK(BM_PresenceEvent)->Apply(flatSizes);
BENCHMARK(BM_CacheLookup)->Apply(flatSizes);
BENCHMARK(BM_AllFriendsSortWithAlphabet)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
