// The message list's tree at 1,000, 10,000 and 100,000 messages spread over
// up to 2,000 days (50 a day at most): one arrival placed and taken out
// again, and the look-ups by id, by row model and by sort key, must stay
// nearly flat as the list grows (the tree keeps indexes by id, row model,
// sort key and day; a day's rows are few): at most N^0.2. Building the
// whole tree from a page grows as N log N at most. The list runs in the
// signed-in main-window module over the simulated core, in virtual time;
// its view is not made, so the outline costs nothing. Each size runs 5
// times; read the median.
#include "PTBenchModule.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/Date.h"
#include "ns/TreeNode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int64_t kStart = 1600000000000;  // ms
constexpr int64_t kDayMs = 86400000;

ns::Ref<KLMessageAdapter> makeMessage(size_t i, int64_t time)
{
    auto message = ns::make<KLMessageAdapter>();
    message->m_msgID = "msg-" + std::to_string(i);
    message->m_msgType = KLMessageAdapter::kTypeText;
    message->m_isSupportedMessage = true;
    message->m_senderID = "user" + std::to_string(i % 7) + "@xmpp.corvane.example";
    message->sessionID = "bench@conference.corvane.example";
    message->svrSideTime = uint64_t(time);
    message->internalTimeValue = time;
    message->m_timeStamp = ns::Date::dateWithTimeIntervalSince1970(double(time / 1000));
    return message;
}

// N messages, in time order, over min(N / 50, 2000) days.
std::vector<ns::Ref<KLMessageAdapter>> history(size_t count)
{
    const size_t days = std::clamp<size_t>(count / 50, 1, 2000);
    std::vector<ns::Ref<KLMessageAdapter>> messages;
    messages.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t day = i * days / count;
        const int64_t within = int64_t(i % std::max<size_t>(1, count / days)) * 60000;
        messages.push_back(makeMessage(i, kStart + int64_t(day) * kDayMs + within));
    }
    return messages;
}

class TreeBench : public PTBenchModule {
public:
    explicit TreeBench(size_t count) : PTBenchModule("message-tree-bench"), messages(history(count))
    {
        start();
        list = ns::make<KLChatSessionContentViewCtrl>("bench@conference.corvane.example");
        list->initWithSessionID();
        for (const auto& message : messages)
            list->insertMessageUnderItsDay(message, false);
    }
    ~TreeBench() { list->cleanUp(); }

    std::vector<ns::Ref<KLMessageAdapter>> messages;
    ns::Ref<KLChatSessionContentViewCtrl> list;
};

// A working set of 64 messages spread over the whole list.
size_t sample(size_t step, size_t count)
{
    return ((step % 64) * std::max<size_t>(1, count / 64)) % count;
}

void BM_InsertAndRemove(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    TreeBench bench(count);
    size_t step = 0;
    for (auto _ : state) {
        // A late arrival in the middle of some day, then taken out again.
        const KLMessageAdapter& near = *bench.messages[sample(step++, count)];
        auto arrival = makeMessage(count + 1, int64_t(near.svrSideTime) + 1);
        ns::TreeNode* day = bench.list->getNodeWithDate(*arrival->m_timeStamp, true, false);
        if (!bench.list->addMessage(arrival, day, false))
            state.SkipWithError("the arrival was refused");
        bench.list->removeMessageWithMessageID(arrival->m_msgID, day);
    }
    state.SetComplexityN(state.range(0));
}

void BM_FindByID(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    TreeBench bench(count);
    size_t step = 0;
    for (auto _ : state) {
        const KLMessageAdapter& message = *bench.messages[sample(step++, count)];
        ns::TreeNode* node = bench.list->findDeleteMessageByMessageID(message.m_msgID, nullptr);
        if (!node)
            state.SkipWithError("a message was not found");
        benchmark::DoNotOptimize(node);
    }
    state.SetComplexityN(state.range(0));
}

void BM_FindByItemAndSortKey(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    TreeBench bench(count);
    std::vector<KLChatMsgItemInfo*> items;
    for (size_t i = 0; i < 64; ++i) {
        ns::TreeNode* node = bench.list->findDeleteMessageByMessageID(bench.messages[sample(i, count)]->m_msgID, nullptr);
        items.push_back(dynamic_cast<KLChatMsgItemInfo*>(node->representedObject().objectValue().get()));
    }
    size_t step = 0;
    for (auto _ : state) {
        KLChatMsgItemInfo* item = items[step++ % 64];
        ns::TreeNode* byItem = bench.list->getMessageNodeByMessageInfo(item);
        ns::TreeNode* byKey = bench.list->getNodeByIndex(item->index());
        if (!byItem || byItem != byKey)
            state.SkipWithError("a row was not found");
        benchmark::DoNotOptimize(byKey);
    }
    state.SetComplexityN(state.range(0));
}

void BM_Rebuild(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    TreeBench bench(0);
    const auto messages = history(count);
    for (auto _ : state) {
        bench.list->removeAllMessages();
        for (const auto& message : messages)
            bench.list->insertMessageUnderItsDay(message, false);
    }
    if (bench.list->getMessageCount() != int64_t(count))
        state.SkipWithError("messages were lost");
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_InsertAndRemove)->ArgName("messages")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FindByID)->ArgName("messages")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FindByItemAndSortKey)
    ->ArgName("messages")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Rebuild)
    ->ArgName("messages")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

