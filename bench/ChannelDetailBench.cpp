// The Contacts tab's channel pane (signed in, in virtual time) over a
// channel of 1,000 and 10,000 members: showing the channel sorts the
// members once (admins first, then names ignoring case), so the time grows
// as M log M; a buddy update finds its row through the JID index and
// redraws that row alone, so its time must not grow with the channel
// (read the sizes side by side). Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "channels/KLChannelDetailViewController.h"
#include "channels/KLChannelModule.h"

#include "ns/RunLoop.h"
#include "ns/View.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* kBenchChannel = "big@conference.xmpp.corvane.example";

class ChannelDetailModule : public PTBenchModule {
public:
    explicit ChannelDetailModule(long members) : PTBenchModule("channel-detail-bench")
    {
        std::string list;
        for (long i = 0; i < members; ++i) {
            simcore::SimBuddy& buddy = core().messenger().contact(jid(i));
            buddy.screenName = "Person " + std::to_string((i * 7919) % members);
            list += (i ? "," : "") + jid(i);
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        core().fireEvent("im-set", {"group", kBenchChannel, "name=Big", "channel=1", "in-group=1", "flag=8",
                                    "owner=" + jid(members / 2), "admins=" + jid(members / 3), "members=" + list},
                         error);
        ns::RunLoop::main().runFor(0.1);
        pane = ns::make<KLChannelDetailViewController>();
        pane->view()->setFrame({0, 0, 600, 600});
    }
    ~ChannelDetailModule() { pane->cleanUp(); }

    static std::string jid(long i) { return "m" + std::to_string(i) + "@xmpp.corvane.example"; }
    ns::Ref<KLChannelDetailViewController> pane;
};

void BM_ChannelDetailShow(benchmark::State& state)
{
    ChannelDetailModule module{long(state.range(0))};
    for (auto _ : state) {
        module.pane->setChannelId(kBenchChannel);
        benchmark::DoNotOptimize(module.pane->channelMembers().size());
        module.pane->setChannelId("");
    }
    state.SetComplexityN(state.range(0));
}

void BM_ChannelDetailBuddyUpdate(benchmark::State& state)
{
    ChannelDetailModule module{long(state.range(0))};
    module.pane->setChannelId(kBenchChannel);
    const std::vector<std::string> jids{ChannelDetailModule::jid(0)};
    for (auto _ : state)
        module.pane->updateBuddyInfoWithJids(jids);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ChannelDetailShow)->ArgName("members")->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ChannelDetailBuddyUpdate)
    ->ArgName("members")
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
