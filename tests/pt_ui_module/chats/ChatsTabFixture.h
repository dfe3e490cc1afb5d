#pragma once
// The Chats tab brought to the front of the main window with the given chats
// in its recent group, in that order, and the list reloaded; and a fixture
// with the signed-in module's chats manager and main window at hand.

#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "ns/RunLoop.h"
#include "ns/TreeNode.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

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

class ChatsTabTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        window_ = KLPTMainWindowMgr::sharedMgr()->masterWindow();
        ASSERT_TRUE(window_);
    }
    // The messaging link connected, the main window key and main.
    void connectWithWindowInFront()
    {
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        window_->makeKeyAndOrderFront();
        window_->makeMainWindow();
    }
    // A buddy named by its JID and a one-to-one chat with it, for each JID.
    void addPeers(std::initializer_list<const char*> jids)
    {
        for (const char* jid : jids) {
            fire("im-set", {"buddy", jid, std::string("name=") + jid});
            fire("im-set", {"session", jid, std::string("peer=") + jid});
        }
    }

    KLChatsMgr* chats_ = nullptr;
    KLMasterWindow* window_ = nullptr;
};

} // namespace ptuitest
