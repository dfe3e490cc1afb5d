// The messenger callbacks of the chat road at the main-window module's real
// sink (running through its entry points, signed in, its messaging
// callbacks registered, in virtual time) over 1,000 and 10,000
// conversations holding 100,000 messages between them: an incoming
// message, a send confirmation and a session-list update must cost nearly
// the same at both sizes (at most N^0.2: the exponent is
// log10(time at 10,000 / time at 1,000)). A burst of 1,000 list updates
// must give exactly one unread refresh, half a second after the last (the
// run fails otherwise). Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "main_window/KLMainTabsMgr.h"

#include "core/IKeloMessengerUI.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr long kMessages = 100000;

// The module signed in over a core with `sessions` conversations sharing
// kMessages messages, its messaging callbacks registered.
class SinkModule : public PTBenchModule {
public:
    explicit SinkModule(long sessions) : PTBenchModule("sink-bench"), sessions_(sessions)
    {
        simcore::SimMessenger& model = core().messenger();
        const long each = kMessages / sessions;
        for (long s = 0; s < sessions; ++s) {
            simcore::SimChatSession& session = model.session(sessionId(s));
            for (long i = 0; i < each; ++i) {
                simcore::SimMessageData& data = session.message(messageId(i)).data;
                data.body = "message number " + std::to_string(i);
                data.sender = peer(s);
                data.unread = true;
            }
            session.data.unread = uint32_t(each);
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }

    ns_kelo_messager::IKeloMessengerUI* sink() { return core().messenger().uiSink(); }
    // A working set of 64 conversations spread over all of them.
    Rnx::CStringT<char> spreadSession(size_t step) const
    {
        const long stride = std::max<long>(1, sessions_ / 64);
        return Rnx::CStringT<char>(sessionId(long(step % 64) * stride % sessions_));
    }
    static std::string sessionId(long i) { return "peer" + std::to_string(i) + "@xmpp.corvane.example"; }
    static std::string peer(long i) { return sessionId(i); }
    static std::string messageId(long i) { return "msg-" + std::to_string(i); }

private:
    long sessions_;
};

void BM_IncomingMessage(benchmark::State& state)
{
    SinkModule module{long(state.range(0))};
    auto* sink = module.sink();
    if (!sink) {
        state.SkipWithError("no messaging callbacks registered");
        return;
    }
    size_t step = 0;
    for (auto _ : state) {
        const Rnx::CStringT<char> session = module.spreadSession(step);
        sink->OnMessageReceived(session, session, Rnx::CStringT<char>(SinkModule::messageId(long(step % 10))));
        ++step;
    }
    state.SetComplexityN(state.range(0));
}

void BM_SendConfirmation(benchmark::State& state)
{
    SinkModule module{long(state.range(0))};
    auto* sink = module.sink();
    if (!sink) {
        state.SkipWithError("no messaging callbacks registered");
        return;
    }
    size_t step = 0;
    for (auto _ : state) {
        sink->OnMessageSentConfirm(module.spreadSession(step), Rnx::CStringT<char>(SinkModule::messageId(long(step % 10))),
                                   0);
        ++step;
    }
    state.SetComplexityN(state.range(0));
}

// Each update restarts the half-second wait; after the run, the burst has
// to settle into exactly one refresh.
void BM_SessionListUpdate(benchmark::State& state)
{
    SinkModule module{long(state.range(0))};
    auto* sink = module.sink();
    if (!sink) {
        state.SkipWithError("no messaging callbacks registered");
        return;
    }
    ns::RunLoop::main().runFor(1.0);
    int refreshes = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kIM_ChatsUpdateUnreadTip, nullptr, [&](const ns::Notification&) { ++refreshes; });
    for (auto _ : state)
        sink->OnChatSessionListUpdated();
    ns::RunLoop::main().runFor(0.49);
    const int early = refreshes;
    ns::RunLoop::main().runFor(0.02);
    if (early != 0 || refreshes != 1)
        state.SkipWithError("a burst of updates did not give exactly one refresh half a second after the last");

    // A burst of exactly 1,000 updates: one refresh.
    refreshes = 0;
    for (int i = 0; i < 1000; ++i)
        sink->OnChatSessionListUpdated();
    ns::RunLoop::main().runFor(0.6);
    if (refreshes != 1)
        state.SkipWithError("1,000 updates did not give one refresh");
    state.counters["refreshes-per-1000"] = refreshes;
    state.SetComplexityN(state.range(0));
}

} // namespace

#define CORVANE_SINK_BENCH(name)                                                                                       \
    BENCHMARK(name)->ArgName("sessions")->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)

CORVANE_SINK_BENCH(BM_IncomingMessage);
CORVANE_SINK_BENCH(BM_SendConfirmation);
CORVANE_SINK_BENCH(BM_SessionListUpdate);
