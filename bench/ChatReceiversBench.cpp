// The meeting chat's receiver list in a webinar of N panelists and N
// attendees chatted with (N 1,000 and 10,000; the rebuild also at 2,000 and
// 4,000), the local user host, the module running through its entry points
// over the simulated core:
//   BM_RebuildReceivers  the whole list is rebuilt: O(N)
//   BM_UserUpdateBurst   100 user events in one run-loop pass, then the
//                        pass: one rebuild, so it costs one rebuild (O(N))
//                        and not 100
//   BM_SelectById        a receiver is chosen by id: through the list's
//                        index, growing by at most N^0.2
//   BM_ItemById          a receiver's node found by id in the whole tree
//                        (getItemByID, as a send and the privilege checks
//                        ask): through the index rebuilt with the tree,
//                        growing by at most N^0.2; a third of the ids are
//                        not listed
#include "ConfBenchModule.h"

#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXConfChatMgr.h"
#include "frame/loader/KXConfUIMgr.h"

#include "ns/RunLoop.h"
#include "simcore/SimConfQAPoll.h"
#include "simcore/SimMeetingChat.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class ReceiversWebinar : public ConfBenchModule {
public:
    explicit ReceiversWebinar(int count) : ConfBenchModule("chat-receivers-bench"), count_(count)
    {
        core().recorder().setLimit(1);
        auto& conf = core().confApp();
        conf.addUser(1, "Me");
        conf.setMyUserId(1);
        for (int i = 0; i < count; ++i)
            conf.addUser(uint32_t(100 + i), "Panelist " + std::to_string(i));
        for (int i = 0; i < count; ++i) {
            const uint32_t id = uint32_t(1'000'000 + i);
            conf.qaSim().addAttendee(id, "Attendee " + std::to_string(i));
            conf.chatSim().addChattedAttendee(id);
        }
        core().setAnswer("IRnxConfContext", 0, 63, 1);
        core().setAnswer("IRnxConfStatus", 0, 2, 1);
        startReadyMeeting();
        ns::RunLoop::main().runFor(1.5);
    }
    KXConfChatMgr* chat() const
    {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        return registry ? registry->chatMgr() : nullptr;
    }
    KXChatInMeetingWindowCtrl* controller() const
    {
        return chat() ? chat()->chatInMeetingWindowController() : nullptr;
    }
    int count() const { return count_; }

private:
    int count_;
};

bool listed(benchmark::State& state, const ReceiversWebinar& webinar)
{
    KXChatInMeetingWindowCtrl* ctrl = webinar.controller();
    if (!ctrl || ctrl->receivers().size() < size_t(2 * webinar.count())) {
        state.SkipWithError("the receivers were not listed");
        return false;
    }
    return true;
}

// The i-th id asked for: attendees and panelists in turn, and with
// unlisted every third id not in the list.
int receiverId(int i, int count, bool unlisted)
{
    if (unlisted && i % 3 == 0)
        return 500'000 + i % count;
    return i % 2 ? 1'000'000 + (i * 7) % count : 100 + (i * 13) % count;
}

void BM_RebuildReceivers(benchmark::State& state)
{
    ReceiversWebinar webinar(int(state.range(0)));
    if (!listed(state, webinar))
        return;
    for (auto _ : state)
        webinar.controller()->updateUserList();
    state.counters["entries"] = double(webinar.controller()->receivers().size());
}

void BM_UserUpdateBurst(benchmark::State& state)
{
    ReceiversWebinar webinar(int(state.range(0)));
    if (!listed(state, webinar))
        return;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            webinar.chat()->onUserUpdated();
        ns::RunLoop::main().runUntilIdle();
    }
}

void BM_SelectById(benchmark::State& state)
{
    ReceiversWebinar webinar(int(state.range(0)));
    if (!listed(state, webinar))
        return;
    KXChatInMeetingWindowCtrl* ctrl = webinar.controller();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ctrl->selectFriendById(receiverId(++i, webinar.count(), false), std::string(), true));
}

void BM_ItemById(benchmark::State& state)
{
    ReceiversWebinar webinar(int(state.range(0)));
    if (!listed(state, webinar))
        return;
    KXChatInMeetingWindowCtrl* ctrl = webinar.controller();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ctrl->getItemByID(receiverId(++i, webinar.count(), true)));
}

BENCHMARK(BM_RebuildReceivers)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserUpdateBurst)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectById)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemById)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

} // namespace
