// The chat list's ordering with 1,000, 3,000 and 10,000 recent chats in the
// simulated messaging core, through the main-window module (signed in, in
// virtual time): an incoming message for one of 64 busy sessions (banner,
// row refresh and its move under the marked-unread rows, the session's
// controller), the insertion index of a new row, the move of the 33rd row
// to the top, and a full sort with reload. The first three halve the group
// over the rows' order and must stay nearly flat (at most N^0.2); the sort
// is O(N log N). Each size runs 5 times; read the medians.
//
// The insertion index is held to N^0.2 in instructions, not in time. Its
// search reads the keys the group keeps side by side, then checks the
// place it found on the two row models around it (a key may be stale).
// Once 10,000 rows' models no longer fit the 1 MB second-level cache those
// two checks miss it, and a miss costs whatever the memory's latency is
// under the machine's load. Under callgrind (the cache simulated at 1 MB),
// 1,000 -> 10,000 rows: 2,702 -> 3,106 instructions per call (N^0.06),
// 0.08 -> 6.9 cache misses per call (3.9 in the checks on the models, 1.8
// in their type checks, 1.2 in the keys); pinned, minimum CPU time of 5,
// 0.43 -> 0.89 us (N^0.32) with the other cores busy building, 0.24 ->
// 0.38 us (N^0.21) on a quiet machine. Read the instructions for the bound:
//   valgrind --tool=callgrind --cache-sim=yes --LL=1048576,8,64
//     --toggle-collect='KLChatsMainListViewController::firstInsertIndexForInfo*'
//     ./ChatOrderingBench --benchmark_filter='InsertionIndex/10000/' --benchmark_min_time=0.3
// and divide by the calls callgrind_annotate --tree=caller shows.
#include "PTBenchModule.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/TreeNode.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int64_t kOrderBenchEpochMs = 1700000000000;

class ChatOrderModel : public PTBenchModule {
public:
    explicit ChatOrderModel(long sessions) : PTBenchModule("chat-ordering-bench"), sessions_(size_t(sessions))
    {
        simcore::SimMessenger& model = core().messenger();
        for (size_t s = 0; s < sessions_; ++s) {
            simcore::SimChatSession& session = model.session(jid(s));
            simcore::SimMessage& message = session.message("m-" + std::to_string(s));
            message.data.localTime = kOrderBenchEpochMs + int64_t(s) * 1000;
            message.data.body = "hello " + std::to_string(s);
            // A few marked unread, as a user keeps them.
            if (s % 1000 == 7)
                session.data.markedUnread = {int64_t(s)};
        }
        start();
        chats_ = KLNewCommonAPI::chatMgr();
        if (!chats_)
            return;
        chats_->view();
        list_ = chats_->listViewCtrl();
        recent_ = list_ ? list_->addGroupCellWithType(KLChatsMainListViewController::kGroupRecent, false) : nullptr;
        for (size_t s = 0; recent_ && s < sessions_; ++s)
            list_->addCellWithSessionID(jid(s), recent_, false);
        if (list_)
            list_->sortChatsList(false);
    }
    static std::string jid(size_t i) { return "peer" + std::to_string(i) + "@xmpp.corvane.example"; }
    // A later time for every new message.
    int64_t nextTime() { return kOrderBenchEpochMs + int64_t(sessions_ + ++ticks_) * 1000; }
    void date(const std::string& id, int64_t time)
    {
        core().messenger().session(id).message("m-late").data.localTime = time;
    }
    bool ready() const { return recent_ != nullptr && recent_->childCount() == sessions_; }

    size_t sessions_;
    int64_t ticks_ = 0;
    KLChatsMgr* chats_ = nullptr;
    KLChatsMainListViewController* list_ = nullptr;
    ns::TreeNode* recent_ = nullptr;
};

void BM_ChatOrderIncomingMessage(benchmark::State& state)
{
    ChatOrderModel model{state.range(0)};
    if (!model.ready()) {
        state.SkipWithError("no chat list");
        return;
    }
    const size_t stride = model.sessions_ / 64;
    size_t step = 0;
    for (auto _ : state) {
        const std::string id = ChatOrderModel::jid((step++ % 64) * stride);
        model.date(id, model.nextTime());
        model.chats_->onMessageRecieved(id, id, "m-late");
    }
    // The last message's session leads the rows that are not marked unread.
    const std::string last = ChatOrderModel::jid(((step - 1) % 64) * stride);
    bool found = false;
    for (ns::TreeNode* row : model.recent_->childNodes()) {
        const KLChatsSessionHeadInfo* info = KLChatsMainListViewController::infoOf(row);
        if (info && !info->hasMarkUnread) {
            found = info->sessionID == last;
            break;
        }
    }
    if (!found)
        state.SkipWithError("the message's row did not move up");
    state.SetComplexityN(state.range(0));
}

void BM_ChatOrderInsertionIndex(benchmark::State& state)
{
    ChatOrderModel model{state.range(0)};
    if (!model.ready()) {
        state.SkipWithError("no chat list");
        return;
    }
    auto probe = ns::make<KLChatsSessionHeadInfo>();
    probe->sessionID = "probe@xmpp.corvane.example";
    probe->type = KLChatsSessionHeadInfo::kOneToOne;
    probe->name = "probe";
    int64_t total = 0;
    size_t step = 0;
    for (auto _ : state) {
        // Dates over the whole list, so the place moves about.
        probe->lastMessageDate = ns::Date::dateWithTimeIntervalSince1970(
            double(kOrderBenchEpochMs) / 1000 + double((step++ * 7919) % model.sessions_));
        total += model.list_->firstInsertIndexForInfo(probe.get(), model.recent_, false);
    }
    benchmark::DoNotOptimize(total);
    state.SetComplexityN(state.range(0));
}

void BM_ChatOrderRelocation(benchmark::State& state)
{
    ChatOrderModel model{state.range(0)};
    if (!model.ready()) {
        state.SkipWithError("no chat list");
        return;
    }
    size_t moved = 0;
    for (auto _ : state) {
        ns::TreeNode* row = model.recent_->childAt(33);
        KLChatsSessionHeadInfo* info = KLChatsMainListViewController::infoOf(row);
        info->lastMessageDate = ns::Date::dateWithTimeIntervalSince1970(double(model.nextTime()) / 1000);
        model.list_->relocateSessionInRecentWithSessionId(info->sessionID);
        moved += model.recent_->childAt(33) != row ? 1 : 0;
    }
    if (moved == 0)
        state.SkipWithError("no row moved");
    state.SetComplexityN(state.range(0));
}

void BM_ChatOrderSortWithReload(benchmark::State& state)
{
    ChatOrderModel model{state.range(0)};
    if (!model.ready()) {
        state.SkipWithError("no chat list");
        return;
    }
    for (auto _ : state) {
        model.list_->isSortByUnread = !model.list_->isSortByUnread;
        model.list_->sortChatsList(true);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ChatOrderIncomingMessage)->Arg(1000)->Arg(3000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatOrderInsertionIndex)->Arg(1000)->Arg(3000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatOrderRelocation)->Arg(1000)->Arg(3000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatOrderSortWithReload)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
