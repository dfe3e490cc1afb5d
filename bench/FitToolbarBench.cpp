// The floating meeting toolbar's refresh while I share, in meetings of
// 100, 1,000 and 10,000 participants, through the module's entry points
// over the simulated core in virtual time. Each refresh re-reads every
// button's rule and resizes the window (updateUI of the toolbar window).
// Counters: user_list_walks per refresh (the participants count's walks of
// the core's user list: none while the list is unchanged, the counts being
// kept until the core's change number moves) and participants (the badge
// the strip shows).
// The growth of a refresh from 100 to 10,000 participants is
// log(t10k / t100) / log(100).
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLFitMgr.h"
#include "share/KLFitToolbarView.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"

#include "KCommonUI/KLButtons.h"

#include "ns/RunLoop.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class SharingMeeting : public ConfBenchModule {
public:
    explicit SharingMeeting(int participants) : ConfBenchModule("fit-toolbar-bench")
    {
        startMeetingWithParticipants(participants);
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (auto* sending = registry ? registry->sharingSendingController() : nullptr)
            sending->startShareWithWindowID(0, 1, KXConfSendingSharingController::kSharingTypeDesktop, true);
        ns::RunLoop::main().runFor(0.1);
    }
    KLFitToolbarWindow* toolbar() const
    {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
        KLFitMgr* fit = share ? share->getFitMgr() : nullptr;
        return fit ? fit->toolbarWindow() : nullptr;
    }
};

void BM_FitToolbarRefresh(benchmark::State& state)
{
    SharingMeeting meeting(int(state.range(0)));
    KLFitToolbarWindow* toolbar = meeting.toolbar();
    if (!toolbar) {
        state.SkipWithError("no floating toolbar");
        return;
    }
    const uint64_t walks0 = KLUserHelper::countWalksForBench();
    for (auto _ : state)
        toolbar->updateUI();
    const double refreshes = double(state.iterations());
    state.counters["user_list_walks"] = double(KLUserHelper::countWalksForBench() - walks0) / refreshes;
    KLButton* participants =
        toolbar->toolbarView() ? toolbar->toolbarView()->buttonWithTag(KLFitToolbarView::kTagParticipants) : nullptr;
    state.counters["participants"] = participants ? std::stod("0" + participants->badgeString()) : 0;
}
BENCHMARK(BM_FitToolbarRefresh)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
