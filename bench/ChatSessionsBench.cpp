// 1,000 and 10,000 conversations holding 100,000 messages between them in
// the simulated messaging core (the 64 visited ones 100 each), reached through the session handles of the
// main-window module (running through its entry points, signed in, in
// virtual time). Finding a conversation by id, a message by id, a newest
// page and a conversation's unread total must stay nearly flat as the
// conversations grow (maps by id, pages of at most 80: at most N^0.2);
// listing the conversations is one walk (linear). The core's call record
// keeps only the latest calls so that it costs the same at every size.
// Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "frame/PTUIModuleTesting.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "core/MainboardMessages.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

constexpr long kMessages = 100000;
constexpr long kWorkingMessages = 100;

// The module signed in over a core with `sessions` conversations sharing
// kMessages messages; every third conversation has unread and marked ones.
class Sessions : public PTBenchModule {
public:
    explicit Sessions(long sessions) : PTBenchModule("sessions-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        // The working set holds kWorkingMessages each, so that every size
        // shows full pages; the other conversations share the rest.
        const long working = std::min<long>(sessions, 64);
        const long others = sessions - working;
        const long rest = kMessages - working * kWorkingMessages;
        long other = 0;
        for (long s = 0; s < sessions; ++s) {
            simcore::SimChatSession& session = model.session(sessionId(size_t(s)));
            if (s % 3 == 0) {
                session.data.unread = 5;
                session.data.markedUnread = {int64_t(s), int64_t(s) + 1};
            }
            long count = kWorkingMessages;
            if (!inWorkingSet(size_t(s), size_t(sessions)))
                count = rest / others + (other++ < rest % others ? 1 : 0);
            for (long i = 0; i < count; ++i) {
                simcore::SimMessageData& data = session.message(messageId(size_t(i))).data;
                data.body = "message number " + std::to_string(i);
                data.sender = "user" + std::to_string(i % 50) + "@xmpp.corvane.example";
                data.serverTime = uint64_t(s) * 1000000 + uint64_t(i) + 1;
            }
            messages_ += count;
        }
        start();
    }

    static std::string sessionId(size_t i) { return "peer" + std::to_string(i) + "@xmpp.corvane.example"; }
    // The 64 conversations the benchmarks visit, spread over all of them.
    static size_t stride(size_t sessions) { return std::max<size_t>(1, sessions / 64); }
    static bool inWorkingSet(size_t s, size_t sessions) { return s % stride(sessions) == 0 && s / stride(sessions) < 64; }
    long messages() const { return messages_; }
    static std::string messageId(size_t i) { return "msg-" + std::to_string(i); }
    static KLMessengerAdapter* messenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }

private:
    long messages_ = 0;
};

// The id of a working set of 64 conversations spread over all of them.
std::string spread(size_t step, size_t sessions)
{
    return Sessions::sessionId(((step % 64) * Sessions::stride(sessions)) % sessions);
}

void BM_FindSessionByID(benchmark::State& state)
{
    const auto sessions = size_t(state.range(0));
    Sessions model{long(sessions)};
    size_t step = 0, found = 0;
    for (auto _ : state) {
        ns::Ref<KLMessageSessionAdapter> session = Sessions::messenger()->findSessionByID(spread(step++, sessions));
        found += session ? 1 : 0;
        benchmark::DoNotOptimize(session);
    }
    if (found != step)
        state.SkipWithError("a conversation was not found");
    state.counters["messages"] = double(model.messages());
    state.SetComplexityN(state.range(0));
}

void BM_SessionMessageByID(benchmark::State& state)
{
    const auto sessions = size_t(state.range(0));
    Sessions model{long(sessions)};
    size_t step = 0;
    std::string body;
    for (auto _ : state) {
        ns::Ref<KLMessageSessionAdapter> session = KLMessageSessionAdapter::withSessionID(spread(step, sessions));
        ns::Ref<KLMessageAdapter> message = session->getMessageByID(Sessions::messageId((step * 7) % kWorkingMessages));
        ++step;
        body = message ? message->m_msgBody : std::string();
        benchmark::DoNotOptimize(body);
    }
    if (body.empty())
        state.SkipWithError("no message was found");
    state.SetComplexityN(state.range(0));
}

void BM_NewestPage(benchmark::State& state)
{
    const auto sessions = size_t(state.range(0));
    Sessions model{long(sessions)};
    size_t step = 0, shown = 0;
    for (auto _ : state) {
        // Conversations with unread ones ask for twice 60, held to 80.
        ns::Ref<KLMessageSessionAdapter> session = KLMessageSessionAdapter::withSessionID(spread(step++, sessions));
        std::string request;
        const auto page = session->getNewestMessagesPageWithRequestID(&request, 60);
        shown = page ? page->size() : 0;
        benchmark::DoNotOptimize(shown);
    }
    if (shown == 0)
        state.SkipWithError("an empty page");
    state.counters["page"] = double(shown);
    state.SetComplexityN(state.range(0));
}

void BM_AllUnreadCount(benchmark::State& state)
{
    const auto sessions = size_t(state.range(0));
    Sessions model{long(sessions)};
    size_t step = 0;
    uint64_t total = 0;
    for (auto _ : state) {
        ns::Ref<KLMessageSessionAdapter> session = KLMessageSessionAdapter::withSessionID(spread(step++, sessions));
        total += session->allUnreadCount();
    }
    if (total == 0)
        state.SkipWithError("nothing unread");
    state.SetComplexityN(state.range(0));
}

void BM_GetChatSessions(benchmark::State& state)
{
    const auto sessions = size_t(state.range(0));
    Sessions model{long(sessions)};
    size_t listed = 0;
    for (auto _ : state) {
        listed = Sessions::messenger()->getChatSessions().size();
        benchmark::DoNotOptimize(listed);
    }
    if (listed != sessions)
        state.SkipWithError("conversations missing from the list");
    state.counters["per-session"] =
        benchmark::Counter(double(sessions), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}

} // namespace

#define CORVANE_SESSIONS_BENCH(name)                                                                                   \
    BENCHMARK(name)->ArgName("sessions")->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)

CORVANE_SESSIONS_BENCH(BM_FindSessionByID);
CORVANE_SESSIONS_BENCH(BM_SessionMessageByID);
CORVANE_SESSIONS_BENCH(BM_NewestPage);
CORVANE_SESSIONS_BENCH(BM_AllUnreadCount);
CORVANE_SESSIONS_BENCH(BM_GetChatSessions)->Unit(benchmark::kMicrosecond);
