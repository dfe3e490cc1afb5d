// The share manager's hot paths, the module running through its entry
// points over the simulated sharing core in virtual time:
// - a filter reset with 100, 1,000 and 10,000 shareable windows must make
//   one core call per window ("calls_per_window" stays 1), and one
//   shareable-window change at most two ("calls_per_change" at most 2);
// - the share on screen stopping, and starting again, with 10, 100 and
//   1,000 other shares running: the time per event may grow at most as
//   N^0.2 (the next share is the first eligible source, and the simulated
//   core finds a source by its user at once).
#include "ConfBenchModule.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"

#include "KCommonUI/KLShareWindowMonitor.h"
#include "ns/NotificationCenter.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/WindowList.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimConfObjects.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class ShareMeeting : public ConfBenchModule {
public:
    ShareMeeting() : ConfBenchModule("share-bench")
    {
        KLShareWindowMonitor::resetForTesting();
        ns::WindowList::resetForTesting();
        startTwoPersonMeeting();
    }
    ~ShareMeeting() { KLShareWindowMonitor::resetForTesting(); }

    KLShareMgr* share() const { return KXConfUIMgr::sharedUIMgr()->shareMgr(); }
    simcore::SimShareAPI& api() { return core().confApp().shareSim(); }
    size_t filterCalls() { return core().recorder().count("IRnxShareAPI", 0, 27); }

    // Windows of another owner that the window server lists, registered as
    // shareable.
    void addShareableWindows(int count)
    {
        ns::SimulatedWindowListBackend* windows = ns::WindowList::simulated();
        for (int i = 0; i < count; ++i) {
            ns::WindowListEntry entry;
            entry.ownerName = "Deck";
            entry.bounds = ns::Rect(10, 10, 100, 100);
            KLShareWindowMonitor::sharedMonitor()->addShareableWindow(windows->openWindow(entry));
        }
    }
};

void BM_FilterReset(benchmark::State& state)
{
    ShareMeeting meeting;
    const int windows = int(state.range(0));
    meeting.addShareableWindows(windows);
    meeting.api().setWindowFilterActive(1);
    meeting.core().recorder().setLimit(0);
    size_t calls = 0;
    int64_t resets = 0;
    for (auto _ : state) {
        meeting.core().recorder().clear();
        meeting.share()->resetWindowFilterStatus();
        calls += meeting.filterCalls();
        ++resets;
    }
    // The meeting window and its share bar are filtered too.
    const double meetingWindows = 2;
    state.counters["calls_per_window"] = (double(calls) / double(resets) - meetingWindows) / windows;
}
BENCHMARK(BM_FilterReset)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ShareableWindowChange(benchmark::State& state)
{
    ShareMeeting meeting;
    meeting.addShareableWindows(int(state.range(0)));
    meeting.core().recorder().setLimit(0);
    size_t calls = 0;
    int64_t changes = 0;
    uint32_t number = 1;
    for (auto _ : state) {
        meeting.core().recorder().clear();
        ns::NotificationCenter::defaultCenter().postNotificationName(
            kKLShareableWindowsDidChanged, nullptr,
            ns::Dict{{kKLShareableWindowsChangeOldKey, int64_t(number)},
                     {kKLShareableWindowsChangeNewKey, int64_t(number + 1)}});
        number += 2;
        calls += meeting.filterCalls();
        ++changes;
    }
    state.counters["calls_per_change"] = double(calls) / double(changes);
}
BENCHMARK(BM_ShareableWindowChange)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ShownShareStopsAndStartsAgain(benchmark::State& state)
{
    ShareMeeting meeting;
    const int sources = int(state.range(0));
    auto& conf = meeting.core().confApp();
    for (int i = 0; i < sources; ++i) {
        const uint32_t user = uint32_t(100 + i);
        conf.addUser(user, "P" + std::to_string(user));
        meeting.fire("share", {std::to_string(user), "on"});
    }
    ns::RunLoop::main().runFor(0.1);
    KXConfSharingMainViewController* shown = KXConfUIMgr::sharedMainUIMgr()->sharingViewController();
    for (auto _ : state) {
        const std::string user = std::to_string(shown ? shown->getShareViewUserId() : 100);
        meeting.fire("share", {user, "off"});
        meeting.fire("share", {user, "on"});
        ns::RunLoop::main().runFor(0.01);
    }
    state.counters["sources"] = double(meeting.api().GetShareSourceCount());
}
BENCHMARK(BM_ShownShareStopsAndStartsAgain)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
