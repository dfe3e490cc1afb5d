// The channel module and the channel list at the main-window module
// (running through its entry points, signed in, in virtual time) over
// 1,000 and 10,000 channels, and a channel of 1,000 and 10,000 members:
// - the module's getAllChannels must grow as G log G (read the fit);
// - a node look-up by channel id and a star move (the node leaves one
//   section for its sorted place in the other) must cost at most N^0.2:
//   log(time at 10,000 / time at 1,000) / log(10) at most 0.2;
// - a member event (one member added to the cached channel, then removed)
//   likewise at most M^0.2 in the channel's members.
// Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "channels/KLChannelDataSource.h"
#include "channels/KLChannelModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The module signed in over a core with `channels` channels I am in
// (every third a group chat, for the module's list), named in a scattered
// order, and one channel "big" of `members` members besides me.
class ChannelsModule : public PTBenchModule {
public:
    ChannelsModule(long channels, long members) : PTBenchModule("channels-bench"), channels_(channels)
    {
        simcore::SimMessenger& model = core().messenger();
        simcore::SimBuddy& ann = model.contact("ann@xmpp.corvane.example");
        ann.screenName = "Ann";
        model.contact(kJoiner).screenName = "Joiner";
        for (long i = 0; i < channels; ++i) {
            simcore::SimGroup& group = model.group(id(i));
            group.data.name = "Channel " + std::to_string((i * 7919) % channels);
            group.data.flag = i % 3 == 2 ? 80 : 8;
            group.data.inGroup = true;
            group.data.members = {&model.myself(), &ann};
        }
        simcore::SimGroup& big = model.group(kBig);
        big.data.name = "Big";
        big.data.flag = 8;
        big.data.inGroup = true;
        big.data.owner = model.myself().jid;
        big.data.members = {&model.myself()};
        for (long i = 0; i < members; ++i) {
            simcore::SimBuddy& member = model.contact("member" + std::to_string(i) + "@xmpp.corvane.example");
            member.screenName = "Member " + std::to_string(i);
            big.data.members.push_back(&member);
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }

    static constexpr const char* kBig = "big@conference.xmpp.corvane.example";
    static constexpr const char* kJoiner = "joiner@xmpp.corvane.example";
    static std::string id(long i) { return "channel" + std::to_string(i) + "@conference.xmpp.corvane.example"; }
    long channels() const { return channels_; }

private:
    long channels_;
};

void BM_ModuleAllChannels(benchmark::State& state)
{
    ChannelsModule module{long(state.range(0)), 0};
    KLChannelModule* channels = KLChannelModule::shareInstance();
    size_t kept = 0;
    for (auto _ : state) {
        kept = channels->getAllChannels().size();
        benchmark::DoNotOptimize(kept);
    }
    // The big channel besides the others.
    if (long(kept) != module.channels() + 1)
        state.SkipWithError("channels were lost");
    state.SetComplexityN(state.range(0));
}

// A channel list built over the module's channels.
ns::Ref<KLChannelDataSource> builtList()
{
    auto list = ns::make<KLChannelDataSource>();
    list->init();
    list->buildNode();
    return list;
}

void BM_ChannelNodeLookup(benchmark::State& state)
{
    ChannelsModule module{long(state.range(0)), 0};
    const ns::Ref<KLChannelDataSource> list = builtList();
    long step = 0;
    ns::TreeNode* found = nullptr;
    for (auto _ : state) {
        // Channels only (multiples of three): every third id is a group chat and has no node.
        found = list->getNodeByGroupId(ChannelsModule::id((step++ * 61) % (module.channels() / 3) * 3));
        benchmark::DoNotOptimize(found);
    }
    if (!found)
        state.SkipWithError("no node");
    list->cleanUp();
    state.SetComplexityN(state.range(0));
}

void BM_ChannelStarMove(benchmark::State& state)
{
    ChannelsModule module{long(state.range(0)), 0};
    const ns::Ref<KLChannelDataSource> list = builtList();
    size_t moves = 0;
    list->moveChannel = [&moves](ns::TreeNode*, size_t, ns::TreeNode*, size_t, ns::TreeNode*) { ++moves; };
    auto& center = ns::NotificationCenter::defaultCenter();
    long step = 0;
    for (auto _ : state) {
        // Starred, then back among the others: two moves.
        const std::string id = ChannelsModule::id((step++ * 3 * 61) % module.channels());
        for (bool starred : {true, false})
            center.postNotificationName(KLNewCommonAPIKeys::kIM_ChatsStarredSessions, nullptr,
                                        {{KLNewCommonAPIKeys::kSessionID, ns::Value(id)},
                                         {KLNewCommonAPIKeys::kIsStarred, ns::Value(starred)}});
    }
    if (moves == 0)
        state.SkipWithError("nothing moved");
    list->cleanUp();
    state.SetComplexityN(state.range(0));
}

void BM_ChannelMemberEvent(benchmark::State& state)
{
    ChannelsModule module{10, long(state.range(0))};
    KLChannelModule* channels = KLChannelModule::shareInstance();
    const ns::Ref<KLSessionGroupAdapter> big = channels->getChannelById(ChannelsModule::kBig);
    if (!big || long(big->getBuddyCount()) != state.range(0) + 1) {
        state.SkipWithError("the channel's members did not load");
        return;
    }
    const std::vector<std::string> joiner = {ChannelsModule::kJoiner};
    for (auto _ : state) {
        channels->didAddGroupMember(0, "ann@xmpp.corvane.example", ChannelsModule::kBig, joiner, {}, 0, 0, "r");
        channels->didRemoveGroupMember(0, "ann@xmpp.corvane.example", ChannelsModule::kBig, joiner, 0);
    }
    if (long(big->getBuddyCount()) != state.range(0) + 1)
        state.SkipWithError("the members changed");
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ModuleAllChannels)
    ->ArgName("channels")
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_ChannelNodeLookup)->ArgName("channels")->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ChannelStarMove)->ArgName("channels")->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ChannelMemberEvent)->ArgName("members")->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);
