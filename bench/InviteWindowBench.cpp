// The invite window over 1,000, 10,000 and 50,000 contacts and 5,000
// conference rooms: opening it on the Contacts tab (the candidate list, the
// picker and its grid, the presence question for the cards in view),
// typing one filter character, and scrolling the grid by a page (with the
// presence question half a second later). Each is bounded by the 500-entry
// cap and the cards in view, so its time must stay nearly flat as the
// contacts grow: exponent log(t50k / t1k) / log(50) at most 0.2. The
// counters show the entries listed, the cards in view and the live cards
// (in view plus pooled), which must stay within the cards in view plus a
// pool whatever the count. The main-window module runs through its entry
// points over the simulated core, signed in, in virtual time; each size
// runs 3 times, read the median.
//
// Opening also asks the core for every contact's JID once (the all-contacts
// part of the list walks that set only until the list is full): that answer
// is the core's, and its copy grows with the contacts; BM_CoreContactSet
// times it alone so that it can be told apart.
//
// Measured (optimised clang build, CPU time, medians, on a loaded machine),
// at 1k / 10k / 50k contacts:
//   open        13.3 / 19.6 / 45.9 ms, of which the core's set
//                3.3 / 10.3 / 35.0 ms: the window's own share
//               10.0 /  9.3 / 10.9 ms, exponent 0.02 (0.32 with the set)
//   type         2.5 /  3.5 /  5.2 ms, exponent 0.18
//   scroll       2.0 /  1.8 /  1.8 ms, exponent -0.02
// 500 entries listed at every size; 12 to 15 cards in view and at most 15
// live.
#include "PTBenchModule.h"

#include "frame/KLPTUIMgr.h"
#include "home/KLInviteContentCollectionView.h"
#include "home/KLInviteMgr.h"
#include "home/KLInviteView.h"

#include "core/IKeloMessenger.h"
#include "ns/Application.h"
#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/Window.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

constexpr long kRooms = 5000;
constexpr long kRoomGroups = 10;

// The module signed in over a core that knows `contacts` people and the
// rooms, its messenger connected.
class InviteScene : public PTBenchModule {
public:
    explicit InviteScene(long contacts) : PTBenchModule("invite-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        for (long i = 0; i < contacts; ++i) {
            const std::string jid = "user" + std::to_string(i) + "@xmpp.corvane.example";
            model.change(model.contact(jid), [i](simcore::SimBuddy& b) {
                // Names in no particular order.
                b.screenName = "User " + std::to_string((i * 7919) % 100003);
                b.email = "user" + std::to_string(i) + "@corvane.example";
            });
        }
        for (long i = 0; i < kRooms; ++i) {
            simcore::SimBuddy& room = model.contact("room" + std::to_string(i) + "@rooms.corvane.example");
            model.change(room, [i](simcore::SimBuddy& b) {
                b.screenName = "Room " + std::to_string((i * 613) % 10007);
                b.keloRoom = true;
            });
            simcore::SimBuddyGroup& group = model.buddyGroup("rooms-" + std::to_string(i % kRoomGroups));
            group.roomGroup = true;
            group.members.push_back(&room);
        }
        start();
        // Signed in to the web service: the messenger's callbacks are heard.
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        ns::RunLoop::main().runFor(0);
    }

    static KLInviteMgr* invite() { return KLPTUIMgr::UIMgr() ? KLPTUIMgr::UIMgr()->inviteMgr() : nullptr; }
    static KLInviteView* picker() { return invite() ? invite()->inviteContactView() : nullptr; }

    // Shows the window; it opens on Contacts and asks for the presence of
    // the cards in view a second later. False when the list is not there.
    static bool open()
    {
        KLPTUIMgr::UIMgr()->showInvite();
        ns::RunLoop::main().runFor(KLInviteMgr::kPickerUpdateDelay + 0.1);
        return picker() && picker()->collectionView()->entries().size() == KLInviteMgr::kMaxContacts;
    }
    static void close()
    {
        if (KLInviteMgr* manager = invite(); manager && manager->isWindowLoaded())
            manager->window()->close();
        ns::RunLoop::main().runFor(0);
    }
    static void press(uint16_t keyCode, const std::string& characters)
    {
        ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, keyCode, characters);
        ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, keyCode, characters);
        ns::RunLoop::main().runFor(0);
    }
};

