// The starred-messages section of the session information panel (main-window
// module signed in over the simulated core, virtual time) holding 100,
// 1,000 and 10,000 starred messages of one chat, newest first. Placing one
// more message in the middle must stay nearly flat as the section grows (at
// most N^0.2): the row's place is found by a binary search on server time.
// The placed row is taken out again outside the timing. Each size runs 5
// times; read the median and compare sizes:
// exponent = log(t2 / t1) / log(N2 / N1).
#include "PTBenchModule.h"

#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/TreeNode.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr const char* kBenchChat = "starred-chat@x";

// Message i is at server time 2 * (i + 1): even times, odd ones are free.
ns::Ref<KLMessageAdapter> benchMessage(int64_t time)
{
    auto message = ns::make<KLMessageAdapter>();
    message->sessionID = kBenchChat;
    message->m_msgID = "m" + std::to_string(time);
    message->svrSideTime = uint64_t(time);
    return message;
}

class StarredSection : public PTBenchModule {
public:
    explicit StarredSection(long starred) : PTBenchModule("starred-section-bench"), starred_(starred)
    {
        core().messenger().session(kBenchChat);
        start();
        panel_ = ns::make<KLChatsSessionInfoViewCtrl>(kBenchChat);
        panel_->view();
        node_ = panel_->getNodeByType(kSessionInfoSectionStarred);
        if (!node_)
            return;
        for (long i = starred - 1; i >= 0; --i)
            panel_->addStarredMessage(benchMessage(2 * (i + 1)), node_);
    }
    ~StarredSection()
    {
        if (panel_)
            panel_->cleanUp();
    }
    bool ready() const { return node_ && long(node_->childCount()) == starred_; }

    long starred_;
    ns::Ref<KLChatsSessionInfoViewCtrl> panel_;
    ns::TreeNode* node_ = nullptr;
};

// A new star between two listed ones, near the middle.
void BM_SessionInfoStarredPlace(benchmark::State& state)
{
    StarredSection section{state.range(0)};
    if (!section.ready()) {
        state.SkipWithError("the starred section did not fill");
        return;
    }
    long step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t time = 2 * (section.starred_ / 2 + step++ % 64) + 1;
        ns::Ref<KLMessageAdapter> message = benchMessage(time);
        state.ResumeTiming();
        section.panel_->addStarredMessage(message, section.node_);
        state.PauseTiming();
        // Newest first: the new row sits where the older half begins.
        const size_t index = size_t(section.starred_) - size_t(time / 2);
        benchmark::DoNotOptimize(section.node_->removeChildAtIndex(index));
        state.ResumeTiming();
    }
    state.counters["rows"] = double(section.node_->childCount());
}

// A star already listed: the search alone.
void BM_SessionInfoStarredPlaceListed(benchmark::State& state)
{
    StarredSection section{state.range(0)};
    if (!section.ready()) {
        state.SkipWithError("the starred section did not fill");
        return;
    }
    ns::Ref<KLMessageAdapter> listed = benchMessage(2 * (section.starred_ / 2));
    for (auto _ : state)
        section.panel_->addStarredMessage(listed, section.node_);
    if (long(section.node_->childCount()) != section.starred_)
        state.SkipWithError("a listed time got a second row");
}

} // namespace

BENCHMARK(BM_SessionInfoStarredPlace)->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionInfoStarredPlaceListed)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
