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
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/TreeNode.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* kBenchChat = "starred-chat@x";

// Listed message i is at server time kBase + 2 * (i + 1): even times above
// kBase; odd ones and those below kBase are free for placed rows.
constexpr int64_t kBase = 1000;

ns::Ref<KLMessageAdapter> benchMessage(int64_t time)
{
    auto message = ns::make<KLMessageAdapter>();
    message->sessionID = kBenchChat;
    message->m_msgID = "m" + std::to_string(time);
    message->svrSideTime = uint64_t(time);
    return message;
}

bool placedRow(const ns::TreeNode* node)
{
    auto* row = dynamic_cast<KLChatsSessionInfoMessageInfo*>(node->representedObject().objectPointer());
    KLMessageAdapter* message = row && row->messageInfo ? row->messageInfo->messageInfo().get() : nullptr;
    return message && (message->svrSideTime % 2 == 1 || message->svrSideTime < uint64_t(kBase));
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
            panel_->addStarredMessage(benchMessage(kBase + 2 * (i + 1)), node_);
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

// Places 32 new stars, one per iteration, then takes them out again
// outside the timing, so that the pauses cost little.
template <class TimeOfPlaced>
void runStarredPlacing(benchmark::State& state, TimeOfPlaced timeOfPlaced)
{
    StarredSection section{state.range(0)};
    if (!section.ready()) {
        state.SkipWithError("the starred section did not fill");
        return;
    }
    constexpr long kBatch = 32;
    std::vector<ns::Ref<KLMessageAdapter>> batch;
    for (long i = 0; i < kBatch; ++i)
        batch.push_back(benchMessage(timeOfPlaced(section.starred_, i)));
    long placed = 0;
    for (auto _ : state) {
        section.panel_->addStarredMessage(batch[size_t(placed++)], section.node_);
        if (placed < kBatch)
            continue;
        state.PauseTiming();
        for (size_t i = section.node_->childCount(); i-- > 0;)
            if (placedRow(section.node_->childAt(i)))
                benchmark::DoNotOptimize(section.node_->removeChildAtIndex(i));
        placed = 0;
        state.ResumeTiming();
    }
    state.counters["rows"] = double(section.node_->childCount());
}

// Between listed ones near the middle: half the rows move down one place.
void BM_SessionInfoStarredPlace(benchmark::State& state)
{
    runStarredPlacing(state, [](long n, long i) { return kBase + 2 * (n / 2 - 16 + i) + 1; });
}

// Newer than every listed one: on top, every row moves down.
void BM_SessionInfoStarredPlaceNewest(benchmark::State& state)
{
    runStarredPlacing(state, [](long n, long i) { return kBase + 2 * n + 1 + i; });
}

// Older than every listed one, each older than the last: at the end.
void BM_SessionInfoStarredPlaceOldest(benchmark::State& state)
{
    runStarredPlacing(state, [](long, long i) { return kBase - 1 - i; });
}

// A star already listed: the search alone.
void BM_SessionInfoStarredPlaceListed(benchmark::State& state)
{
    StarredSection section{state.range(0)};
    if (!section.ready()) {
        state.SkipWithError("the starred section did not fill");
        return;
    }
    ns::Ref<KLMessageAdapter> listed = benchMessage(kBase + 2 * (section.starred_ / 2));
    for (auto _ : state)
        section.panel_->addStarredMessage(listed, section.node_);
    if (long(section.node_->childCount()) != section.starred_)
        state.SkipWithError("a listed time got a second row");
}

} // namespace

BENCHMARK(BM_SessionInfoStarredPlace)->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionInfoStarredPlaceNewest)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionInfoStarredPlaceOldest)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionInfoStarredPlaceListed)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
