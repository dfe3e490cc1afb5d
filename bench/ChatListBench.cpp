// The chat list and the Chats tab controller with 1,000 and 10,000
// sessions in the simulated messaging core, through the main-window module
// (its entry points, signed in, in virtual time): removing a session's row
// from the recent chats and adding it back on top, finding a row by
// session id (its place among its siblings, which removal asks for, is a
// walk of the group's children), and finding a session's controller. Each must stay nearly
// flat as sessions grow (at most N^0.2): rows are indexed by session id in
// each group and controllers by session id. Each size runs 5 times; read
// the median.
#include "PTBenchModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ChatListModel : public PTBenchModule {
public:
    explicit ChatListModel(long sessions, bool withControllers) : PTBenchModule("chat-list-bench"), sessions_(size_t(sessions))
    {
        simcore::SimMessenger& model = core().messenger();
        for (long s = 0; s < sessions; ++s) {
            simcore::SimChatSession& session = model.session(jid(size_t(s)));
            simcore::SimMessage& message = session.message("m-" + std::to_string(s));
            message.data.serverTime = uint64_t(s) + 1;
            message.data.body = "hello " + std::to_string(s);
            // A tenth last opened, another tenth unread.
            if (s % 10 == 0)
                model.lastOpened.push_back(jid(size_t(s)));
            if (s % 10 == 5)
                session.data.unread = 1;
        }
        start();
        chats_ = KLNewCommonAPI::chatMgr();
        if (!chats_)
            return;
        chats_->view();
        list_ = chats_->listViewCtrl();
        recent_ = list_ ? list_->addGroupCellWithType(KLChatsMainListViewController::kGroupRecent, false) : nullptr;
        for (size_t s = 0; recent_ && s < sessions_; ++s) {
            list_->addCellWithSessionID(jid(s), recent_, false);
            if (withControllers)
                chats_->openSessionCtrl(jid(s));
        }
    }
    static std::string jid(size_t i) { return "peer" + std::to_string(i) + "@xmpp.corvane.example"; }
    // 64 sessions spread over all of them.
    std::string spread(size_t step) const
    {
        const size_t stride = std::max<size_t>(1, sessions_ / 64);
        return jid(((step % 64) * stride) % sessions_);
    }
    bool ready() const { return recent_ != nullptr; }

    size_t sessions_;
    KLChatsMgr* chats_ = nullptr;
    KLChatsMainListViewController* list_ = nullptr;
    ns::TreeNode* recent_ = nullptr;
};

void BM_ChatListRemoveAndAddOnTop(benchmark::State& state)
{
    ChatListModel model{state.range(0), false};
    if (!model.ready()) {
        state.SkipWithError("no chat list");
        return;
    }
    // Each removal and addition tells the core the session closed or
    // opened. The simulated core keeps its last-opened list as a plain
    // vector searched from the front, so at a tenth of 10,000 sessions its
    // two searches (33,500 instructions each, 3,500 at 100 entries)
    // outweighed the chat list's own work and made the step grow as
    // N^0.2-0.5. The list stays at what the messenger reads of it. Under
    // callgrind, 1,000 -> 10,000 sessions, a step costs 147,000 -> 125,000
    // instructions (leaving out each run's first removal of each of the 64
    // rows, whose place among the rows added before it is found by a walk).
    std::vector<std::string>& lastOpened = model.core().messenger().lastOpened;
    if (lastOpened.size() > KLMessengerAdapter::kMaxLastOpenedSessions)
        lastOpened.resize(KLMessengerAdapter::kMaxLastOpenedSessions);
    size_t step = 0, added = 0;
    for (auto _ : state) {
        const std::string id = model.spread(step++);
        model.list_->removeSession(id, KLChatsMainListViewController::kMaskRecent);
        added += model.list_->addCellWithSessionID(id, model.recent_, true) ? 1 : 0;
    }
    if (added != step)
        state.SkipWithError("a row was not added back");
    state.SetComplexityN(state.range(0));
}

void BM_ChatListFindRow(benchmark::State& state)
{
    ChatListModel model{state.range(0), false};
    if (!model.ready()) {
        state.SkipWithError("no chat list");
        return;
    }
    size_t step = 0, found = 0;
    for (auto _ : state)
        found += model.list_->getNodeByID(model.spread(step++), model.recent_, nullptr) ? 1 : 0;
    if (found != step)
        state.SkipWithError("a row was not found");
    state.SetComplexityN(state.range(0));
}

void BM_ChatControllerLookup(benchmark::State& state)
{
    ChatListModel model{state.range(0), true};
    if (!model.ready()) {
        state.SkipWithError("no chat list");
        return;
    }
    size_t step = 0, found = 0;
    for (auto _ : state)
        found += model.chats_->getSessionCtrlByID(model.spread(step++)) ? 1 : 0;
    if (found != step)
        state.SkipWithError("a controller was not found");
    state.SetComplexityN(state.range(0));
}

// One fill of the list from the messenger: the last-opened and unread
// sessions, with the list shown.
void BM_ChatListFill(benchmark::State& state)
{
    ChatListModel model{state.range(0), false};
    if (!model.ready()) {
        state.SkipWithError("no chat list");
        return;
    }
    for (auto _ : state)
        model.list_->constructCell();
    // The messenger hands out at most its limit of last-opened sessions.
    const size_t rows = model.recent_->childCount();
    const size_t expected =
        std::min(model.sessions_ / 10, KLMessengerAdapter::kMaxLastOpenedSessions) + model.sessions_ / 10;
    state.counters["rows"] = double(rows);
    if (rows != expected)
        state.SkipWithError("the fill gave the wrong rows");
    state.SetComplexityN(state.range(0));
}

// Three ready notices within half a second, then the wait: one fill.
void BM_ChatListReadyBurst(benchmark::State& state)
{
    ChatListModel model{state.range(0), false};
    if (!model.ready()) {
        state.SkipWithError("no chat list");
        return;
    }
    ns::RunLoop::main().runFor(1.0);
    const int before = model.list_->fillCount();
    int bursts = 0;
    for (auto _ : state) {
        model.chats_->onGroupListReady();
        ns::RunLoop::main().runFor(0.2);
        model.chats_->onRecentChatReady();
        ns::RunLoop::main().runFor(0.2);
        model.chats_->onGroupListReady();
        ns::RunLoop::main().runFor(0.6);
        ++bursts;
    }
    const int fills = model.list_->fillCount() - before;
    if (fills != bursts)
        state.SkipWithError("a burst of ready notices did not give exactly one fill");
    state.counters["fills_per_burst"] = bursts ? double(fills) / bursts : 0;
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ChatListFill)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatListReadyBurst)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatListRemoveAndAddOnTop)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatListFindRow)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatControllerLookup)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
