// The status row's no-video banner over a gallery that hides the
// participants without video, in meetings of 100, 1,000 and 10,000
// (half of them without video). Two bursts, each of 1,000 changes that the
// core reports within one turn of the run loop, then that turn's end:
// - video: 1,000 participants start (or, the next time, stop) their video
//   (user event 3 each). The count is kept from the events, so the burst
//   costs the same whatever the meeting's size (exponent
//   log(t10000 / t100) / log(100) at most 0.2), reads the participant list
//   never (full_counts per burst 0), relays the row out once
//   (relayouts per burst 1) and shows the right count (count_ok 1);
// - audio: 1,000 participants' audio changes in one audio list, the banner's
//   named talker among them muting: the banner goes back to the count with
//   one relayout (relayouts 1), the same cost at every size.
// What the core's coalesced notices do 0.15 and 0.5 s later (the gallery's
// list, the toolbar) is the gallery's own work, settled outside the timing.
// The module runs through its entry points over the simulated core, in
// virtual time. Measured (gcc, optimised, CPU time per burst) at 100 /
// 1,000 / 10,000 participants:
//   video burst   5.7 / 5.1 / 5.8 ms: exponent 0.00; relayouts 1,
//                 full_counts 0, count_ok 1 at every size
//   audio burst   31.1 / 22.3 / 21.6 ms: exponent below 0 (the audio
//                 notices' other observers dominate); relayouts 1
#include "ConfBenchModule.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KLActiveTalkingButton.h"
#include "toolbar/KLNoVideoUserCounter.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfWallViewController.h"

#include "ns/RunLoop.h"
#include "simcore/SimConfObjects.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFirstUser = 100;
constexpr int kBurst = 1000;

class BannerMeeting : public ConfBenchModule {
public:
    explicit BannerMeeting(int participants) : ConfBenchModule("talking-banners-bench"), participants_(participants)
    {
        auto& conf = core().confApp();
        for (int i = 0; i < participants; ++i) {
            auto& user = conf.addUser(kFirstUser + uint32_t(i), "User " + std::to_string(i));
            // Even ones send video, odd ones do not.
            user.set(16, ns::Array{1, i % 2 == 0 ? 1 : 0, int64_t((720u << 16) | 1280u), 2});
            user.set(15, ns::Array{0, 0, 1, 0, int64_t(0)});
        }
        conf.setMyUserId(kFirstUser);
        core().setAnswer("IRnxVideoAPI", 2, 4, 1);
        conf.videoSim().setHideNoVideoUsers(true);
        startReadyMeeting();
        if (KXConfMainWindow* window = KXConfUIMgr::sharedMainWindow())
            window->setFrame(ns::Rect(0, 0, 1430, 890), true);
        fire("video", {std::to_string(kFirstUser + 2), "on"});
        settle();
        core().recorder().setLimit(4096);
    }