void countCards(benchmark::State& state)
{
    KLInviteView* picker = InviteScene::picker();
    if (!picker)
        return;
    KLInviteContentCollectionView* grid = picker->collectionView();
    state.counters["listed"] = double(grid->entries().size());
    state.counters["inView"] = double(grid->visibleItems().size());
    state.counters["live"] = double(grid->visibleItems().size() + grid->pooledItemCount());
}

void BM_OpenInviteWindow(benchmark::State& state)
{
    InviteScene scene(state.range(0));
    for (auto _ : state) {
        if (!InviteScene::open()) {
            state.SkipWithError("the contacts list did not load");
            return;
        }
        state.PauseTiming();
        countCards(state);
        // Closing empties the pickers, so the next open lists them again.
        InviteScene::close();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// One character typed into the token field (the local filter; one
// character starts no web search), then taken back untimed.
void BM_TypeFilterCharacter(benchmark::State& state)
{
    InviteScene scene(state.range(0));
    if (!InviteScene::open()) {
        state.SkipWithError("the contacts list did not load");
        return;
    }
    size_t matched = 0;
    for (auto _ : state) {
        InviteScene::press(0, "u");
        state.PauseTiming();
        matched = InviteScene::picker()->collectionView()->entries().size();
        InviteScene::press(ns::KeyCode::Delete, "\x7f");
        state.ResumeTiming();
    }
    state.counters["matched"] = double(matched);
    countCards(state);
    state.SetComplexityN(state.range(0));
}

// A page down the grid, back to the top at the end, and the presence
// question for the cards then in view once scrolling rests.
void BM_ScrollGrid(benchmark::State& state)
{
    InviteScene scene(state.range(0));
    if (!InviteScene::open()) {
        state.SkipWithError("the contacts list did not load");
        return;
    }
    ns::ScrollView* scroll = InviteScene::picker()->collectionScrollview();
    ns::ClipView* clip = scroll->contentView();
    const double page = clip->bounds().size.height;
    const double end = std::max(0.0, InviteScene::picker()->collectionView()->frame().size.height - page);
    double y = 0;
    double liveMost = 0;
    for (auto _ : state) {
        y = y + page > end ? 0 : y + page;
        clip->scrollToPoint(ns::Point(0, y));
        ns::RunLoop::main().runFor(0.6);
        state.PauseTiming();
        KLInviteContentCollectionView* grid = InviteScene::picker()->collectionView();
        liveMost = std::max(liveMost, double(grid->visibleItems().size() + grid->pooledItemCount()));
        state.ResumeTiming();
    }
    countCards(state);
    state.counters["liveMost"] = liveMost;
    state.SetComplexityN(state.range(0));
}

// The core's answer that opening walks: every contact's JID, as a set.
void BM_CoreContactSet(benchmark::State& state)
{
    InviteScene scene(state.range(0));
    IKeloMessenger* messenger = KLInviteMgr::getKeloMessenger();
    if (!messenger) {
        state.SkipWithError("no messenger");
        return;
    }
    for (auto _ : state) {
        std::set<Rnx::CStringT<char>> jids;
        Rnx::CStringT<char> groupId;
        benchmark::DoNotOptimize(messenger->SearchBuddyJids(Rnx::CStringT<char>(), jids, groupId));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

static void contactSizes(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"contacts"});
    for (long contacts : {1000, 10000, 50000})
        bench->Arg(contacts);
    bench->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_OpenInviteWindow)->Apply(contactSizes);
BENCHMARK(BM_TypeFilterCharacter)->Apply(contactSizes);
BENCHMARK(BM_ScrollGrid)->Apply(contactSizes);
BENCHMARK(BM_CoreContactSet)->Apply(contactSizes);
