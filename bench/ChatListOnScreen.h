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
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ChatListOnScreen {
    KLChatsMgr* chats = nullptr;
    KLChatsMainListViewController* list = nullptr;
    ns::TreeNode* recent = nullptr;
    KLMasterWindow* window = nullptr;
    KLNOutlineView* outline = nullptr;
};

// The benches' chats: session i is with the contact of the same number,
// whose JID this is.
inline std::string benchChatJid(size_t i)
{
    return "peer" + std::to_string(i) + "@xmpp.corvane.example";
}

// Before the bench module starts: five contacts per row and `rows` chats of
// one message each, chat 0 the newest; `each` adds to a chat.
inline void fillBenchChats(simcore::SimMessenger& model, size_t rows, int64_t epochMs,
                           const std::function<void(size_t, simcore::SimChatSession&)>& each = {})
{
    for (size_t c = 0; c < rows * 5; ++c)
        model.contact(benchChatJid(c));
    for (size_t s = 0; s < rows; ++s) {
        simcore::SimChatSession& session = model.session(benchChatJid(s));
        session.data.peer = benchChatJid(s).c_str();
        simcore::SimMessage& message = session.message("m-" + std::to_string(s));
        message.data.localTime = epochMs + int64_t(rows - s) * 1000;
        message.data.body = "hello " + std::to_string(s);
        if (each)
            each(s, session);
    }
}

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

// Once the bench module has started: the chats of fillBenchChats on screen,
// sorted.
inline ChatListOnScreen showBenchChats(size_t rows)
{
    std::vector<std::string> ids;
    for (size_t s = rows; s-- > 0;)
        ids.push_back(benchChatJid(s));
    return showChatListRows(ids, true);
}

// True when the fixture's chat list came on screen; otherwise the bench is
// marked skipped.
template <class Shown>
bool chatListShownOrSkip(benchmark::State& state, const Shown& shown)
{
    if (shown.ready())
        return true;
    state.SkipWithError("no chat list shown");
    return false;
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
