// What the toolbar and menus use of the meeting chat: the unread count and
// its badges, and the chat tip that opens the conversation.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KXConfChatMgr.h"
#include "chat/KXConfChatTipView.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfMainTouchBar.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLTouchBarSupport.h"
#include "ns/Event.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// The toolbar whose chat tip the test watches close.
class ChatTipToolbar : public KXConfToolbarController {
public:
    void hideChatTip() override { ++hiddenTips; }
    int hiddenTips = 0;
};

class ChatServicesTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        // The meeting window takes the Touch Bar when it is made.
        SetTouchBarAvailableForTesting(true);
        KXConfMainTouchBar::resetForTesting();
        startMeeting();
        ASSERT_NE(chat(), nullptr);
    }
    void TearDown() override
    {
        MeetingUITest::TearDown();
        SetTouchBarAvailableForTesting(false);
        KXConfMainTouchBar::resetForTesting();
    }
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
};

TEST_F(ChatServicesTest, ClearingTheUnreadCountRefreshesEveryChatBadge)
{
    struct Case {
        const char* name;
        int from;
        int to;
        bool badgesCleared;
    };
    const Case cases[] = {
        {"a message more", 0, 1, false},
        {"the same count", 1, 1, false},
        {"read", 3, 0, true},
        {"below zero counts as read", 2, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chat()->setUnread(c.from);
        const uint64_t touchBarUpdates = KXConfMainTouchBar::sharedMainTouchBar()->updateCount();
        chat()->setUnread(c.to);
        EXPECT_EQ(chat()->getUnreadChatCount(), c.to);
        EXPECT_EQ(chat()->unread(), c.to);
        EXPECT_EQ(KXConfMainTouchBar::sharedMainTouchBar()->updateCount() - touchBarUpdates,
                  c.badgesCleared ? 1u : 0u);
    }
}

TEST_F(ChatServicesTest, ClickingTheChatTipOpensTheConversationAndClosesTheTip)
{
    auto toolbar = ns::make<ChatTipToolbar>();
    main()->setToolbarController(toolbar);
    struct Case {
        const char* name;
        int32_t from;
        int32_t to;
        uint32_t opened;
    };
    const Case cases[] = {
        {"a message to everyone", int32_t(kAnn), 0, 0},
        {"a private message", int32_t(kAnn), int32_t(kMe), kAnn},
    };
    auto host = ns::make<ns::Window>(ns::Rect(0, 0, 400, 200), ns::WindowStyleMask::Borderless);
    host->setReleasedWhenClosed(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tip = ns::make<KXConfChatTipView>();
        EXPECT_EQ(tip->frame(), ns::Rect(0, 0, 261, 62));
        tip->setFromUserId(c.from);
        tip->setToUserId(c.to);
        tip->setName("Ann");
        tip->setMessage("Hello");
        host->contentView()->addSubview(tip);
        chat()->setUnread(2);
        auto outside = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, ns::Point(300, 150), host.get());
        tip->mouseUp(*outside);
        EXPECT_EQ(toolbar->hiddenTips, 0);
        auto inside = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, ns::Point(100, 30), host.get());
        tip->mouseUp(*inside);
        EXPECT_EQ(toolbar->hiddenTips, 1);
        EXPECT_EQ(chat()->selectedChatId(), c.opened);
        EXPECT_EQ(chat()->unread(), 0);
        EXPECT_TRUE(chat()->isChatShowing());
        tip->removeFromSuperview();
        toolbar->hiddenTips = 0;
    }
    chat()->closeChat();
}

} // namespace
} // namespace confuitest
