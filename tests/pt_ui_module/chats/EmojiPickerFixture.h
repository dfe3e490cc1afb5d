/*
 * Signs the module in, gives the simulated core two sessions and lets a test work the shared
 * picker through a composer's emoji button. open() shows a session's composer in a window, click()
 * or hover() acts on its button, and shownFor() checks that the picker went to that composer. The
 * picker, the font faces and the pointer outlive a single test, so TearDown() puts them back
 * before the base class tears down.
 */
#pragma once
// The emoji picker's tests: the module signed in against the simulated
// core with the chats of Ann and Bob, each composer in a window of its own,
// and the one picker the module shares.

#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {

class EmojiPickerTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        fire("im-set", {"messenger", "connected=1"});
        fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
        fire("im-set", {"session", "ann@x", "peer=ann@x"});
        fire("im-set", {"buddy", "bob@x", "name=Bob Ray"});
        fire("im-set", {"session", "bob@x", "peer=bob@x"});
        // Empties the recorder of whatever the setup caused, so a test counts calls from here on.
        core().recorder().clear();
        pointerBefore_ = ns::Application::shared().mouseLocation();
    }
    void TearDown() override
    {
        KLAXHelper::setVoiceOverOn(false);
        ns::Font::resetFacesForTesting();
        ns::Application::shared().setMouseLocation(pointerBefore_);
        // Closed while the fixture still holds the composer windows, since the picker may be a
        // child window of one of them.
        if (KLChatEmojiWindowController* emoji = picker())
            emoji->close();
        for (auto& window : windows_)
            window->orderOut();
        NewCommonAPITest::TearDown();
    }
    static KLChatEmojiWindowController* picker()
    {
        // Looked up at each use: a test may release the manager, and a pointer kept from before
        // would then dangle.
        return KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
    }
    // The session's composer, its view (480 × 152) at the left of a window
    // of that width at (100, 200) on the screen.
    KLChatsInputContainerViewCtrl* open(const std::string& sessionId, double windowWidth = 480)
    {
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        KLChatsSessionViewCtrl* ctrl = chats ? chats->openSessionCtrl(sessionId) : nullptr;
        KLChatsInputContainerViewCtrl* composer = ctrl ? ctrl->inputViewCtrl() : nullptr;
        // EXPECT, not ASSERT, because gtest's ASSERT macros return without a value; callers must
        // check for null themselves.
        EXPECT_TRUE(composer) << sessionId;
        if (!composer)
            return nullptr;
        auto window = ns::make<KLInvisiblePlainWindow>(ns::Rect{100, 200, windowWidth, 152});
        ns::View* view = composer->view();
        view->setFrame(ns::Rect{0, 0, 480, 152});
        window->contentView()->addSubview(ns::protect(view));
        window->layoutIfNeeded();
        window->orderFront();
        windows_.push_back(window);
        return composer;
    }
    static void click(KLChatsInputContainerViewCtrl* composer) { composer->emoji(composer->emojiButton()); }
    static void hover(KLChatsInputContainerViewCtrl* composer, bool entering)
    {
        // The button's handler is called directly, so the application's pointer location does not
        // change.
        ns::Ref<ns::Event> event = ns::Event::mouseEvent(
            entering ? ns::EventType::MouseEntered : ns::EventType::MouseExited, {0, 0}, composer->view()->window());
        if (entering)
            composer->emojiButton()->mouseEntered(*event);
        else
            composer->emojiButton()->mouseExited(*event);
    }
    // Visibility alone would not do, as the one picker might be showing for another composer.
    static bool shownFor(KLChatsInputContainerViewCtrl* composer)
    {
        KLChatEmojiWindowController* emoji = picker();
        return emoji->isWindowVisible() && emoji->chatViewController() == composer
               && emoji->window()->parentWindow() == composer->view()->window();
    }

    // Keeps each opened window alive until the fixture goes.
    std::vector<ns::Ref<KLInvisiblePlainWindow>> windows_;
    ns::Point pointerBefore_;
};

} // namespace ptuitest
