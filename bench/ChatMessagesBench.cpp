// Conversations of 1,000, 10,000 and 100,000 messages and groups of up to
// 10,000 members in the simulated messaging core. Finding a message by id
// and copying it (the message adapter's refresh: the conversation, then
// the message by id, then its fields) must stay nearly flat as the
// conversation grows (the model keeps a map by id: at most N^0.2); copying
// a group (the session group adapter: every member through the contacts
// cache) must grow linearly with its members in instructions. In time it
// grows faster once the members no longer fit the caches: each member is
// a hash look-up by JID (bucket, node, the key's text, the next node) and
// a reference taken on its cached adapter, all in separate allocations.
// Under callgrind (the cache simulated at 1 MB), one copy from the filled
// cache at 1,000 -> 10,000 members: 1,999 -> 1,835 instructions per member,
// 8.3 -> 14.5 cache misses per member (5.0 -> 8.9 of them in the contacts
// cache's look-up); pinned, minimum of 3: 0.21 / 0.25 / 0.72 us per member
// at 100 / 1,000 / 10,000 (N^1.46 from 1,000 up) on a machine busy
// building. Read the instructions for the bound, in the last dump (the
// timed copy; its inclusive cost):
//   valgrind --tool=callgrind --cache-sim=yes --LL=1048576,8,64
//     --dump-before='KLMessengerAdapter::getGroupByID*'
//     --dump-after='KLMessengerAdapter::getGroupByID*'
//     ./ChatMessagesBench --benchmark_filter='GroupCopy/members:10000$' --benchmark_min_time=0.01
// The main-window module runs through its entry points over the simulated core, signed in, in virtual
// time; the core's call record keeps only the latest calls so that it
// costs the same at every size. Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "frame/PTUIModuleTesting.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"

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

constexpr const char* kSession = "team@conference.corvane.example";

// The module signed in over a core with one conversation of `messages`
// messages and one group of `members` members.
class Chat : public PTBenchModule {
public:
    Chat(long messages, long members) : PTBenchModule("chat-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        simcore::SimChatSession& session = model.session(kSession);
        for (long i = 0; i < messages; ++i) {
            simcore::SimMessageData& data = session.message(messageId(size_t(i))).data;
            data.type = int32_t(i % 3);
            data.body = "message number " + std::to_string(i);
            data.sender = "user" + std::to_string(i % 50) + "@xmpp.corvane.example";
            data.localTime = 1700000000000 + i;
        }
        simcore::SimGroup& group = model.group(kSession);
        group.data.name = "Team";
        group.data.owner = "user0@xmpp.corvane.example";
        for (long i = 0; i < members; ++i) {
            const std::string jid = "user" + std::to_string(i) + "@xmpp.corvane.example";
            simcore::SimBuddy& buddy = model.contact(jid);
            buddy.screenName = "User " + std::to_string(i);
            group.data.members.push_back(&buddy);
        }
        start();
    }

    static std::string messageId(size_t i) { return "msg-" + std::to_string(i); }
};

// A message of a working set of 64 spread over the conversation, refreshed
// from the core by its id.
void BM_MessageByID(benchmark::State& state)
{
    const auto messages = size_t(state.range(0));
    Chat chat(long(messages), 0);
    auto adapter = KLMessageAdapter::init();
    adapter->sessionID = kSession;
    const size_t stride = std::max<size_t>(1, messages / 64);
    size_t step = 0;
    for (auto _ : state) {
        adapter->m_msgID = Chat::messageId(((step++ % 64) * stride) % messages);
        adapter->update();
        benchmark::DoNotOptimize(adapter->m_msgBody);
    }
    if (adapter->m_msgBody.empty())
        state.SkipWithError("no message was found");
    state.SetComplexityN(state.range(0));
}

void BM_GroupCopy(benchmark::State& state)
{
    Chat chat(0, state.range(0));
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The first copy makes every member's entry in the contacts cache;
    // the copies timed find them there. Left in the loop, it weighed on the
    // largest group most, which runs the fewest iterations.
    if (messenger)
        messenger->getGroupByID(kSession);
    size_t members = 0;
    for (auto _ : state) {
        ns::Ref<KLSessionGroupAdapter> group = messenger ? messenger->getGroupByID(kSession) : nullptr;
        members = group ? group->getBuddyCount() : 0;
    }
    if (members != size_t(state.range(0)))
        state.SkipWithError("the group lost members");
    state.counters["members"] = double(members);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_MessageByID)
    ->ArgName("messages")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GroupCopy)
    ->ArgName("members")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
