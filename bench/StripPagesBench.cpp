// The thumbnail strip in a meeting of 100, 1,000 and 10,000 participants,
// all sending video, the strip embedded in the meeting window. Two costs,
// each of which must be the work of the tiles in view, so the exponent
// log(t10000 / t100) / log(100) must stay at most 0.2:
// - a page change (the next page, then back);
// - an active-video change while the strip is on its first page (the core
//   names one of two participants on later pages as the strip's active
//   speaker, in turn): the users are reordered for the new speaker without
//   walking the meeting again, and the border moves.
// The counters: tiles (the strip's tiles in view) must stay the page size,
// core_calls (what one step asks of the core) must not grow at all. The
// module runs through its entry points over the simulated core, in virtual
// time. Measured (clang, optimised, CPU time, median of 3, on a loaded
// machine) at 100 / 1,000 / 10,000 participants:
//   page change    502 / 602 / 964 us, exponent 0.14 (751 us at 10,000 in
//                  a longer run: 0.09), 1,381 core calls at every size;
//   active video   215 / 166 / 259 us, exponent 0.04, 478 core calls;
//                  rebuilding the list for each speaker instead walked the
//                  whole meeting twice (the list and the video users' count).
#include "ConfBenchModule.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/Window.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

class StripMeeting : public ConfBenchModule {
public:
    explicit StripMeeting(int participants) : ConfBenchModule("strip-pages-bench"), participants_(participants)
    {
        auto& conf = core().confApp();
        for (int i = 0; i < participants; ++i) {
            auto& user = conf.addUser(uint32_t(100 + i), "User " + std::to_string(i));
            user.set(16, ns::Array{1, 1, int64_t((720u << 16) | 1280u), 2});
        }
        conf.setMyUserId(100);
        startReadyMeeting();
        if (KXConfMainWindow* window = KXConfUIMgr::sharedMainWindow())
            window->setFrame(ns::Rect(0, 0, 1430, 890), true);
        fire("video", {"101", "on"});
        ns::RunLoop::main().runFor(1);
        if (KXUserListVideosMgr* strip = videos()) {
            strip->updateVideoUsers();
            strip->startShowingVideoList();
            strip->onConfReady();
        }
        ns::RunLoop::main().runFor(0.1);
    }

    static KXUserListVideosMgr* videos()
    {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KXConfVideoThumbnailViewBarController* strip = registry ? registry->thumbnailController() : nullptr;
        return strip ? strip->videosMgr() : nullptr;
    }
    bool ready() const
    {
        KXUserListVideosMgr* strip = videos();
        return strip && strip->userList() && !strip->userList()->isHidden() && strip->pageCount() > 2 &&
               int(strip->getTotalUsersIDs().size()) >= participants_ - 1 && tiles() > 0;
    }
    static size_t tiles()
    {
        KXUserListVideosMgr* strip = videos();
        return strip && strip->userList() ? strip->userList()->videoViews().size() : 0;
    }
    void flipTwice()
    {
        KXUserListVideosMgr* strip = videos();
        strip->scrollRight();
        strip->scrollLeft();
    }
    // One of two participants far down the list becomes the strip's active
    // speaker; the core's notice is posted at the end of the run-loop pass.
    void newActiveVideo()
    {
        const int talker = 100 + participants_ - 1 - int(turn_++ % 2) * (participants_ / 2);
        fire("conf-ui", {"6", "6", std::to_string(talker)});
        ns::RunLoop::main().runFor(0.01);
    }
    void forgetCalls() { core().recorder().clear(); }
    size_t callCount() { return core().recorder().calls().size(); }

private:
    int participants_;
    size_t turn_ = 0;
};

template <class Step>
void runStrip(benchmark::State& state, Step step)
{
    StripMeeting meeting(int(state.range(0)));
    if (!meeting.ready()) {
        state.SkipWithError("the strip did not show the meeting in pages");
        return;
    }
    step(meeting);
    size_t tiles = 0;
    size_t calls = 0;
    meeting.forgetCalls();
    for (auto _ : state) {
        step(meeting);
        state.PauseTiming();
        tiles = std::max(tiles, StripMeeting::tiles());
        calls = std::max(calls, meeting.callCount());
        meeting.forgetCalls();
        state.ResumeTiming();
    }
    state.counters["tiles"] = double(tiles);
    state.counters["core_calls"] = double(calls);
}

void BM_StripPageChange(benchmark::State& state)
{
    runStrip(state, [](StripMeeting& meeting) { meeting.flipTwice(); });
}

void BM_StripActiveVideoChange(benchmark::State& state)
{
    runStrip(state, [](StripMeeting& meeting) { meeting.newActiveVideo(); });
}

BENCHMARK(BM_StripPageChange)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StripActiveVideoChange)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
