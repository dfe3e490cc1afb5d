// A chat's message list in its window over 1,000, 10,000 and 100,000 text
// messages (fifty a day), at its end, as the user selects it, shows it and
// the people in it change:
//   BM_Activation      the session is left and selected again: the unread
//                      line's steps, none of which walks the messages
//   BM_ViewDidShow     the list is shown: the rows in view are refreshed
//                      (avatars, names, content frames) and the pending
//                      work applied; its delayed steps run outside the timing
//   BM_AvatarsOfPeer   a buddy update naming the peer: every row in view
//   BM_AvatarsOfOther  one naming someone else: nothing
// Each must stay flat from 1,000 to 100,000 (the rows in view, about
// twenty, are the work); the "rows" counter gives the rows in view. The
// module runs signed in over the simulated core, in virtual time.
#include "MessageListInWindow.h"
#include "PTBenchModule.h"

#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/Date.h"
#include "ns/Window.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kActivationPeer = "ann@xmpp.corvane.example";
constexpr const char* kActivationOther = "bob@xmpp.corvane.example";
constexpr double kActivationListHeight = 800;

ns::Ref<KLMessageAdapter> activationMessage(size_t i)
{
    return benchTextMessage(i, kActivationPeer, kActivationPeer, "Message " + std::to_string(i));
}

class ActivationBench : public PTBenchModule {
public:
    explicit ActivationBench(size_t count) : PTBenchModule("session-activation-bench")
    {
        core().recorder().setLimit(1);
        core().messenger().session(kActivationPeer).data.peer = Rnx::CStringT<char>(kActivationPeer);
        start();
        onScreen_.emplace(kActivationPeer, 600, kActivationListHeight);
        list = onScreen_->list;
        onScreen_->loadMessages(0, count, activationMessage);
        list->scrollToEndOfDocument();
        ns::RunLoop::main().runUntilIdle();
        // The rows made once, as the first showing does.
        list->viewDidShow();
        ns::RunLoop::main().runFor(0.6);
    }
    bool ready(size_t count) const { return list->getMessageCount() >= int64_t(count) && rowsInView() > 0; }
    size_t rowsInView() const
    {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        return outline ? outline->rowsInRect(outline->visibleRect()).length : 0;
    }
    void report(benchmark::State& state) const
    {
        state.counters["rows"] = double(rowsInView());
        state.SetComplexityN(state.range(0));
    }

    ns::Ref<KLChatSessionContentViewCtrl> list;

private:
    std::optional<MessageListInWindow> onScreen_;
};

// Times `step` on a filled list of state.range(0) messages.
template <class Step>
void timeOnList(benchmark::State& state, Step step)
{
    ActivationBench bench(size_t(state.range(0)));
    if (!bench.ready(size_t(state.range(0)))) {
        state.SkipWithError("the list was not filled");
        return;
    }
    for (auto _ : state)
        step(bench, state);
    bench.report(state);
}

void BM_Activation(benchmark::State& state)
{
    timeOnList(state, [](ActivationBench& bench, benchmark::State&) {
        bench.list->onSessionActiveChanged(false);
        bench.list->onSessionActiveChanged(true);
    });
}

void BM_ViewDidShow(benchmark::State& state)
{
    timeOnList(state, [](ActivationBench& bench, benchmark::State& timing) {
        bench.list->viewDidShow();
        timing.PauseTiming();
        ns::RunLoop::main().runFor(0.6);
        timing.ResumeTiming();
    });
}

void BM_AvatarsOfPeer(benchmark::State& state)
{
    const std::vector<std::string> jids{kActivationPeer};
    timeOnList(state, [&jids](ActivationBench& bench, benchmark::State&) { bench.list->updateVisableAvatar(jids); });
}

void BM_AvatarsOfOther(benchmark::State& state)
{
    const std::vector<std::string> jids{kActivationOther};
    timeOnList(state, [&jids](ActivationBench& bench, benchmark::State&) { bench.list->updateVisableAvatar(jids); });
}

} // namespace

BENCHMARK(BM_Activation)->ArgName("messages")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ViewDidShow)->ArgName("messages")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AvatarsOfPeer)->ArgName("messages")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AvatarsOfOther)->ArgName("messages")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