    static KXConfButtonContainer* box()
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
        return toolbar ? toolbar->buttonContainer() : nullptr;
    }
    static KLActiveTalkingButton* banner()
    {
        KXConfButtonContainer* container = box();
        return container ? dynamic_cast<KLActiveTalkingButton*>(
                               container->viewWithTag(KXConfButtonContainer::kNoVideoBannerTag))
                         : nullptr;
    }
    bool ready() const
    {
        KLActiveTalkingButton* shown = banner();
        return shown && !shown->isHidden() && shown->title() == countTitle();
    }
    std::string countTitle() const
    {
        return "Total non-video participants: " +
               std::to_string(KXConfHelper::sharedConfHelper()->getNoVideoUserCount());
    }
    // The odd participants, 1,000 of them with repeats in a small meeting,
    // start (on) or stop their video, each reported by the core.
    void videoBurst(bool on)
    {
        const int silent = participants_ / 2;
        for (int i = 0; i < kBurst; ++i) {
            const uint32_t user = kFirstUser + 1 + 2 * uint32_t(i % silent);
            fire("video", {std::to_string(user), on ? "on" : "off"});
        }
    }
    // One participant without video talks and the gallery names them.
    void nameTalker(uint32_t talker)
    {
        core().confApp().user(talker)->set(15, ns::Array{0, 0, 0, 1, int64_t(1)});
        fire("conf-ui", {"6", "18", std::to_string(talker)});
        turn();
    }
    // 1,000 participants' audio in one list; the talker mutes among them.
    void audioBurst(uint32_t talker)
    {
        core().confApp().user(talker)->set(15, ns::Array{0, 0, 1, 0, int64_t(1)});
        if (audioWords_.empty()) {
            for (int i = 0; i < kBurst - 1; ++i)
                audioWords_ += std::to_string(kFirstUser + uint32_t(i % participants_)) + ":0,";
            audioWords_ += std::to_string(talker) + ":0";
        }
        fire("conf-ui", {"7", "9", std::to_string(kBurst), audioWords_});
    }
    // The rest of the turn: what the burst left for its end.
    static void turn() { ns::RunLoop::main().runFor(0.01); }
    void settle()
    {
        ns::RunLoop::main().runFor(1);
        core().recorder().clear();
    }
    int participants() const { return participants_; }

private:
    int participants_;
    std::string audioWords_;
};

void BM_NoVideoBannerVideoBurst(benchmark::State& state)
{
    BannerMeeting meeting(int(state.range(0)));
    if (!meeting.ready()) {
        state.SkipWithError("the gallery shows no count of participants without video");
        return;
    }
    KLNoVideoUserCounter& counter = BannerMeeting::box()->noVideoUserCounter();
    uint64_t relayouts = 0;
    uint64_t fullCounts = 0;
    bool countOk = true;
    bool on = true;
    for (auto _ : state) {
        const uint64_t relayouts0 = BannerMeeting::box()->relayoutCount();
        const uint64_t counts0 = counter.fullCounts();
        meeting.videoBurst(on);
        BannerMeeting::turn();
        relayouts += BannerMeeting::box()->relayoutCount() - relayouts0;
        fullCounts += counter.fullCounts() - counts0;
        state.PauseTiming();
        countOk = countOk && BannerMeeting::banner()->title() == meeting.countTitle();
        meeting.settle();
        on = !on;
        state.ResumeTiming();
    }
    const double bursts = double(state.iterations());
    state.SetItemsProcessed(int64_t(bursts) * kBurst);
    state.counters["relayouts"] = double(relayouts) / bursts;
    state.counters["full_counts"] = double(fullCounts) / bursts;
    state.counters["count_ok"] = countOk ? 1 : 0;
}
BENCHMARK(BM_NoVideoBannerVideoBurst)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_NoVideoBannerAudioBurst(benchmark::State& state)
{
    BannerMeeting meeting(int(state.range(0)));
    if (!meeting.ready()) {
        state.SkipWithError("the gallery shows no count of participants without video");
        return;
    }
    const uint32_t talker = kFirstUser + 1;
    uint64_t relayouts = 0;
    bool backToCount = true;
    for (auto _ : state) {
        state.PauseTiming();
        meeting.nameTalker(talker);
        const bool named = BannerMeeting::banner()->isTalking();
        const uint64_t relayouts0 = BannerMeeting::box()->relayoutCount();
        state.ResumeTiming();
        meeting.audioBurst(talker);
        BannerMeeting::turn();
        relayouts += BannerMeeting::box()->relayoutCount() - relayouts0;
        state.PauseTiming();
        backToCount = backToCount && named && !BannerMeeting::banner()->isTalking();
        meeting.settle();
        state.ResumeTiming();
    }
    const double bursts = double(state.iterations());
    state.SetItemsProcessed(int64_t(bursts) * kBurst);
    state.counters["relayouts"] = double(relayouts) / bursts;
    state.counters["back_to_count"] = backToCount ? 1 : 0;
}
BENCHMARK(BM_NoVideoBannerAudioBurst)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
