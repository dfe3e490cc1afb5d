// The starred-messages manager of the main-window module (signed in over
// the simulated core, virtual time) holding 1,000, 10,000 and 100,000
// starred messages spread over 100 conversations. Starring one message,
// unstarring one and finding a page's anchor must stay nearly flat as the
// set grows (at most N^0.2): the list is ordered by (time, star order) with
// an index from (session, time) to its place. The messages are not held
// by the client and the core starts no sync, so a page costs its 20
// look-ups and nothing more. Each size runs 5 times; read the median and
// compare sizes: exponent = log(t2 / t1) / log(N2 / N1).
#include "PTBenchModule.h"

#include "chats/KLChatsStarredMessageMgr.h"

#include "ns/Object.h"
#include "ns/Value.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr long kStarredSessions = 100;

class BenchStarredListener : public ns::Object, public KLChatsStarredMessageCallBack {
public:
    void messagesUnstarred(const ns::Array&) override {}
    void starredMesagesUpdate(const ns::Array&) override {}
    void messagesStarred(const KLStarredMessages&) override {}
    void starredMessagesSyncFailed(const std::string&, int32_t) override {}
};

// Message i is starred at server time 2 * i (even times; odd ones are free
// for new stars) in conversation i % kStarredSessions.
class StarredSet : public PTBenchModule {
public:
    explicit StarredSet(long starred) : PTBenchModule("starred-bench"), starred_(starred)
    {
        simcore::SimMessenger& model = core().messenger();
        for (long i = 0; i < starred; ++i)
            model.session(sessionId(i)).data.starred.insert(int64_t(2 * i));
        core().setAnswer(simcore::SimMessenger::kInterface, 0, 160, ns::Value(false));
        start();
        mgr_ = KLChatsStarredMessageMgr::shareInstance();
        if (!mgr_)
            return;
        listener_ = ns::make<BenchStarredListener>();
        mgr_->addListeningWithTarget(listener_.get());
    }
    ~StarredSet()
    {
        if (mgr_)
            mgr_->removeListeningWithTarget(listener_.get());
    }
    static std::string sessionId(long i) { return "star" + std::to_string(i % kStarredSessions) + "@x"; }
    bool ready() const { return mgr_ && long(mgr_->starredMessageCount()) == starred_; }

    long starred_;
    KLChatsStarredMessageMgr* mgr_ = nullptr;
    ns::Ref<BenchStarredListener> listener_;
};

// A new star in the middle of the list (undone outside the timing).
void BM_StarredAdd(benchmark::State& state)
{
    StarredSet set{state.range(0)};
    if (!set.ready()) {
        state.SkipWithError("the starred set did not load");
        return;
    }
    long step = 0;
    for (auto _ : state) {
        const long i = set.starred_ / 2 + step++ % 64;
        const int64_t time = 2 * i + 1;
        benchmark::DoNotOptimize(set.mgr_->addDataWithSessionID(StarredSet::sessionId(i), time));
        state.PauseTiming();
        set.mgr_->removeDataWithSessionID(StarredSet::sessionId(i), time);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Unstarring a message in the middle of the list (starred again outside
// the timing).
void BM_StarredRemove(benchmark::State& state)
{
    StarredSet set{state.range(0)};
    if (!set.ready()) {
        state.SkipWithError("the starred set did not load");
        return;
    }
    long step = 0;
    for (auto _ : state) {
        const long i = set.starred_ / 2 + step++ % 64;
        benchmark::DoNotOptimize(set.mgr_->removeDataWithSessionID(StarredSet::sessionId(i), 2 * i));
        state.PauseTiming();
        set.mgr_->addDataWithSessionID(StarredSet::sessionId(i), 2 * i);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// The page after an anchor in the middle of the list.
void BM_StarredAnchorPage(benchmark::State& state)
{
    StarredSet set{state.range(0)};
    if (!set.ready()) {
        state.SkipWithError("the starred set did not load");
        return;
    }
    long step = 0;
    bool more = false;
    for (auto _ : state) {
        const long i = set.starred_ / 2 + step++ % 64;
        const ns::Dict anchor{{"sessionID", ns::Value(StarredSet::sessionId(i))},
                              {"timestamp", ns::Value(int64_t(2 * i))}};
        benchmark::DoNotOptimize(set.mgr_->requestToGetAllStarredMessageByInfo(&anchor, set.listener_.get(), &more));
    }
    if (!more)
        state.SkipWithError("no page after the anchor");
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_StarredAdd)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StarredRemove)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StarredAnchorPage)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
