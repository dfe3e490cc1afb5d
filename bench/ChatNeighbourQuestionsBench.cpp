// What one chat event asks of the Chats tab's neighbours, with 1,000 and
// 10,000 sessions and 5,000 and 50,000 contacts in the simulated messaging
// core, through the main-window module (its entry points, signed in, in
// virtual time): whether the session is starred, its session record
// (getSessionByID) and its peer's contact (getBuddyByJId). The time per
// event and the core calls per event ("core calls/event") must stay nearly
// flat as sessions and contacts grow (at most N^0.2): each question is one
// look-up by id. Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr long kContactsPerSession = 5;

class ChatNeighbours : public PTBenchModule {
public:
    explicit ChatNeighbours(long sessions) : PTBenchModule("chat-neighbours-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        for (long c = 0; c < sessions * kContactsPerSession; ++c) {
            simcore::SimBuddy& buddy = model.contact(jid(size_t(c)));
            std::string error;
            model.setField(buddy, "name", "Person " + std::to_string(c), error);
        }
        for (long s = 0; s < sessions; ++s) {
            simcore::SimChatSession& session = model.session(jid(size_t(s)));
            session.message("m-" + std::to_string(s)).data.serverTime = uint64_t(s) + 1;
        }
        start();
    }
    static std::string jid(size_t i) { return "peer" + std::to_string(i) + "@xmpp.corvane.example"; }
    uint64_t coreCalls() { return core().recorder().firstNumber() + core().recorder().calls().size(); }
};

// 64 sessions spread over all of them.
std::string spreadSession(size_t step, size_t sessions)
{
    const size_t stride = std::max<size_t>(1, sessions / 64);
    return ChatNeighbours::jid(((step % 64) * stride) % sessions);
}

void BM_ChatEventNeighbourQuestions(benchmark::State& state)
{
    const auto sessions = size_t(state.range(0));
    ChatNeighbours model{long(sessions)};
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users) {
        state.SkipWithError("not signed in");
        return;
    }
    size_t step = 0, answered = 0;
    const uint64_t before = model.coreCalls();
    for (auto _ : state) {
        const std::string id = spreadSession(step++, sessions);
        const bool starred = KLNewCommonAPI::isSessionStarred(id);
        ns::Ref<KLMessageSessionAdapter> session = KLNewCommonAPI::chatSessionWithID(id);
        ns::Ref<KLBuddyAdapter> peer = users->getBuddyByJId(id);
        answered += session && peer ? 1 : 0;
        benchmark::DoNotOptimize(starred);
    }
    if (answered != step)
        state.SkipWithError("a session or its peer was not found");
    state.counters["core calls/event"] = double(model.coreCalls() - before) / double(std::max<size_t>(step, 1));
    state.counters["contacts"] = double(sessions * kContactsPerSession);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ChatEventNeighbourQuestions)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond)->Complexity();
