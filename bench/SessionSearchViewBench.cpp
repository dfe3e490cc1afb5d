// The in-session search view over a chat whose core holds 1,000, 10,000 or
// 100,000 messages, fifty a day. A hit's context of 5 shown in the empty
// view, and a page of 20 older or newer messages joining a view that
// already holds N messages, each cost the messages times log N (growth at
// most N^0.2); keeping the rows in view in place is one look at the
// visible rectangle and one scroll, whatever N. The view runs in the
// signed-in main-window module over the simulated core, in virtual time,
// without its window. Each size runs 5 times; read the median.
#include "ChatHistoryMessages.h"
#include "PTBenchModule.h"

#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatSessionSearchViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatSearchMessageInfo.h"

#include "ns/Date.h"
#include "ns/TreeNode.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kPeer = "ann@xmpp.corvane.example";
using chatbench::messageGuid;
using chatbench::messageId;
using chatbench::messageTime;

ns::Ref<KLMessageAdapter> makeMessage(size_t i)
{
    return chatbench::makeMessage(i, kPeer);
}

class SearchViewBench : public PTBenchModule {
public:
    explicit SearchViewBench(size_t stored) : PTBenchModule("search-view-bench")
    {
        simcore::SimChatSession& session = core().messenger().session(kPeer);
        session.data.peer = Rnx::CStringT<char>(kPeer);
        for (size_t i = 0; i < stored; ++i) {
            simcore::SimMessage& message = session.message(messageId(i));
            message.data.sender = Rnx::CStringT<char>(kPeer);
            message.data.senderName = Rnx::CStringT<char>("Ann Lee");
            message.data.guid = Rnx::CStringT<char>(messageGuid(i));
            message.data.body = Rnx::CStringT<char>("Message " + std::to_string(i));
            message.data.localTime = messageTime(i);
            message.data.serverTime = uint64_t(messageTime(i));
        }
        start();
        view_ = ns::make<KLChatSessionSearchViewCtrl>(kPeer);
        view_->initWithSessionID();
    }
    ~SearchViewBench() { view_->cleanUp(); }
    KLChatSessionSearchViewCtrl& view() { return *view_; }
    // The hit: message i, found by its server time.
    static ns::Ref<KLChatMessageItemInfo> hit(size_t i)
    {
        auto found = ns::make<KLChatSearchMessageInfo>();
        found->msgID = messageId(i);
        found->sessionID = kPeer;
        found->searchedSvrSideTime = uint64_t(messageTime(i));
        return ns::make<KLChatMessageItemInfo>(found);
    }
    // The server's answer to the pending request: messages [from, to).
    void answer(size_t from, size_t to)
    {
        ns::Array ids;
        for (size_t i = from; i < to; ++i)
            ids.push_back(ns::Value(messageGuid(i)));
        view_->onMessageContextBack({{"requestID", ns::Value(view_->jumpToRequestID())},
                                     {"sessionID", ns::Value(std::string(kPeer))},
                                     {"array", ns::Value(std::move(ids))},
                                     {"isLocalSearch", ns::Value(false)}});
    }
    // Takes a message's row out again (not timed).
    void remove(size_t i)
    {
        if (ns::TreeNode* node = view_->findDeleteMessageByMessageID(messageId(i), nullptr))
            view_->removeMessageWithMessageID(messageId(i), node->parentNode());
    }

private:
    ns::Ref<KLChatSessionSearchViewCtrl> view_;
};

void BM_ContextOfFive(benchmark::State& state)
{
    const auto stored = size_t(state.range(0));
    SearchViewBench bench(stored);
    const size_t middle = stored / 2;
    for (auto _ : state) {
        bench.view().resetSearchedView();
        bench.view().jumpToSearchModeWith(SearchViewBench::hit(middle));
        bench.answer(middle - 2, middle + 3);
        if (bench.view().getMessageCount() != 5)
            state.SkipWithError("the context was not shown");
    }
    state.SetComplexityN(state.range(0));
}

// A page of 20 joining a view that holds the messages around the middle
// of the history, older (isBack) or newer.
void pageBench(benchmark::State& state, bool older)
{
    constexpr size_t kPage = 20;
    const auto loaded = size_t(state.range(0));
    SearchViewBench bench(loaded + 2 * kPage);
    const size_t first = kPage;
    for (size_t i = first; i < first + loaded; ++i)
        bench.view().insertMessageUnderItsDay(makeMessage(i), false);
    const size_t pageFrom = older ? 0 : first + loaded;
    for (auto _ : state) {
        if (older)
            bench.view().scrollToShowMoreMessages();
        else
            bench.view().scrolledToTheEnd();
        if (bench.view().jumpToRequestID().empty()) {
            state.SkipWithError("no page was asked for");
            break;
        }
        bench.answer(pageFrom, pageFrom + kPage);
        state.PauseTiming();
        for (size_t i = pageFrom; i < pageFrom + kPage; ++i)
            bench.remove(i);
        state.ResumeTiming();
    }
    if (bench.view().getMessageCount() != int64_t(loaded))
        state.SkipWithError(("messages were lost: " + std::to_string(bench.view().getMessageCount())).c_str());
    state.SetComplexityN(state.range(0));
}

void BM_OlderPage(benchmark::State& state)
{
    pageBench(state, true);
}

void BM_NewerPage(benchmark::State& state)
{
    pageBench(state, false);
}

} // namespace

BENCHMARK(BM_ContextOfFive)->ArgName("stored")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OlderPage)->ArgName("loaded")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NewerPage)->ArgName("loaded")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
