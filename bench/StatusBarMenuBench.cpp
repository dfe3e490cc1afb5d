// Opening the menu-bar status menu in a ready meeting of 10, 1,000 and
// 10,000 participants, through the module's entry points over the simulated
// core, in virtual time: each opening clicks the icon, which builds the
// meeting's menu anew (titles, counts and groups from the meeting's state),
// pops it up and dismisses it. The menu reads counts from the core, never
// the roster, so an opening costs the same however many take part: the
// growth, log(t10000 / t10) / log(1000), is about 0.
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "toolbar/KLStatusBarMenuMgr.h"

#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/StatusBar.h"
#include "ns/StatusItem.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

class StatusMenuMeeting : public ConfBenchModule {
public:
    explicit StatusMenuMeeting(int participants) : ConfBenchModule("status-menu-bench")
    {
        auto& conf = core().confApp();
        conf.addUser(1, "Me");
        for (int i = 1; i < participants; ++i)
            conf.addUser(uint32_t(100 + i), "Participant " + std::to_string(i));
        conf.setMyUserId(1);
        // A host sending a share: every group of the menu is built.
        conf.user(1)->set(37, 1);
        core().setAnswer("IRnxShareAPI", 0, 5, 2);
        startReadyMeeting();
        ns::RunLoop::main().runFor(0.1);
        core().recorder().setLimit(4096);
    }
};

void BM_StatusMenuOpen(benchmark::State& state)
{
    StatusMenuMeeting meeting(int(state.range(0)));
    auto items = ns::StatusBar::systemStatusBar().statusItems();
    if (items.empty()) {
        state.SkipWithError("no status item");
        return;
    }
    ns::StatusItem* icon = items.back().get();
    size_t rows = 0;
    std::string participants;
    ns::ModalResponder::Scope user([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        rows = request.items.size();
        for (ns::MenuItem* item : request.items)
            if (item->tag() == KLStatusBarMenuMgr::kTagParticipants)
                participants = item->title();
        return ns::ModalResponder::kNoItem;
    });
    for (auto _ : state) {
        icon->performClick();
        meeting.core().recorder().clear();
    }
    state.counters["rows"] = double(rows);
    state.counters["participants"] = double(state.range(0));
    state.SetLabel(participants);
}
BENCHMARK(BM_StatusMenuOpen)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
