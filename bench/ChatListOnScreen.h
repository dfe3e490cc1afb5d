#pragma once
// The Chats tab on screen for the chat-list benchmarks: the main window key
// and laid out, the given sessions' rows in the recent chats, and the check
// that only the rows in view got cell views.

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "ns/RunLoop.h"
#include "ns/TreeNode.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

struct ChatListOnScreen {
    KLChatsMgr* chats = nullptr;
    KLChatsMainListViewController* list = nullptr;
    ns::TreeNode* recent = nullptr;
    KLMasterWindow* window = nullptr;
    KLNOutlineView* outline = nullptr;
};

// Once the bench module has started: the rows in the sessions' order, then
// sorted when asked. Only `chats` is set when a step fails.
inline ChatListOnScreen showChatListRows(const std::vector<std::string>& sessionIds, bool sort)
{
    ChatListOnScreen shown;
    shown.chats = KLNewCommonAPI::chatMgr();
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    if (!shown.chats || !main || !main->mainTabsMgr())
        return shown;
    main->mainTabsMgr()->selectItemWithAssociatedMgr(shown.chats);
    ns::RunLoop::main().runFor(0.6);
    KLChatsMainListViewController* list = shown.chats->listViewCtrl();
    ns::TreeNode* recent =
        list ? list->addGroupCellWithType(KLChatsMainListViewController::kGroupRecent, false) : nullptr;
    for (size_t s = 0; recent && s < sessionIds.size(); ++s)
        list->addCellWithSessionID(sessionIds[s], recent, false);
    if (!recent || recent->childCount() != sessionIds.size())
        return shown;
    if (sort)
        list->sortChatsList(false);
    list->reloadList();
    shown.list = list;
    shown.recent = recent;
    shown.window = main->masterWindow();
    shown.window->makeKeyAndOrderFront();
    shown.window->layoutIfNeeded();
    shown.outline = list->outlineView();
    return shown;
}

// The counters "cells" and "rows_in_view"; a view for a row off screen
// fails the run, whatever its time.
inline void reportChatListCells(benchmark::State& state, KLNOutlineView* outline)
{
    const double inView = double(outline->rowsInRect(outline->visibleRect()).length);
    state.counters["cells"] = double(outline->cellViewCountInRows());
    state.counters["rows_in_view"] = inView;
    if (double(outline->cellViewCountInRows()) > inView + 2)
        state.SkipWithError("rows off screen got views");
    state.SetComplexityN(state.range(0));
}
