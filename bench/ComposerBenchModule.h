#pragma once
// The main-window module signed in over the simulated core (see
// PTBenchModule) with a chat with Ann open and its composer's view
// loaded, for the composer's benchmarks. text() is null when the composer
// could not be made.
#include "PTBenchModule.h"

#include "chats/KLChatsMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"

#include <string>

class ComposerBenchModule : public PTBenchModule {
public:
    explicit ComposerBenchModule(const std::string& folderPrefix) : PTBenchModule(folderPrefix)
    {
        std::string error;
        core().fireEvent("im-set", {"buddy", "ann@x", "name=Ann Lee"}, error);
        core().fireEvent("im-set", {"session", "ann@x", "peer=ann@x"}, error);
        start();
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        KLChatsSessionViewCtrl* ctrl = chats ? chats->openSessionCtrl("ann@x") : nullptr;
        composer_ = ctrl ? ctrl->inputViewCtrl() : nullptr;
        if (composer_)
            composer_->view();
    }
    KLChatsInputContainerViewCtrl* composer() const { return composer_; }
    KLChatsInputTextView* text() const { return composer_ ? composer_->inputTextView() : nullptr; }
    bool ready() const { return text() != nullptr; }

private:
    KLChatsInputContainerViewCtrl* composer_ = nullptr;
};
