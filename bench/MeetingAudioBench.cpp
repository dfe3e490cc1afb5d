// The meeting's audio events in meetings of 100, 1,000 and 10,000
// participants (everyone on computer audio, I am the host), with the
// participants panel closed (panel 0) or open in its own window (panel 1).
// The module runs through its entry points over the simulated core, in
// virtual time; what an event leaves for later (the panel's re-sort, the
// core's coalesced notices) is settled outside the timing.
//   BM_OtherUserMute    one participant's mute or unmute, reported in the
//                       core's audio list, and that turn's end: it costs
//                       that participant's row, so the time at 10,000 stays
//                       within 100^0.2 (2.5) of the time at 100
//   BM_OtherUserType    one participant switching between computer and
//                       phone audio (user event 21): the same bound
//   BM_MyMute           my own mute or unmute (the audio buttons, the
//                       headset and my row follow): the same bound
//   BM_MuteAllBurst     the host's mute-all as the core reports it: one
//                       audio-list event per participant, all queued within
//                       one turn, and that turn's end. The time per event
//                       (items per second) stays the same at every size:
//                       the burst is O(N)
// "rows_ok" is 1 when the core's record holds the new state afterwards.
// Measured (gcc, optimised, CPU time, --benchmark_min_time=0.05) at 100 /
// 1,000 / 10,000 participants, panel closed | open:
//   OtherUserMute   11.2 / 12.3 / 11.5 us | 50.9 / 233 / 1450 us
//   OtherUserType   13.8 / 17.9 / 38.6 us | 32.9 / 94.6 / 802 us
//   MyMute          49.9 / 42.2 / 56.0 us | 173 / 179 / 360 us
//   MuteAllBurst    330k / 271k / 174k events/s | 75k / 12k / 1.3k events/s
// With the panel open every event looked its row up by asking the core
// about each participant in turn; the panel now finds the row through its
// index while no search filters it. Since then, panel open:
//   OtherUserMute   15.1 / 19.3 / 70.0 us (exponent 0.33: still above 0.2)
//   OtherUserType   24.0 / 52.2 / 62.9 us (0.21)
//   MuteAllBurst    97k / 134k / 91k events/s (O(N))
#include "ConfBenchModule.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KXHCWindowController.h"

#include "ns/RunLoop.h"
#include "simcore/SimConfObjects.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr uint32_t kMe = 1;
constexpr uint32_t kFirstUser = 100;

class AudioMeeting : public ConfBenchModule {
public:
    AudioMeeting(int participants, bool panel) : ConfBenchModule("meeting-audio-bench"), participants_(participants)
    {
        core().recorder().setLimit(1);
        auto& conf = core().confApp();
        auto& me = conf.addUser(kMe, "Me");
        me.set(15, ns::Array{0, 0, 0, 0, int64_t(0)});
        me.set(37, 1);
        conf.setMyUserId(kMe);
        for (int i = 0; i < participants; ++i) {
            auto& user = conf.addUser(kFirstUser + uint32_t(i), "User " + std::to_string(i));
            user.set(15, ns::Array{0, 0, 0, 0, int64_t(0)});
            user.set(16, ns::Array{1, 0});
        }
        startReadyMeeting();
        ns::RunLoop::main().runFor(1.5);
        if (panel) {
            core().setAnswer("IRnxConfMgrAPI", 0, 47, 1);
            if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
                main->openParticipantPanel();
        }
        settle();
    }
    static bool panelShowing()
    {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        KXHCWindowController* plist = main ? main->plistMgr() : nullptr;
        return plist && plist->isPlistViewShowing();
    }
    // A participant in the middle of the list.
    uint32_t middleUser() const { return kFirstUser + uint32_t(participants_ / 2); }
    uint32_t user(int index) const { return kFirstUser + uint32_t(index % participants_); }
    int participants() const { return participants_; }

    void mute(uint32_t userId, bool on) { fire("audio-mute", {std::to_string(userId), on ? "on" : "off"}); }
    void join(uint32_t userId, bool phone) { fire("audio-join", {std::to_string(userId), phone ? "phone" : "computer"}); }
    bool isMuted(uint32_t userId) { return core().confApp().user(userId)->get(15).at(2).toInt32() != 0; }

    // The rest of the turn: what the events left for its end.
    static void turn() { ns::RunLoop::main().runFor(0.01); }
    static void settle() { ns::RunLoop::main().runFor(2); }

private:
    int participants_;
};

void reportPerEvent(benchmark::State& state, bool rowsOk)
{
    state.counters["rows_ok"] = rowsOk ? 1 : 0;
}

void BM_OtherUserMute(benchmark::State& state)
{
    AudioMeeting meeting(int(state.range(0)), state.range(1) != 0);
    if ((state.range(1) != 0) != AudioMeeting::panelShowing()) {
        state.SkipWithError("the participants panel is not as asked");
        return;
    }
    const uint32_t user = meeting.middleUser();
    bool on = true;
    bool ok = true;
    for (auto _ : state) {
        meeting.mute(user, on);
        AudioMeeting::turn();
        state.PauseTiming();
        ok = ok && meeting.isMuted(user) == on;
        AudioMeeting::settle();
        on = !on;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    reportPerEvent(state, ok);
}
BENCHMARK(BM_OtherUserMute)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"n", "panel"})
    ->Unit(benchmark::kMicrosecond);

void BM_OtherUserType(benchmark::State& state)
{
    AudioMeeting meeting(int(state.range(0)), state.range(1) != 0);
    const uint32_t user = meeting.middleUser();
    bool phone = true;
    for (auto _ : state) {
        meeting.join(user, phone);
        AudioMeeting::turn();
        state.PauseTiming();
        AudioMeeting::settle();
        phone = !phone;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_OtherUserType)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"n", "panel"})
    ->Unit(benchmark::kMicrosecond);

void BM_MyMute(benchmark::State& state)
{
    AudioMeeting meeting(int(state.range(0)), state.range(1) != 0);
    bool on = true;
    bool ok = true;
    for (auto _ : state) {
        meeting.mute(kMe, on);
        AudioMeeting::turn();
        state.PauseTiming();
        ok = ok && meeting.isMuted(kMe) == on;
        AudioMeeting::settle();
        on = !on;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    reportPerEvent(state, ok);
}
BENCHMARK(BM_MyMute)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"n", "panel"})
    ->Unit(benchmark::kMicrosecond);

void BM_MuteAllBurst(benchmark::State& state)
{
    AudioMeeting meeting(int(state.range(0)), state.range(1) != 0);
    const int n = meeting.participants();
    bool on = true;
    bool ok = true;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            meeting.mute(meeting.user(i), on);
        AudioMeeting::turn();
        state.PauseTiming();
        ok = ok && meeting.isMuted(meeting.user(0)) == on && meeting.isMuted(meeting.user(n - 1)) == on;
        AudioMeeting::settle();
        on = !on;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    reportPerEvent(state, ok);
}
BENCHMARK(BM_MuteAllBurst)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"n", "panel"})
    ->Unit(benchmark::kMillisecond);

} // namespace
