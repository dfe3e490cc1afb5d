// The buddy cache of the main-window module (running through its entry
// points, signed in, in virtual time) over 1,000, 10,000 and 50,000
// contacts, every one of them cached:
// - a look-up of a cached JID;
// - a presence event of a cached contact, handled on the next pass (its
//   presence flips each time, so every event changes it and is heard);
// - an update of k = 16 cached JIDs (refilled and heard at once).
// Each must cost nearly the same at every size: at most N^0.2, the exponent
// being log(time at 50,000 / time at 1,000) / log(50). Each size runs 5
// times; read the median.
#include "PTBenchModule.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"

#include "ns/RunLoop.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class CachedPeople : public PTBenchModule {
public:
    explicit CachedPeople(long contacts) : PTBenchModule("buddy-cache-bench"), contacts_(contacts)
    {
        simcore::SimMessenger& model = core().messenger();
        for (long i = 0; i < contacts; ++i) {
            simcore::SimBuddy& buddy = model.contact(jid(i));
            buddy.screenName = "Person " + std::to_string(i);
            buddy.presence = 3;
            buddy.desktopOnline = true;
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
        if (KLUserModule* users = KLUserModule::shareInstance()) {
            for (long i = 0; i < contacts; ++i)
                users->getBuddyByJId(jid(i));
            users->addListenBuddiesUpdateByTarget(&listener_, [this](const std::vector<std::string>& jids) {
                heard_ += jids.size();
            });
        }
    }
    ~CachedPeople()
    {
        if (KLUserModule* users = KLUserModule::shareInstance())
            users->removeAllListenByTarget(&listener_);
    }

    static std::string jid(long i) { return "person" + std::to_string(i) + "@xmpp.corvane.example"; }
    // A working set of 64 contacts spread over all of them.
    std::string spread(size_t step) const
    {
        const long stride = std::max<long>(1, contacts_ / 64);
        return jid(long(step % 64) * stride % contacts_);
    }
    size_t heard() const { return heard_; }

private:
    long contacts_;
    ns::Object listener_;
    size_t heard_ = 0;
};

void BM_CachedLookUp(benchmark::State& state)
{
    CachedPeople people{long(state.range(0))};
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users || users->cachedBuddyCount() < size_t(state.range(0))) {
        state.SkipWithError("the contacts are not cached");
        return;
    }
    size_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(users->getBuddyByJId(people.spread(step++)));
    state.SetComplexityN(state.range(0));
}

void BM_CachedPresenceEvent(benchmark::State& state)
{
    CachedPeople people{long(state.range(0))};
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users) {
        state.SkipWithError("no user module");
        return;
    }
    size_t step = 0;
    for (auto _ : state) {
        const std::string jid = people.spread(step);
        // Away and back: every event changes what the cache shows.
        people.core().messenger().contact(jid).presence = (step / 64) % 2 ? 3 : 1;
        ++step;
        users->didBuddyPresenceUpdate(jid);
        ns::RunLoop::main().runFor(0);
    }
    if (people.heard() == 0)
        state.SkipWithError("no presence change was heard");
    state.SetComplexityN(state.range(0));
}

void BM_UpdateOf16Jids(benchmark::State& state)
{
    CachedPeople people{long(state.range(0))};
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users) {
        state.SkipWithError("no user module");
        return;
    }
    std::vector<std::string> jids;
    for (size_t i = 0; i < 16; ++i)
        jids.push_back(people.spread(i * 4));
    for (auto _ : state)
        users->didBuddiesUpdate(jids);
    state.SetComplexityN(state.range(0));
}

} // namespace

#define CORVANE_BUDDY_CACHE_BENCH(name)                                                                                \
    BENCHMARK(name)->ArgName("contacts")->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true)

CORVANE_BUDDY_CACHE_BENCH(BM_CachedLookUp);
CORVANE_BUDDY_CACHE_BENCH(BM_CachedPresenceEvent);
CORVANE_BUDDY_CACHE_BENCH(BM_UpdateOf16Jids);
