#pragma once
// A signed-in module with the Chats tab shown and a few sessions set in
// the simulated core, for tests of the session information panel: a panel
// is opened as the user opens it, through its session's view.

#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"
#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {

class SessionInfoTest : public NewCommonAPITest {
public:
    using NewCommonAPITest::core;
    using NewCommonAPITest::fire;

    static constexpr const char* kPeer = "ann@x";
    static constexpr const char* kGroupChat = "team@conference.x";
    static constexpr const char* kChannel = "news@conference.x";

protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        line({"buddy", kPeer, "name=Ann Lee"});
        line({"session", kPeer, "peer=ann@x"});
        line({"group", kGroupChat, "name=Team", "in-group=1", "flag=16"});
        line({"session", kGroupChat, "group=1"});
        line({"group", kChannel, "name=News", "in-group=1", "channel=1", "flag=8"});
        line({"session", kChannel, "group=1"});
        line({"messenger", "connected=1"});
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        run(0.6);
        core().recorder().clear();
    }
    void TearDown() override
    {
        if (window_)
            window_->close();
        window_.reset();
        NewCommonAPITest::TearDown();
    }

public:
    static void run(double seconds) { ns::RunLoop::main().runFor(seconds); }
    void line(std::vector<std::string> words) { imSetRefreshed(std::move(words)); }

    // The session's view, made as the Chats tab makes it.
    KLChatsSessionViewCtrl* session(const std::string& id) { return chats_->openSessionCtrl(id); }
    // Shows the session's panel as the message header does and answers it.
    KLChatsSessionInfoViewCtrl* openPanel(const std::string& id)
    {
        KLChatsSessionViewCtrl* ctrl = session(id);
        ctrl->setSessionInfoPageHide(false);
        return ctrl->sessionInfoViwCtrl();
    }

    // The session's view in a window of its own, its panel shown and laid out.
    KLChatsSessionInfoViewCtrl* showPanel(const std::string& id = kGroupChat, double height = 700)
    {
        window_ = ns::make<ns::Window>(ns::Rect(0, 0, 903, height), ns::WindowStyleMask::Titled);
        KLChatsSessionViewCtrl* ctrl = session(id);
        ctrl->view()->setFrame(window_->contentView()->bounds());
        window_->contentView()->addSubview(ns::protect(ctrl->view()));
        window_->makeKeyAndOrderFront();
        ctrl->setSessionInfoPageHide(false);
        window_->layoutIfNeeded();
        run(0.1);
        return ctrl->sessionInfoViwCtrl();
    }

    static KLChatsSessionInfoBaseInfo* infoOf(const ns::TreeNode* node)
    {
        return node ? dynamic_cast<KLChatsSessionInfoBaseInfo*>(node->representedObject().objectPointer()) : nullptr;
    }
    // The root rows' types, in order.
    static std::vector<uint64_t> rootTypes(KLChatsSessionInfoViewCtrl* panel)
    {
        std::vector<uint64_t> types;
        for (ns::TreeNode* node : panel->dataNode()->childNodes())
            types.push_back(infoOf(node) ? infoOf(node)->type : ~0ull);
        return types;
    }
    // A section's rows' types, in order; empty for a missing section.
    static std::vector<uint64_t> sectionTypes(KLChatsSessionInfoViewCtrl* panel, uint64_t section)
    {
        std::vector<uint64_t> types;
        if (ns::TreeNode* node = panel->getNodeByType(section))
            for (ns::TreeNode* row : node->childNodes())
                types.push_back(infoOf(row) ? infoOf(row)->type : ~0ull);
        return types;
    }

    KLChatsMgr* chats_ = nullptr;
    ns::Ref<ns::Window> window_;
};

} // namespace ptuitest
