// The gallery in a meeting of 100, 1,000 and 10,000 participants, all
// sending video, on pages of 25 and of 49 (the 49-video setting in a large
// window). Three costs:
// - a page flip (the next page, then back): the work of the page, so the
//   exponent log(t10000 / t100) / log(100) must stay at most 0.2;
// - a speaker change on the first page (someone from the last page starts
//   talking and replaces the longest silent): also the work of the page,
//   exponent at most 0.2;
// - a roster rebuild (the list filtered again from the core's users): at
//   most O(N log N), exponent at most about 1.1.
// The counter live_tiles (cells on screen plus pooled) must stay within a
// page plus the pool. The module runs through its entry points over the
// simulated core, in virtual time. Measured (gcc, optimised, CPU time) at
// 100 / 1,000 / 10,000 participants, pages of 25 and 49:
//   page flip      4.9 / 5.3 / 6.1 ms and 12.7 / 11.0 / 11.9 ms: exponents
//                  0.05 and 0; before the cells' places were kept between
//                  flips (the layout counts the video users each time) it
//                  was 8.3 / 12.3 / 49.4 ms, exponent 0.39;
//   first-page speaker  0.84 / 0.92 / 1.13 ms and 1.81 / 1.83 / 1.96 ms:
//                  exponents 0.06 and 0.02 (minimum of 5, pinned to one
//                  core); run just before it, the build whose speaker
//                  change still asked the core for every participant's
//                  record to find the pinned user gave 0.78 / 1.06 /
//                  1.55 ms and 2.75 / 2.82 / 4.28 ms, exponents 0.15 and
//                  0.10 (N^0.22 under other loads);
//   roster rebuild 0.72 / 5.3 / 40.9 ms and 3.3 / 7.2 / 42.7 ms: exponents
//                  0.88 and 0.56;
//   live_tiles 25 and 49: the page; the pool empties as cells come back.
#include "ConfBenchModule.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KLConfWallView.h"
#include "video/KLConfWallViewController.h"

#include "ns/Window.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class GalleryMeeting : public ConfBenchModule {
public:
    GalleryMeeting(int participants, int pageSize) : ConfBenchModule("gallery-pages-bench"), participants_(participants)
    {
        auto& conf = core().confApp();
        for (int i = 0; i < participants; ++i) {
            auto& user = conf.addUser(uint32_t(100 + i), "User " + std::to_string(i));
            user.set(16, ns::Array{1, 1, int64_t((720u << 16) | 1280u), 2});
            user.set(15, ns::Array{0, 0, 0, 0, int64_t(0)});
        }
        conf.setMyUserId(100);
        // The user chose the gallery last time.
        core().setAnswer("IRnxVideoAPI", 2, 4, 1);
        KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloEnableShow49WallViewKey, pageSize == 49);
        startReadyMeeting();
        if (KXConfMainWindow* window = KXConfUIMgr::sharedMainWindow())
            window->setFrame(ns::Rect(0, 0, 1430, 890), true);
        fire("video", {"101", "on"});
        ns::RunLoop::main().runFor(1);
        if (KLConfWallViewController* wall = gallery())
            wall->relayoutUI();
        ns::RunLoop::main().runFor(0.1);
    }
    ~GalleryMeeting() { KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloEnableShow49WallViewKey, false); }

    static KLConfWallViewController* gallery()
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        return main ? main->wallViewController() : nullptr;
    }
    bool ready(int pageSize) const
    {
        KLConfWallViewController* wall = gallery();
        return wall && wall->isWallViewMode() && int(wall->getMaxCountPerPage()) == pageSize &&
               wall->getTotalUsersCount() == uint64_t(participants_);
    }
    void flipTwice()
    {
        KLConfWallViewController* wall = gallery();
        wall->nextPage();
        ns::RunLoop::main().runFor(0.01);
        wall->previousPage();
        ns::RunLoop::main().runFor(0.01);
    }
    // Somebody from the end of the list starts talking, more recently than
    // anyone before; the core names them.
    void newTalker()
    {
        KLConfWallViewController* wall = gallery();
        const auto& ids = wall->getTotalVideoViewIDs();
        const uint32_t talker = ids.at(ids.size() - 1 - (turn_ % 10));
        ++turn_;
        if (auto* user = core().confApp().user(talker))
            user->set(15, ns::Array{0, 0, 0, 1, int64_t(turn_)});
        fire("conf-ui", {"6", "12", std::to_string(talker)});
        ns::RunLoop::main().runFor(0.2);
        if (auto* user = core().confApp().user(talker))
            user->set(15, ns::Array{0, 0, 0, 0, int64_t(turn_)});
    }
    void rebuild()
    {
        gallery()->updateWallViewList();
        ns::RunLoop::main().runFor(0.01);
    }
    static size_t liveTiles()
    {
        KLConfWallViewController* wall = gallery();
        KLConfWallView* view = wall ? wall->wallView() : nullptr;
        return view ? view->videoViews().size() + view->videoViewPoolCount() : 0;
    }
    void forgetCalls() { core().recorder().clear(); }

private:
    int participants_;
    size_t turn_ = 0;
};

template <class Step>
void runGallery(benchmark::State& state, Step step)
{
    const int pageSize = int(state.range(1));
    GalleryMeeting meeting(int(state.range(0)), pageSize);
    if (!meeting.ready(pageSize)) {
        state.SkipWithError("the gallery did not show the meeting in pages of that size");
        return;
    }
    step(meeting);
    size_t tiles = 0;
    for (auto _ : state) {
        step(meeting);
        state.PauseTiming();
        tiles = std::max(tiles, GalleryMeeting::liveTiles());
        meeting.forgetCalls();
        state.ResumeTiming();
    }
    state.counters["live_tiles"] = double(tiles);
}

void BM_GalleryPageFlip(benchmark::State& state)
{
    runGallery(state, [](GalleryMeeting& meeting) { meeting.flipTwice(); });
}

void BM_GalleryFirstPageSpeaker(benchmark::State& state)
{
    runGallery(state, [](GalleryMeeting& meeting) { meeting.newTalker(); });
}

void BM_GalleryRosterRebuild(benchmark::State& state)
{
    runGallery(state, [](GalleryMeeting& meeting) { meeting.rebuild(); });
}

void galleryArgs(benchmark::internal::Benchmark* bench)
{
    for (int pageSize : {25, 49})
        for (int participants : {100, 1000, 10000})
            bench->Args({participants, pageSize});
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_GalleryPageFlip)->Apply(galleryArgs);
BENCHMARK(BM_GalleryFirstPageSpeaker)->Apply(galleryArgs);
BENCHMARK(BM_GalleryRosterRebuild)->Apply(galleryArgs);

} // namespace
