// Channels and group chats at the main-window module's real messenger
// adapter and sink (running through its entry points, signed in, in
// virtual time) over 100, 1,000 and 10,000 groups:
// - getAllChannels must grow as G log G (read the complexity fit);
// - a group event (members added to one group, with its line in the
//   conversation) must cost nearly the same at every size: at most G^0.2,
//   the exponent being log(time at 10,000 / time at 100) / log(100);
// - a page of public channels read from a search of 1,000 results costs its
//   page: pages of 10, 100 and 1,000 grow linearly in the page, not in the
//   results.
// Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLPublicRoomInfo.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "core/IKeloMessenger.h"
#include "core/IKeloMessengerUI.h"
#include "ns/RunLoop.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The module signed in over a core with `groups` groups I am in, each with
// me and two members, named in a scattered order; and a public search
// catalogue of `rooms` channels.
class GroupsModule : public PTBenchModule {
public:
    GroupsModule(long groups, long rooms) : PTBenchModule("groups-bench"), groups_(groups)
    {
        simcore::SimMessenger& model = core().messenger();
        simcore::SimBuddy& ann = model.contact("ann@xmpp.corvane.example");
        ann.screenName = "Ann";
        simcore::SimBuddy& bo = model.contact("bo@xmpp.corvane.example");
        bo.screenName = "Bo";
        for (long i = 0; i < groups; ++i) {
            simcore::SimGroup& group = model.group(id(i));
            group.data.name = "Group " + std::to_string((i * 7919) % groups);
            group.data.flag = i % 2 ? 8 : 16;
            group.data.inGroup = true;
            group.data.members = {&model.myself(), &ann, &bo};
        }
        for (long i = 0; i < rooms; ++i) {
            PublicRoom_s room;
            room.strName = "Room " + std::to_string(i);
            room.strJid = "room" + std::to_string(i) + "@conference.xmpp.corvane.example";
            model.publicRoomSearch().catalogue.push_back(room);
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }

    static std::string id(long i) { return "group" + std::to_string(i) + "@conference.xmpp.corvane.example"; }
    ns_kelo_messager::IKeloMessengerUI* sink() { return core().messenger().uiSink(); }
    long groups() const { return groups_; }

private:
    long groups_;
};

KLMessengerAdapter* benchMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

void BM_AllChannels(benchmark::State& state)
{
    GroupsModule module{long(state.range(0)), 0};
    size_t kept = 0;
    for (auto _ : state) {
        kept = benchMessenger()->getAllChannels().size();
        benchmark::DoNotOptimize(kept);
    }
    if (long(kept) != module.groups())
        state.SkipWithError("channels were lost");
    state.SetComplexityN(state.range(0));
}

void BM_MembersAddedEvent(benchmark::State& state)
{
    GroupsModule module{long(state.range(0)), 0};
    auto* sink = module.sink();
    if (!sink) {
        state.SkipWithError("no messaging callbacks registered");
        return;
    }
    ns_kelo_messager::GroupOperation_s operation;
    operation.strActorID = simcore::SimMessenger::kDemoJid;
    operation.members = {{"ann@xmpp.corvane.example", "Ann"}};
    operation.strMessageID = "m";
    long step = 0;
    for (auto _ : state) {
        operation.strGroupID = GroupsModule::id((step++ * 61) % module.groups());
        sink->OnGroupMembersAdded(operation);
    }
    state.SetComplexityN(state.range(0));
}

void BM_PublicRoomPage(benchmark::State& state)
{
    GroupsModule module{100, 1000};
    KLMessengerAdapter* messenger = benchMessenger();
    // One search of every channel, all pages loaded.
    if (!messenger->searchPublicRoom(std::string("Room"))) {
        state.SkipWithError("the search did not start");
        return;
    }
    for (int page = 0; page < 20; ++page)
        messenger->getNextPageOfPublicRooms();
    const int64_t count = state.range(0);
    size_t read = 0;
    for (auto _ : state) {
        const auto rooms = messenger->getPublicRoomsWithKey(std::string("Room"), count, 0);
        read = rooms ? rooms->size() : 0;
        benchmark::DoNotOptimize(read);
    }
    if (int64_t(read) != count)
        state.SkipWithError("the page is short");
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_AllChannels)
    ->ArgName("groups")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_MembersAddedEvent)->ArgName("groups")->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PublicRoomPage)->ArgName("page")->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);
