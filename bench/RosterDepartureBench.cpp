// A mass departure: 500 participants leave within one second, each reported
// by the core as its own roster change. The hub must merge the departures
// into one refresh of the participant list (the side panel's title and the
// quick-start panel), while the toolbar still hears every departed id. The
// module runs through its entry points over the simulated core, in virtual
// time; "list_rebuilds" must stay 1 and "departures_told" equal the count.
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

struct CountingSidePanel : KLSidePanelMgr {
    void updateParticipantTitle() override { ++refreshes; }
    int refreshes = 0;
};

struct CountingToolbar : KXConfToolbarController {
    void userLeftById(uint32_t) override { ++departures; }
    int departures = 0;
};

// One ready meeting of `participants` users.
class Meeting : public ConfBenchModule {
public:
    explicit Meeting(int participants) : ConfBenchModule("roster-bench"), participants_(participants)
    {
        core().confApp().addUser(1, "Me");
        core().confApp().setMyUserId(1);
        startReadyMeeting();
        ns::RunLoop::main().runFor(1.0);
        if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr()) {
            main->setSidePanelMgr(sidePanel_);
            main->setToolbarController(toolbar_);
        }
    }

    // Every participant leaves, one roster change each, spread over one
    // second; then the merged refresh runs.
    void everyoneLeaves()
    {
        sidePanel_->refreshes = 0;
        toolbar_->departures = 0;
        const double gap = 1.0 / participants_;
        for (int i = 0; i < participants_; ++i) {
            fire("conf-ui", {"7", "2", "1", std::to_string(1000 + i) + ":3"});
            ns::RunLoop::main().runFor(gap);
        }
        ns::RunLoop::main().runFor(0.2);
    }

    int refreshes() const { return sidePanel_->refreshes; }
    int departures() const { return toolbar_->departures; }

private:
    int participants_;
    ns::Ref<CountingSidePanel> sidePanel_ = ns::make<CountingSidePanel>();
    ns::Ref<CountingToolbar> toolbar_ = ns::make<CountingToolbar>();
};

void BM_MassDeparture(benchmark::State& state)
{
    Meeting meeting(int(state.range(0)));
    for (auto _ : state)
        meeting.everyoneLeaves();
    state.counters["list_rebuilds"] = double(meeting.refreshes());
    state.counters["departures_told"] = double(meeting.departures());
}
BENCHMARK(BM_MassDeparture)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
