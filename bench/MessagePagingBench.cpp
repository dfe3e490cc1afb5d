// Loading a chat's history when the core holds 1,000, 10,000 or 100,000
// messages, fifty a day. Opening the chat costs its first page whatever the history
// holds: 20 messages with nothing unread, 80 with 50 unread (flat in N).
// An older page of 20 joining a list that already holds N messages costs
// the page times log N, and one arrival log N (growth at most N^0.2 for
// both). The list runs in the signed-in main-window module over the
// simulated core, in virtual time; the opening makes its view, the others
// do not. Each size runs 5 times; read the median.
#include "ChatHistoryMessages.h"
#include "PTBenchModule.h"

#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/Date.h"
#include "ns/TreeNode.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kPeer = "ann@xmpp.corvane.example";
using chatbench::messageId;
using chatbench::messageTime;

ns::Ref<KLMessageAdapter> makeMessage(size_t i)
{
    return chatbench::makeMessage(i, kPeer);
}

class PagingBench : public PTBenchModule {
public:
    // The core stores `stored` messages of Ann's chat, `unread` of them
    // unread.
    PagingBench(size_t stored, size_t unread) : PTBenchModule("message-paging-bench")
    {
        simcore::SimChatSession& session = core().messenger().session(kPeer);
        session.data.peer = Rnx::CStringT<char>(kPeer);
        session.data.unread = uint32_t(unread);
        session.data.containMore = true;
        for (size_t i = 0; i < stored; ++i)
            store(session, i);
        start();
    }
    void store(simcore::SimChatSession& session, size_t i)
    {
        simcore::SimMessage& message = session.message(messageId(i));
        message.data.sender = Rnx::CStringT<char>(kPeer);
        message.data.senderName = Rnx::CStringT<char>("Ann Lee");
        message.data.guid = Rnx::CStringT<char>(chatbench::messageGuid(i));
        message.data.body = Rnx::CStringT<char>("Message " + std::to_string(i));
        message.data.localTime = messageTime(i);
        message.data.serverTime = uint64_t(messageTime(i));
    }
    // Takes a message's row out again (not timed).
    static void remove(KLChatSessionContentViewCtrl& list, const std::string& id)
    {
        if (ns::TreeNode* node = list.findDeleteMessageByMessageID(id, nullptr))
            list.removeMessageWithMessageID(id, node->parentNode());
    }
    // A list over the chat without its view, holding messages [from, to).
    ns::Ref<KLChatSessionContentViewCtrl> loadedList(size_t from, size_t to)
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(kPeer);
        list->initWithSessionID();
        for (size_t i = from; i < to; ++i)
            list->insertMessageUnderItsDay(makeMessage(i), false);
        return list;
    }
};

void BM_OpenFirstPage(benchmark::State& state)
{
    const auto stored = size_t(state.range(0));
    PagingBench bench(stored, size_t(state.range(1)));
    for (auto _ : state) {
        auto list = ns::make<KLChatSessionContentViewCtrl>(kPeer);
        list->initWithSessionID();
        ns::View* view = list->view();  // the set-up loads the first page
        benchmark::DoNotOptimize(view);
        if (list->getMessageCount() == 0)
            state.SkipWithError("no page was loaded");
        list->cleanUp();
    }
    state.SetComplexityN(state.range(0));
}

void BM_OlderPage(benchmark::State& state)
{
    constexpr size_t kPage = 20;
    const auto loaded = size_t(state.range(0));
    PagingBench bench(0, 0);
    // The page comes from before the oldest message held.
    ns::Ref<KLChatSessionContentViewCtrl> list = bench.loadedList(kPage, kPage + loaded);
    std::vector<ns::Ref<KLMessageAdapter>> page;
    for (size_t i = 0; i < kPage; ++i)
        page.push_back(makeMessage(i));
    for (auto _ : state) {
        list->loadMoreMessages(page);
        state.PauseTiming();
        for (const auto& message : page)
            PagingBench::remove(*list, message->m_msgID);
        state.ResumeTiming();
    }
    if (list->getMessageCount() != int64_t(loaded))
        state.SkipWithError(("messages were lost: " + std::to_string(list->getMessageCount())).c_str());
    list->cleanUp();
    state.SetComplexityN(state.range(0));
}

void BM_Arrival(benchmark::State& state)
{
    const auto loaded = size_t(state.range(0));
    PagingBench bench(0, 0);
    ns::Ref<KLChatSessionContentViewCtrl> list = bench.loadedList(0, loaded);
    simcore::SimChatSession& session = bench.core().messenger().session(kPeer);
    size_t next = loaded;
    for (auto _ : state) {
        state.PauseTiming();
        bench.store(session, next);
        state.ResumeTiming();
        list->onMessageRecieved(messageId(next));
        state.PauseTiming();
        PagingBench::remove(*list, messageId(next));
        ++next;
        state.ResumeTiming();
    }
    if (list->getMessageCount() != int64_t(loaded))
        state.SkipWithError(("messages were lost: " + std::to_string(list->getMessageCount())).c_str());
    list->cleanUp();
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_OpenFirstPage)
    ->ArgNames({"stored", "unread"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 50}})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OlderPage)->ArgName("loaded")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Arrival)->ArgName("loaded")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

