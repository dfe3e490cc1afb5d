// The chat list's navigation with 1,000 and 10,000 rows in the Chats tab of
// the main window, through the main-window module over the simulated core
// (signed in, virtual time): a move of the pointer's hover, a move of the
// keyboard's hover cursor, a selection, and the redraw of one row. Each
// must stay nearly flat as rows grow (at most N^0.2): rows are found from
// the outline's index, views are looked up and never made, and only the
// rows in view have views (the counter "cells" must stay at the rows in
// view). Each size runs 5 times; read the median.
#include "ChatListOnScreen.h"
#include "PTBenchModule.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using NavList = KLChatsMainListViewController;

class ChatListShown : public PTBenchModule {
public:
    explicit ChatListShown(long rows) : PTBenchModule("chat-nav-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        for (long s = 0; s < rows; ++s)
            model.session(jid(size_t(s)));
        start();
        std::vector<std::string> ids;
        for (long s = 0; s < rows; ++s)
            ids.push_back(jid(size_t(s)));
        const ChatListOnScreen shown = showChatListRows(ids, false);
        chats_ = shown.chats;
        list_ = shown.list;
        window_ = shown.window;
        outline_ = shown.outline;
        if (!outline_)
            return;
        window_->makeFirstResponder(outline_);
        down_ = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::DownArrow, "", window_);
        up_ = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::UpArrow, "", window_);
    }
    static std::string jid(size_t i) { return "peer" + std::to_string(i) + "@xmpp.corvane.example"; }
    bool ready() const { return outline_ != nullptr && outline_->numberOfRows() > 4; }
    void report(benchmark::State& state) const { reportChatListCells(state, outline_); }

    KLChatsMgr* chats_ = nullptr;
    NavList* list_ = nullptr;
    KLMasterWindow* window_ = nullptr;
    KLNOutlineView* outline_ = nullptr;
    ns::Ref<ns::Event> down_;
    ns::Ref<ns::Event> up_;
};

// The pointer's hover between two rows in view: the row models' flags and
// the cells follow.
void BM_ChatListHoverMove(benchmark::State& state)
{
    ChatListShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    KLIMTrackingScrollView* scroll = list.list_->scrollView();
    long step = 0;
    for (auto _ : state)
        scroll->hoverRow(1 + (step++ % 2));
    list.report(state);
}

// The keyboard's cursor down and up between rows in view.
void BM_ChatListKeyMove(benchmark::State& state)
{
    ChatListShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    list.list_->scrollView()->hoverRow(2);
    long step = 0;
    for (auto _ : state)
        list.list_->processOutlineView(list.outline_, *((step++ % 2) ? list.up_ : list.down_));
    if (list.list_->scrollView()->hoveredRow() < 2 || list.list_->scrollView()->hoveredRow() > 3)
        state.SkipWithError("the cursor left its two rows");
    list.report(state);
}

// Selecting one of two rows in view, in turn: the outline's selection, the
// row models, the cells and the tab's content follow.
void BM_ChatListSelection(benchmark::State& state)
{
    ChatListShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    ns::TreeNode* recent = list.list_->getGroupNodeByType(NavList::kGroupRecent);
    ns::TreeNode* rows[2] = {recent->childAt(1), recent->childAt(2)};
    long step = 0, selected = 0;
    for (auto _ : state)
        selected += list.list_->selectNode(rows[step++ % 2]) ? 1 : 0;
    if (selected != step)
        state.SkipWithError("a row was not selected");
    list.report(state);
}

// One row drawn again: its hover flag changes and the window redraws.
void BM_ChatListRowRedraw(benchmark::State& state)
{
    ChatListShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    long step = 0;
    for (auto _ : state) {
        list.list_->updateRow(2, (step++ % 2) == 0);
        list.window_->displayIfNeeded();
    }
    list.report(state);
}

} // namespace

BENCHMARK(BM_ChatListHoverMove)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatListKeyMove)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatListSelection)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatListRowRedraw)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
