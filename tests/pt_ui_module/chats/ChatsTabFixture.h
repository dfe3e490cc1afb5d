#pragma once
// The Chats tab brought to the front of the main window with the given chats
// in its recent group, in that order, and the list reloaded.

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "ns/RunLoop.h"
#include "ns/TreeNode.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace ptuitest {

inline KLChatsMainListViewController* showChatsTabWithRecent(KLChatsMgr* chats, std::initializer_list<const char*> jids)
{
    KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats);
    ns::RunLoop::main().runFor(0.6);
    KLChatsMainListViewController* list = chats->listViewCtrl();
    EXPECT_TRUE(list);
    if (!list)
        return nullptr;
    ns::TreeNode* recent = list->addGroupCellWithType(KLChatsMainListViewController::kGroupRecent, false);
    for (const char* jid : jids)
        list->addCellWithSessionID(jid, recent, false);
    list->reloadList();
    return list;
}

} // namespace ptuitest
