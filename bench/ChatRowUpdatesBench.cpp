// The chat list's row updates with 1,000, 3,000 and 10,000 recent chats and
// five contacts per chat (50,000 at the top size) in the simulated
// messaging core, through the main-window module with the Chats tab shown
// (signed in, virtual time): the refresh of one row, an unread reset, the
// opening of a chat (selected, and moved by a new message), the whole-list
// refresh after the unread counts changed, and the refresh of the one-to-one
// rows of k JIDs. The first four must stay nearly flat (at most N^0.2): rows
// are found through the groups' indexes and cells are never made. The
// whole-list refresh reloads only the rows in view and the rows that showed
// unread ("reloaded" counts them; it must not follow N), the others when
// they come into view. The one-to-one refresh costs k times a flat step.
// Each size runs 5 times; read the medians.
#include "ChatListOnScreen.h"
#include "PTBenchModule.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using RowsList = KLChatsMainListViewController;
constexpr int64_t kRowsBenchEpochMs = 1700000000000;
// Chats with unread messages, spread over the list.
constexpr size_t kRowsBenchUnread = 8;

class ChatRowsShown : public PTBenchModule {
public:
    explicit ChatRowsShown(long rows) : PTBenchModule("chat-rows-bench"), rows_(size_t(rows))
    {
        fillBenchChats(core().messenger(), rows_, kRowsBenchEpochMs, [this](size_t s, simcore::SimChatSession& session) {
            if (s % (rows_ / kRowsBenchUnread) == 3)
                session.data.unread = 2;
        });
        start();
        const ChatListOnScreen shown = showBenchChats(rows_);
        chats_ = shown.chats;
        list_ = shown.list;
        recent_ = shown.recent;
        window_ = shown.window;
        outline_ = shown.outline;
    }
    // The session of a row: its peer is the contact of the same number.
    static std::string jid(size_t i) { return benchChatJid(i); }
    // One of 64 chats spread over the list.
    std::string busy(size_t step) const { return jid((step % 64) * (rows_ / 64) + 1); }
    bool ready() const { return outline_ != nullptr && outline_->numberOfRows() > 10; }
    void report(benchmark::State& state) const { reportChatListCells(state, outline_); }
    // Rows whose model the last whole-list refresh reloaded.
    size_t reloaded() const
    {
        size_t n = 0;
        for (ns::TreeNode* row : recent_->childNodes())
            n += RowsList::infoOf(row)->loadedGeneration == list_->rowsGeneration() ? 1 : 0;
        return n;
    }

    size_t rows_;
    KLChatsMgr* chats_ = nullptr;
    RowsList* list_ = nullptr;
    ns::TreeNode* recent_ = nullptr;
    KLMasterWindow* window_ = nullptr;
    KLNOutlineView* outline_ = nullptr;
};

// The row of a session refreshed (a new message's preview, a send error).
void BM_ChatRowUpdate(benchmark::State& state)
{
    ChatRowsShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    size_t step = 0;
    int64_t found = 0;
    for (auto _ : state)
        found += list.list_->updateTabWithSessionID(list.busy(step++)) >= 0 ? 1 : 0;
    if (found != int64_t(step))
        state.SkipWithError("a row was not found");
    list.report(state);
}

// A chat read elsewhere: its row refreshes and goes back to its place.
void BM_ChatRowUnreadReset(benchmark::State& state)
{
    ChatRowsShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    simcore::SimMessenger& model = list.core().messenger();
    size_t step = 0;
    for (auto _ : state) {
        const std::string id = list.busy(step++);
        simcore::SimChatSession& session = model.session(id);
        session.data.unread = session.data.unread ? 0 : 1;
        list.list_->sessionUnreadCountReset(id);
    }
    list.report(state);
}

// The user opens a chat from elsewhere: its row refreshed and selected.
void BM_ChatRowOpenSelected(benchmark::State& state)
{
    ChatRowsShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    size_t step = 0;
    for (auto _ : state)
        list.list_->openChatSessionWithID(list.busy(step++), true, false);
    const KLChatsSessionHeadInfo* selected = RowsList::infoOf(list.list_->selectedItem());
    if (!selected || selected->sessionID != list.busy(step - 1))
        state.SkipWithError("the chat was not selected");
    list.report(state);
}

// A message opens its chat's row with move-to-top: refreshed and moved up.
void BM_ChatRowOpenMoved(benchmark::State& state)
{
    ChatRowsShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    simcore::SimMessenger& model = list.core().messenger();
    size_t step = 0;
    int64_t time = kRowsBenchEpochMs + int64_t(list.rows_ + 1) * 1000;
    for (auto _ : state) {
        const std::string id = list.busy(step++);
        model.session(id).message("late-" + std::to_string(step)).data.localTime = (time += 1000);
        list.list_->openChatSessionWithID(id, false, true);
    }
    const KLChatsSessionHeadInfo* top = RowsList::infoOf(list.recent_->childAt(0));
    if (!top || top->sessionID != list.busy(step - 1))
        state.SkipWithError("the chat did not move up");
    list.report(state);
}

// The unread counts changed somewhere: the rows in view and the unread
// rows reload, the others wait until they are shown.
void BM_ChatRowUpdateAllSessionTab(benchmark::State& state)
{
    ChatRowsShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    for (auto _ : state)
        list.list_->updateAllSessionTab();
    // Counted after the loop: a walk over every row in it would cool the caches.
    const size_t reloaded = list.reloaded();
    state.counters["reloaded"] = double(reloaded);
    if (reloaded > 64)
        state.SkipWithError("the refresh reloaded rows out of view");
    list.report(state);
}

// Buddy data of k contacts changed: their one-to-one rows refresh.
void BM_ChatRowOneToOneSessions(benchmark::State& state)
{
    ChatRowsShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    const size_t k = size_t(state.range(1));
    std::vector<std::vector<std::string>> batches(8);
    for (size_t b = 0; b < batches.size(); ++b)
        for (size_t i = 0; i < k; ++i)
            batches[b].push_back(RowsList::infoOf(list.recent_->childAt((b * 131 + i * 977) % list.rows_))->sessionID);
    size_t step = 0;
    for (auto _ : state)
        list.list_->updateOneToOneSessions(batches[step++ % batches.size()]);
    list.report(state);
}

} // namespace

BENCHMARK(BM_ChatRowUpdate)->Arg(1000)->Arg(3000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatRowUnreadReset)->Arg(1000)->Arg(3000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatRowOpenSelected)->Arg(1000)->Arg(3000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatRowOpenMoved)->Arg(1000)->Arg(3000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatRowUpdateAllSessionTab)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatRowOneToOneSessions)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 16})
    ->Args({10000, 16})
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
