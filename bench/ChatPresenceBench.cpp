// The Chats tab's presence and contact work with 1,000, 3,000 and 10,000
// recent chats and five contacts per chat (50,000 at the top size) in the
// simulated messaging core, through the main-window module with the Chats
// tab shown (signed in, virtual time) and two sessions open: buddy and
// block updates of k JIDs, which must cost k times a step of at most
// N^0.2 (rows and session controllers are found by id, never walked); the
// subscription of the rows in view, and the renewal of expired watches,
// which look only at the rows in view and the open session's members
// ("jids" counts what was subscribed; it must not follow N). Each size
// runs 5 times; read the medians.
#include "ChatListOnScreen.h"
#include "PTBenchModule.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"

#include "ns/TreeNode.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using PresenceList = KLChatsMainListViewController;
constexpr int64_t kPresenceBenchEpochMs = 1700000000000;

class ChatPresenceShown : public PTBenchModule {
public:
    explicit ChatPresenceShown(long rows) : PTBenchModule("chat-presence-bench"), rows_(size_t(rows))
    {
        fillBenchChats(core().messenger(), rows_, kPresenceBenchEpochMs);
        start();
        const ChatListOnScreen shown = showBenchChats(rows_);
        chats_ = shown.chats;
        list_ = shown.list;
        recent_ = shown.recent;
        outline_ = shown.outline;
        if (!list_)
            return;
        // The shown session and one behind it.
        list_->setSelectedItem(ns::protect(recent_->childAt(0)));
        chats_->openSessionCtrl(PresenceList::infoOf(recent_->childAt(0))->sessionID);
        chats_->openSessionCtrl(PresenceList::infoOf(recent_->childAt(rows_ / 2))->sessionID);
    }
    static std::string jid(size_t i) { return benchChatJid(i); }
    bool ready() const { return outline_ != nullptr && outline_->numberOfRows() > 10; }
    // Eight batches of k row JIDs spread over the list.
    std::vector<std::vector<std::string>> batches(size_t k) const
    {
        std::vector<std::vector<std::string>> out(8);
        for (size_t b = 0; b < out.size(); ++b)
            for (size_t i = 0; i < k; ++i)
                out[b].push_back(PresenceList::infoOf(recent_->childAt((b * 131 + i * 977) % rows_))->sessionID);
        return out;
    }
    // The JIDs the core was last asked to watch.
    size_t lastSubscribed()
    {
        const auto& calls = core().recorder().calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->name == "SubscribeContactsPresenceV2" && !it->arguments.empty())
                return it->arguments[0].arrayValue().size();
            if (it->name == "SubscribeContactsPresenceItems" && !it->arguments.empty())
                return it->arguments[0].arrayValue().size();
        }
        return 0;
    }
    void report(benchmark::State& state) const { reportChatListCells(state, outline_); }

    size_t rows_;
    KLChatsMgr* chats_ = nullptr;
    PresenceList* list_ = nullptr;
    ns::TreeNode* recent_ = nullptr;
    KLNOutlineView* outline_ = nullptr;
};

// One update of k contacts per iteration, the batches taking turns.
template <class Update>
void runChatPresenceBatches(benchmark::State& state, Update update)
{
    ChatPresenceShown shown{state.range(0)};
    if (!chatListShownOrSkip(state, shown))
        return;
    const auto batches = shown.batches(size_t(state.range(1)));
    size_t step = 0;
    for (auto _ : state)
        update(*shown.chats_, batches[step++ % batches.size()]);
    shown.report(state);
}

// Buddy data of k contacts changed: rows, the shown session, the named ones.
void BM_ChatPresenceUpdateBuddies(benchmark::State& state)
{
    runChatPresenceBatches(state,
                           [](KLChatsMgr& chats, const std::vector<std::string>& jids) { chats.updateBuddies(jids); });
}

// The block list of k contacts changed.
void BM_ChatPresenceUpdateBlockBuddies(benchmark::State& state)
{
    runChatPresenceBatches(state,
                           [](KLChatsMgr& chats, const std::vector<std::string>& jids) { chats.updateBlockBuddies(jids); });
}

// The list subscribes the people in view (after scrolling stopped).
void BM_ChatPresenceVisibleRows(benchmark::State& state)
{
    ChatPresenceShown shown{state.range(0)};
    if (!chatListShownOrSkip(state, shown))
        return;
    for (auto _ : state)
        shown.list_->subscribeVisableUsersPresence();
    const size_t jids = shown.lastSubscribed();
    state.counters["jids"] = double(jids);
    if (jids == 0 || jids > 64)
        state.SkipWithError("the subscription did not follow the rows in view");
    shown.report(state);
}

// 64 expired watches, some in view: only what is on screen is renewed.
void BM_ChatPresenceRenewExpired(benchmark::State& state)
{
    ChatPresenceShown shown{state.range(0)};
    if (!chatListShownOrSkip(state, shown))
        return;
    std::vector<std::string> expired;
    for (size_t i = 0; i < 64; ++i)
        expired.push_back(ChatPresenceShown::jid(i * (shown.rows_ / 64)));
    for (auto _ : state)
        shown.chats_->subscribeContactsPresenceWithOverdue(expired);
    const size_t jids = shown.lastSubscribed();
    state.counters["jids"] = double(jids);
    if (jids == 0 || jids > 64)
        state.SkipWithError("the renewal did not follow the rows in view");
    shown.report(state);
}

} // namespace

// Rows and k: one JID at three sizes, sixteen at the ends.
static void chatPresenceBatchSizes(benchmark::internal::Benchmark* bench)
{
    bench->Args({1000, 1})->Args({3000, 1})->Args({10000, 1})->Args({1000, 16})->Args({10000, 16});
    bench->Repetitions(5)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ChatPresenceUpdateBuddies)->Apply(chatPresenceBatchSizes);
BENCHMARK(BM_ChatPresenceUpdateBlockBuddies)->Apply(chatPresenceBatchSizes);
BENCHMARK(BM_ChatPresenceVisibleRows)->Arg(1000)->Arg(3000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatPresenceRenewExpired)->Arg(1000)->Arg(3000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
